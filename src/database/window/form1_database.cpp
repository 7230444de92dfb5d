// The main window's formula databases: the database menus, the sort orders, the
// largest-number pass with the query-by-name menu, the three searches, and creating and
// switching databases.
#include "app/window/form1.h"

#include "database/database_files.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "platform/vkeys.h"
#include "record/window/form2.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopedValueRollback>

#include <algorithm>

namespace talvenor {

namespace {


QString databaseNameSetting() { return QString::fromUtf8(kSettingsDatabaseName); }

// A menu item shows a name as it is: an "&" in it is no access key.
QString menuText(const QString& name)
{
    QString text = name;
    return text.replace(u'&', QStringLiteral("&&"));
}

// The name (database file or product label) a menu item stands for.
QString itemName(const QAction* item) { return item ? item->data().toString() : QString(); }

QAction* addNamedItem(QMenu* menu, const QString& name)
{
    QAction* item = menu->addAction(menuText(name));
    item->setData(name);
    return item;
}

// A long database step: the refresh stops and the pointer is the hourglass until the step
// ends, and the busy text stands in the data control's caption. The pause lets the window
// repaint for a tenth of a second with the text; the user's input waits for the step.
class DatabaseBusy {
public:
    DatabaseBusy(Form1& f, const QString& text) : f_(f), text_(text)
    {
        f_.controls().Timer1->stop();
        f_.setCursor(Qt::WaitCursor);
        f_.controls().Data1->setCaption(text_);
        clock_.start();
    }
    ~DatabaseBusy() { end(); }
    DatabaseBusy(const DatabaseBusy&) = delete;
    DatabaseBusy& operator=(const DatabaseBusy&) = delete;

    void pause()
    {
        pumpEventsUntil(clock_, 100, QEventLoop::ExcludeUserInputEvents,
                        [this] { f_.controls().Data1->setCaption(text_); });
    }
    // Refresh on and the normal pointer again (before a message, or at the end).
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        f_.controls().Timer1->start();
        f_.unsetCursor();
    }

private:
    Form1& f_;
    QString text_;
    QElapsedTimer clock_;
    bool ended_ = false;
};

// A search's or a sort's end when nothing was searched: the refresh on, the normal pointer.
void endStep(Form1& f)
{
    f.controls().Timer1->start();
    f.unsetCursor();
}

void hideNameEntry(Form1& f)
{
    f.controls().Text1->setVisible(false);
    f.controls().Label2[1]->setVisible(false);
    f.controls().Label3->setVisible(false);
}

void checkSortItem(Form1& f, int index)
{
    for (int i = 0; i < int(f.controls().paixu.size()); ++i)
        if (i != 3)
            f.controls().paixu[std::size_t(i)]->setChecked(i == index);
}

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

// The matches of a search in date order, the last one current. Throws on a failure, after
// which the refresh runs and the pointer is normal again.
void showSearch(Form1& f, const RecordSearch& search)
{
    DatabaseBusy busy(f, QStringLiteral("  正在查询,请稍侯..."));
    busy.pause();
    // What a date sort leaves: its mark in the sort menu, the name entry closed.
    checkSortItem(f, kSortByDate);
    hideNameEntry(f);
    f.controls().Data1->setRecordSource(search.source, search.params);
    f.controls().Data1->refresh();
    f.state().database.shuaxinbiaozhi = RequeryFlag::Done;
    Recordset* rs = f.controls().Data1->recordset();
    if (rs->recordCount() > 0)
        rs->moveLast();
}

// The query-by-name menu holds its label items in the order of the label list, and joins
// each new item to the menu widget only when that is cheap: a widget takes an item in time
// that grows with the items it already holds, so a first fill of many thousands of labels
// waits until the menu is about to show. The items exist (and can be chosen) either way.
constexpr qsizetype kItemJoinBudget = 2'000'000;   // items to pass over, about a millisecond

void joinQueryMenuItems(Form1& f)
{
    // From the last item back, each one that is not in the menu yet goes before its
    // successor, which is in the menu by then.
    QAction* next = nullptr;
    for (std::size_t i = f.controls().chakanmingcheng1.size(); i-- > 2;) {
        QAction* a = f.controls().chakanmingcheng1[i];
        if (a->associatedObjects().isEmpty())
            f.controls().chakanmingcheng->insertAction(next, a);
        next = a;
    }
}

// The label items made to match `labels` (ascending, as the largest-number pass gives
// them): an item whose label stays is kept as it is, those of labels gone are deleted and
// new labels get new items; a menu whose labels are the same is not touched at all.
void setQueryMenuLabels(Form1& f, const QStringList& labels)
{
    std::vector<QAction*>& items = f.controls().chakanmingcheng1;
    bool same = qsizetype(items.size()) == labels.size() + 2;
    for (qsizetype k = 0; same && k < labels.size(); ++k)
        same = itemName(items[std::size_t(k + 2)]) == labels[k];
    if (same)
        return;
    std::vector<QAction*> merged(items.begin(), items.begin() + 2);
    merged.reserve(std::size_t(labels.size()) + 2);
    std::vector<QAction*> gone;
    qsizetype added = 0;
    std::size_t i = 2;
    for (const QString& label : labels) {
        while (i < items.size() && itemName(items[i]) < label)
            gone.push_back(items[i++]);
        if (i < items.size() && itemName(items[i]) == label) {
            merged.push_back(items[i++]);
            continue;
        }
        // Made for the menu but not yet in it; its menu's row of the command table runs it.
        QAction* a = new QAction(menuText(label), f.controls().chakanmingcheng);
        a->setData(label);
        merged.push_back(a);
        ++added;
    }
    gone.insert(gone.end(), items.begin() + std::ptrdiff_t(i), items.end());
    items = std::move(merged);
    for (QAction* a : gone)
        delete a;
    if (added * qsizetype(items.size()) <= kItemJoinBudget || f.controls().chakanmingcheng->isVisible())
        joinQueryMenuItems(f);
}

}  // namespace

