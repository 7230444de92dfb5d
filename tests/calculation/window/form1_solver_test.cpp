// The calculation with "用新版" ticked runs the real solver beside the program.
#include "calculation_window.h"

#include "calculation/solver_method.h"
#include "platform/twips.h"

#include <QFile>
#include <QTimer>

namespace talvenor {
namespace {

class SolverWindowTest : public testing::CalculationWindow {
protected:
    void SetUp() override
    {
        CalculationWindow::SetUp();
        ureaAndPhosphate();
        form->calculation().Check5()->setValue(1);
        form->calculation().Check5_Click();
    }

    double amount(std::size_t r) const { return form->sheet().shuliang()[r]->text().trimmed().toDouble(); }
};

TEST_F(SolverWindowTest, NutrientModelFindsTheExactMix)
{
    form->calculation().Check4()->setValue(0);
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(amount(0), 500);
    EXPECT_EQ(amount(1), 500);
    EXPECT_EQ(form->sheet().shuliang()[10]->text().trimmed(), QStringLiteral("1000"));
    for (const QString& m : dialogs->messages()) EXPECT_FALSE(m.contains(QStringLiteral("错误"))) << m.toStdString();
    EXPECT_TRUE(QFile::exists(calc::solverLogPath()));
    EXPECT_FALSE(QFile::exists(dir.path() + "/lingo.log"));
}

TEST_F(SolverWindowTest, PriceModelLeansOnTheCheaperMaterialWithinTheTolerances)
{
    form->calculation().Check4()->setValue(1);
    form->calculation().jisuanpeifang_Click();
    const double urea = amount(0), phosphate = amount(1);
    EXPECT_EQ(urea + phosphate, 1000);
    EXPECT_GE(urea, 500);   // the cheaper row takes what the tolerance allows
    EXPECT_LE(std::abs(urea * 0.046 - 23), 0.25 + 0.046);
    EXPECT_LE(std::abs(phosphate * 0.046 - 23), 0.25 + 0.046);
}

TEST_F(SolverWindowTest, MissingModelIsASolverFailureAndChangesNoAmount)
{
    ASSERT_TRUE(QFile::remove(dir.path() + "/lng_yangfen.lng"));
    form->calculation().Check4()->setValue(0);
    form->calculation().jisuanpeifang_Click();
    EXPECT_FALSE(dialogs->messages().isEmpty());
    EXPECT_EQ(amount(0), 0);
    EXPECT_EQ(amount(1), 0);
    EXPECT_FALSE(form->calculation().calculationBusy());
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("Lingo计算模块出现错误！请联系作者处理或者使用旧版！")});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_FALSE(form->calculation().Command3()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_EQ(form->calculation().Combo1()->text(), QStringLiteral("1000"));
}

// A model file that stops the solver library on an assertion, or one that takes more
// memory than there is, would have ended the whole program: the run ends with the solver
// failure instead, and the window goes on.
TEST_F(SolverWindowTest, AModelThatFaultsInTheSolverLibraryIsASolverFailureAndTheWindowGoesOn)
{
    const QString model = dir.path() + "/lng_yangfen.lng";
    const QString kept = dir.path() + "/kept.lng";
    ASSERT_TRUE(QFile::rename(model, kept));
    const char* badModels[] = {
        "param cell{1..80};\nvar y;\ns.t. c: -1 <= y <= 0 & 25;\nsolve;\nend;\n",
        "param cell{1..80};\n"
        "set S := setof{i in 1..2000000000} (i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i);\n"
        "check card(S) > 0;\nend;\n",
    };
    for (const char* text : badModels) {
        SCOPED_TRACE(text);
        {
            QFile bad(model);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
            bad.write(text);
        }
        dialogs->asked.clear();
        form->calculation().Check4()->setValue(0);
        form->calculation().jisuanpeifang_Click();
        EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("Lingo计算模块出现错误！请联系作者处理或者使用旧版！")});
        EXPECT_EQ(amount(0), 0);
        EXPECT_FALSE(form->calculation().calculationBusy());
        EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    }

    ASSERT_TRUE(QFile::remove(model));
    ASSERT_TRUE(QFile::rename(kept, model));
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(amount(0), 500);
    EXPECT_EQ(amount(1), 500);
}

// Straight N and P2O5 carriers cannot give a product with K2O: the price model has no mix
// within the tolerances, the nutrient model runs instead, and the user sees one report.
TEST_F(SolverWindowTest, PriceModelWithoutAnAnswerFallsBackToOneNutrientRun)
{
    form->show();
    form->sheet().shejik2o()->setText(QStringLiteral("10"));
    form->calculation().Check4()->setValue(1);
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(amount(0) + amount(1), 1000);
    EXPECT_GT(amount(0), 0);
    EXPECT_GT(amount(1), 0);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().contains(QStringLiteral("“K2O”计算成品含量和设计含量差值为：-10.0\r\n")))
        << dialogs->lastMessage().toStdString();
    EXPECT_FALSE(dialogs->lastMessage().contains(QStringLiteral("错误")));
    EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
    EXPECT_EQ(form->calculation().Label6()[3]->palette().color(QPalette::WindowText), bgr(0xC0));
    EXPECT_FALSE(form->calculation().Command3()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_FALSE(form->calculation().calculationBusy());
    // The log is that of the nutrient model, the last one run.
    QFile log(calc::solverLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("lng_yangfen.lng"));
    EXPECT_FALSE(text.contains("lng_jiage.lng"));
}

}  // namespace
}  // namespace talvenor
