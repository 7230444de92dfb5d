// The number formatting's part while its code lives in the main window: its functions
// forward to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSheetFormat()
{
    sheetFormat_ = std::make_unique<SheetFormat>(binder(), *pickLists_);
    sheetFormat_->legacy_ = this;
}

void Form1::aliasSheetFormat() {}

bool SheetFormat::geshihuashuzi_Click() { return legacy_->geshihuashuzi_Click(); }
bool SheetFormat::formatSheetNumbers(SheetValue& sheet) { return legacy_->formatSheetNumbers(sheet); }

}  // namespace talvenor
