// The report file format: a saved report reads back whole, and every damaged, truncated
// or hostile file is refused with its reason.
#include "platform/report_file.h"
#include "platform/report_script.h"

#include "report_sample.h"
#include "unusual_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace talvenor::report {
namespace {

bool sameContent(const ReportGrid::Content& a, const ReportGrid::Content& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.widths == b.widths && a.heights == b.heights &&
           a.cells == b.cells && a.merges == b.merges && a.frozenColumns == b.frozenColumns &&
           a.frozenRows == b.frozenRows && a.page == b.page;
}

TEST(ReportFile, ASavedReportReadsBackWhole)
{
    QTemporaryDir dir;
    const ReportGrid g = testing::sampleReport();
    const QString path = dir.filePath(QStringLiteral("报表.rpxe"));
    ASSERT_EQ(saveReportFile(g, path), QString());
    const ReportParse back = readReportFile(path);
    ASSERT_TRUE(back.content) << back.error.toStdString();
    EXPECT_TRUE(sameContent(*back.content, g.content()));

    // Saving again replaces the file.
    ReportGrid smaller;
    smaller.op114_newReport(1, 1);
    ASSERT_EQ(saveReportFile(smaller, path), QString());
    EXPECT_EQ(readReportFile(path).content->columns, 1);
}

// A script whose cell was deleted is saved with its #REF! and, read back, shows #REF!
// again, as does every script that counts on it; the file is not refused for it.
TEST(ReportFile, AScriptNamingADeletedCellReadsBackAsThatError)
{
    ReportGrid g = testing::sampleReport();   // B4 adds B2 and B3
    ASSERT_EQ(g.setScript(1, 5, "B4*2"), QString());
    g.op23_deleteRows(2, 2);
    ASSERT_EQ(g.cell(2, 2).script, "SUM(#REF!)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.rpxe"));
    ASSERT_EQ(saveReportFile(g, path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("SUM(#REF!)"));
    const ReportParse back = readReportFile(path);
    ASSERT_TRUE(back.content) << back.error.toStdString();
    ReportGrid read;
    read.setContent(*back.content);
    EXPECT_EQ(read.cell(2, 2).script, "SUM(#REF!)");
    EXPECT_EQ(read.displayText(2, 2), "#REF!");
    EXPECT_EQ(read.cell(1, 3).script, "B2*2");
    EXPECT_EQ(read.displayText(1, 3), "#REF!");
}

// Every way the grid comes to hold a script that no longer works out while the report is
// edited after the script was entered: the report is saved, opened again, and every cell
// shows what it showed before, the failing script with the grid's error text.
TEST(ReportFile, AReportHoldingFailingScriptsOpensAgainShowingWhatItShowed)
{
    using Edit = std::function<void(ReportGrid&)>;
    const auto typed = [](int c, int r, const char* text) -> Edit {
        return [=](ReportGrid& g) { g.op87_text(c, r, QString::fromUtf8(text)); };
    };
    const auto pasted = [](int fromColumn, int fromRow, int c, int r, bool withFormats) -> Edit {
        return [=](ReportGrid& g) {
            g.op29_copy(fromColumn, fromRow, fromColumn, fromRow);
            g.op30_paste(c, r, withFormats);
        };
    };
    // Typed at the longest length a script may be typed, each reference two characters.
    QString longest = QStringLiteral("A9");
    while (longest.size() + 3 <= kMaxScriptLength) longest += QStringLiteral("+A9");
    struct Entered {
        int column, row;
        QString script;
    };
    const struct {
        const char* name;
        int rows;                        // the grid's, its first three rows holding 4, 5, 6 in A
        std::vector<Entered> scripts;    // entered through the grid's check, in order
        Edit edit;                       // what the user did after
        int column, row;                 // a cell whose script fails
        const char* shows;
    } cases[] = {
        {"division by zero after the named cell's text became 0", 6, {{2, 1, "100/A1"}}, typed(1, 1, "0"), 2, 1,
         "#错误"},
        {"a named cell now holds a word where a number is needed", 6, {{2, 1, "100/A1"}}, typed(1, 1, "尿素"), 2, 1,
         "#错误"},
        {"a named cell now holds a number too large to multiply", 6, {{2, 1, "A1*A1"}}, typed(1, 1, "1e200"), 2, 1,
         "#错误"},
        {"a script pasted into the cell it names", 6, {{2, 1, "A1*2"}}, pasted(2, 1, 1, 1, true), 1, 1, "#错误"},
        {"a cycle of two cells made by a paste", 6, {{2, 1, "A1+1"}, {3, 1, "B1*2"}}, pasted(3, 1, 1, 1, false), 2,
         1, "#错误"},
        {"a sum pasted into its own range", 6, {{1, 4, "SUM(A1:A3)"}}, pasted(1, 4, 1, 2, true), 1, 2, "#错误"},
        {"a cycle through a chain longer than the evaluation nests, closed by a paste", 300,
         [] {
             std::vector<Entered> chain;
             for (int r = 1; r < 300; ++r) chain.push_back({3, r, QStringLiteral("C%1+1").arg(r + 1)});
             chain.push_back({2, 1, QStringLiteral("C1+1")});
             return chain;
         }(),
         pasted(2, 1, 3, 300, true), 3, 150, "#错误"},
        {"a named cell taken away by a smaller row count", 6, {{2, 1, "A6*2"}},
         [](ReportGrid& g) { g.op68_setRowCount(5); }, 2, 1, "#REF!"},
        {"a named row deleted", 6, {{2, 1, "A2*2"}}, [](ReportGrid& g) { g.op23_deleteRows(2, 1); }, 2, 1, "#REF!"},
        // Not failing: grown past the length it may be typed at, it still works out.
        {"a script of the longest typed length whose references grew by an insert", 9, {{2, 1, longest}},
         [](ReportGrid& g) {
             g.op87_text(1, 9, QStringLiteral("1"));   // A9, then A10
             g.op19_insertRow(1);
             ASSERT_GT(g.cell(2, 2).script.size(), kMaxScriptLength);
             // 编辑脚本 confirmed as it offers the script keeps it; a longer one typed is refused.
             EXPECT_EQ(g.setScript(2, 2, g.cell(2, 2).script), QString());
             EXPECT_EQ(g.setScript(2, 2, g.cell(2, 2).script + "+1"), QString::fromUtf8(script_text::kTooLong));
         },
         2, 2, "341"},
    };
    // Every cell as it shows, with its script.
    const auto seen = [](const ReportGrid& g) {
        QStringList cells;
        for (int r = 1; r <= g.rows(); ++r)
            for (int c = 1; c <= g.columns(); ++c) cells << g.displayText(c, r) + u'|' + g.cell(c, r).script;
        return cells;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ReportGrid g;
        g.op114_newReport(3, k.rows);
        for (int r = 1; r <= 3; ++r) g.op87_text(1, r, QString::number(r + 3));
        for (const Entered& e : k.scripts)
            ASSERT_EQ(g.setScript(e.column, e.row, e.script), QString()) << e.script.toStdString();
        k.edit(g);
        ASSERT_EQ(g.displayText(k.column, k.row), QString::fromUtf8(k.shows));
        const QStringList before = seen(g);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报表.rpxe"));
        ASSERT_EQ(saveReportFile(g, path), QString());
        const ReportParse back = readReportFile(path);
        ASSERT_TRUE(back.content) << back.error.toStdString();
        ReportGrid read;
        read.setContent(*back.content);
        EXPECT_EQ(seen(read), before);
    }
}

TEST(ReportFile, AFailedSaveSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("没有的文件夹/报表.rpxe"));
    EXPECT_FALSE(saveReportFile(testing::sampleReport(), path).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(readReportFile(path).error.isEmpty());
}

TEST(ReportFile, APipeADeviceOrAFolderUnderAReportsNameIsRefusedAtOnce)
{
    // Opening a FIFO for reading waits for a writer, for ever: the file is refused for
    // what it is before anything is read, and stays what it was.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道.rpxe"));
    ASSERT_TRUE(unusual_files::makeFifo(fifo));
    const QString folder = dir.filePath(QStringLiteral("文件夹.rpxe"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        const char* words;
    } cases[] = {
        {fifo, "管道"},
        {folder, "文件夹"},
        {QStringLiteral("/dev/zero"), "设备"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto [inTime, parsed] = unusual_files::returnsWithin(unusual_files::kAtOnce, fifo,
                                                                   [&] { return readReportFile(c.path); });
        EXPECT_TRUE(inTime);
        EXPECT_FALSE(parsed.content);
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.words))) << parsed.error.toStdString();
        EXPECT_TRUE(parsed.error.contains(c.path)) << parsed.error.toStdString();
    }
    EXPECT_TRUE(unusual_files::isFifo(fifo));
}

