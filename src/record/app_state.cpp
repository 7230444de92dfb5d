/*
 * Holds the small logic of AppState: the operation names used in messages, the guard that keeps
 * the start-up step from running twice, and the one panel slot the tools menu shares, from which
 * the state captions are made.
 */
#include "record/app_state.h"

namespace talvenor {

QString operationText(PendingOperation operation)
{
    switch (operation) {
    case PendingOperation::Add: return QStringLiteral("添加");
    case PendingOperation::Copy: return QStringLiteral("复制");
    case PendingOperation::Modify: return QStringLiteral("修改");
    case PendingOperation::Delete: return QStringLiteral("删除");
    case PendingOperation::CopyToDatabase: return QStringLiteral("复制到数据库");
    case PendingOperation::None: break;
    }
    return QString();
}

bool AppState::beginStartStep()
{
    // A pass that arrives while the step waits in a message box finds startStepRunning set and is
    // refused, so the step never re-enters itself.
    if (qidongbiaozhi != StartFlag::Pending || startStepRunning)
        return false;
    startStepRunning = true;
    return true;
}

void AppState::endStartStep()
{
    // Ending clears both values, so the flag never returns to pending and no later pass starts the
    // step again.
    qidongbiaozhi = StartFlag::Idle;
    startStepRunning = false;
}

OpenPanel AppState::toggleRemarks()
{
    // Both panels share one slot, so opening the remarks replaces the lab panel: LabCorrection
    // becomes Remarks, not None.
    openPanel = openPanel == OpenPanel::Remarks ? OpenPanel::None : OpenPanel::Remarks;
    return openPanel;
}

OpenPanel AppState::toggleLabCorrection()
{
    openPanel = openPanel == OpenPanel::LabCorrection ? OpenPanel::None : OpenPanel::LabCorrection;
    return openPanel;
}

void AppState::closeLabCorrection()
{
    if (openPanel == OpenPanel::LabCorrection)
        openPanel = OpenPanel::None;
}

StateCaptions stateCaptions(const AppState& state)
{
    const bool remarks = state.openPanel == OpenPanel::Remarks;
    const bool lab = state.openPanel == OpenPanel::LabCorrection;
    return {remarks ? QStringLiteral("关闭备注(&B)") : QStringLiteral("打开备注(&B)"),
            lab ? QStringLiteral("关闭配方化验校正(&J)") : QStringLiteral("进入配方化验校正(&J)"),
            state.queryOpen ? QStringLiteral("关闭综合查询(&Z)") : QStringLiteral("打开综合查询(&Z)")};
}

}  // namespace talvenor
