// The help menu's part.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeHelpMenu() { help_ = std::make_unique<HelpMenu>(state_); }

void Form1::aliasHelpMenu() {}

}  // namespace talvenor
