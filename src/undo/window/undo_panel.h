#pragma once
// The undo panel: the history of the edit and the two buttons that step through it. The
// refresh pass records the sheet through here; undo never looks into the refresh.
#include "record/sheet_value.h"
#include "undo/undo_history.h"

#include <QString>

#include <array>

class QWidget;

namespace talvenor {

class PickLists;
class SheetBinder;
class VbButton;
class VbFrame;
class VbLabel;

class UndoPanel {
public:
    // Makes the panel, hidden, in `sheetFrame`.
    UndoPanel(QWidget* sheetFrame, const SheetBinder& binder, PickLists& pickLists);
    ~UndoPanel();
    UndoPanel(const UndoPanel&) = delete;
    UndoPanel& operator=(const UndoPanel&) = delete;

    // ------------------------------------------------------------------ controls
    VbFrame* Frame3() const { return Frame3_; }
    const std::array<VbButton*, 2>& Command1() const { return Command1_; }   // 0 undo, 1 redo
    VbLabel* Label4() const { return Label4_; }                             // operation counter

    // ------------------------------------------------------------------ the history
    // The undo engine: "记录" records the sheet, "撤消" undoes, "恢复" redoes.
    void chexiao_huifu_shuju(const QString& xiang);
    void Command1_Click(int index);
    // Records the sheet (as the refresh pass read it) when it differs from the current
    // snapshot, and shows the buttons and the counter after it.
    void record(const SheetValue& sheet);
    // No history and both buttons disabled; the counter keeps its text.
    void drop();
    // At the start of an edit: no history, both buttons disabled, the counter at its start.
    void startFresh();
    UndoHistory& history() { return history_; }
    // The panel shows in edit state only; entering the edit starts a fresh history.
    void showEditState(bool editing);

private:
    // The buttons after every step: each on while there is a step to take.
    void showPositions();

    const SheetBinder& binder_;
    PickLists& pickLists_;
    UndoHistory history_;
    VbFrame* Frame3_ = nullptr;
    std::array<VbButton*, 2> Command1_{};
    VbLabel* Label4_ = nullptr;
    bool editing_ = false;   // the state the panel last showed
};

}  // namespace talvenor
