/*
 * Turns a report grid into indented JSON and back. Writing walks the grid and emits only the cells
 * that differ from a default Cell, and within each cell only the settings that differ. Reading
 * therefore starts every cell at its default and lays the named settings over it. Reading runs
 * readReportFile → parseReport → readContent. Every check below refuses by throwing Refused with a
 * Chinese reason, which parseReport catches, so a file is either accepted whole as a Content or
 * yields only the reason. Inside readContent the sizes are read first, because widths, heights,
 * frozen counts, cell positions and merges are all checked against them.
 */
#include "platform/report_file.h"

#include "platform/regular_file.h"
#include "platform/report_script.h"
#include "platform/system_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

#include <unistd.h>

namespace talvenor::report {

namespace {

// ---------------------------------------------------------------------- writing

QJsonArray intArray(const std::vector<int>& v)
{
    QJsonArray a;
    for (int x : v) a.append(x);
    return a;
}

// Writes the 1-based position plus only the settings that differ from a default Cell. Colours go
// out as qint64, so the unsigned value keeps its full range as a JSON number.
QJsonObject cellJson(const Cell& c, int column, int row)
{
    static const Cell plain;
    QJsonObject o{{"c", column}, {"r", row}};
    if (!c.text.isEmpty()) o["text"] = c.text;
    if (!c.script.isEmpty()) o["script"] = c.script;
    if (c.fontSize != plain.fontSize) o["size"] = c.fontSize;
    if (c.bold) o["bold"] = true;
    if (c.align != plain.align) o["align"] = c.align;
    if (c.colour != plain.colour) o["colour"] = qint64(c.colour);
    if (c.wrap) o["wrap"] = true;
    // Each edge is written as a [weight, colour] pair in the cell's edge order, which is the shape
    // readCellSettings demands back.
    if (c.edges != plain.edges) {
        QJsonArray edges;
        for (const BorderLine& e : c.edges) edges.append(QJsonArray{e.weight, qint64(e.colour)});
        o["edges"] = edges;
    }
    return o;
}

// ---------------------------------------------------------------------- reading

struct Refused {
    // Carries the reason up to parseReport, which turns it into a ReportParse error.
    QString why;
};

[[noreturn]] void refuse(const QString& why) { throw Refused{why}; }

// Accepts only a JSON number that is whole and within lo..hi inclusive. With lo 1 and hi 5, both 3
// and 3.0 pass, while 2.5, 0 and the string "3" are refused. JSON numbers arrive as doubles, so
// the whole-number test is done on the double before the cast.
int readInt(const QJsonValue& v, int lo, int hi, const QString& what)
{
    if (!v.isDouble()) refuse(QStringLiteral("%1不是数字").arg(what));
    const double d = v.toDouble();
    if (d != std::floor(d) || d < lo || d > hi)
        refuse(QStringLiteral("%1超出范围(应在%2到%3之间)").arg(what).arg(lo).arg(hi));
    return int(d);
}

// Makes the same whole-number checks as readInt, but bounded by 0..kMaxColour and returned as
// unsigned.
unsigned readColour(const QJsonValue& v, const QString& what)
{
    if (!v.isDouble()) refuse(QStringLiteral("%1不是数字").arg(what));
    const double d = v.toDouble();
    if (d != std::floor(d) || d < 0 || d > kMaxColour) refuse(QStringLiteral("%1不是颜色值").arg(what));
    return unsigned(d);
}

bool readBool(const QJsonValue& v, const QString& what)
{
    if (!v.isBool()) refuse(QStringLiteral("%1不是真假值").arg(what));
    return v.toBool();
}

// The length limit counts UTF-16 code units, since it uses QString::size.
QString readString(const QJsonValue& v, int maxLength, const QString& what)
{
    if (!v.isString()) refuse(QStringLiteral("%1不是文字").arg(what));
    const QString s = v.toString();
    if (s.size() > maxLength) refuse(QStringLiteral("%1过长").arg(what));
    return s;
}

// A missing key and a value of another kind are both reported as missing.
QJsonArray readArray(const QJsonObject& o, const char* key, const QString& what)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray()) refuse(QStringLiteral("缺少%1").arg(what));
    return v.toArray();
}

