#pragma once
// The sheet's state as the window's older code asks for it: the state's editing.
namespace talvenor {

class Form1;

// The sheet's state: edit while a record is being edited (a disabled main window, as under
// a dialog, does not make the sheet editable).
bool sheetInEditState(const Form1& form);

}  // namespace talvenor
