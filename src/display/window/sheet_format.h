#pragma once
// The number formatting pass of the sheet: every number in the sheet's format, or, when one
// cannot be, a message naming the box and nothing changed.
#include "record/sheet_value.h"

namespace talvenor {

class PickLists;
class SheetBinder;

class SheetFormat {
public:
    SheetFormat(const SheetBinder& binder, PickLists& pickLists);
    ~SheetFormat();
    SheetFormat(const SheetFormat&) = delete;
    SheetFormat& operator=(const SheetFormat&) = delete;

    // 计算 > 格式化数字: formats every number of the sheet; false when a number could not be
    // formatted (the message has been shown and nothing was changed): the caller then stops.
    bool geshihuashuzi_Click();
    // The same pass on a value the caller holds (the sheet as it stands): on success the
    // formatted value is written to the sheet and left in `sheet`.
    bool formatSheetNumbers(SheetValue& sheet);

private:
    const SheetBinder& binder_;
    PickLists& pickLists_;
};

}  // namespace talvenor
