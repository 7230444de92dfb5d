// The holder of the settings record: the quick-names window loaded hidden, its data
// control on the settings file, the single-value reads and writes, and the fill of the
// main window's text pick lists.
#include "record/window/form2.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_event_hook.h"
#include "record/byte_limits.h"
#include "record/window/form_editor_window.h"
#include "record/handler_guard.h"
#include "record/key_rules.h"
#include "record/quick_names.h"
#include "record/settings_notices.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace talvenor {

namespace {

// Where each group's boxes stand in the rows (twips, inside Frame1), in kSettingsGroups order.
struct GroupColumn {
    int left;
    int width;
};
constexpr std::array<GroupColumn, kSettingsGroups.size()> kGroupColumns = {{
    {60, 1215}, {1380, 2655}, {4140, 975}, {5340, 735}, {6360, 975}, {7560, 975},
}};

// The box array of each group, in kSettingsGroups order.
using GroupBoxes = std::array<TextBox*, kSettingsGroupSize>;
constexpr std::array<GroupBoxes Form2::*, kSettingsGroups.size()> kGroupBoxes = {
    &Form2::fuhefeimingcheng, &Form2::peihebi, &Form2::mingcheng, &Form2::chandi, &Form2::cunfangweizhi, &Form2::zhibiao};

// The groups whose boxes hold names with a byte budget, in the order their limits are set.
constexpr int kNameGroups[] = {kProductNames, kMaterialNames, kOrigins, kStoragePlaces, kTableMakers};
// The order of the columns for the tab key: each column walked from row 0 to row 14.
constexpr int kTabGroups[] = {kMaterialNames, kProductNames, kOrigins, kStoragePlaces, kTableMakers, kPresetFormulas};

const QColor kEditorBack = bgr(0xCAEFFF);

// What the editor changes, as its messages name it.
const QString kQuickNames = QStringLiteral("快捷名称");

// The label-buttons, top to bottom, and the states in which each is on: 修改 and 关闭 while
// browsing, 调整, 保存 and 取消 while editing.
struct LabelButton {
    const char* caption;
    bool inBrowse, inEdit;
};
constexpr std::array<LabelButton, 5> kLabelButtons{{
    {"修改", true, false}, {"调整", false, true}, {"保存", false, true}, {"取消", false, true}, {"关闭", true, false},
}};

// Column headings of the editor: index of Label1, text, left and width (twips in Frame1).
struct Heading {
    int index;
    const char* text;
    int left, width;
};
constexpr Heading kHeadings[] = {
    {3, "产品名称(N-P2O5-K2O-有机质-B-ZnSO4)", 0, 4095}, {0, "原料名称", 4200, 975}, {1, "产   地", 5280, 915},
    {4, "存放位置", 6360, 975}, {6, "制表人姓名", 7440, 1155},
};

}  // namespace

Form2::Form2(QWidget* main, AppState& state, std::array<VbList*, 5> textLists, std::function<void(Form2*)> unloaded)
    : QWidget(nullptr, kEditorWindowFlags), main_(main), state_(state), textLists_(textLists),
      unloaded_(std::move(unloaded))
{
    frameEditorWindow(this, main, 9840, 5955);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Talvenor计算-快捷名称修改"));
    setBackColor(this, kEditorBack);
    buildBoxes();
    buildEditor();
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    Data1->setReplacementHandler([](const FileReplacement& r) { msgBox(settingsFileReplacedText(r)); });
    // The boxes show and edit the settings record of the main window's state: the record
    // follows every box of the loaded holder, from its empty start through the load.
    state_.settings = SettingsRecord{};
    for (int g = 0; g < int(kSettingsGroups.size()); ++g)
        for (int i = 0; i < kSettingsGroupSize; ++i) {
            TextBox* box = group(g)[std::size_t(i)];
            Data1->bind(box, settingsColumn(g, i));
            connect(box, &QLineEdit::textChanged, this, [this, g, i](const QString& text) {
                if (!unloading_)
                    state_.settings.names[std::size_t(g)][std::size_t(i)] = text;
            });
        }
}

Form2::~Form2() = default;

