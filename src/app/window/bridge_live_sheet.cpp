// The live sheet's part while its code lives in the main window: the main window makes the
// timers and the grade label, and the part's functions forward to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeLiveSheet()
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer4 = new QTimer(this);
    Timer4->setInterval(100);
    installLiveSheet();

    liveSheet_ = std::make_unique<talvenor::LiveSheet>(this, layout_.waikuang, state_, binder(), *sheet_, *pickLists_,
                                                       *settings_, *databaseMenus_->Data1(),
                                                       talvenor::LiveSheet::Doors{});
    liveSheet_->legacy_ = this;
}

void Form1::aliasLiveSheet() {}

QTimer* LiveSheet::Timer1() const { return legacy_->controls().Timer1; }
QTimer* LiveSheet::Timer4() const { return legacy_->controls().Timer4; }
VbLabel* LiveSheet::Label7() const { return legacy_->controls().Label7; }

void LiveSheet::Timer1_Timer() { legacy_->Timer1_Timer(); }
void LiveSheet::Timer4_Timer() { legacy_->Timer4_Timer(); }
void LiveSheet::placeOverlayLabels() { legacy_->placeOverlayLabels(); }
void LiveSheet::startRefresh() { Timer1()->start(); }
void LiveSheet::startMirror() { Timer4()->start(); }
void LiveSheet::hold() { Timer1()->stop(); }
void LiveSheet::resume() { Timer1()->start(); }
void LiveSheet::noteEditState(bool editing) { legacy_->noteEditState(editing); }

}  // namespace talvenor