void Form1::showQueryMenu() { joinQueryMenuItems(*this); }

void Form1::showDatabaseMenu()
{
    // While no database is open, none is current: the one the settings name can be chosen
    // again (a lock released, a file put back).
    if (Data1->recordset())
        return;
    for (std::size_t i = 2; i < shujuku1.size(); ++i)
        shujuku1[i]->setEnabled(true);
    for (QAction* item : fuzhidao1)
        item->setEnabled(true);
}

QString Form1::databasePath(const QString& name) const { return formulaDatabasePath(programDir(), name); }

void Form1::installDatabase()
{
    if (databaseInstalled_)
        return;
    databaseInstalled_ = true;
    connect(Text1, &TextBox::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == kVkReturn) {
            int keyAscii = 13;
            Text1_KeyPress(keyAscii);
        }
    });
}

void Form1::shujukucaidan()
{
    runHandler(QStringLiteral("Sub shujukucaidan() 错误,错误号:"), [&] {
        const QString current = form2()->setting(databaseNameSetting());
        state_.database.current = current;
        const std::vector<DatabaseMenuItem> items = databaseMenuItems(databaseFolder(programDir()), current);
        while (shujuku1.size() > 2) {
            delete shujuku1.back();
            shujuku1.pop_back();
        }
        for (const DatabaseMenuItem& item : items) {
            QAction* a = addNamedItem(shujuku_menu, item.name);
            a->setEnabled(item.enabled);
            shujuku1.push_back(a);   // its menu's row of the command table runs it
        }
        // The copy-to menu mirrors the database items; its first item stays when there is none.
        while (fuzhidao1.size() > 1) {
            delete fuzhidao1.back();
            fuzhidao1.pop_back();
        }
        for (std::size_t i = 2; i < shujuku1.size(); ++i) {
            QAction* a = i == 2 ? fuzhidao1[0] : fuzhidao->addAction(QString());
            a->setText(shujuku1[i]->text());
            a->setData(shujuku1[i]->data());
            a->setEnabled(shujuku1[i]->isEnabled());
            if (i > 2)
                fuzhidao1.push_back(a);
        }
    });
}