void Form2::buildBoxes()
{
    Frame1 = new QWidget(this);
    placeTwips(Frame1, 180, 480, 8595, 5055);
    const QFont font = designFont(QStringLiteral("宋体"), 10.5);
    for (std::size_t g = 0; g < kGroupBoxes.size(); ++g) {
        for (int i = 0; i < kSettingsGroupSize; ++i) {
            auto* b = new TextBox(Frame1);
            b->setObjectName(settingsColumn(int(g), i));
            b->setFont(font);
            // The grid lines frame the boxes, which have none of their own.
            b->setFrame(false);
            b->setTextMargins(0, 0, 0, 0);
            b->setCharLimit(kSettingsGroups[g].boxLimit);
            setBackColor(b, bgr(0xCAEFFF));
            setForeColor(b, bgr(0xFF00FF));
            const int height = (int(g) == kPresetFormulas && i > 0) ? 210 : 195;
            placeTwips(b, kGroupColumns[g].left, 540 + 300 * i, kGroupColumns[g].width, height);
            // The rows are lower than a line of the design font: the column takes the size
            // at which its characters and its longest entry show whole.
            fitToBox(b, kSettingsGroups[g].boxLimit);
            b->setEnabled(false);   // the editor's browse state
            (this->*kGroupBoxes[g])[std::size_t(i)] = b;
        }
    }
}

