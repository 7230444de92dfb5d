// The database menus' part, made with its doors; the main window's old functions forward to
// it, and the main window's controls name its data control and its item lists.
#include "app/window/form1.h"

#include "database/window/menu_items.h"
#include "display/refresh_rules.h"
#include "platform/window/ui_data_control.h"

namespace talvenor {

void Form1::makeDatabaseMenus()
{
    DatabaseMenus::Doors doors;
    // The combined query shows only ever the current database.
    doors.databaseChanging = [this] { combinedQuery_->closeQueryWindow(); };
    doors.refreshNow = [this] { liveSheet_->Timer1_Timer(); };
    doors.commandsChanged = [this] { menus_->refresh(); };
    databaseMenus_ = std::make_unique<DatabaseMenus>(this, layout_.waikuang, state_, binder(), *settings_, *passwords_,
                                                     *queryMenus_, busyDoors(), std::move(doors));
    // A database that cannot be read leaves no record bound and says so in the counter,
    // which the refresh writes.
    databaseMenus_->Data1()->setFailureCaption(recordCounterErrorText());
}

void Form1::aliasDatabaseMenus()
{
    databaseMenus_->useMenus(menus_->shujuku_menu(), menus_->fuzhidao(), menus_->paixu());
    Data1 = databaseMenus_->Data1();
}

// The item lists the database parts rebuild, copied into the main window's controls for the
// code that still reads them there.
Form1Controls& Form1::controls()
{
    if (databaseMenus_ && !databaseMenus_->shujuku1().empty()) {
        if (shujuku1 != databaseMenus_->shujuku1())
            shujuku1 = databaseMenus_->shujuku1();
        if (fuzhidao1 != databaseMenus_->fuzhidao1())
            fuzhidao1 = databaseMenus_->fuzhidao1();
    }
    if (queryMenus_ && !queryMenus_->chakanmingcheng1().empty() && chakanmingcheng1 != queryMenus_->chakanmingcheng1())
        chakanmingcheng1 = queryMenus_->chakanmingcheng1();
    return *this;
}

const Form1Controls& Form1::controls() const { return const_cast<Form1*>(this)->controls(); }


// The database menu's items by their old index: 0 creates a database, 2 on are the files.
bool Form1::shujuku1_Click(int index)
{
    const std::vector<QAction*>& items = databaseMenus_->shujuku1();
    if (index == 0)
        return databaseMenus_->newDatabase();
    return index >= 2 && index < int(items.size()) && databaseMenus_->chooseDatabase(itemName(items[std::size_t(index)]));
}

}  // namespace talvenor
