#pragma once
// The number formatting pass of the sheet: every number in the sheet's format, or, when one
// cannot be, a message naming the box and nothing changed. In browse state the boxes of the
// shown record keep what the stored record holds.
#include "record/app_state.h"
#include "record/sheet_value.h"

namespace talvenor {

class PickLists;
class SheetBinder;

class SheetFormat {
public:
    SheetFormat(const AppState& state, const SheetBinder& binder, PickLists& pickLists);
    ~SheetFormat();
    SheetFormat(const SheetFormat&) = delete;
    SheetFormat& operator=(const SheetFormat&) = delete;

    // 计算 > 格式化数字: formats every number of the sheet; false when a number could not be
    // formatted (the message has been shown and nothing was changed): the caller then stops.
    // In browse state only the fields that are no part of the stored record (the lab
    // panel's) are written: a box of the shown record never shows a text the record does
    // not hold, which an edit would then take for the record's own.
    bool geshihuashuzi_Click();
    // The same pass on a value the caller holds (the sheet as it stands): on success the
    // whole formatted value is left in `sheet` and written to the sheet as above.
    bool formatSheetNumbers(SheetValue& sheet);

private:
    const AppState& state_;
    const SheetBinder& binder_;
    PickLists& pickLists_;
};

}  // namespace talvenor
