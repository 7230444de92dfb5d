#include "platform/report_xlsx.h"

#include "platform/report_script.h"
#include "platform/system_error.h"
#include "platform/vbnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <tuple>

namespace talvenor::report {

namespace {

struct Failed {
    QString why;
};

// The library's failure in the user's words, with the system's reason where the library
// failed on a file (its zip and temporary-file errors leave it in errno) and its own code.
QString xlsxErrorText(lxw_error e, int systemError)
{
    QString words;
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: words = QStringLiteral("内存不足"); break;
    case LXW_ERROR_CREATING_XLSX_FILE: words = QStringLiteral("不能建立文件"); break;
    case LXW_ERROR_CREATING_TMPFILE: words = QStringLiteral("不能建立临时文件"); break;
    case LXW_ERROR_READING_TMPFILE: words = QStringLiteral("不能读取临时文件"); break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: words = QStringLiteral("写入电子表格文件(压缩包)时出错"); break;
    default: words = QStringLiteral("电子表格库出错"); break;
    }
    if (systemError != 0 && e != LXW_ERROR_MEMORY_MALLOC_FAILED)
        words += QStringLiteral(":") + systemErrorText(systemError);
    return words + QStringLiteral("(电子表格库代码 %1)").arg(int(e));
}

void must(lxw_error e, const char* step)
{
    if (e != LXW_NO_ERROR)
        throw Failed{QStringLiteral("%1: %2").arg(QString::fromUtf8(step), xlsxErrorText(e, errno))};
}

// &HBBGGRR to the spreadsheet's 0xRRGGBB.
lxw_color_t rgbOf(unsigned bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

uint8_t borderStyle(int weight)
{
    switch (weight) {
    case 0: return LXW_BORDER_NONE;
    case 1: return LXW_BORDER_THIN;
    case 2: return LXW_BORDER_MEDIUM;
    default: return LXW_BORDER_THICK;
    }
}

QString sheetNameFrom(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u'-';
    s = s.trimmed();
    if (s.startsWith(u'\'')) s[0] = u'-';
    if (s.endsWith(u'\'')) s[s.size() - 1] = u'-';
    s = s.left(31);
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

// One format per distinct look of a cell, made when first needed.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* of(const Cell& c, const QString& numberFormat = QString())
    {
        Key k{c.fontSize, c.bold, c.align, c.colour, {}, c.wrap, numberFormat};
        for (std::size_t i = 0; i < 4; ++i) k.edges[i] = {c.edges[i].weight, c.edges[i].colour};
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (!f) throw Failed{QStringLiteral("无法建立单元格格式")};
        format_set_font_name(f, kDefaultFontFamily);
        format_set_font_size(f, c.fontSize);
        if (c.bold) format_set_bold(f);
        if (c.colour != 0) format_set_font_color(f, rgbOf(c.colour));
        format_set_align(f, c.align == AlignCentre ? LXW_ALIGN_CENTER : c.align == AlignRight ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (c.wrap) format_set_text_wrap(f);
        if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
        // Left, top, right and bottom, in the order of a cell's edges.
        using SetStyle = void (*)(lxw_format*, uint8_t);
        using SetColour = void (*)(lxw_format*, lxw_color_t);
        static const std::pair<SetStyle, SetColour> sides[4] = {{format_set_left, format_set_left_color},
                                                                {format_set_top, format_set_top_color},
                                                                {format_set_right, format_set_right_color},
                                                                {format_set_bottom, format_set_bottom_color}};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!c.edges[i].weight) continue;
            sides[i].first(f, borderStyle(c.edges[i].weight));
            sides[i].second(f, rgbOf(c.edges[i].colour));
        }
        cache_.emplace(k, f);
        return f;
    }

private:
    struct Key {
        int size;
        bool bold;
        int align;
        unsigned colour;
        std::array<std::pair<int, unsigned>, 4> edges;
        bool wrap;
        QString numberFormat;
        auto tie() const { return std::tie(size, bold, align, colour, edges, wrap, numberFormat); }
        bool operator<(const Key& o) const { return tie() < o.tie(); }
    };
    lxw_workbook* wb_;
    std::map<Key, lxw_format*> cache_;
};

}  // namespace

