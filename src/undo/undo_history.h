#pragma once
// The undo history of the sheet while a record is edited: whole-sheet snapshots (undo's
// part of the sheet's value, undoSelection), taken whenever the sheet differs from the
// snapshot at the current position, and stepping back and forward through them.
#include "record/sheet_value.h"

#include <QString>

#include <vector>

namespace talvenor {

// The history of one edit. Position 0 stands for "no snapshot yet" and compares as an
// empty sheet; snapshots occupy positions 1 to chexiaozuida().
class UndoHistory {
public:
    UndoHistory();

    // Stores undo's part of `sheet` as a new snapshot when it differs from the snapshot at
    // the current position; a new snapshot drops every redo step above it. Returns true
    // when stored.
    bool record(const SheetValue& sheet);

    // Steps back (forward) and returns the snapshot now current, whose fields undo
    // restores are to be written into the sheet (the others are empty); nullptr, with
    // nothing changed, where there is no step to take: undo never goes before the first
    // snapshot of the edit, redo never past the newest one.
    const SheetValue* undo();
    const SheetValue* redo();

    // Drops the history: positions 0 of 0, as when an edit begins.
    void clear();

    bool canUndo() const { return chexiaoweizhi_ > 1; }
    bool canRedo() const { return chexiaoweizhi_ < chexiaozuida_; }
    int chexiaoweizhi() const { return chexiaoweizhi_; }  // current position
    int chexiaozuida() const { return chexiaozuida_; }    // highest stored position

    // The undo panel's counter, "操作: " + (position - 1) + "/" + (highest position - 1):
    // "操作: 0/0" once the sheet as the edit found it is stored, "操作: 1/1" after one
    // change, "操作: 0/1" after undoing it; "操作: -1/-1" while nothing is stored.
    QString counterText() const;
    // What the counter shows when an edit begins, before the first pass has seen the sheet.
    static QString startCounterText();

private:
    std::vector<SheetValue> snapshots_;  // [0] is the empty sheet
    int chexiaoweizhi_ = 0;
    int chexiaozuida_ = 0;
};

}  // namespace talvenor
