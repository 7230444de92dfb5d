// The record editing's part while its code lives in the main window: its functions forward
// to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeRecordEditing()
{
    recordEditing_ = std::make_unique<RecordEditing>(this, state_, binder(), *sheet_, *pickLists_, *databaseMenus_,
                                                     *passwords_, busyDoors(), RecordEditing::Doors{});
    recordEditing_->legacy_ = this;
}

void Form1::aliasRecordEditing() {}

void RecordEditing::beginAdd() { legacy_->bianji_Click(0); }
void RecordEditing::beginCopy() { legacy_->bianji_Click(1); }
void RecordEditing::openCopyToMenu() { legacy_->bianji_Click(2); }
void RecordEditing::beginModify() { legacy_->bianji_Click(3); }
void RecordEditing::beginDelete() { legacy_->bianji_Click(5); }

void RecordEditing::fuzhidao_Click(const QString& database)
{
    const std::vector<QAction*>& items = legacy_->controls().fuzhidao1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->data().toString() == database)
            return legacy_->fuzhidao_Click(int(i));
}

bool RecordEditing::baocun_Click() { return legacy_->baocun_Click(); }
bool RecordEditing::quxiao_Click() { return legacy_->quxiao_Click(); }
void RecordEditing::modifyRecord() { legacy_->modifyRecord(); }
void RecordEditing::deleteRecord() { legacy_->deleteRecord(); }

}  // namespace talvenor
