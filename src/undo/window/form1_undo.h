#pragma once
// The undo panel of the main window: the history of the edit and the two buttons. The
// refresh pass records the sheet through here; undo never looks into the refresh.
#include "app/window/form1.h"
#include "undo/undo_history.h"

namespace talvenor {

// The history of a window's edit, made at the first use.
UndoHistory& undoHistoryOf(Form1& form);

// Records the sheet (as the refresh pass read it) when it differs from the current
// snapshot, and sets the positions and both buttons after it.
void recordUndo(Form1& form, const SheetValue& sheet);

// No history and both undo buttons disabled; the panel's counter keeps its text.
void dropUndoHistory(Form1& form);
// The undo panel at the start of an edit: no history, both buttons disabled, the counter
// at its start.
void startFreshUndoHistory(Form1& form);

}  // namespace talvenor
