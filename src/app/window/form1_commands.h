#pragma once
// The main window's commands in one table: its six menus, their submenus and items (the
// calculation menu is also the sheet's right-button menu). Each row makes its command
// (name, caption, where it stands), connects it to the handler it runs and says where its
// Enabled comes from; the main menus are made by walking the table, and nothing else makes
// or connects a menu command of the main window.
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace talvenor {

class Form1;

struct Form1Command {
    enum class Kind {
        Menu,        // one of the six menus the sheet's menu bar opens
        Submenu,     // a submenu of `parent`
        Item,        // a command of `parent`
        Separator,
    };
    // Where the command's Enabled comes from.
    enum class Enabled {
        Always,           // never disabled
        EditState,        // nengfoubianji: only while a record is edited
        BrowseState,      // nengfoubianji: only while no record is edited
        EditAndRefresh,   // nengfoubianji by the state, then every refresh pass (the ticks, the units)
        DatabaseFolder,   // the database menus: every database but the current one
    };

    Kind kind = Kind::Item;
    QString name;       // the object name: "baocun", "bianji(5)"
    QString parent;     // the menu it stands in (empty for a menu)
    QString caption;
    // An item's handler; for a submenu, what runs as it opens.
    std::function<void(Form1&)> run;
    // A submenu whose items the program makes while it runs (the databases, the product
    // labels): the handler of the item chosen.
    std::function<void(Form1&, QAction*)> choose;
    // The window's member that keeps the action (a submenu's own action) and the menu.
    std::function<void(Form1&, QAction*)> keep;
    std::function<void(Form1&, QMenu*)> keepMenu;
    Enabled enabled = Enabled::Always;
    bool checkable = false;
    bool checked = false;
    bool visible = true;   // false: made, but not shown until the program shows it
};

// The main window's table, in menu order.
const std::vector<Form1Command>& form1Commands();

}  // namespace talvenor
