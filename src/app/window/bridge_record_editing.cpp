// The record editing's part, made with its doors; the main window's old functions forward
// to it.
#include "app/window/form1.h"

#include "database/window/menu_items.h"

namespace talvenor {

void Form1::makeRecordEditing()
{
    recordEditing_ = std::make_unique<RecordEditing>(this, state_, binder(), *sheet_, *pickLists_, *databaseMenus_,
                                                     *passwords_, busyDoors(),
                                                     RecordEditing::Doors{[this] { return sheetFormat_->geshihuashuzi_Click(); }});
}

void Form1::aliasRecordEditing() {}

// The edit menu's items by their old index: 0 add, 1 copy, 2 the copy-to submenu opened,
// 3 modify, 5 delete.
void Form1::bianji_Click(int index)
{
    switch (index) {
    case 0: recordEditing_->beginAdd(); break;
    case 1: recordEditing_->beginCopy(); break;
    case 2: recordEditing_->openCopyToMenu(); break;
    case 3: recordEditing_->beginModify(); break;
    case 5: recordEditing_->beginDelete(); break;
    default: break;
    }
}

bool Form1::baocun_Click() { return recordEditing_->baocun_Click(); }
bool Form1::quxiao_Click() { return recordEditing_->quxiao_Click(); }

// The copy-to menu's items by their old index.
void Form1::fuzhidao_Click(int index)
{
    const std::vector<QAction*>& items = databaseMenus_->fuzhidao1();
    if (index >= 0 && index < int(items.size()))
        recordEditing_->fuzhidao_Click(itemName(items[std::size_t(index)]));
}

}  // namespace talvenor