void Form2::buildEditor()
{
    const QFont font = designFont(QStringLiteral("宋体"), 10.5);
    setBackColor(Frame1, kEditorBack);

    Label1[5] = new VbLabel(QStringLiteral("快捷名称修改"), this);
    Label1[5]->setFont(designFont(QStringLiteral("宋体"), 18));
    setForeColor(Label1[5], bgr(0xFF));
    placeTwips(Label1[5], 2880, 60, 2715, 375);
    for (const Heading& h : kHeadings) {
        auto* l = new VbLabel(QString::fromUtf8(h.text), Frame1);
        l->setFont(font);
        setForeColor(l, bgr(0xFF0000));
        placeTwips(l, h.left, 240, h.width, 195);
        fitToLabel(l);
        Label1[std::size_t(h.index)] = l;
    }

    // The grid: horizontal lines across the frame above the headings, below them and below
    // every row; vertical lines between the columns (the one between a product name and its
    // formula starts below the headings).
    std::size_t line = 0;
    auto rule = [&](int left, int top, int width, int height) {
        auto* l = new QFrame(Frame1);
        l->setObjectName(QStringLiteral("Line1_%1").arg(line));
        setBackColor(l, Qt::black);
        l->setGeometry(twipsToPx(left), twipsToPx(top), std::max(1, twipsToPx(width)), std::max(1, twipsToPx(height)));
        l->lower();
        Line1[line++] = l;
    };
    rule(0, 120, 8580, 0);
    rule(0, 480, 8580, 0);
    for (int k = 0; k < kSettingsGroupSize; ++k)
        rule(0, 780 + 300 * k, 8580, 0);
    for (int x : {4080, 5160, 6240, 7380})
        rule(x, 120, 0, 4860);
    rule(1320, 480, 0, 4500);

    setMouseTracking(true);
    for (std::size_t i = 0; i < Label2.size(); ++i) {
        const int top = 780 + 960 * int(i);
        Shape1[i] = new QFrame(this);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(Shape1[i], 8880, top, 795, 315);
        Label2[i] = new VbLabel(QString::fromUtf8(kLabelButtons[i].caption), this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setFont(font);
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setCursor(Qt::PointingHandCursor);
        Label2[i]->setMouseTracking(true);
        // The caption shares its outline's left and bottom edges and stands a little wider.
        placeTwips(Label2[i], 8880, 840 + 960 * int(i), 855, i == 0 ? 270 : 255);
        paintButton(i, false);
        connect(Label2[i], &VbLabel::click, this, [this, i] { Label2_Click(int(i)); });
        // A label-button that is off takes no moves: the window's surface gets them.
        onEvent(Label2[i], QEvent::MouseMove, [this, i](QEvent*) {
            if (buttonOn(i))
                Label2_MouseMove(int(i));
        });
    }

    // Tab walks a whole column, rows 0 to 14, before the next column.
    QWidget* previous = nullptr;
    for (int g : kTabGroups)
        for (TextBox* b : group(g)) {
            if (previous)
                QWidget::setTabOrder(previous, b);
            previous = b;
        }

    // Every key in a name box re-limits all name boxes; typed, pasted or composed text is
    // held to the box's byte budget.
    for (int g : kNameGroups)
        for (TextBox* b : group(g)) {
            b->setByteBudget(kSettingsGroups[std::size_t(g)].byteBudget, &zifuchangdu);
            connect(b, &TextBox::keyDown, this, [this](int& keyCode, int) { zifuchangdukongzhi(keyCode); });
        }
}

void Form2::paintButton(std::size_t i, bool lit)
{
    paintLabelButton(Label2.at(i), Shape1.at(i), bgr(lit ? 0xFF : 0x80FF), bgr(lit ? 0xFF00FF : 0xFF0000),
                     kEditorBack.name());
}

void Form2::nengfoubianji(bool k)
{
    runHandler(QStringLiteral("nengfoubianji(k As Boolean)错误,错误号:"), [&] {
        // The close box is refused while editing (closeEvent); the window's flags stay, as
        // changing them would make a new native window that the window manager re-places.
        editing_ = k;
        for (int i = 0; i < kSettingsGroupSize; ++i)
            for (int g : {kProductNames, kMaterialNames, kOrigins, kStoragePlaces, kTableMakers, kPresetFormulas})
                group(g)[std::size_t(i)]->setEnabled(k);
        for (std::size_t i = 0; i < Label2.size(); ++i)
            Label2[i]->setEnabled(buttonOn(i));
    });
}

bool Form2::buttonOn(std::size_t i) const
{
    return editing_ ? kLabelButtons.at(i).inEdit : kLabelButtons.at(i).inBrowse;
}

void Form2::zifuchangdukongzhi(int anjianma)
{
    runHandler(QStringLiteral("zifuchangdukongzhi(anjianma)错误,错误号:"), [&] {
        for (int i = 0; i < kSettingsGroupSize; ++i)
            for (int g : kNameGroups) {
                TextBox* b = group(g)[std::size_t(i)];
                b->setCharLimit(qtMaxLength(quickNameLimit(g, b->text(), anjianma), b->text()));
            }
    });
}

void Form2::Label2_Click(int index)
{
    runHandler(QStringLiteral("Label2_Click(Index As Integer)错误,错误号:"), [&] {
        zifuchangdukongzhi(0);
        // Without a readable settings row there is nothing to edit or store: the editor
        // then reports it and stays as it is (after 修改, in edit state, which 取消 leaves).
        const auto requireRow = [this] {
            if (!available_ || !Data1->recordset())
                throw DbError(dberr::kNoCurrentRecord);
        };
        switch (index) {
        case 0:
            // The edit begins from the settings as the file holds them now, and only when
            // they can be saved: else the user is told why before typing anything.
            if (refusedWrite(kQuickNames, SettingsEditMoment::Start))
                break;
            nengfoubianji(true);
            requireRow();
            Data1->recordset()->edit();
            break;
        case 1: {
            QuickNameColumns columns;
            for (std::size_t g = 0; g < columns.size(); ++g)
                for (std::size_t i = 0; i < std::size_t(kSettingsGroupSize); ++i)
                    columns[g][i] = group(int(g))[i]->text();
            columns = compactQuickNames(columns);
            for (std::size_t g = 0; g < columns.size(); ++g)
                for (std::size_t i = 0; i < std::size_t(kSettingsGroupSize); ++i)
                    if (group(int(g))[i]->text() != columns[g][i])
                        group(int(g))[i]->setText(columns[g][i]);
            break;
        }
        case 2: {
            // A refused write keeps the editor in edit state with the changes pending. Only
            // the items the user changed are written, and none over another program's change
            // to it since the editor showed it.
            if (refusedWrite(kQuickNames, SettingsEditMoment::Save))
                break;
            requireRow();
            Recordset::UpdateChecks checks;
            checks.writtenColumnsUnchanged = true;
            try {
                Data1->updateRecord(checks);
            } catch (const DbError& e) {
                if (e.number() != dberr::kRecordChanged)
                    throw;
                tellChangedElsewhere();
                break;
            }
            // The boxes show the record as stored, another program's changes to other items too.
            Data1->updateControls();
            nengfoubianji(false);
            liebiaokuang();
            break;
        }
        case 3:
            if (available_ && Data1->recordset()) {
                Data1->updateControls();
            } else {
                for (std::size_t g = 0; g < kGroupBoxes.size(); ++g)
                    for (TextBox* b : group(int(g)))
                        b->setText(QString());
            }
            nengfoubianji(false);
            // What the file holds now, another program's changes since the edit began too.
            readAfresh();
            break;
        case 4:
            close();
            break;
        default:
            break;
        }
    });
}

void Form2::Label2_MouseMove(int index)
{
    runHandler(QStringLiteral("Label2_MouseMove错误,错误号:"), [&] { paintButton(std::size_t(index), true); });
}

void Form2::Form_MouseMove()
{
    runHandler(QStringLiteral("Form_MouseMove错误,错误号:"), [&] {
        for (std::size_t i = 0; i < Label2.size(); ++i)
            paintButton(i, false);
    });
}

void Form2::mouseMoveEvent(QMouseEvent* e)
{
    // Moves over an enabled label-button are its own; the frame and the boxes keep theirs.
    const QWidget* under = childAt(e->position().toPoint());
    if (!under || !under->isEnabled())
        Form_MouseMove();
    QWidget::mouseMoveEvent(e);
}

const std::array<TextBox*, kSettingsGroupSize>& Form2::group(int g) const
{
    return this->*kGroupBoxes[std::size_t(g)];
}

QString Form2::settingsPath() const
{
    return fixedDatabasePath(state_.programDir, kSettingsDatabase);
}

namespace {
// The settings table holds no row: nothing to show and nowhere to write.
DbError noSettingsRow(const QString& path)
{
    return DbError(dberr::kNoCurrentRecord, QStringLiteral("设置表中没有记录"), path);
}
}  // namespace

void Form2::Form_Load(bool quiet)
{
    nengfoubianji(false);
    available_ = false;
    const QString path = settingsPath();
    try {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kSettingsTable));
        Data1->refresh();
        if (!Data1->recordset() || Data1->recordset()->recordCount() == 0)
            throw noSettingsRow(QString());
        available_ = true;
        failure_.reset();
    } catch (const DbError& e) {
        failure_ = e;
        // The program goes on with empty settings; nothing is ever written to this file.
        if (!quiet)
            msgBox(QStringLiteral("无法读取设置数据库:%1\n%2(错误号:%3)\n程序将以空白设置继续运行,对设置的修改不会被保存。")
                       .arg(path, e.message())
                       .arg(e.number()));
    }
}

