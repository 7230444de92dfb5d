#pragma once
// The binder between the sheet's value and the sheet's controls: the one code that walks the
// sheet's controls field by field. It reads the whole value from the boxes, ticks, remarks
// and loss ratio, and writes a value back changing only the controls whose value differs,
// so that no Change (or a tick's Click) runs for a control left as it was.
#include "record/sheet_value.h"

#include <vector>

namespace talvenor {

class MemoBox;
class Sheet;
class TextBox;
class VbCheck;
class VbCombo;

class SheetBinder {
public:
    // Resolves the control of every field once, at the first read or write (or look-up):
    // the binder can be handed out before every box of the sheet has been made.
    explicit SheetBinder(const Sheet& sheet);

    SheetValue read() const;
    // Writes the value back in visitSheetFields' order; a control whose value changes runs
    // its own reaction (a row tick enables or disables its amount, a box's Change closes
    // its lists) before the next field is written.
    void write(const SheetValue& value) const;
    // The same, for the fields undo restores only.
    void writeUndoFields(const SheetValue& value) const;

    // The control of a field, by name and index as visitSheetFields names them.
    struct Control {
        TextBox* text = nullptr;
        VbCheck* tick = nullptr;
        MemoBox* memo = nullptr;
        VbCombo* combo = nullptr;
    };
    Control control(const char* name, int index) const;
    // The sheet has gained controls (the lab panel's boxes): the next use resolves anew.
    void forget() const
    {
        controls_.clear();
        restored_.clear();
    }

private:
    template <class Select>
    void writeFields(const SheetValue& value, Select&& select) const;
    void resolve() const;
    const Sheet& sheet_;
    mutable std::vector<Control> controls_;  // by visit order, empty until resolved
    mutable std::vector<bool> restored_;     // undo restores the field, by visit order
};

}  // namespace talvenor
