// The sheet mouse's part while its code lives in the main window: the main window makes the
// menu bar and the layout tick, and the part's functions forward to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSheetMouse()
{
    buildMenuBar();
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    installSheetMouse();

    sheetMouse_ = std::make_unique<talvenor::SheetMouse>(layout_, *sheet_, *pickLists_, talvenor::SheetMouse::Doors{});
    sheetMouse_->legacy_ = this;
}

void Form1::aliasSheetMouse() {}

QTimer* SheetMouse::Timer2() const { return legacy_->controls().Timer2; }
const std::array<VbLabel*, 6>& SheetMouse::Lab_caidan() const { return legacy_->controls().Lab_caidan; }
QFrame* SheetMouse::Shape10() const { return legacy_->controls().Shape10; }

QMenu* SheetMouse::caidanMenu(int index) const { return legacy_->caidanMenu(index); }
void SheetMouse::Lab_caidan_MouseDown(int index) { legacy_->Lab_caidan_MouseDown(index); }
void SheetMouse::Lab_caidan_MouseMove(int index) { legacy_->Lab_caidan_MouseMove(index); }
void SheetMouse::Lab_caidan_MouseUp(int index, int button) { legacy_->Lab_caidan_MouseUp(index, button); }
void SheetMouse::Form_MouseMove() { legacy_->Form_MouseMove(); }
void SheetMouse::Label1_MouseMove(int index) { legacy_->Label1_MouseMove(index); }
void SheetMouse::waikuang_MouseMove() { legacy_->waikuang_MouseMove(); }
void SheetMouse::Label1_Click(int index) { legacy_->Label1_Click(index); }
void SheetMouse::Timer2_Timer() { legacy_->Timer2_Timer(); }
void SheetMouse::start() { Timer2()->start(); }

}  // namespace talvenor
