// Cell scripts: the arithmetic they allow, and every way a script can fail to give a
// value (each refused with its reason, none crashing or running without end).
#include "platform/report_grid.h"
#include "platform/report_script.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace talvenor::report {
namespace {

class ReportScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.op114_newReport(4, 6);
        g.op87_text(1, 1, "10");      // A1
        g.op87_text(2, 1, " 2.5");    // B1
        g.op87_text(1, 2, "3kg");     // A2: its leading number
        g.op87_text(2, 2, "abc");     // B2: no number, 0
    }
    ReportGrid g;
};

TEST_F(ReportScript, ArithmeticReferencesAndSums)
{
    const struct {
        const char* script;
        double value;
    } cases[] = {
        {"1+2*3", 7},         {"(1+2)*3", 9},         {"=A1/4", 2.5},        {"-A1+ -2", -12},
        {"a1*b1", 25},        {"SUM(A1:B2)", 15.5},   {"sum(A1:A2, 4, B1*2)", 22},
        {"SUM(B2:A1)", 15.5}, {"2.5e1", 25},          {".5+.5", 1},          {"10/4", 2.5},
        {"SUM(D1:D6)", 0},    {"((((1))))", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g.setScript(3, 1, c.script), QString()) << c.script;
        EXPECT_DOUBLE_EQ(g.scriptValue(3, 1)->value, c.value) << c.script;
    }
}

TEST_F(ReportScript, AScriptCellShowsItsValueAndCountsInOtherScripts)
{
    ASSERT_EQ(g.setScript(3, 1, "A1*2"), QString());
    ASSERT_EQ(g.setScript(3, 2, "C1+1"), QString());
    EXPECT_EQ(g.displayText(3, 1), "20");
    EXPECT_EQ(g.displayText(3, 2), "21");
    g.op87_text(1, 1, "0.5");
    EXPECT_EQ(g.displayText(3, 2), "2");
    // A referenced value that later makes a division by zero shows as an error.
    ASSERT_EQ(g.setScript(4, 1, "1/(A1-0.5+1)"), QString());
    g.op87_text(1, 1, "-0.5");
    EXPECT_EQ(g.displayText(4, 1), "#错误");
}

TEST_F(ReportScript, ScriptsThatCannotWorkAreRefusedWithTheReason)
{
    const struct {
        const char* script;
        const char* reason;   // a piece of the reason
    } cases[] = {
        {"1/0", "除以零"},
        {"A1/B2", "除以零"},
        {"C1+1", "循环引用"},
        {"SUM(A1:C1)", "循环引用"},
        {"1+", "字符处有错误"},
        {"SUM(A1:B1", "字符处有错误"},
        {"1 2", "字符处有错误"},
        {"A", "字符处有错误"},
        {"B1:C2", "字符处有错误"},
        {"", ""},
        {"D7", "不在表格内"},
        {"IW1", "超出了表格"},
        {"A99999999", "超出了表格"},
        {"1e308*10", "超出了数值范围"},
        {"9e999", "超出了数值范围"},
        {"system(\"ls\")", "不能用SYSTEM"},
        {"@1", "字符处有错误"},
    };
    for (const auto& c : cases) {
        const QString why = g.setScript(3, 1, c.script);
        if (*c.reason == 0) {
            EXPECT_TRUE(why.isEmpty()) << c.script;   // an empty script clears the script
            continue;
        }
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.script << " gave " << why.toStdString();
        EXPECT_TRUE(g.cell(3, 1).script.isEmpty()) << c.script;
    }
    const QString deep = QString(kMaxScriptNesting + 5, u'(') + "1" + QString(kMaxScriptNesting + 5, u')');
    EXPECT_TRUE(g.setScript(3, 1, deep).contains(QStringLiteral("嵌套过深")));
    EXPECT_TRUE(g.setScript(3, 1, QString(kMaxScriptLength + 1, u'1')).contains(QStringLiteral("过长")));
}

TEST_F(ReportScript, ARefusedScriptKeepsTheCellsOldScript)
{
    ASSERT_EQ(g.setScript(3, 1, "A1+1"), QString());
    EXPECT_FALSE(g.setScript(3, 1, "1/0").isEmpty());
    EXPECT_EQ(g.cell(3, 1).script, "A1+1");
    EXPECT_EQ(g.displayText(3, 1), "11");
}

