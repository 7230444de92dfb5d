// The main window's six menus, made from the command table, and the table's rules applied.
#include "app/window/main_menus.h"

#include "app/window/form1.h"
#include "app/window/form1_commands.h"
#include "database/window/menu_items.h"
#include "platform/window/set_if_different.h"
#include "record/window/sheet_binder.h"

#include <QAction>
#include <QMenu>

namespace talvenor {

namespace {

void setEnabled(QAction* a, bool enabled)
{
    if (a->isEnabled() != enabled)
        a->setEnabled(enabled);
}

}  // namespace

MainMenus::MainMenus(Form1& window) : window_(window)
{
    // The six menus stand in no standard menu bar: the sheet's own bar opens them, and 计算
    // also opens from the right button. Every command is made and connected by its row.
    const std::vector<Form1Command>& table = form1Commands();
    rowActions_.assign(table.size(), nullptr);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Form1Command& c = table[i];
        QMenu* parent = c.parent.isEmpty() ? nullptr : menus_.at(c.parent);
        QAction* a = nullptr;
        switch (c.kind) {
        case Form1Command::Kind::Menu:
        case Form1Command::Kind::Submenu: {
            QMenu* m = parent ? parent->addMenu(c.caption) : new QMenu(c.caption, &window);
            m->setObjectName(c.name);
            menus_[c.name] = m;
            if (parent) {
                a = m->menuAction();
                actions_[c.actionName] = a;
            }
            if (c.run)
                QObject::connect(m, &QMenu::aboutToShow, m, [&window, &c] { c.run(window); });
            // Only the items the program made for a name; the fixed ones run their own rows.
            if (c.choose)
                QObject::connect(m, &QMenu::triggered, m, [&window, &c](QAction* chosen) {
                    if (const QString name = itemName(chosen); !name.isEmpty())
                        c.choose(window, name);
                });
            break;
        }
        case Form1Command::Kind::Separator:
            a = parent->addSeparator();
            if (!c.name.isEmpty())
                actions_[c.name] = a;
            break;
        case Form1Command::Kind::Item:
            a = parent->addAction(c.caption);
            a->setObjectName(c.name);
            a->setCheckable(c.checkable);
            a->setChecked(c.checked);
            a->setVisible(c.visible);
            actions_[c.name] = a;
            if (c.run)
                QObject::connect(a, &QAction::triggered, a, [&window, &c] { c.run(window); });
            break;
        }
        rowActions_[i] = a;
    }
}

MainMenus::~MainMenus() = default;

QAction* MainMenus::action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainMenus::menu(const QString& name) const
{
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void MainMenus::refresh() { apply(commandContext(window_.commandInputs(window_.binder().read()))); }

void MainMenus::refresh(const CommandInputs& inputs)
{
    if (!applied_ || *applied_ != inputs)
        apply(commandContext(inputs));
}

void MainMenus::apply(const CommandContext& context)
{
    const std::vector<Form1Command>& table = form1Commands();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Form1Command& c = table[i];
        QAction* a = rowActions_[i];
        if (!a || c.kind == Form1Command::Kind::Separator)
            continue;
        // Shown before enabled: an action that is shown takes its enabled state anew from
        // what was last set on it, and a hidden one counts as disabled, so an item the rules
        // show and disable in the same pass would otherwise come up enabled.
        if (c.shown) {
            const bool shown = c.shown(context);
            if (a->isVisible() != shown)
                a->setVisible(shown);
        }
        if (c.enabled) {
            const bool enabled = c.enabled(context);
            if (c.kind == Form1Command::Kind::Submenu) {
                // A submenu's own widget carries the rule and its action follows it: a window
                // enabled again after a dialog enables again only the submenus no rule disabled.
                QMenu* m = menus_.at(c.name);
                if (m->testAttribute(Qt::WA_ForceDisabled) == enabled)
                    m->setEnabled(enabled);
            } else {
                setEnabled(a, enabled);
            }
        }
        if (c.shownCaption)
            setIfDifferent(a, c.shownCaption(context));
        if (c.itemEnabled)
            for (QAction* item : menus_.at(c.name)->actions())
                if (const QString name = itemName(item); !name.isEmpty())
                    setEnabled(item, c.itemEnabled(context, name));
    }
    applied_ = static_cast<const CommandInputs&>(context);
}

#define TALVENOR_MAIN_MENUS_MENU(n) QMenu* MainMenus::n() const { return menu(QStringLiteral(#n)); }
#define TALVENOR_MAIN_MENUS_ACTION(n) QAction* MainMenus::n() const { return action(QStringLiteral(#n)); }
#define TALVENOR_MAIN_MENUS_ARRAY(n, size)                         \
    std::array<QAction*, size> MainMenus::n() const                \
    {                                                              \
        std::array<QAction*, size> items{};                        \
        for (std::size_t i = 0; i < size; ++i)                     \
            items[i] = action(QStringLiteral(#n "(%1)").arg(i));   \
        return items;                                              \
    }
TALVENOR_MAIN_MENUS(TALVENOR_MAIN_MENUS_MENU, TALVENOR_MAIN_MENUS_ACTION, TALVENOR_MAIN_MENUS_ARRAY)
#undef TALVENOR_MAIN_MENUS_MENU
#undef TALVENOR_MAIN_MENUS_ACTION
#undef TALVENOR_MAIN_MENUS_ARRAY

}  // namespace talvenor
