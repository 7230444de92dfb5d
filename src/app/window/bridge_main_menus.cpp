// The main menus' part in the main window: the part makes the menus from the command table;
// the main window names them in its controls as well, hands the database and query menus to
// their parts, and gives the rules the state and the sheet as they are.
#include "app/window/form1.h"

#include "app/command_rules.h"
#include "platform/window/ui_data_control.h"

namespace talvenor {

void Form1::makeMainMenus() { menus_ = std::make_unique<MainMenus>(*this); }

void Form1::aliasMainMenus()
{
#define TALVENOR_MAIN_MENUS_ALIAS(n) n = menus_->n();
#define TALVENOR_MAIN_MENUS_ALIAS_ARRAY(n, size) n = menus_->n();
    TALVENOR_MAIN_MENUS(TALVENOR_MAIN_MENUS_ALIAS, TALVENOR_MAIN_MENUS_ALIAS, TALVENOR_MAIN_MENUS_ALIAS_ARRAY)
#undef TALVENOR_MAIN_MENUS_ALIAS
#undef TALVENOR_MAIN_MENUS_ALIAS_ARRAY
    // The submenus whose items the program makes start with their fixed items.
    shujuku1 = {menus_->action(QStringLiteral("shujuku1(0)")), menus_->action(QStringLiteral("shujuku1(1)"))};
    fuzhidao1 = {menus_->action(QStringLiteral("fuzhidao1(0)"))};
    chakanmingcheng1 = {menus_->action(QStringLiteral("chakanmingcheng1(0)")),
                        menus_->action(QStringLiteral("chakanmingcheng1(1)"))};
    databaseMenus_->useMenus(menus_->shujuku_menu(), menus_->fuzhidao(), menus_->paixu());
    queryMenus_->useMenu(menus_->chakanmingcheng());
}

CommandInputs Form1::commandInputs(const SheetValue& sheet) const
{
    return talvenor::commandInputs(state_, tickedRows(sheet), databaseMenus_->Data1()->recordset() != nullptr);
}

void Form1::refreshCommands(const SheetValue& sheet)
{
    const CommandInputs inputs = commandInputs(sheet);
    calculation_->showCalculationCommand(calculationCommand(inputs.editing, inputs.tickedRows));
    menus_->refresh(inputs);
}

void Form1::showStateCaptions() { menus_->refresh(); }

}  // namespace talvenor
