// The sheet mouse's part, made with its doors; its controls are named by Form1Controls too.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSheetMouse()
{
    sheetMouse_ = std::make_unique<talvenor::SheetMouse>(
        layout_, *sheet_, *pickLists_,
        talvenor::SheetMouse::Doors{.menu = [this](const QString& name) { return menus_->menu(name); }});
}

void Form1::aliasSheetMouse()
{
    Timer2 = sheetMouse_->Timer2();
    Lab_caidan = sheetMouse_->Lab_caidan();
    Shape10 = sheetMouse_->Shape10();
}

}  // namespace talvenor
