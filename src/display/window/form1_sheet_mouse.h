#pragma once
// What the sheet's mouse handling and the layout tick keep on the main window: the menu
// bar's highlight and the client size last laid out for.
#include "app/window/form1.h"
#include "display/menu_bar.h"
#include "display/window_layout.h"

namespace talvenor {

struct Form1::SheetMouseState {
    menubar::Highlight highlight;
    layout::LayoutTick layout;
    bool connected = false;
};

// The state of a window, built at the first use.
Form1::SheetMouseState& sheetMouseOf(Form1& form);

// Puts the highlight on the window as the state says.
void showHighlight(Form1& form);

}  // namespace talvenor
