#include "platform/report_xlsx.h"

#include "platform/system_error.h"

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
    const auto write = [&](int c, int r) {
        const Cell& cell = g.cell(c, r);
        const std::optional<NumberCell> number = numberCell(g.displayText(c, r));
        lxw_format* f = number ? formats.of(cell, number->format)
                        : (cell.fontSize == plain.fontSize && !cell.bold && cell.align == plain.align &&
                           cell.colour == plain.colour && cell.edges == plain.edges && !cell.wrap)
                            ? nullptr
                            : formats.of(cell);
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        if (const auto v = g.scriptValue(c, r); v && v->error.isEmpty()) {
            must(worksheet_write_number(ws, row, col, v->value, f), "写数字");
        } else if (number) {
            must(worksheet_write_number(ws, row, col, number->value, f), "写数字");
        } else if (!g.displayText(c, r).trimmed().isEmpty()) {
            const QByteArray text = g.displayText(c, r).toUtf8();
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