// A chain of references far longer than the evaluation may nest has its value, whichever
// cell is asked first; a cycle of the same length ends with a reason.
TEST(ReportScriptLimits, LongChainsWorkOutWhereverTheyAreAskedAndLongCyclesEnd)
{
    const struct {
        const char* name;
        int askedFirst;   // row
        bool cycle;       // the last cell refers back to the first
    } cases[] = {
        {"chain asked at its head", 1, false},
        {"chain asked at its middle", 500, false},
        {"chain asked at its tail", 999, false},
        {"cycle asked at its head", 1, true},
        {"cycle asked at its middle", 500, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ReportGrid g;
        g.op114_newReport(2, 1000);
        // Each cell adds one to the next; the last adds one to an empty cell or to the first.
        for (int r = 1; r < 1000; ++r) g.cellRef(1, r).script = QStringLiteral("A%1+1").arg(r + 1);
        g.cellRef(1, 1000).script = k.cycle ? QStringLiteral("A1+1") : QStringLiteral("B1000+1");
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(g.scriptValue(1, k.askedFirst));
        for (int r = 1; r <= 1000; ++r) {
            const ReportGrid::ScriptValue v = *g.scriptValue(1, r);
            if (k.cycle) {
                EXPECT_FALSE(v.error.isEmpty()) << r;
                EXPECT_EQ(g.displayText(1, r), "#错误") << r;
            } else {
                EXPECT_EQ(v.error, QString()) << r;
                EXPECT_EQ(v.value, 1001 - r) << r;
            }
        }
        EXPECT_LT(t.elapsed(), 5000);
    }
}

// Many scripts each summing the whole grid: the shared budget stops the work.
TEST(ReportScriptLimits, HugeSumsEndWithAReason)
{
    ReportGrid h;
    h.op114_newReport(200, 2500);
    for (int r = 1; r <= 2500; r += 2) h.cellRef(1, r).script = QStringLiteral("SUM(B1:GR2500)");
    QElapsedTimer t;
    t.start();
    QString bad;
    for (int r = 1; r <= 2500 && bad.isEmpty(); r += 2) bad = h.scriptValue(1, r)->error;
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(bad, QString::fromUtf8(script_text::kTooMuchWork));
}

// A script's references through a change of the grid's lines: each names the cell it named
// before, a range shrinks or grows with the lines cut from it or put into it, and what is
// deleted becomes #REF!.
TEST(ReportScriptAfter, ReferencesFollowTheirCellsThroughInsertsAndDeletes)
{
    const auto rows = [](int at, int count) { return LineChange{false, at, count}; };
    const auto columns = [](int at, int count) { return LineChange{true, at, count}; };
    const struct {
        const char* script;
        LineChange change;
        const char* after;
    } cases[] = {
        // A single cell: lines inserted before it, at it, after it; deleted before, at, after.
        {"A3*2", rows(1, 1), "A4*2"},
        {"A3*2", rows(3, 2), "A5*2"},
        {"A3*2", rows(4, 1), "A3*2"},
        {"A5+1", rows(1, -2), "A3+1"},
        {"A5+1", rows(5, -1), "#REF!+1"},
        {"A5+1", rows(4, -3), "#REF!+1"},
        {"A5+1", rows(6, -1), "A5+1"},
        {"100/B6", columns(2, -1), "100/#REF!"},
        {"100/C6", columns(2, -1), "100/B6"},
        {"B6+1", columns(1, 1), "C6+1"},
        {"B6+1", columns(2, 1), "C6+1"},
        {"B6+1", columns(3, 1), "B6+1"},
        {"B14*2+A14", columns(2, -1), "#REF!*2+A14"},
        // A range: inserts before it move it, inside it grow it, just after it leave it.
        {"SUM(A1:A3)", rows(1, 1), "SUM(A2:A4)"},
        {"SUM(A1:A3)", rows(2, 1), "SUM(A1:A4)"},
        {"SUM(A1:A3)", rows(3, 2), "SUM(A1:A5)"},
        {"SUM(A1:A3)", rows(4, 1), "SUM(A1:A3)"},
        {"SUM(E5:E8)", rows(1, 1), "SUM(E6:E9)"},
        {"SUM(B2:D2)", columns(3, 1), "SUM(B2:E2)"},
        // Deletes that take its first lines, its middle, its last lines, all of it, more.
        {"SUM(E5:E8)", rows(4, -2), "SUM(E4:E6)"},
        {"SUM(E5:E8)", rows(5, -2), "SUM(E5:E6)"},
        {"SUM(E5:E8)", rows(6, -2), "SUM(E5:E6)"},
        {"SUM(E5:E8)", rows(8, -2), "SUM(E5:E7)"},
        {"SUM(E5:E8)", rows(5, -4), "SUM(#REF!)"},
        {"SUM(E5:E8)", rows(3, -8), "SUM(#REF!)"},
        {"SUM(E5:E8)", rows(9, -1), "SUM(E5:E8)"},
        {"SUM(E5:E8)", rows(1, -1), "SUM(E4:E7)"},
        {"SUM(A1:C3)", columns(2, -1), "SUM(A1:B3)"},
        {"SUM(A1:C3)", rows(2, -1), "SUM(A1:C2)"},
        {"SUM(A3:A3)", rows(3, -1), "SUM(#REF!)"},
        // A range written from its far corner keeps its order; the other axis is untouched.
        {"SUM(B9:B3)", rows(5, 1), "SUM(B10:B3)"},
        {"SUM(C9:A3)", columns(2, -1), "SUM(B9:A3)"},
        {"SUM(A1:C3)", columns(5, 1), "SUM(A1:C3)"},
        // Only what moves is written anew; the rest keeps its own writing.
        {"= a1 + b7 * sum( c1 : c9 , 2)", rows(5, 1), "= a1 + B8 * sum( C1:C10 , 2)"},
        {"#REF!+A2", rows(1, 1), "#REF!+A3"},
        // Moved past the last line a grid can have: gone, or a range cut at it.
        {"A10000", rows(1, 1), "#REF!"},
        {"SUM(A9999:A10000)", rows(1, 1), "SUM(A10000:A10000)"},
        {"IV1*2", columns(1, 1), "#REF!*2"},
        // A script that does not parse is left as it is.
        {"A1+", rows(1, 1), "A1+"},
        {"7", rows(1, 1), "7"},
    };
    for (const auto& k : cases) {
        const QString after = scriptAfter(QString::fromUtf8(k.script), k.change);
        EXPECT_EQ(after.toStdString(), k.after)
            << k.script << (k.change.columns ? " columns " : " rows ") << k.change.at << " " << k.change.count;
        if (scriptSyntaxError(QString::fromUtf8(k.script)).isEmpty()) {
            EXPECT_EQ(scriptSyntaxError(after), QString()) << after.toStdString();
        }
    }
}

// A reference to a deleted cell is the script's error, whatever else it holds, and every
// script counting on that cell says so too.
TEST_F(ReportScript, ADeletedCellIsTheErrorOfEveryScriptThatCountsOnIt)
{
    g.cellRef(3, 1).script = QStringLiteral("#REF!*2+A1");
    g.cellRef(3, 2).script = QStringLiteral("1/(A1-10)+#ref!");
    g.cellRef(3, 3).script = QStringLiteral("SUM(C1:C2)");
    g.cellRef(3, 4).script = QStringLiteral("A1/0");
    for (int r = 1; r <= 3; ++r) {
        ASSERT_TRUE(g.scriptValue(3, r)) << r;
        EXPECT_TRUE(ReportGrid::namesDeletedCell(*g.scriptValue(3, r))) << r;
        EXPECT_EQ(g.displayText(3, r), "#REF!") << r;
    }
    EXPECT_EQ(g.displayText(3, 4), "#错误");
    EXPECT_TRUE(g.setScript(4, 1, QStringLiteral("#REF!")).contains(QString::fromUtf8(script_text::kDeletedReference)));
    EXPECT_TRUE(g.setScript(4, 1, QStringLiteral("#RE")).contains(QStringLiteral("字符处有错误")));
}

TEST(ReportScriptFormula, AScriptIsWrittenAsTheSpreadsheetsFormula)
{
    const struct {
        const char* script;
        const char* formula;   // "" for none
    } cases[] = {
        {"SUM(A1:A3)", "=SUM(A1:A3)"},
        {"= sum( b3 : b9 , 2 ) * c1", "=SUM(B3:B9,2)*C1"},
        {"-A1+ -2", "=-A1+-2"},
        {"2.5e1/.5", "=2.5E1/.5"},
        {"#REF!*2+A14", "=#REF!*2+A14"},
        {"\t(1+2)\t", "=(1+2)"},
        {"1+", ""},
        {"A1+\uFF11", ""},   // a full-width digit, which the spreadsheet reads otherwise
    };
    for (const auto& k : cases) {
        const auto formula = spreadsheetFormula(QString::fromUtf8(k.script));
        EXPECT_EQ(formula.value_or(QString()), QString::fromUtf8(k.formula)) << k.script;
    }
}

TEST(ReportScriptSyntax, ColumnLettersCountFromA)
{
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(256), "IV");
    EXPECT_EQ(scriptSyntaxError("SUM(A1:IV10000)"), QString());
}

}  // namespace
}  // namespace talvenor::report