void Form2::tellChangedElsewhere()
{
    Recordset* rs = Data1->recordset();
    const QStringList mine = Data1->changedColumns();
    const QStringList theirs = rs->columnsChangedSinceRead();
    Data1->rereadKeepingChanges();
    std::vector<SettingChangedElsewhere> items;
    for (const QString& column : mine)
        if (theirs.contains(column, Qt::CaseInsensitive))
            items.push_back({column, rs->text(column)});
    msgBox(settingsChangedElsewhereText(items, QString::fromUtf8(kLabelButtons[2].caption),
                                        QString::fromUtf8(kLabelButtons[3].caption)));
}

void Form2::readAfresh()
{
    if (editing_)
        return;
    // A file at the name that cannot be read as the settings (gone, emptied, replaced by
    // another kind of file) is not read through the connection that read them: what was
    // read stays shown, and a write is refused with that file's own failure.
    if (fileAtNameFailure())
        return;
    readFileAtName();
}

void Form2::readFileAtName()
{
    const SettingsRecord before = state_.settings;
    const QString companyColumn = QString::fromUtf8(kSettingsCompanyName);
    const std::optional<FieldValue> companyBefore = readValue(companyColumn);
    if (!available_) {
        Form_Load(true);
    } else if (Recordset* rs = Data1->recordset(); rs && rs->editMode() == Recordset::EditMode::None) {
        try {
            // The one row of the table may have been written anew by another tool (another
            // rowid): the table is then read again from its first row.
            if (!rs->rereadCurrent())
                Data1->refresh();
        } catch (const DbError&) {
            // What was read stays shown; a write meets the failure with its own message.
        }
    }
    // The pick lists show the quick names the file holds now, the sheet's title its company name.
    if (state_.settings.names != before.names)
        liebiaokuang();
    const std::optional<FieldValue> company = readValue(companyColumn);
    if (companyNameRead_ && company && *company && company != companyBefore)
        companyNameRead_(**company);
}

