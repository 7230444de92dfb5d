// The database menus (选择数据库(&X) and 复制到(&D)) and what they do: creating and switching
// databases; the refusals of a record command while no database is open or the current one
// cannot take a write; the data control bound to the sheet's value.
#include "app/window/form1.h"

#include "database/window/database_busy.h"
#include "database/window/menu_items.h"
#include "database/database_files.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"

#include <QDate>
#include <QFile>
#include <QScopedValueRollback>

#include <algorithm>

namespace talvenor {

DatabaseMenus::DatabaseMenus(QWidget* mainWindow, QWidget*, AppState& state, const SheetBinder& binder,
                             SettingsEditors& settings, Passwords& passwords, QueryMenus& queryMenus, BusyDoors busy,
                             Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), settings_(settings), passwords_(passwords),
      queryMenus_(queryMenus), busy_(std::move(busy)), doors_(std::move(doors))
{
}

DatabaseMenus::~DatabaseMenus() = default;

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
        for (const DatabaseMenuItem& item : items)
            shujuku1.push_back(addNamedItem(shujuku_menu, item.name));   // its menu's row of the command table runs it
        // The copy-to menu mirrors the database items; its first item stays when there is none.
        while (fuzhidao1.size() > 1) {
            delete fuzhidao1.back();
            fuzhidao1.pop_back();
        }
        for (std::size_t i = 2; i < shujuku1.size(); ++i) {
            QAction* a = i == 2 ? fuzhidao1[0] : fuzhidao->addAction(QString());
            a->setText(shujuku1[i]->text());
            a->setData(shujuku1[i]->data());
            if (i > 2)
                fuzhidao1.push_back(a);
        }
        // The items' enabled states follow the menus' rules.
        menus_->refresh();
    });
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

QString Form1::databasePath(const QString& name) const { return formulaDatabasePath(programDir(), name); }

bool Form1::refusedWithoutDatabase(const QString& operation)
{
    if (Data1->recordset())
        return false;
    const std::optional<DbError>& failure = Data1->failure();
    const QString file = failure && !failure->file().isEmpty() ? failure->file() : Data1->databaseName();
    msgBox(noDatabaseMessage(operation, file, failure ? failure->message() : QStringLiteral("数据库没有打开")));
    return true;
}

bool Form1::refusedReadOnly(const QString& operation)
{
    const Recordset* rs = Data1->recordset();
    const std::optional<DbError> refusal = rs ? rs->writeRefusal() : std::nullopt;
    if (!refusal)
        return false;
    msgBox(operationFailureText(operation, dbFailureDetails(*refusal, Data1->databaseName())));
    return true;
}

int Form1::databaseItem(const QString& name) const
{
    for (std::size_t i = 2; i < shujuku1.size(); ++i)
        if (shujuku1[i]->data().toString() == name)
            return int(i);
    return -1;
}

void Form1::bindSheetToRecord()
{
    // The record is the sheet value's record: the columns that hold a field, except the
    // reviewer's, whose box takes no part in loading or storing.
    QStringList columns;
    std::vector<std::size_t> places;
    for (std::size_t c = 0; c < kFormulaColumnCount; ++c) {
        const FormulaColumn& column = kFormulaColumns[c];
        if (!columnHasField(column) || qstrcmp(column.field, "shenghai") == 0)
            continue;
        columns << QString::fromUtf8(column.name);
        places.push_back(c);
    }
    Data1->bindRecord(
        columns,
        [this, places] {
            const FormulaRecordTexts record = recordOfSheet(sheetValue());
            QStringList texts;
            for (std::size_t c : places)
                texts << record[c];
            return texts;
        },
        [this, places](const QStringList& texts) {
            SheetValue v = sheetValue();
            FormulaRecordTexts record = recordOfSheet(v);
            for (std::size_t i = 0; i < places.size(); ++i)
                record[places[i]] = texts[qsizetype(i)];
            loadRecordIntoSheet(record, v);
            setSheetValue(v);
        },
        this);
}

}  // namespace talvenor