// Needs exactly one entry per column or row. A file giving 3 columns and 4 widths is refused.
// Messages number the entries from 1.
std::vector<int> readExtents(const QJsonObject& o, const char* key, int count, const QString& what)
{
    const QJsonArray a = readArray(o, key, what);
    if (a.size() != count) refuse(QStringLiteral("%1的个数(%2)与表格不符(%3)").arg(what).arg(a.size()).arg(count));
    std::vector<int> out;
    out.reserve(std::size_t(count));
    for (qsizetype i = 0; i < a.size(); ++i)
        out.push_back(readInt(a[i], 0, kMaxExtent, QStringLiteral("%1第%2项").arg(what).arg(i + 1)));
    return out;
}

// An absent page keeps the default PageSetup, and each absent key keeps its default; a key that is
// present must hold a valid value. The paper is found by name in kPapers, and a name not in that
// table is refused. Margins must be exactly four whole numbers in 0..kMaxMargin.
PageSetup readPage(const QJsonValue& v)
{
    PageSetup p;
    if (v.isUndefined()) return p;
    if (!v.isObject()) refuse(QStringLiteral("页面设置不是对象"));
    const QJsonObject o = v.toObject();
    if (o.contains("portrait")) p.portrait = readBool(o["portrait"], QStringLiteral("纸张方向"));
    if (o.contains("fitToWidth")) p.fitToWidth = readBool(o["fitToWidth"], QStringLiteral("缩放到页宽"));
    if (o.contains("paper")) {
        const QString name = readString(o["paper"], 20, QStringLiteral("纸张"));
        bool found = false;
        for (const PaperInfo& i : kPapers)
            if (name == QLatin1String(i.name)) {
                p.paper = i.paper;
                found = true;
            }
        if (!found) refuse(QStringLiteral("不认识的纸张:%1").arg(name));
    }
    if (o.contains("margins")) {
        const QJsonArray m = readArray(o, "margins", QStringLiteral("页边距"));
        if (m.size() != 4) refuse(QStringLiteral("页边距应有4个数"));
        for (qsizetype i = 0; i < 4; ++i)
            p.margins[std::size_t(i)] = readInt(m[i], 0, kMaxMargin, QStringLiteral("页边距"));
    }
    return p;
}

// The file's format and version: a report file this program can read.
void checkFormat(const QJsonObject& root)
{
    if (root.value("format").toString() != QLatin1String(kReportFileFormat)) refuse(QStringLiteral("这不是报表文件"));
    const QJsonValue version = root.value("version");
    // The version must be a whole number from 1 to kReportFileVersion. With that constant at 1, a
    // file saying 2 is refused as newer, and one saying 0 or 1.5 is refused as invalid.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        refuse(QStringLiteral("报表文件的版本号无效"));
    if (version.toDouble() > kReportFileVersion)
        refuse(QStringLiteral("报表文件的版本(%1)比本程序能读的版本(%2)新")
                   .arg(version.toDouble()).arg(kReportFileVersion));
}

// What a cell has over a plain cell: each setting it names must hold a valid value.
void readCellSettings(const QJsonObject& o, const QString& where, Cell& cell)
{
    if (o.contains("text")) cell.text = readString(o["text"], kMaxTextLength, where + QStringLiteral("文字"));
    if (o.contains("script"))
        cell.script = readString(o["script"], kMaxHeldScriptLength, where + QStringLiteral("脚本"));
    // The range check comes before the narrowing casts, so the int16/int8 fields never receive a
    // value that wraps.
    if (o.contains("size"))
        cell.fontSize = std::int16_t(readInt(o["size"], 1, kMaxFontSize, where + QStringLiteral("字号")));
    if (o.contains("bold")) cell.bold = readBool(o["bold"], where + QStringLiteral("粗体"));
    if (o.contains("align"))
        cell.align = std::int8_t(readInt(o["align"], AlignLeft, AlignRight, where + QStringLiteral("对齐方式")));
    if (o.contains("colour")) cell.colour = readColour(o["colour"], where + QStringLiteral("颜色"));
    if (o.contains("wrap")) cell.wrap = readBool(o["wrap"], where + QStringLiteral("自动换行"));
    // Needs exactly four edges, each a two-element [weight, colour] array, which is the form
    // cellJson writes.
    if (o.contains("edges")) {
        const QJsonArray edges = readArray(o, "edges", where + QStringLiteral("边线"));
        if (edges.size() != 4) refuse(where + QStringLiteral("边线应有4条"));
        for (qsizetype e = 0; e < 4; ++e) {
            if (!edges[e].isArray() || edges[e].toArray().size() != 2) refuse(where + QStringLiteral("边线格式不对"));
            const QJsonArray line = edges[e].toArray();
            cell.edges[std::size_t(e)].weight =
                std::int8_t(readInt(line[0], 0, kMaxBorderWeight, where + QStringLiteral("边线粗细")));
            cell.edges[std::size_t(e)].colour = readColour(line[1], where + QStringLiteral("边线颜色"));
        }
    }
}

