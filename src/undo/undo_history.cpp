#include "undo/undo_history.h"

#include <utility>

namespace talvenor {

UndoHistory::UndoHistory()
    : snapshots_(1)
{
}

bool UndoHistory::record(const SheetValue& value)
{
    SheetValue sheet = undoSelection(value);
    if (sheet == snapshots_[std::size_t(chexiaoweizhi_)])
        return false;
    ++chexiaoweizhi_;
    chexiaozuida_ = chexiaoweizhi_;
    snapshots_.resize(std::size_t(chexiaoweizhi_));
    snapshots_.push_back(std::move(sheet));
    return true;
}

const SheetValue* UndoHistory::undo()
{
    if (!canUndo())
        return nullptr;
    --chexiaoweizhi_;
    return &snapshots_[std::size_t(chexiaoweizhi_)];
}

const SheetValue* UndoHistory::redo()
{
    if (!canRedo())
        return nullptr;
    ++chexiaoweizhi_;
    return &snapshots_[std::size_t(chexiaoweizhi_)];
}

void UndoHistory::clear()
{
    snapshots_.resize(1);
    chexiaoweizhi_ = 0;
    chexiaozuida_ = 0;
}

QString UndoHistory::counterText() const
{
    // Snapshot 1 is the sheet as the edit found it, so steps are counted from there; a
    // sheet with nothing in it stores no snapshot and reads -1/-1.
    return QStringLiteral("操作: %1/%2").arg(chexiaoweizhi_ - 1).arg(chexiaozuida_ - 1);
}

QString UndoHistory::startCounterText()
{
    return QStringLiteral("操作: 0/0");
}

}  // namespace talvenor
