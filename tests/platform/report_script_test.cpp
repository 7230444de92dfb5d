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

TEST(ReportScriptLimits, LongChainsAndHugeSumsEndWithAReason)
{
    ReportGrid g;
    g.op114_newReport(2, 400);
    // A chain longer than the reference limit: each cell adds one to the next.
    for (int r = 1; r < 400; ++r) g.cellRef(1, r).script = QStringLiteral("A%1+1").arg(r + 1);
    ASSERT_TRUE(g.scriptValue(1, 1));
    EXPECT_TRUE(g.scriptValue(1, 1)->error.contains(QString::fromUtf8(script_text::kTooDeep)));
    EXPECT_TRUE(g.firstScriptError().has_value());

    // Many scripts each summing the whole grid: the shared budget stops the work.
    ReportGrid h;
    h.op114_newReport(200, 2500);
    for (int r = 1; r <= 2500; r += 2) h.cellRef(1, r).script = QStringLiteral("SUM(B1:GR2500)");
    QElapsedTimer t;
    t.start();
    const auto bad = h.firstScriptError();
    EXPECT_LT(t.elapsed(), 5000);
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(bad->contains(QString::fromUtf8(script_text::kTooMuchWork)));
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