// The cells that are not plain, each at its place within the grid of `c`.
void readCells(const QJsonObject& root, ReportGrid::Content& c)
{
    // Every cell starts plain, so places the file does not list keep the default Cell.
    c.cells.assign(std::size_t(c.columns) * std::size_t(c.rows), Cell{});
    const QJsonArray cells = root.contains("cells") ? readArray(root, "cells", QStringLiteral("单元格")) : QJsonArray{};
    // Two entries for the same place are not refused: the later entry's settings are laid over the
    // earlier one's.
    if (cells.size() > qsizetype(c.cells.size())) refuse(QStringLiteral("单元格的个数超过了表格"));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!cells[i].isObject()) refuse(QStringLiteral("第%1个单元格不是对象").arg(i + 1));
        const QJsonObject o = cells[i].toObject();
        const QString where = QStringLiteral("第%1个单元格的").arg(i + 1);
        // std::max keeps lo ≤ hi for readInt when the grid has no columns or rows.
        const int col = readInt(o.value("c"), 1, std::max(c.columns, 1), where + QStringLiteral("列号"));
        const int row = readInt(o.value("r"), 1, std::max(c.rows, 1), where + QStringLiteral("行号"));
        if (col > c.columns || row > c.rows) refuse(where + QStringLiteral("位置不在表格内"));
        // The index is row-major: (row-1)*columns + (col-1). For example, column 2, row 3 of a
        // 4-column grid is index 9.
        readCellSettings(o, where, c.cells[std::size_t(row - 1) * std::size_t(c.columns) + std::size_t(col - 1)]);
    }
}

// Every script must parse. One that parses but cannot be worked out is read as it is and
// shows its error, as the grid keeps such a script while the report is edited: a cell it
// names may since hold a zero or a text, or a paste may have made it count on itself. A
// file that holds it is one the program saved, and opens again.
void readScripts(const ReportGrid::Content& c)
{
    // Only syntax is checked here. Values are worked out later by the grid, on demand.
    for (int r = 1; r <= c.rows; ++r)
        for (int col = 1; col <= c.columns; ++col) {
            const QString& script = c.cells[std::size_t(r - 1) * std::size_t(c.columns) + std::size_t(col - 1)].script;
            if (script.isEmpty()) continue;
            const QString syntax = scriptSyntaxError(script);
            if (!syntax.isEmpty()) refuse(QStringLiteral("单元格%1的脚本:%2").arg(cellName(col, r), syntax));
        }
}

