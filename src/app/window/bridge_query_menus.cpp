// The query menus' part, made with its doors; the main window's old functions forward to it.
#include "app/window/form1.h"

#include "database/window/menu_items.h"

namespace talvenor {

void Form1::makeQueryMenus()
{
    QueryMenus::Doors doors;
    doors.data = [this] { return databaseMenus_->Data1(); };
    doors.refusedWithoutDatabase = [this](const QString& operation) {
        return databaseMenus_->refusedWithoutDatabase(operation);
    };
    doors.markSortItem = [this](int order) { databaseMenus_->markSortItem(order); };
    queryMenus_ = std::make_unique<QueryMenus>(layout_.waikuang, state_, busyDoors(), std::move(doors));
}

void Form1::aliasQueryMenus()
{
    queryMenus_->useMenu(menus_->chakanmingcheng());
    Text1 = queryMenus_->Text1();
    Label3 = queryMenus_->Label3();
    Label2 = queryMenus_->Label2();
}

void Form1::chakanbianhao_Click() { queryMenus_->chakanbianhao_Click(); }
void Form1::showQueryMenu() { queryMenus_->showQueryMenu(); }

// The query menu's items by their old index: 0 opens the name entry, 2 on are the labels.
void Form1::chakanmingcheng_Click(int index)
{
    const std::vector<QAction*>& items = queryMenus_->chakanmingcheng1();
    if (index == 0)
        queryMenus_->openNameEntry();
    else if (index >= 2 && index < int(items.size()))
        queryMenus_->chakanmingcheng_Click(itemName(items[std::size_t(index)]));
}

}  // namespace talvenor