std::optional<NumberCell> numberCell(const QString& text)
{
    // Blanks pad a number to its column's width; anything else makes it a text.
    static const QRegularExpression number(QStringLiteral("^ *(-?)(\\d{1,15})(?:\\.(\\d+))? *$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString whole = m.captured(2), fraction = m.captured(3);
    NumberCell n;
    bool ok = false;
    n.value = (m.captured(1) + whole + u'.' + fraction + u'0').toDouble(&ok);
    if (!ok) return std::nullopt;
    // Leading zeros and the decimals stay as the report shows them ("0015", "46.0").
    n.format = QString(whole.startsWith(u'0') ? whole.size() : 1, u'0');
    if (!fraction.isEmpty()) n.format += u'.' + QString(fraction.size(), u'0');
    return n;
}

namespace {

// Which of the grid's scripts the workbook can hold as formulas: those whose every
// referenced cell the spreadsheet counts as the script does. A number or an empty cell
// counts the same in both; a text counts with its leading number in a script but is
// refused by the spreadsheet's arithmetic and left out of its sums, so a text is counted
// the same only as a 0 inside a range.
class Formulas {
public:
    explicit Formulas(const ReportGrid& g) : g_(g), held_(std::size_t(g.columns()) * std::size_t(g.rows()), Unknown) {}

    // The formula that stands for the cell's script in the workbook, if one can.
    std::optional<QString> of(int column, int row)
    {
        const auto v = g_.scriptValue(column, row);
        if (!v) return std::nullopt;
        const std::optional<QString> formula = spreadsheetFormula(g_.cell(column, row).script);
        if (!formula) return std::nullopt;
        // A deleted cell is the spreadsheet's own reference error.
        if (ReportGrid::namesDeletedCell(*v)) return formula;
        if (!v->error.isEmpty()) return std::nullopt;
        const auto references = scriptReferences(g_.cell(column, row).script);
        for (const ScriptReference& ref : references.value_or(std::vector<ScriptReference>{})) {
            if (!ref.to) {
                if (heldAt(ref.column, ref.row) != Number) return std::nullopt;
                continue;
            }
            const auto [c2, r2] = *ref.to;
            for (int r = std::min(ref.row, r2); r <= std::max(ref.row, r2); ++r)
                for (int c = std::min(ref.column, c2); c <= std::max(ref.column, c2); ++c) {
                    // A workbook of huge sums keeps the values rather than take long to write.
                    if (--budget_ < 0) return std::nullopt;
                    if (heldAt(c, r) == Other) return std::nullopt;
                }
        }
        return formula;
    }

private:
    enum Held : std::int8_t { Unknown, Number, ZeroText, Other };

    Held heldAt(int column, int row)
    {
        if (!g_.valid(column, row)) return Other;
        auto& held = held_[std::size_t(row - 1) * std::size_t(g_.columns()) + std::size_t(column - 1)];
        if (held == Unknown) held = heldNow(column, row);
        return held;
    }

    Held heldNow(int column, int row) const
    {
        if (const auto v = g_.scriptValue(column, row)) return v->error.isEmpty() ? Number : Other;
        const QString text = g_.displayText(column, row);
        if (text.trimmed().isEmpty() || numberCell(text)) return Number;
        try {
            return vb::Val(text) == 0 ? ZeroText : Other;
        } catch (const vb::Error&) {
            return Other;
        }
    }

    const ReportGrid& g_;
    std::vector<Held> held_;
    long budget_ = kScriptWorkBudget;
};

// A text that is a number padded by leading blanks stands right-aligned in a left-aligned
// cell: the blanks line it up at the right with the numbers above and below it, and the
// spreadsheet, which drops them, lines numbers up by aligning them right. A script's value
// keeps the cell's alignment (its leading blank only holds the place of a sign).
Cell shownAs(const Cell& cell, const QString& text, bool isNumber)
{
    Cell shown = cell;
    if (isNumber && cell.script.isEmpty() && cell.align == AlignLeft && text.startsWith(u' '))
        shown.align = AlignRight;
    return shown;
}

void writeSheet(lxw_workbook* wb, const ReportGrid& g, const QString& sheetName)
{
    const QByteArray name = sheetNameFrom(sheetName).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) throw Failed{QStringLiteral("无法建立工作表")};
    Formats formats(wb);

    for (int c = 1; c <= g.columns(); ++c)
        must(worksheet_set_column_pixels(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), uint32_t(g.columnWidth(c)), nullptr),
             "列宽");
    for (int r = 1; r <= g.rows(); ++r)
        must(worksheet_set_row_pixels(ws, lxw_row_t(r - 1), uint32_t(g.rowHeight(r)), nullptr), "行高");

    static const Cell plain;
    Formulas formulas(g);
    const auto write = [&](int c, int r) {
        const QString shown = g.displayText(c, r);
        const std::optional<NumberCell> number = numberCell(shown);
        const Cell cell = shownAs(g.cell(c, r), shown, number.has_value());
        lxw_format* f = number ? formats.of(cell, number->format)
                        : (cell.fontSize == plain.fontSize && !cell.bold && cell.align == plain.align &&
                           cell.colour == plain.colour && cell.edges == plain.edges && !cell.wrap)
                            ? nullptr
                            : formats.of(cell);
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        const auto v = g.scriptValue(c, r);
        const std::optional<QString> formula = v ? formulas.of(c, r) : std::nullopt;
        if (formula) {
            // The formula with the value it has now, so that a reader that does not work
            // formulas out still shows it, and a spreadsheet adds up again after an edit.
            const QByteArray text = formula->toUtf8();
            if (v->error.isEmpty()) {
                must(worksheet_write_formula_num(ws, row, col, text.constData(), f, v->value), "写公式");
            } else {
                const QByteArray value = shown.toUtf8();
                must(worksheet_write_formula_str(ws, row, col, text.constData(), f, value.constData()), "写公式");
            }
        } else if (v && v->error.isEmpty()) {
            must(worksheet_write_number(ws, row, col, v->value, f), "写数字");
        } else if (number) {
            must(worksheet_write_number(ws, row, col, number->value, f), "写数字");
        } else if (!shown.trimmed().isEmpty()) {
            const QByteArray text = shown.toUtf8();
            must(worksheet_write_string(ws, row, col, text.constData(), f), "写文字");
        } else if (f) {
            // A cell of blanks only looks empty in the report and is an empty cell in the
            // sheet (keeping its format), so that a spreadsheet finds nothing in it.
            must(worksheet_write_blank(ws, row, col, f), "写格式");
        }
    };
    // A merged block is merged first, then each of its cells is written, so that every
    // cell keeps its own borders and the first cell its text.
    for (const Block& m : g.merges())
        must(worksheet_merge_range(ws, lxw_row_t(m.top - 1), lxw_col_t(m.left - 1), lxw_row_t(m.bottom - 1),
                                   lxw_col_t(m.right - 1), "", nullptr),
             "合并单元格");
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c) write(c, r);

    if (g.frozenColumns() > 0 || g.frozenRows() > 0)
        worksheet_freeze_panes(ws, lxw_row_t(g.frozenRows()), lxw_col_t(g.frozenColumns()));
    const PageSetup& page = g.page();
    if (page.portrait)
        worksheet_set_portrait(ws);
    else
        worksheet_set_landscape(ws);
    worksheet_set_paper(ws, uint8_t(paperInfo(page.paper).spreadsheetCode));
    const auto inches = [](int tenthsOfMm) { return tenthsOfMm / 254.0; };
    worksheet_set_margins(ws, inches(page.margins[0]), inches(page.margins[2]), inches(page.margins[1]),
                          inches(page.margins[3]));
    if (page.fitToWidth) worksheet_fit_to_pages(ws, 1, 0);
}

}  // namespace