// The merged blocks: each within the grid of `c`, of more than one cell, and overlapping none.
void readMerges(const QJsonObject& root, ReportGrid::Content& c)
{
    const QJsonArray merges = root.contains("merges") ? readArray(root, "merges", QStringLiteral("合并")) : QJsonArray{};
    // Non-overlapping merges of two or more cells can never outnumber the cells, so this bound
    // refuses only files that would fail anyway, and it does so before any work.
    if (merges.size() > qsizetype(c.cells.size())) refuse(QStringLiteral("合并区域过多"));
    // Marks each cell taken by an earlier merge. Overlap is found in one pass, and the marking
    // done before a refusal never exceeds the grid's cell count.
    std::vector<bool> covered(c.cells.size(), false);
    for (qsizetype i = 0; i < merges.size(); ++i) {
        const QString where = QStringLiteral("第%1个合并区域").arg(i + 1);
        if (!merges[i].isArray() || merges[i].toArray().size() != 4) refuse(where + QStringLiteral("格式不对"));
        const QJsonArray m = merges[i].toArray();
        Block b;
        // Corners come as [left, top, right, bottom], as serializeReport writes them. Reversed
        // corners are refused below rather than swapped.
        b.left = readInt(m[0], 1, std::max(c.columns, 1), where + QStringLiteral("的左列"));
        b.top = readInt(m[1], 1, std::max(c.rows, 1), where + QStringLiteral("的上行"));
        b.right = readInt(m[2], 1, std::max(c.columns, 1), where + QStringLiteral("的右列"));
        b.bottom = readInt(m[3], 1, std::max(c.rows, 1), where + QStringLiteral("的下行"));
        if (b.right > c.columns || b.bottom > c.rows || b.left > b.right || b.top > b.bottom)
            refuse(where + QStringLiteral("不在表格内"));
        if (b.width() == 1 && b.height() == 1) refuse(where + QStringLiteral("只有一个单元格"));
        for (int r = b.top; r <= b.bottom; ++r)
            for (int col = b.left; col <= b.right; ++col) {
                const std::size_t k = std::size_t(r - 1) * std::size_t(c.columns) + std::size_t(col - 1);
                if (covered[k]) refuse(where + QStringLiteral("与另一个合并区域重叠"));
                covered[k] = true;
            }
        c.merges.push_back(b);
    }
}

ReportGrid::Content readContent(const QJsonObject& root)
{
    checkFormat(root);
    ReportGrid::Content c;
    // A size of 0 is allowed for columns and for rows.
    c.columns = readInt(root.value("columns"), 0, kMaxColumns, QStringLiteral("列数"));
    c.rows = readInt(root.value("rows"), 0, kMaxRows, QStringLiteral("行数"));
    // The product is taken in long, so two counts that each pass their own maximum cannot overflow
    // int when compared with kMaxCells.
    if (long(c.columns) * long(c.rows) > kMaxCells)
        refuse(QStringLiteral("单元格过多(%1列%2行,最多%3个)").arg(c.columns).arg(c.rows).arg(kMaxCells));
    c.widths = readExtents(root, "columnWidths", c.columns, QStringLiteral("列宽"));
    c.heights = readExtents(root, "rowHeights", c.rows, QStringLiteral("行高"));
    // The frozen counts default to 0 and cannot exceed the grid's size.
    c.frozenColumns = root.contains("frozenColumns")
                          ? readInt(root["frozenColumns"], 0, c.columns, QStringLiteral("冻结的列数"))
                          : 0;
    c.frozenRows = root.contains("frozenRows") ? readInt(root["frozenRows"], 0, c.rows, QStringLiteral("冻结的行数")) : 0;
    c.page = readPage(root.value("page"));
    // Cells come before scripts, because readScripts reads the scripts out of c.cells. Merges come
    // last, because readMerges sizes its cover from c.cells.
    readCells(root, c);
    readScripts(c);
    readMerges(root, c);
    return c;
}

}  // namespace

