// Opening and sorting the formula database: the sort orders of the query menu, the
// largest-number pass with the query menu's labels, the start-up's opening of the current
// database and its fall-back to the last database of the menu.
#include "app/window/form1.h"

#include "app/startup_rules.h"
#include "database/window/menu_items.h"
#include "database/database_files.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/schema_upgrade.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"

#include <QDir>

namespace talvenor {

namespace {

// The whole table in the order of sort item `index`, the last record current. The
// template and the initial database never become the current database this way.
void showSorted(Form1& f, int index)
{
    try {
        refuseFixedDatabase(f.controls().Data1->databaseName());
    } catch (const DbError& e) {
        f.controls().Data1->unbind(e);
        throw;
    }
    f.controls().Data1->setRecordSource(sortRecordSource(index));
    f.controls().Data1->refresh();
    if (index == kSortByDate)
        f.state().database.shuaxinbiaozhi = RequeryFlag::Done;
    Recordset* rs = f.controls().Data1->recordset();
    if (rs->recordCount() > 0)
        rs->moveLast();
}

}  // namespace

void Form1::checkSortItem(int index)
{
    for (int i = 0; i < int(paixu.size()); ++i)
        if (i != 3)
            paixu[std::size_t(i)]->setChecked(i == index);
}

bool Form1::paixu_Click(int index)
{
    checkSortItem(index);
    hideNameEntry();
    if (sortRecordSource(index).isEmpty())
        return true;
    std::optional<HandlerFailure> failed = failureOf(Data1->databaseName(), [&] { showSorted(*this, index); });
    if (failed && state_.qidongbiaozhi == StartFlag::Pending) {
        // At start-up the database the settings name is given up for the last one of the
        // menu, which is remembered once it has opened. Without any database there is none.
        state_.qidongbiaozhi = StartFlag::Idle;
        const QString last = shujuku1.size() > 2 ? itemName(shujuku1.back()) : QString();
        if (!last.isEmpty()) {
            const QString previous = Data1->databaseName();
            const QString path = databasePath(last);
            wek_tianjia_shujvku_ziduan(path);
            addFormulaIndexes(path);
            Data1->setDatabaseName(path);
            failed = failureOf(path, [&] { showSorted(*this, index); });
            if (failed) {
                // Nothing is bound; the database the settings name stays the one named.
                Data1->setDatabaseName(previous);
            } else {
                // Unreadable settings were named when they were loaded: the start-up goes
                // on with the database it found, storing nothing.
                if (form2()->settingsAvailable())
                    form2()->writeSetting(databaseNameSetting(), last);
                shujukucaidan();
            }
        }
    }
    if (failed && shujuku1.size() <= 2 && Data1->recordset() == nullptr)
        failed->details += QStringLiteral("\n数据库文件夹中没有数据库文件:") +
                           QDir::toNativeSeparators(databaseFolder(programDir()));
    if (failed && heldSortFailure_)
        *heldSortFailure_ = failed;
    else if (failed)
        msgBox(QStringLiteral("paixu_Click_出现错误!错误号:") + QString::number(failed->number) + failed->details);
    return !failed;
}

bool Form1::xunzhaobianhaomax_and_chongzhichaxuncaidan(const std::optional<QStringList>& labelsAfterWrite)
{
    const bool opened = paixu_Click(kSortByDate);
    // The records the sheet shows (those of the database that stayed current when the sort
    // failed) are the ones a new record joins, so they give the number. The pass reports
    // nothing of its own: a table it cannot read gives 0 and no label.
    FormulaScan scan;
    if (const Recordset* rs = Data1->recordset()) {
        try {
            if (opened && labelsAfterWrite && !state_.database.labelsAlike) {
                // The write alone tells the labels: a plant with thousands of products saves
                // at once.
                state_.database.bianhaomax = largestFormulaNumber(*rs->database());
                state_.database.labels = *labelsAfterWrite;
                setQueryMenuLabels(state_.database.labels);
                return opened;
            }
            scan = scanFormulas(*rs->database());
        } catch (const DbError&) {
        }
    }
    state_.database.bianhaomax = scan.largestNumber;
    state_.database.labelsAlike = scan.labelsAlike;
    state_.database.labels = std::move(scan.labels);
    setQueryMenuLabels(state_.database.labels);
    return opened;
}

bool Form1::openCurrentDatabase()
{
    // No name names no file (not the folder); the template and the initial database are
    // refused by the sort, so that both fall back as a missing file does.
    const QString name = form2()->setting(databaseNameSetting());
    const QString path = name.isEmpty() ? QString() : databasePath(name);
    if (recordWriteProtection(path).isEmpty()) {
        wek_tianjia_shujvku_ziduan(path);
        addFormulaIndexes(path);
    }
    Data1->setDatabaseName(path);
    return xunzhaobianhaomax_and_chongzhichaxuncaidan();
}

bool Form1::openDatabase(const QString& path)
{
    try {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1->refresh();
        return true;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("数据库打开失败:") + path + "\n" + e.message());
        return false;
    }
}

void Form1::showInitialDatabase(const QString& path)
{
    // Each step that fails is skipped: the load reports nothing.
    skipFailure([&] { wek_tianjia_shujvku_ziduan(path); });
    skipFailure([&] {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1->refresh();
    });
}

void Form1::showStartCounter()
{
    const Recordset* rs = Data1->recordset();
    if (!rs)
        throw DbError(dberr::kEngine, QStringLiteral("没有打开的表"));
    Data1->setCaption(startCounterText(rs->absolutePosition(), rs->recordCount()));
}

void Form1::wek_tianjia_shujvku_ziduan(const QString& path)
{
    // Never reports: the caller's own opening of the file meets any failure.
    upgradeFormulaDatabase(path);
}

}  // namespace talvenor
