// The number formatting's part, made with its doors; the main window's old members forward
// to it.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSheetFormat() { sheetFormat_ = std::make_unique<SheetFormat>(binder(), *pickLists_); }

void Form1::aliasSheetFormat() {}

bool Form1::geshihuashuzi_Click() { return sheetFormat_->geshihuashuzi_Click(); }
bool Form1::formatSheetNumbers(SheetValue& sheet) { return sheetFormat_->formatSheetNumbers(sheet); }

}  // namespace talvenor
