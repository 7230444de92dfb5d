// The database menus (选择数据库(&X) and 复制到(&D)) and what they do: creating and switching
// databases; the refusals of a record command while no database is open or the current one
// cannot take a write; the data control bound to the sheet's value.
#include "database/window/database_menus.h"

#include "database/window/database_busy.h"
#include "database/window/menu_items.h"
#include "database/window/passwords.h"
#include "database/window/query_menus.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_sources.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/byte_limits.h"
#include "record/schema_upgrade.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/window/settings_editors.h"
#include "record/window/sheet_binder.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QTimer>
#include <QMenu>

#include <algorithm>

namespace talvenor {

namespace {

// The failure text of a creation or a switch from the menu.
QString switchFailureText() { return QStringLiteral("shujuku1_Click(Index As Integer)错误,错误号:"); }

}  // namespace

DatabaseMenus::DatabaseMenus(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder,
                             SettingsEditors& settings, Passwords& passwords, QueryMenus& queryMenus, BusyDoors busy,
                             Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), settings_(settings), passwords_(passwords),
      queryMenus_(queryMenus), busy_(std::move(busy)), doors_(std::move(doors))
{
    Data1_ = new DataControl(sheetFrame);
    Data1_->setObjectName(QStringLiteral("Data1"));
    placeTwips(Data1_, 3480, 8700, 3975, 555);
    Data1_->setBackColor(bgr(0xC0FFC0));
    Data1_->setForeColor(bgr(0xFF00FF));
    Data1_->setFont(designFont(QStringLiteral("宋体"), 12));
    Data1_->setCaption(QString::fromUtf8(kReadingDataCaption));
    Data1_->setTextReadLimit(storedTextReadLimit());
    Data1_->setReplacementHandler([this](const FileReplacement& r) { fileReplaced(r); });
    Data1_->setIdentityColumns(formulaIdentityColumns());
    bindSheetToRecord();
    noticeContext_ = std::make_unique<QObject>();
    QObject::connect(Data1_, &DataControl::repositioned, noticeContext_.get(), [this] { noteShownRecord(); });
    // A move of the buttons that could not read the file (cut short, no longer a database)
    // says why; the record shown stays.
    QObject::connect(Data1_, &DataControl::error, noticeContext_.get(), [this](int, const QString& words) {
        msgBox(operationFailureText(QStringLiteral("移动记录"),
                                    dbFailureDetails(DbError(dberr::kEngine, words), Data1_->databaseName())));
    });
}

void DatabaseMenus::noteShownRecord()
{
    if (cutNoticePending_)
        return;
    cutNoticePending_ = true;
    QTimer::singleShot(0, noticeContext_.get(), [this] {
        cutNoticePending_ = false;
        tellCutTexts();
    });
}

void DatabaseMenus::tellCutTexts()
{
    const Recordset* rs = Data1_->recordset();
    // A new record being filled shows nothing read from the file.
    if (rs && rs->editMode() == Recordset::EditMode::Add)
        return;
    const std::optional<std::int64_t> key = rs ? rs->currentKey() : std::nullopt;
    const QStringList cut = key ? rs->cutColumns() : QStringList();
    if (cut.isEmpty()) {
        cutToldFor_.clear();
        return;
    }
    // The same record shown again (after a save that kept its texts, say) is not told twice.
    const QString shown = Data1_->databaseName() + u'|' + QString::number(*key);
    if (shown == cutToldFor_)
        return;
    cutToldFor_ = shown;
    msgBox(cutTextsShownText(cut, rs->textReadLimit()));
}

DatabaseMenus::~DatabaseMenus() = default;

DataControl* DatabaseMenus::Data1() const { return Data1_; }
const std::vector<QAction*>& DatabaseMenus::shujuku1() const { return shujuku1_; }
const std::vector<QAction*>& DatabaseMenus::fuzhidao1() const { return fuzhidao1_; }

void DatabaseMenus::useMenus(QMenu* databases, QMenu* copyTo, std::array<QAction*, 5> sortItems)
{
    databases_ = databases;
    copyTo_ = copyTo;
    sortItems_ = sortItems;
    const QList<QAction*> fixed = databases->actions();
    shujuku1_.assign(fixed.begin(), fixed.end());
    const QList<QAction*> copies = copyTo->actions();
    fuzhidao1_.assign(copies.begin(), copies.end());
}

void DatabaseMenus::shujukucaidan()
{
    runHandler(QStringLiteral("Sub shujukucaidan() 错误,错误号:"), [&] {
        const QString current = settings_.form2()->setting(databaseNameSetting());
        state_.database.current = current;
        items_ = databaseMenuItems(databaseFolder(state_.programDir), current);
        while (shujuku1_.size() > 2) {
            delete shujuku1_.back();
            shujuku1_.pop_back();
        }
        for (const DatabaseMenuItem& item : items_)
            shujuku1_.push_back(addNamedItem(databases_, item.name));   // its menu's row of the command table runs it
        // The copy-to menu holds the same databases; its first item stays when there is none.
        while (fuzhidao1_.size() > 1) {
            delete fuzhidao1_.back();
            fuzhidao1_.pop_back();
        }
        for (std::size_t i = 0; i < items_.size(); ++i) {
            QAction* a = i == 0 ? fuzhidao1_[0] : copyTo_->addAction(QString());
            a->setText(menuText(items_[i].name));
            a->setData(items_[i].name);
            if (i > 0)
                fuzhidao1_.push_back(a);
        }
    });
    // The items' enabled states follow the menus' rules.
    doors_.commandsChanged();
}

bool DatabaseMenus::newDatabase()
{
    // A database that cannot be made is refused before the question.
    const QString folder = databaseFolder(state_.programDir);
    const QString target = databasePath(freeDatabaseName(folder, int(items_.size()), QDate::currentDate()));
    if (const auto failed = failureOf(target, [&] {
            checkTemplateCopy(fixedDatabasePath(state_.programDir, kTemplateDatabase), target);
        })) {
        msgBox(switchFailureText() + QString::number(failed->number) + failed->details);
        return false;
    }
    if (!askYesNo(QStringLiteral("确实_新建数据库_吗?")))
        return false;
    doors_.databaseChanging();
    state_.database.shujukumingcheng =
        freeDatabaseName(databaseFolder(state_.programDir), int(items_.size()), QDate::currentDate());
    if (passwords_.handedToPasswordDialog(QString::fromUtf8(kCaptionNewDatabase)))
        return false;
    if (!createDatabase(state_.database.shujukumingcheng, QString::fromUtf8(kBusyNewDatabase), switchFailureText()))
        return false;
    doors_.refreshNow();
    return true;
}

bool DatabaseMenus::hasDatabase(const QString& name) const
{
    return std::any_of(items_.begin(), items_.end(), [&](const DatabaseMenuItem& item) { return item.name == name; });
}

bool DatabaseMenus::chooseDatabase(const QString& name, std::optional<HandlerFailure>* failure)
{
    if (!hasDatabase(name))
        return false;
    const SwitchReason reason = state_.database.fuzhidaobiaozhi;
    const bool copying = !state_.database.switchAsksUser();
    // A file that cannot serve as the current database is refused before the question.
    if (!copying) {
        const QString path = databasePath(name);
        if (const auto failed = failureOf(path, [&] { checkFormulaDatabase(resolveDatabaseFile(path)); })) {
            msgBox(switchFailureText() + QString::number(failed->number) + failed->details);
            return false;
        }
    }
    if (!copying && !askYesNo(QStringLiteral("确实使用 \"") + name + QStringLiteral("\" 数据库吗?")))
        return false;
    doors_.databaseChanging();
    if (!copying) {
        state_.database.shujukumingcheng = name;
        if (passwords_.handedToPasswordDialog(QString::fromUtf8(kCaptionChooseDatabase)))
            return false;
    }
    const QString busyText = reason == SwitchReason::CopyTo         ? QStringLiteral(" 正在复制到,请稍侯...")
                             : reason == SwitchReason::CopyToCancel ? QStringLiteral("  正在取消,请稍侯...")
                                                                    : QString::fromUtf8(kBusyChooseDatabase);
    const bool switched = useDatabase(name, busyText, switchFailureText(), failure);
    if (switched && !copying)
        doors_.refreshNow();
    // Also after a failure: a later choice from the menu is the user's, with its question
    // and password, not the rest of a copy-to.
    state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
    return switched;
}

bool DatabaseMenus::createDatabase(const QString& name, const QString& busyText, const QString& failureText)
{
    const QString target = databasePath(name);
    const auto failed =
        failureOf(target, [&] { copyTemplate(fixedDatabasePath(state_.programDir, kTemplateDatabase), target); });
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

bool DatabaseMenus::useDatabase(const QString& name, const QString& busyText, const QString& failureText,
                                std::optional<HandlerFailure>* failure)
{
    Form2* settings = settings_.form2();
    const QString path = databasePath(name);
    const QString previousPath = Data1_->databaseName();
    const QString previousName = settings->setting(databaseNameSetting());
    // Without an open database there is nothing to go back to after a failure.
    const bool hadDatabase = Data1_->recordset() != nullptr;
    DatabaseBusy busy(busy_, *Data1_, busyText);
    // The name is resolved once into the file it means (links followed); the check, the
    // columns and the indexes are of that file. Opened and checked before anything is
    // stored: a file that cannot serve leaves the current database as it is.
    DatabaseFile file;
    if (const auto failed = failureOf(path, [&] {
            file = resolveDatabaseFile(path);
            checkFormulaDatabase(file);
        })) {
        busy.end();
        if (failure)
            *failure = failed;
        else
            msgBox(failureText + QString::number(failed->number) + failed->details);
        return false;
    }
    // The name is stored before the file is changed: a switch that cannot store it leaves
    // the file as it was, an older one without the columns it lacks.
    if (failure) {
        if (const std::optional<DbError> e = settings->storeSetting(databaseNameSetting(), name)) {
            *failure = HandlerFailure{e->number(), QStringLiteral("\n设置“%1”没有保存").arg(databaseNameSetting()) +
                                                       dbFailureDetails(*e, settings->settingsPath())};
            return false;
        }
    } else if (!settings->writeSetting(databaseNameSetting(), name)) {
        return false;
    }
    // An older database gets the columns it lacks before it becomes current, and any database
    // the indexes it lacks, as at the start-up, before its first reading. One that cannot
    // take them now (another program holds it, the disk is full) is refused with that reason,
    // its name given back, and the database that was current stays so; on every save it
    // would fail. A file that takes no write at all becomes current as it is, to be read; its
    // writes are refused for that reason.
    if (const std::optional<DbError> incomplete = prepareForReading(file);
        incomplete && incomplete->number() != dberr::kReadOnly) {
        busy.end();
        settings->writeSetting(databaseNameSetting(), previousName);
        const DbError why(incomplete->number(), olderFormatWords(*incomplete), path);
        if (failure)
            *failure = HandlerFailure{why.number(), dbFailureDetails(why)};
        else
            msgBox(failureText + QString::number(why.number()) + dbFailureDetails(why));
        return false;
    }
    Data1_->setDatabaseName(path);
    busy.pause();
    shujukucaidan();
    if (xunzhaobianhaomax_and_chongzhichaxuncaidan(std::nullopt, failure))
        return true;
    // The table could not be read after all (the sort has said why, or has left it to the
    // caller): back to the database that was current, opened and checked again; when none
    // was, none is bound.
    settings->writeSetting(databaseNameSetting(), previousName);
    Data1_->setDatabaseName(previousPath);
    shujukucaidan();
    if (hadDatabase)
        xunzhaobianhaomax_and_chongzhichaxuncaidan();
    return false;
}

QString DatabaseMenus::databasePath(const QString& name) const
{
    return formulaDatabasePath(state_.programDir, name);
}

bool DatabaseMenus::refusedWithoutDatabase(const QString& operation)
{
    // Every record command begins on the file now at the database's name: one renamed over
    // it since is opened, on the record shown, and says so.
    if (Data1_->recordset()) {
        Data1_->followFileAtName();
        return false;
    }
    const std::optional<DbError>& failure = Data1_->failure();
    const QString file = failure && !failure->file().isEmpty() ? failure->file() : Data1_->databaseName();
    msgBox(noDatabaseMessage(operation, file, failure ? failure->message() : QStringLiteral("数据库没有打开"),
                             databaseRemedies(state_.programDir, state_.database.current)));
    return true;
}

std::optional<DbError> DatabaseMenus::completeCurrentDatabase()
{
    Recordset* rs = Data1_->recordset();
    if (!rs || !lacksFormulaColumns(*rs->database()))
        return std::nullopt;
    if (const std::optional<DbError> incomplete = wek_tianjia_shujvku_ziduan(rs->database()->file()))
        return DbError(incomplete->number(), olderFormatWords(*incomplete), Data1_->databaseName());
    // The set read again with the new columns, on the record it showed; an edit in progress
    // keeps what was typed.
    rs->readColumnsAgain();
    return std::nullopt;
}

bool DatabaseMenus::refusedOlderFormat(const QString& operation)
{
    std::optional<DbError> refusal;
    try {
        refusal = completeCurrentDatabase();
    } catch (const DbError& e) {
        refusal = e;
    }
    if (!refusal)
        return false;
    msgBox(operationFailureText(operation, dbFailureDetails(*refusal, Data1_->databaseName())));
    return true;
}

bool DatabaseMenus::refusedReadOnly(const QString& operation)
{
    const Recordset* rs = Data1_->recordset();
    const std::optional<DbError> refusal = rs ? rs->writeRefusal() : std::nullopt;
    if (!refusal)
        return rs && refusedOlderFormat(operation);
    msgBox(operationFailureText(operation, dbFailureDetails(*refusal, Data1_->databaseName())));
    return true;
}

void DatabaseMenus::showEditState(bool editing) { Data1_->setEnabled(!editing); }

void DatabaseMenus::bindSheetToRecord()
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
    Data1_->bindRecord(
        columns,
        [this, places] {
            const FormulaRecordTexts record = recordOfSheet(binder_.read());
            QStringList texts;
            for (std::size_t c : places)
                texts << record[c];
            return texts;
        },
        [this, places](const QStringList& texts) {
            SheetValue v = binder_.read();
            FormulaRecordTexts record = recordOfSheet(v);
            for (std::size_t i = 0; i < places.size(); ++i)
                record[places[i]] = texts[qsizetype(i)];
            loadRecordIntoSheet(record, v);
            binder_.write(v);
        },
        mainWindow_);
}

}  // namespace talvenor
