#pragma once
// The main window's commands in one table: its six menus, their submenus and items (the
// calculation menu is also the sheet's right-button menu). Each row names its command
// (name, caption, where it stands), calls one named member of a part when chosen, and says
// by its rules when it is enabled, what its caption shows and whether it is shown; the
// main menus are made by walking the table, and nothing else makes, connects or enables a
// menu command of the main window.
#include "app/command_rules.h"

#include <QString>

#include <functional>
#include <vector>

namespace talvenor {

class Form1;

struct Form1Command {
    enum class Kind {
        Menu,        // one of the six menus the sheet's menu bar opens
        Submenu,     // a submenu of `parent`
        Item,        // a command of `parent`
        Separator,
    };

    Kind kind = Kind::Item;
    // The name the command is kept by: a menu's or an item's object name ("wenjian",
    // "baocun", "bianji(5)"); a separator that stands in an array of items has the name of
    // its place there ("bianji(4)"), any other none.
    QString name;
    QString parent;       // the menu it stands in (empty for a menu)
    QString caption;      // as made; a caption rule rewrites it
    QString actionName;   // a submenu's own action in its parent ("chamingcheng", "bianji(2)")
    // An item's handler; for a submenu, what runs as it opens.
    std::function<void(Form1&)> run;
    // A submenu whose items the program makes while it runs (the databases, the product
    // labels): the item chosen, by the name it stands for. Its fixed first items have their
    // own `run`.
    std::function<void(Form1&, const QString&)> choose;
    EnabledRule enabled = always;   // nullptr: an item the program fills, left to its submenu's item rule
    // The rule of a submenu's program-made items.
    ItemRule itemEnabled = nullptr;
    // A caption that shows the state, and an item shown or hidden by the state.
    std::function<QString(const CommandContext&)> shownCaption;
    std::function<bool(const CommandContext&)> shown;
    bool checkable = false;
    bool checked = false;
    bool visible = true;   // false: made, but not shown until the program (or a rule) shows it
};

// The main window's table, in menu order.
const std::vector<Form1Command>& form1Commands();

}  // namespace talvenor