bool Form1::paixu_Click(int index)
{
    checkSortItem(*this, index);
    hideNameEntry(*this);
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

bool Form1::refusedWithoutDatabase(const QString& operation)
{
    if (Data1->recordset())
        return false;
    const std::optional<DbError>& failure = Data1->failure();
    const QString file = failure && !failure->file().isEmpty() ? failure->file() : Data1->databaseName();
    msgBox(noDatabaseMessage(operation, file, failure ? failure->message() : QStringLiteral("数据库没有打开")));
    return true;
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
                setQueryMenuLabels(*this, state_.database.labels);
                return opened;
            }
            scan = scanFormulas(*rs->database());
        } catch (const DbError&) {
        }
    }
    state_.database.bianhaomax = scan.largestNumber;
    state_.database.labelsAlike = scan.labelsAlike;
    state_.database.labels = std::move(scan.labels);
    setQueryMenuLabels(*this, state_.database.labels);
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

void Form1::chakanbianhao_Click()
{
    hideNameEntry(*this);
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    const std::optional<QString> answer = dialogs().input(QString(2, QChar(13)) + QStringLiteral("请输入_配方编号:"));
    const std::optional<RecordSearch> search = numberSearch(answer.value_or(QString()));
    if (!search) {
        endStep(*this);
        return;
    }
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(operationFailureText(QStringLiteral("查询编号"), failed->details));
}

void Form1::chakanmingcheng_Click(int index)
{
    hideNameEntry(*this);
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    if (index == 0) {
        dialogs().beep();
        for (QWidget* w : std::initializer_list<QWidget*>{Label2[1], Label3, Text1}) {
            w->setVisible(true);
            w->raise();
        }
        Text1->setFocus();
        endStep(*this);
        return;
    }
    if (index < 2 || index >= int(chakanmingcheng1.size()))
        return;
    const std::optional<RecordSearch> search = labelSearch(itemName(chakanmingcheng1[std::size_t(index)]));
    if (!search) {
        endStep(*this);
        return;
    }
    // A failure is told like any other of the window's, so that a search that could not
    // run is never taken for one that found the records shown.
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(QStringLiteral("chakanmingcheng_Click(Index As Integer)错误,错误号:") + QString::number(failed->number) +
               failed->details);
}

void Form1::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii != 13) {
        Text1->setFocus();
        endStep(*this);
        return;
    }
    hideNameEntry(*this);
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    const std::optional<RecordSearch> search = nameSearch(Text1->text());
    if (!search) {
        endStep(*this);
        return;
    }
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(QStringLiteral("Text1_KeyPress错误,错误号:") + QString::number(failed->number) + failed->details);
}