std::optional<FieldValue> Form2::readValue(const QString& column) const
{
    const Recordset* rs = Data1->recordset();
    if (!available_ || !rs || !rs->hasCurrent())
        return std::nullopt;
    try {
        return rs->value(column);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

std::optional<FieldValue> Form2::storedSetting(const QString& column)
{
    readAfresh();
    return readValue(column);
}

QString Form2::setting(const QString& column) { return storedSetting(column).value_or(FieldValue()).value_or(QString()); }

bool Form2::writeSetting(const QString& column, const QString& value)
{
    const std::optional<DbError> e = storeSetting(column, value);
    if (e)
        msgBox(storeFailureText(column, *e));
    return !e;
}

QString Form2::storeFailureText(const QString& column, const DbError& e) const
{
    if (!available_)
        return QStringLiteral("设置数据库不可用,设置“%1”没有保存:%2").arg(column, settingsPath());
    return QStringLiteral("设置“%1”没有保存:%2\n%3(错误号:%4)").arg(column, settingsPath(), e.message()).arg(e.number());
}

std::optional<DbError> Form2::fileAtNameFailure() const
{
    const QString path = settingsPath();
    try {
        const Recordset atName(Database::open(path, Database::Mode::ReadOnly), QString::fromUtf8(kSettingsTable));
        if (atName.recordCount() == 0)
            return noSettingsRow(path);
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

std::optional<DbError> Form2::writeRefusal()
{
    const QString path = settingsPath();
    if (std::optional<DbError> failure = fileAtNameFailure())
        return failure;
    if (editing_) {
        // The edit's values stay; a settings file renamed over them is the one written.
        try {
            Data1->followFileAtName();
        } catch (const DbError& e) {
            return e;   // the file now at the name could not be followed: no save can be made
        }
    } else {
        readFileAtName();
    }
    if (!available_)
        return failure_.value_or(DbError(dberr::kCannotOpen, QStringLiteral("设置数据库不可用"), path));
    const Recordset* rs = Data1->recordset();
    if (!rs)
        return noSettingsRow(path);
    return rs->writeRefusal();
}

bool Form2::refusedWrite(const QString& what, SettingsEditMoment moment)
{
    const std::optional<DbError> why = writeRefusal();
    if (why)
        msgBox(settingsNotWritableText(what, moment, *why, settingsPath()));
    return why.has_value();
}

std::optional<DbError> Form2::storeSetting(const QString& column, const QString& value, const std::optional<QString>& expected)
{
    if (!available_)
        return DbError(dberr::kCannotOpen, QStringLiteral("设置数据库不可用"), settingsPath());
    Recordset* rs = Data1->recordset();
    if (!rs)
        return noSettingsRow(settingsPath());
    // A file at the name that is no settings file now (gone, emptied, replaced by another
    // kind of file) is told as it is, and the connection that read the settings is not asked.
    if (std::optional<DbError> failure = fileAtNameFailure())
        return failure;
    try {
        // Only this column is written: the boxes' texts take no part, and a change left
        // pending by an earlier failure is dropped first.
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        rs->edit();
        // The value the user was shown must be what the file holds, when it was read last
        // and inside the write's transaction.
        if (expected && rs->text(column) != *expected)
            throw DbError(dberr::kRecordChanged, QStringLiteral("设置已被其他程序修改"), settingsPath());
        rs->setValue(column, value);
        Recordset::UpdateChecks checks;
        checks.writtenColumnsUnchanged = expected.has_value();
        rs->update(checks);
        return std::nullopt;
    } catch (const DbError& e) {
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        return e;
    }
}

void Form2::liebiaokuang()
{
    runHandler(QStringLiteral("Sub liebiaokuang() 错误,错误号:"), [&] {
        const std::pair<VbList*, int> lists[] = {{textLists_[0], kProductNames},
                                                 {textLists_[1], kMaterialNames},
                                                 {textLists_[2], kOrigins},
                                                 {textLists_[3], kStoragePlaces},
                                                 {textLists_[4], kTableMakers}};
        for (const auto& [list, g] : lists)
            list->clear();
        for (int i = 0; i < kSettingsGroupSize; ++i)
            for (const auto& [list, g] : lists) {
                const QString& name = state_.settings.at(g, i);
                if (!isBlankText(name))
                    list->addItem(name);   // as stored, leading blanks and all
            }
    });
}

void Form2::Form_Unload()
{
    if (unloading_)
        return;
    unloading_ = true;
    main_->setEnabled(true);
    main_->activateWindow();
    main_->setFocus();
    unloaded_(this);
    deleteLater();
}

void Form2::closeEvent(QCloseEvent* e)
{
    // While editing the window cannot be closed: only 保存 or 取消 leave that state.
    if (editing_) {
        e->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(e);
}

}  // namespace talvenor
