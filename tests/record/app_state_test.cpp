// The main window's state without widgets: the transitions its handlers rely on.
#include "record/app_state.h"

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

// An edit begun for each operation, then cancelled: the name its messages give it, and
// where the cancel goes back to.
TEST(EditCycleState, EachOperationDecidesWhatItsCancelUndoes)
{
    struct Case {
        PendingOperation pending;
        const char* text;
        bool cancelReturnsToRecord;
    } cases[] = {
        {PendingOperation::Add, "添加", true},
        {PendingOperation::Copy, "复制", true},
        {PendingOperation::None, "", true},   // the copy-to submenu opening
        {PendingOperation::Modify, "修改", false},
        {PendingOperation::Delete, "删除", true},
    };
    for (const Case& c : cases) {
        EditCycle edit;
        edit.begin(PendingOperation::CopyToDatabase);   // whatever was pending before is replaced
        edit.begin(c.pending);
        EXPECT_EQ(edit.bianjicaozuo, c.pending) << c.text;
        EXPECT_EQ(operationText(edit.bianjicaozuo), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(edit.cancelReturnsToRecord(), c.cancelReturnsToRecord) << c.text;
        EXPECT_FALSE(edit.cancelReturnsToSource()) << c.text;
    }
}

TEST(EditCycleState, ACopyToIsCancelledBackToTheRecordAndItsDatabase)
{
    EditCycle edit;
    edit.begin(PendingOperation::None);   // the submenu opens: nothing pending yet
    edit.begin(PendingOperation::CopyToDatabase);
    EXPECT_EQ(operationText(edit.bianjicaozuo), "复制到数据库");
    EXPECT_TRUE(edit.cancelReturnsToRecord());
    EXPECT_TRUE(edit.cancelReturnsToSource());
    // A save leaves the operation as it was; the next edit replaces it.
    edit.begin(PendingOperation::Modify);
    EXPECT_FALSE(edit.cancelReturnsToSource());
}

TEST(StartFlagState, TheStartStepRunsOnceAndNotAgainWhileItWaits)
{
    AppState state;
    EXPECT_FALSE(state.beginStartStep());   // not before the load asked for it
    state.qidongbiaozhi = StartFlag::Pending;
    ASSERT_TRUE(state.beginStartStep());
    // A pass that comes while the step waits in a message box: the flag still pending.
    EXPECT_FALSE(state.beginStartStep());
    EXPECT_EQ(state.qidongbiaozhi, StartFlag::Pending);
    state.endStartStep();
    EXPECT_EQ(state.qidongbiaozhi, StartFlag::Idle);
    EXPECT_FALSE(state.startStepRunning);
    EXPECT_FALSE(state.beginStartStep());
}

// The start-up's wait lasts from the load through the step, also while the step waits in a
// message box after the sort's fallback has cleared the flag.
TEST(StartFlagState, TheStartUpIsPendingUntilTheStepHasEnded)
{
    AppState state;
    EXPECT_FALSE(state.startUpPending());   // before the load
    state.qidongbiaozhi = StartFlag::Pending;
    EXPECT_TRUE(state.startUpPending());
    ASSERT_TRUE(state.beginStartStep());
    state.qidongbiaozhi = StartFlag::Idle;   // the fallback gives the flag up mid-step
    EXPECT_TRUE(state.startUpPending());
    state.endStartStep();
    EXPECT_FALSE(state.startUpPending());
}

TEST(StopRequestState, ARequestLastsUntilTheRunClearsIt)
{
    AppState state;
    EXPECT_FALSE(state.stopRequested());
    state.requestStop();
    state.requestStop();   // Esc and the button both
    EXPECT_TRUE(state.stopRequested());
    state.clearStop();
    EXPECT_FALSE(state.stopRequested());
}

// The tools menu's panels share one place: a sequence of commands and the captions after each.
TEST(PanelState, OpeningOnePanelClosesTheOthersItem)
{
    AppState state;
    const auto captions = [&] {
        const StateCaptions c = stateCaptions(state);
        return std::make_pair(c.remarks, c.labCorrection);
    };
    using Pair = std::pair<QString, QString>;
    EXPECT_EQ(captions(), Pair("关闭备注(&B)", "进入配方化验校正(&J)"));   // the remarks open at the start

    EXPECT_EQ(state.toggleLabCorrection(), OpenPanel::LabCorrection);
    EXPECT_EQ(captions(), Pair("打开备注(&B)", "关闭配方化验校正(&J)"));

    EXPECT_EQ(state.toggleRemarks(), OpenPanel::Remarks);
    EXPECT_EQ(captions(), Pair("关闭备注(&B)", "进入配方化验校正(&J)"));

    state.closeLabCorrection();   // the panel's own close leaves the remarks open
    EXPECT_EQ(state.openPanel, OpenPanel::Remarks);

    EXPECT_EQ(state.toggleRemarks(), OpenPanel::None);
    EXPECT_EQ(captions(), Pair("打开备注(&B)", "进入配方化验校正(&J)"));

    EXPECT_EQ(state.toggleLabCorrection(), OpenPanel::LabCorrection);
    state.closeLabCorrection();
    EXPECT_EQ(captions(), Pair("打开备注(&B)", "进入配方化验校正(&J)"));
}

}  // namespace
