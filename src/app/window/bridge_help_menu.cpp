// The help menu's part; the main window's old handler forwards to it.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeHelpMenu() { help_ = std::make_unique<HelpMenu>(state_); }

void Form1::aliasHelpMenu() {}

void Form1::bangzhu1_Click(int index)
{
    switch (index) {
    case 0: help_->showDemoNotice(); break;
    case 1: help_->openFeatureText(); break;
    case 5: help_->openHomePage(); break;
    case 7: help_->showContact(); break;
    case 8: help_->showAbout(); break;
    case 10: help_->startCalculator(); break;
    default: break;   // the separators
    }
}

}  // namespace talvenor
