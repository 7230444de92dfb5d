// The main window's six menus, made from the command table.
#include "app/window/main_menus.h"

namespace talvenor {

MainMenus::MainMenus(Form1& window) : window_(window) {}

MainMenus::~MainMenus() = default;

}  // namespace talvenor