QByteArray serializeReport(const ReportGrid& grid)
{
    const PageSetup& p = grid.page();
    // The page is always written with all four keys, although readPage would accept any of them
    // missing.
    QJsonObject page{{"portrait", p.portrait},
                     {"fitToWidth", p.fitToWidth},
                     {"paper", QLatin1String(paperInfo(p.paper).name)},
                     {"margins", QJsonArray{p.margins[0], p.margins[1], p.margins[2], p.margins[3]}}};
    // This copy is used only for the widths and heights; the cells are compared one by one through
    // grid.cell.
    const ReportGrid::Content content = grid.content();
    QJsonArray cells;
    static const Cell plain;
    for (int r = 1; r <= grid.rows(); ++r)
        for (int c = 1; c <= grid.columns(); ++c)
            if (!(grid.cell(c, r) == plain)) cells.append(cellJson(grid.cell(c, r), c, r));
    QJsonArray merges;
    for (const Block& b : grid.merges()) merges.append(QJsonArray{b.left, b.top, b.right, b.bottom});
    QJsonObject root{{"format", QLatin1String(kReportFileFormat)},
                     {"version", kReportFileVersion},
                     {"columns", grid.columns()},
                     {"rows", grid.rows()},
                     {"columnWidths", intArray(content.widths)},
                     {"rowHeights", intArray(content.heights)},
                     {"frozenColumns", grid.frozenColumns()},
                     {"frozenRows", grid.frozenRows()},
                     {"page", page},
                     {"merges", merges},
                     {"cells", cells}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportParse parseReport(const QByteArray& data)
{
    // The size is checked before sniffing or parsing, so an oversized buffer is never parsed.
    if (data.size() > kMaxReportFileSize) return {std::nullopt, QStringLiteral("文件过大")};
    // Bytes that are not JSON get a separate message when they look like a spreadsheet.
    if (sniffFileKind(data) != FileKind::Report) {
        if (sniffFileKind(data) == FileKind::Spreadsheet)
            return {std::nullopt, QStringLiteral("这是Excel文件;只能打开报表文件(*.rpxe)")};
        return {std::nullopt, QStringLiteral("这不是报表文件")};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (err.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("文件已损坏(第%1个字节处:%2)").arg(err.offset).arg(err.errorString())};
    // A JSON array or a bare value parses without error but is still no report.
    if (!doc.isObject()) return {std::nullopt, QStringLiteral("这不是报表文件")};
    try {
        return {readContent(doc.object()), QString()};
    } catch (const Refused& r) {
        return {std::nullopt, r.why};
    }
}

// Skips a UTF-8 byte-order mark and leading spaces, tabs and line breaks; a '{' after them means
// Report. Otherwise, either of two leading byte signatures means Spreadsheet, and everything else,
// including empty input, means Other. For example, a BOM, two spaces and then "{" give Report.
FileKind sniffFileKind(const QByteArray& head)
{
    qsizetype i = 0;
    if (head.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\n' || head[i] == '\r' || head[i] == '\t')) ++i;
    if (i < head.size() && head[i] == '{') return FileKind::Report;
    if (head.startsWith("PK\x03\x04") || head.startsWith("\xD0\xCF\x11\xE0")) return FileKind::Spreadsheet;
    return FileKind::Other;
}

QString saveReportFile(const ReportGrid& grid, const QString& path)
{
    // QSaveFile writes into a temporary file and replaces path only at commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return systemErrorTextOf(f.errorString(), QStringLiteral("不能建立文件"));
    const QByteArray data = serializeReport(grid);
    // On a short write, the reason is taken first. cancelWriting then drops the temporary file, so
    // any existing report stays as it was.
    if (f.write(data) != data.size()) {
        const QString why = systemErrorTextOf(f.errorString(), QStringLiteral("写入文件时出错(磁盘可能已满)"));
        f.cancelWriting();
        return why;
    }
    if (!f.commit()) return systemErrorTextOf(f.errorString(), QStringLiteral("不能写完文件(磁盘可能已满)"));
    return QString();
}

ReportParse readReportFile(const QString& path)
{
    // Only a plain file is read: a pipe or a device under a report's name would block the
    // window for ever, a folder is no report.
    files::OpenFailure refused;
    // The path is converted with QFile::encodeName to the file-system encoding the system call
    // expects.
    const int fd = files::openRegularForReading(QFile::encodeName(path).constData(), &refused);
    if (fd < 0) return {std::nullopt, files::refusalText(path, refused)};
    QFile f;
    // AutoCloseHandle makes f close fd from here on. Only when the open fails is fd closed by
    // hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {std::nullopt, systemErrorTextOf(f.errorString(), QStringLiteral("不能打开文件"))};
    }
    // The size is checked first, so a huge file is refused without being read.
    if (f.size() > kMaxReportFileSize) return {std::nullopt, QStringLiteral("文件过大")};
    // Reads one byte past the limit. A file that grew after the size check then comes out longer
    // than kMaxReportFileSize, and parseReport refuses it.
    const QByteArray data = f.read(kMaxReportFileSize + 1);
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, systemErrorTextOf(f.errorString(), QStringLiteral("读取文件时出错"))};
    return parseReport(data);
}

}  // namespace talvenor::report