bool Form1::shujuku1_Click(int index, std::optional<HandlerFailure>* failure)
{
    const QString failureText = QStringLiteral("shujuku1_Click(Index As Integer)错误,错误号:");
    if (index == 0) {
        if (!askYesNo(QStringLiteral("确实_新建数据库_吗?")))
            return false;
        emit databaseChanging();
        const int listed = std::max(0, int(shujuku1.size()) - 2);
        state_.database.shujukumingcheng = freeDatabaseName(databaseFolder(programDir()), listed, QDate::currentDate());
        if (handedToPasswordDialog(QString::fromUtf8(kCaptionNewDatabase)))
            return false;
        if (!createDatabase(state_.database.shujukumingcheng, QString::fromUtf8(kBusyNewDatabase), failureText))
            return false;
        Timer1_Timer();
        return true;
    }
    if (index < 2 || index >= int(shujuku1.size()))
        return false;
    const QString name = itemName(shujuku1[std::size_t(index)]);
    const SwitchReason reason = state_.database.fuzhidaobiaozhi;
    const bool copying = !state_.database.switchAsksUser();
    if (!copying && !askYesNo(QStringLiteral("确实使用 \"") + name + QStringLiteral("\" 数据库吗?")))
        return false;
    emit databaseChanging();
    if (!copying) {
        state_.database.shujukumingcheng = name;
        if (handedToPasswordDialog(QString::fromUtf8(kCaptionChooseDatabase)))
            return false;
    }
    const QString busyText = reason == SwitchReason::CopyTo         ? QStringLiteral(" 正在复制到,请稍侯...")
                             : reason == SwitchReason::CopyToCancel ? QStringLiteral("  正在取消,请稍侯...")
                                                          : QString::fromUtf8(kBusyChooseDatabase);
    const bool switched = useDatabase(name, busyText, failureText, failure);
    if (switched && !copying)
        Timer1_Timer();
    // Also after a failure: a later choice from the menu is the user's, with its question
    // and password, not the rest of a copy-to.
    state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
    return switched;
}

bool Form1::createDatabase(const QString& name, const QString& busyText, const QString& failureText)
{
    const QString target = databasePath(name);
    const auto failed =
        failureOf(target, [&] { copyTemplate(fixedDatabasePath(programDir(), kTemplateDatabase), target); });
    if (failed) {
        msgBox(failureText + QString::number(failed->number) + failed->details);
        return false;
    }
    if (useDatabase(name, busyText, failureText))
        return true;
    // The copy just made holds nothing of the user's and cannot be used: it goes again.
    QFile::remove(target);
    return false;
}

bool Form1::useDatabase(const QString& name, const QString& busyText, const QString& failureText,
                        std::optional<HandlerFailure>* failure)
{
    const QString path = databasePath(name);
    const QString previousPath = Data1->databaseName();
    const QString previousName = form2()->setting(databaseNameSetting());
    // Without an open database there is nothing to go back to after a failure.
    const bool hadDatabase = Data1->recordset() != nullptr;
    DatabaseBusy busy(*this, busyText);
    // Opened and checked before anything is stored: a file that cannot serve leaves the
    // current database as it is.
    if (const auto failed = failureOf(path, [&] { checkFormulaDatabase(path); })) {
        busy.end();
        if (failure)
            *failure = failed;
        else
            msgBox(failureText + QString::number(failed->number) + failed->details);
        return false;
    }
    wek_tianjia_shujvku_ziduan(path);
    if (failure) {
        if (const std::optional<DbError> e = form2()->storeSetting(databaseNameSetting(), name)) {
            *failure = HandlerFailure{e->number(), QStringLiteral("\n设置“%1”没有保存").arg(databaseNameSetting()) +
                                                       dbFailureDetails(*e, form2()->settingsPath())};
            return false;
        }
    } else if (!form2()->writeSetting(databaseNameSetting(), name)) {
        return false;
    }
    Data1->setDatabaseName(path);
    busy.pause();
    shujukucaidan();
    std::optional<HandlerFailure> sortFailure;
    bool opened;
    {
        const QScopedValueRollback<std::optional<HandlerFailure>*> held(heldSortFailure_,
                                                                        failure ? &sortFailure : nullptr);
        opened = xunzhaobianhaomax_and_chongzhichaxuncaidan();
    }
    if (opened) {
        // Only a database that became current takes the sort indexes: a failed switch
        // leaves the chosen file as it was.
        addFormulaIndexes(path);
        return true;
    }
    // The table could not be read after all (the sort has said why, or has left it to the
    // caller): back to the database that was current, opened and checked again; when none
    // was, none is bound.
    if (failure)
        *failure = sortFailure;
    form2()->writeSetting(databaseNameSetting(), previousName);
    Data1->setDatabaseName(previousPath);
    shujukucaidan();
    if (hadDatabase)
        xunzhaobianhaomax_and_chongzhichaxuncaidan();
    return false;
}

}  // namespace talvenor
