// Opening and sorting the formula database: the sort orders of the query menu, the
// largest-number pass with the query menu's labels, the start-up's opening of the current
// database and its fall-back to the last database of the menu.
#include "database/window/database_menus.h"

#include "database/window/query_menus.h"
#include "database/database_files.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "platform/write_protection.h"
#include "record/columns.h"
#include "record/handler_guard.h"
#include "record/schema_upgrade.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/settings_editors.h"

#include <QAction>
#include <QDir>
#include <QThreadPool>

#include <utility>

namespace talvenor {

// The template and the initial database never become the current database this way.
void DatabaseMenus::showSorted(int order)
{
    try {
        refuseFixedDatabase(Data1_->databaseName());
    } catch (const DbError& e) {
        Data1_->unbind(e);
        throw;
    }
    Data1_->setRecordSource(sortRecordSource(order));
    Data1_->refresh();
    if (order == kSortByDate)
        state_.database.shuaxinbiaozhi = RequeryFlag::Done;
    Recordset* rs = Data1_->recordset();
    if (rs->recordCount() > 0)
        rs->moveLast();
}

void DatabaseMenus::markSortItem(int order)
{
    for (int i = 0; i < int(sortItems_.size()); ++i)
        if (i != 3 && sortItems_[std::size_t(i)])
            sortItems_[std::size_t(i)]->setChecked(i == order);
}

void DatabaseMenus::sortFromMenu(int order)
{
    if (!refusedWithoutDatabase(QStringLiteral("排序")))
        paixu_Click(order);
}

bool DatabaseMenus::paixu_Click(int order, std::optional<HandlerFailure>* failure)
{
    markSortItem(order);
    queryMenus_.hideNameEntry();
    if (sortRecordSource(order).isEmpty())
        return true;
    std::optional<HandlerFailure> failed = failureOf(Data1_->databaseName(), [&] { showSorted(order); });
    if (failed && state_.qidongbiaozhi == StartFlag::Pending) {
        // At start-up the database the settings name is given up for the last one of the
        // menu, which is remembered once it has opened. Without any database there is none.
        state_.qidongbiaozhi = StartFlag::Idle;
        const QString last = items_.empty() ? QString() : items_.back().name;
        if (!last.isEmpty()) {
            const QString previous = Data1_->databaseName();
            const QString path = databasePath(last);
            completeAtStartUp(path);
            Data1_->setDatabaseName(path);
            failed = failureOf(path, [&] { showSorted(order); });
            if (failed) {
                // Nothing is bound; the database the settings name stays the one named.
                Data1_->setDatabaseName(previous);
            } else {
                // Unreadable settings were named when they were loaded: the start-up goes
                // on with the database it found, storing nothing.
                if (settings_.form2()->settingsAvailable())
                    settings_.form2()->writeSetting(databaseNameSetting(), last);
                shujukucaidan();
            }
        }
    }
    if (failed && items_.empty() && Data1_->recordset() == nullptr)
        failed->details += QStringLiteral("\n数据库文件夹中没有数据库文件:") +
                           QDir::toNativeSeparators(databaseFolder(state_.programDir));
    if (failed && failure)
        *failure = failed;
    else if (failed)
        msgBox(QStringLiteral("paixu_Click_出现错误!错误号:") + QString::number(failed->number) + failed->details);
    return !failed;
}

bool DatabaseMenus::xunzhaobianhaomax_and_chongzhichaxuncaidan(const std::optional<LabelChange>& labelChange,
                                                                std::optional<HandlerFailure>* failure)
{
    const bool opened = paixu_Click(kSortByDate, failure);
    // The records the sheet shows (those of the database that stayed current when the sort
    // failed) are the ones a new record joins, so they give the number. The pass reports
    // nothing of its own: a table it cannot read gives 0 and no label.
    FormulaScan scan;
    if (const Recordset* rs = Data1_->recordset()) {
        try {
            if (opened && labelChange && !state_.database.labelsAlike) {
                // The write alone tells the labels: a plant with thousands of products saves
                // at once. The window's list is changed in place, never copied.
                state_.database.bianhaomax = largestFormulaNumber(*rs->database());
                applyLabelChange(state_.database.labels, *labelChange);
                queryMenus_.setQueryMenuLabels(state_.database.labels);
                return opened;
            }
            scan = scanFormulas(*rs->database());
        } catch (const DbError&) {
        }
    }
    takeScan(std::move(scan));
    return opened;
}

namespace {

// A list of a million labels takes the window a tenth of a second to free, string by
// string, most of it waiting for memory: the labels a pass replaces are freed by a thread
// of the pool, so that a switch between two such databases waits for none of it. A list
// of a plant's few hundred or thousand labels is freed at once.
void freeLabelsAside(QStringList&& labels)
{
    constexpr qsizetype kFreedAside = 100'000;
    if (labels.size() < kFreedAside) {
        labels.clear();
        return;
    }
    QThreadPool::globalInstance()->start([old = std::move(labels)]() mutable { old.clear(); });
}

}  // namespace

void DatabaseMenus::takeScan(FormulaScan scan)
{
    state_.database.bianhaomax = scan.largestNumber;
    state_.database.labelsAlike = scan.labelsAlike;
    std::swap(state_.database.labels, scan.labels);
    queryMenus_.setQueryMenuLabels(state_.database.labels);
    freeLabelsAside(std::move(scan.labels));
}

void DatabaseMenus::fileReplaced(const FileReplacement& replacement)
{
    // The largest number and the query menu's labels are those of the new file, which the
    // pass reads without moving the record shown (it reports nothing of its own). A file
    // that cannot serve changes neither: no record is added or found while it is there, and
    // the file read may come back to the name, which is read again without a notice.
    if (const Recordset* rs = Data1_->recordset(); rs && replacement.unusable.isEmpty()) {
        FormulaScan scan;
        try {
            scan = scanFormulas(*rs->database());
        } catch (const DbError&) {
        }
        takeScan(std::move(scan));
    }
    ++replacementsTold_;
    lastReplacement_ = replacement;
    msgBox(fileReplacedText(replacement));
}

bool DatabaseMenus::openCurrentDatabase()
{
    // No name names no file (not the folder); the template and the initial database are
    // refused by the sort, so that both fall back as a missing file does.
    const QString name = settings_.form2()->setting(databaseNameSetting());
    const QString path = name.isEmpty() ? QString() : databasePath(name);
    if (recordWriteProtection(path).isEmpty())
        completeAtStartUp(path);
    Data1_->setDatabaseName(path);
    return xunzhaobianhaomax_and_chongzhichaxuncaidan();
}

void DatabaseMenus::showInitialDatabase(const QString& path)
{
    // Each step that fails is skipped: the load reports nothing.
    skipFailure([&] { wek_tianjia_shujvku_ziduan(resolveDatabaseFile(path)); });
    skipFailure([&] {
        Data1_->setDatabaseName(path);
        Data1_->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1_->refresh();
    });
}

void DatabaseMenus::showStartCounter()
{
    const Recordset* rs = Data1_->recordset();
    if (!rs)
        throw DbError(dberr::kEngine, QStringLiteral("没有打开的表"));
    Data1_->setCaption(startCounterText(rs->absolutePosition(), rs->recordCount()));
}

void DatabaseMenus::completeAtStartUp(const QString& path)
{
    // Reports nothing: the sort's own opening of the file meets any failure, and a write
    // begun on a database that still lacks columns completes it first (refusedReadOnly).
    try {
        prepareForReading(resolveDatabaseFile(path));
    } catch (const DbError&) {
    }
}

std::optional<DbError> DatabaseMenus::prepareForReading(const DatabaseFile& file)
{
    if (std::optional<DbError> incomplete = wek_tianjia_shujvku_ziduan(file))
        return incomplete;
    addFormulaIndexes(file);
    return std::nullopt;
}

std::optional<DbError> DatabaseMenus::wek_tianjia_shujvku_ziduan(const DatabaseFile& file)
{
    // Reports nothing itself: the caller tells a failure that matters to it, and its own
    // opening of the file meets any other.
    return upgradeFormulaDatabase(file);
}

}  // namespace talvenor
