#pragma once
// The help menu: the feature text, the home page, the contact and About boxes and the
// calculator. A file or an address that nothing opens is named in a message, and so are
// the calculators looked for when the machine has none.
#include "record/app_state.h"

namespace talvenor {

class HelpMenu {
public:
    explicit HelpMenu(const AppState& state);
    ~HelpMenu();
    HelpMenu(const HelpMenu&) = delete;
    HelpMenu& operator=(const HelpMenu&) = delete;

    void showDemoNotice();    // the demo program is not part of this program
    void openFeatureText();
    void openHomePage();
    void showContact();
    void showAbout();
    void startCalculator();   // the first calculator the machine has; none, a message names those looked for

private:
    const AppState& state_;
};

}  // namespace talvenor