TEST(ReportFile, AFailedSaveLeavesWhatStoodAtTheName)
{
    // A folder holding a file stands where the report would go: the save cannot take its
    // place, says why, and leaves the folder, its file and no temporary behind.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("占用.rpxe"));
    ASSERT_TRUE(QDir().mkpath(target));
    QFile keep(target + QStringLiteral("/keep"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("kept");
    keep.close();
    EXPECT_FALSE(saveReportFile(testing::sampleReport(), target).isEmpty());
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(ReportFile, TheKindOfAFileIsToldByItsContent)
{
    EXPECT_EQ(sniffFileKind("  \n{\"format\""), FileKind::Report);
    EXPECT_EQ(sniffFileKind("\xEF\xBB\xBF{"), FileKind::Report);
    EXPECT_EQ(sniffFileKind(QByteArray("PK\x03\x04rest", 8)), FileKind::Spreadsheet);
    EXPECT_EQ(sniffFileKind("\xD0\xCF\x11\xE0"), FileKind::Spreadsheet);
    EXPECT_EQ(sniffFileKind("hello"), FileKind::Other);
    EXPECT_EQ(sniffFileKind(""), FileKind::Other);
    EXPECT_TRUE(parseReport(QByteArray("PK\x03\x04", 4)).error.contains(QStringLiteral("Excel")));
}

// The sample report's file with one change made to its JSON.
QByteArray changed(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject o = QJsonDocument::fromJson(serializeReport(testing::sampleReport())).object();
    change(o);
    return QJsonDocument(o).toJson();
}

void setCell(QJsonObject& o, int i, const QJsonObject& cell)
{
    QJsonArray a = o["cells"].toArray();
    a[i] = cell;
    o["cells"] = a;
}

// The sample report's file with one field of its first cell changed.
QByteArray firstCellChanged(const char* key, const QJsonValue& value)
{
    return changed([&](QJsonObject& o) {
        QJsonObject c = o["cells"].toArray()[0].toObject();
        c[key] = value;
        setCell(o, 0, c);
    });
}

TEST(ReportFile, DamagedTruncatedAndHostileFilesAreRefusedWithTheReason)
{
    const QByteArray good = serializeReport(testing::sampleReport());
    ASSERT_TRUE(parseReport(good).content);
    const struct {
        const char* name;
        QByteArray data;
        const char* reason;   // a piece of the reason given
    } cases[] = {
        {"empty", "", "不是报表文件"},
        {"truncated", good.left(good.size() / 2), "已损坏"},
        {"not an object", "[1,2]", "不是报表文件"},
        {"other format", changed([](QJsonObject& o) { o["format"] = "x"; }), "不是报表文件"},
        {"no version", changed([](QJsonObject& o) { o.remove("version"); }), "版本号无效"},
        {"version 0", changed([](QJsonObject& o) { o["version"] = 0; }), "版本号无效"},
        {"newer version", changed([](QJsonObject& o) { o["version"] = 2; }), "比本程序能读的版本(1)新"},
        {"too many columns", changed([](QJsonObject& o) { o["columns"] = kMaxColumns + 1; }), "列数超出范围"},
        {"negative rows", changed([](QJsonObject& o) { o["rows"] = -1; }), "行数超出范围"},
        {"fractional rows", changed([](QJsonObject& o) { o["rows"] = 2.5; }), "行数超出范围"},
        {"too many cells", changed([](QJsonObject& o) {
             o["columns"] = kMaxColumns;
             o["rows"] = kMaxRows;
         }),
         "单元格过多"},
        {"widths short", changed([](QJsonObject& o) { o["columnWidths"] = QJsonArray{1, 2}; }), "列宽的个数"},
        {"huge height", changed([](QJsonObject& o) {
             QJsonArray h = o["rowHeights"].toArray();
             h[0] = 1e9;
             o["rowHeights"] = h;
         }),
         "行高第1项超出范围"},
        {"cell column out of range", firstCellChanged("c", 5), "列号超出范围"},
        {"cell row zero", firstCellChanged("r", 0), "行号超出范围"},
        {"text not a string", firstCellChanged("text", 5), "文字不是文字"},
        {"font size", firstCellChanged("size", 100000), "字号超出范围"},
        {"colour", firstCellChanged("colour", -1), "颜色不是颜色值"},
        {"edges", firstCellChanged("edges", QJsonArray{1, 2}), "边线应有4条"},
        // A list holding one list: braces around a lone QJsonArray copy it under clang.
        {"merge out of range", changed([](QJsonObject& o) { o["merges"] = QJsonArray{QJsonValue(QJsonArray{1, 1, 9, 1})}; }),
         "右列超出范围"},
        {"merge reversed", changed([](QJsonObject& o) { o["merges"] = QJsonArray{QJsonValue(QJsonArray{3, 1, 2, 1})}; }),
         "不在表格内"},
        {"merges overlap", changed([](QJsonObject& o) {
             o["merges"] = QJsonArray{QJsonArray{1, 1, 2, 2}, QJsonArray{2, 2, 3, 3}};
         }),
         "重叠"},
        {"frozen past the grid", changed([](QJsonObject& o) { o["frozenRows"] = 6; }), "冻结的行数超出范围"},
        {"margins", changed([](QJsonObject& o) {
             QJsonObject p = o["page"].toObject();
             p["margins"] = QJsonArray{1, 2, 3};
             o["page"] = p;
         }),
         "页边距应有4个数"},
        {"paper", changed([](QJsonObject& o) {
             QJsonObject p = o["page"].toObject();
             p["paper"] = "Z9";
             o["page"] = p;
         }),
         "不认识的纸张"},
        {"script past the grid's last column", changed([](QJsonObject& o) {
             setCell(o, 0, QJsonObject{{"c", 1}, {"r", 2}, {"script", "IW1*2"}});
         }),
         "单元格A2的脚本:脚本引用的列超出了表格"},
        {"script longer than the grid holds", changed([](QJsonObject& o) {
             setCell(o, 0, QJsonObject{{"c", 1}, {"r", 2}, {"script", QString(kMaxHeldScriptLength + 1, u'1')}});
         }),
         "脚本过长"},
        {"script syntax", changed([](QJsonObject& o) {
             setCell(o, 0, QJsonObject{{"c", 1}, {"r", 2}, {"script", "open(\"/etc/passwd\")"}});
         }),
         "不能用OPEN"},
        {"deep nesting", QByteArray("{\"a\":") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}", "已损坏"},
    };
    for (const auto& c : cases) {
        const ReportParse r = parseReport(c.data);
        EXPECT_FALSE(r.content) << c.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << r.error.toStdString();
    }
}

TEST(ReportFile, AnOversizedFileIsRefusedBeforeItIsRead)
{
    QByteArray big(int(kMaxReportFileSize) + 1, ' ');
    big[0] = '{';
    EXPECT_TRUE(parseReport(big).error.contains(QStringLiteral("过大")));
}

}  // namespace
}  // namespace talvenor::report