QString exportXlsx(const ReportGrid& grid, const QString& path, const QString& sheetName)
{
    // The workbook is written beside the target and put in its place only when whole.
    const QFileInfo target(path);
    QString temp;
    {
        QTemporaryFile t(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        if (!t.open()) return systemErrorTextOf(t.errorString(), QStringLiteral("不能在目标文件夹中建立临时文件"));
        temp = t.fileName();
        t.setAutoRemove(false);
    }
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* wb = workbook_new(tempName.constData());
    if (!wb) {
        QFile::remove(temp);
        return QStringLiteral("无法建立工作簿");
    }
    QString why;
    try {
        writeSheet(wb, grid, sheetName);
    } catch (const Failed& f) {
        why = f.why;
    }
    errno = 0;
    const lxw_error closed = workbook_close(wb);
    const int closeErrno = errno;
    if (why.isEmpty() && closed != LXW_NO_ERROR) why = xlsxErrorText(closed, closeErrno);
    if (why.isEmpty())
        QFile::setPermissions(temp, target.exists() ? target.permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                          QFile::ReadOther);
    if (why.isEmpty() && std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        why = QStringLiteral("无法替换原有的文件:") + systemErrorText(errno);
    if (!why.isEmpty()) QFile::remove(temp);
    return why;
}

}  // namespace talvenor::report
