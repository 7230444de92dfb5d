// The help menu's part while its code lives in the main window: its functions forward to the
// main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeHelpMenu()
{
    help_ = std::make_unique<HelpMenu>(state_);
    help_->legacy_ = this;
}

void Form1::aliasHelpMenu() {}

void HelpMenu::showDemoNotice() { legacy_->bangzhu1_Click(0); }
void HelpMenu::openFeatureText() { legacy_->bangzhu1_Click(1); }
void HelpMenu::openHomePage() { legacy_->bangzhu1_Click(5); }
void HelpMenu::showContact() { legacy_->bangzhu1_Click(7); }
void HelpMenu::showAbout() { legacy_->bangzhu1_Click(8); }
void HelpMenu::startCalculator() { legacy_->bangzhu1_Click(10); }

}  // namespace talvenor
