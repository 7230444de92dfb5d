// The database menus' part while their code lives in the main window: the main window makes
// the data control, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "database/database_files.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "record/byte_limits.h"
#include "display/refresh_rules.h"

namespace talvenor {

void Form1::makeDatabaseMenus()
{
    Data1 = new DataControl(layout_.waikuang);
    Data1->setObjectName(QStringLiteral("Data1"));
    placeTwips(Data1, 3480, 8700, 3975, 555);
    Data1->setBackColor(bgr(0xC0FFC0));
    Data1->setForeColor(bgr(0xFF00FF));
    Data1->setFont(designFont(QStringLiteral("宋体"), 12));
    Data1->setCaption(QString::fromUtf8(kReadingDataCaption));
    // A database that cannot be read leaves no record bound and says so in the counter.
    Data1->setFailureCaption(recordCounterErrorText());
    Data1->setTextReadLimit(storedTextReadLimit());

    bindSheetToRecord();

    databaseMenus_ = std::make_unique<DatabaseMenus>(this, layout_.waikuang, state_, binder(), *settings_, *passwords_,
                                                     *queryMenus_, busyDoors(), DatabaseMenus::Doors{});
    databaseMenus_->legacy_ = this;
}

void Form1::aliasDatabaseMenus() {}

DataControl* DatabaseMenus::Data1() const { return legacy_->controls().Data1; }
const std::vector<QAction*>& DatabaseMenus::shujuku1() const { return legacy_->controls().shujuku1; }
const std::vector<QAction*>& DatabaseMenus::fuzhidao1() const { return legacy_->controls().fuzhidao1; }

void DatabaseMenus::shujukucaidan() { legacy_->shujukucaidan(); }
bool DatabaseMenus::newDatabase() { return legacy_->shujuku1_Click(0); }

bool DatabaseMenus::chooseDatabase(const QString& name, std::optional<HandlerFailure>* failure)
{
    const int item = legacy_->databaseItem(name);
    return item >= 0 && legacy_->shujuku1_Click(item, failure);
}

bool DatabaseMenus::hasDatabase(const QString& name) const { return legacy_->databaseItem(name) >= 0; }

bool DatabaseMenus::createDatabase(const QString& name, const QString& busyText, const QString& failureText)
{
    return legacy_->createDatabase(name, busyText, failureText);
}

bool DatabaseMenus::useDatabase(const QString& name, const QString& busyText, const QString& failureText,
                                std::optional<HandlerFailure>* failure)
{
    return legacy_->useDatabase(name, busyText, failureText, failure);
}

QString DatabaseMenus::databasePath(const QString& name) const { return legacy_->databasePath(name); }
// The main menus keep the submenus and items while the main window holds the menus' code.
void DatabaseMenus::useMenus(QMenu*, QMenu*, std::array<QAction*, 5>) {}

bool DatabaseMenus::paixu_Click(int order) { return legacy_->paixu_Click(order); }

void DatabaseMenus::sortFromMenu(int order)
{
    if (!refusedWithoutDatabase(QStringLiteral("排序")))
        paixu_Click(order);
}

void DatabaseMenus::markSortItem(int order) { legacy_->checkSortItem(order); }

bool DatabaseMenus::xunzhaobianhaomax_and_chongzhichaxuncaidan(const std::optional<QStringList>& labelsAfterWrite)
{
    return legacy_->xunzhaobianhaomax_and_chongzhichaxuncaidan(labelsAfterWrite);
}

bool DatabaseMenus::openCurrentDatabase() { return legacy_->openCurrentDatabase(); }
bool DatabaseMenus::openDatabase(const QString& path) { return legacy_->openDatabase(path); }
void DatabaseMenus::showInitialDatabase(const QString& path) { legacy_->showInitialDatabase(path); }
void DatabaseMenus::showStartCounter() { legacy_->showStartCounter(); }
void DatabaseMenus::wek_tianjia_shujvku_ziduan(const QString& path) { legacy_->wek_tianjia_shujvku_ziduan(path); }
bool DatabaseMenus::refusedWithoutDatabase(const QString& operation) { return legacy_->refusedWithoutDatabase(operation); }
bool DatabaseMenus::refusedReadOnly(const QString& operation) { return legacy_->refusedReadOnly(operation); }
void DatabaseMenus::showEditState(bool editing) { Data1()->setEnabled(!editing); }

}  // namespace talvenor
