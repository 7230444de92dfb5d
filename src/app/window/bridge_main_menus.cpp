// The main menus' part while their code lives in the main window: the main window makes the
// menus from the command table, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "app/command_rules.h"
#include "app/window/form1_commands.h"

namespace talvenor {

void Form1::makeMainMenus()
{
    // The six menus stand in no standard menu bar: the sheet's own bar opens them
    // (buildMenuBar), and 计算 also opens from the right button. Every command is made and
    // connected by its row of the table.
    std::map<QString, QMenu*> menus;
    const std::vector<Form1Command>& table = form1Commands();
    commandActions.assign(table.size(), nullptr);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Form1Command& c = table[i];
        QMenu* parent = c.parent.isEmpty() ? nullptr : menus.at(c.parent);
        switch (c.kind) {
        case Form1Command::Kind::Menu:
        case Form1Command::Kind::Submenu: {
            QMenu* m = parent ? parent->addMenu(c.caption) : new QMenu(c.caption, this);
            m->setObjectName(c.name);
            menus[c.name] = m;
            c.keepMenu(*this, m);
            if (parent) {
                commandActions[i] = m->menuAction();
                if (c.keep) c.keep(*this, m->menuAction());
            }
            if (c.run) connect(m, &QMenu::aboutToShow, this, [this, &c] { c.run(*this); });
            if (c.choose) connect(m, &QMenu::triggered, this, [this, &c](QAction* a) { c.choose(*this, a); });
            break;
        }
        case Form1Command::Kind::Separator:
            commandActions[i] = parent->addSeparator();
            if (c.keep) c.keep(*this, commandActions[i]);
            break;
        case Form1Command::Kind::Item: {
            QAction* a = parent->addAction(c.caption);
            a->setObjectName(c.name);
            a->setCheckable(c.checkable);
            a->setChecked(c.checked);
            a->setVisible(c.visible);
            commandActions[i] = a;
            if (c.keep) c.keep(*this, a);
            if (c.run) connect(a, &QAction::triggered, this, [this, &c] { c.run(*this); });
            break;
        }
        }
    }

    menus_ = std::make_unique<MainMenus>(*this);
    menus_->legacy_ = this;
}

void Form1::aliasMainMenus() {}

QAction* MainMenus::action(const QString& name) const
{
#define TALVENOR_MAIN_MENUS_MENU(n)
#define TALVENOR_MAIN_MENUS_ACTION(n) \
    if (name == QLatin1String(#n))     \
        return n();
#define TALVENOR_MAIN_MENUS_ARRAY(n, size)                                    \
    for (std::size_t i = 0; i < size; ++i)                                    \
        if (name == QStringLiteral(#n "(%1)").arg(i))                         \
            return n()[i];
    TALVENOR_MAIN_MENUS(TALVENOR_MAIN_MENUS_MENU, TALVENOR_MAIN_MENUS_ACTION, TALVENOR_MAIN_MENUS_ARRAY)
#undef TALVENOR_MAIN_MENUS_MENU
#undef TALVENOR_MAIN_MENUS_ACTION
#undef TALVENOR_MAIN_MENUS_ARRAY
    for (QAction* a : legacy_->controls().commandActions)
        if (a && a->objectName() == name)
            return a;
    return nullptr;
}

QMenu* MainMenus::menu(const QString& name) const { return legacy_->findChild<QMenu*>(name); }
void MainMenus::refresh() { legacy_->refreshMenus(); }
void MainMenus::refresh(const CommandContext&) { legacy_->refreshMenus(); }

#define TALVENOR_MAIN_MENUS_MENU(name) QMenu* MainMenus::name() const { return legacy_->controls().name; }
#define TALVENOR_MAIN_MENUS_ACTION(name) QAction* MainMenus::name() const { return legacy_->controls().name; }
#define TALVENOR_MAIN_MENUS_ARRAY(name, size) \
    std::array<QAction*, size> MainMenus::name() const { return legacy_->controls().name; }
TALVENOR_MAIN_MENUS(TALVENOR_MAIN_MENUS_MENU, TALVENOR_MAIN_MENUS_ACTION, TALVENOR_MAIN_MENUS_ARRAY)
#undef TALVENOR_MAIN_MENUS_MENU
#undef TALVENOR_MAIN_MENUS_ACTION
#undef TALVENOR_MAIN_MENUS_ARRAY

}  // namespace talvenor
