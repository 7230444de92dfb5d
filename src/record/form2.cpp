// The holder of the settings record: the quick-names window loaded hidden, its data
// control on the settings file, the single-value reads and writes, and the fill of the
// main window's text pick lists.
#include "record/form2.h"

#include "app/form1.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/ui_controls.h"
#include "platform/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/key_rules.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>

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

}  // namespace

Form2::Form2(Form1* main) : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), main_(main)
{
    // A window of its own rather than a child of the main window: the main window is
    // disabled while an editor is open, and a child window would be disabled with it. It
    // still lives no longer than the main window.
    QObject::connect(main, &QObject::destroyed, [holder = QPointer<Form2>(this)] { delete holder.data(); });
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Talvenor计算-快捷名称修改"));
    setBackColor(this, bgr(0xCAEFFF));
    resize(twipsToPx(9840), twipsToPx(5955));
    buildBoxes();
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    for (int g = 0; g < int(kSettingsGroups.size()); ++g)
        for (int i = 0; i < kSettingsGroupSize; ++i)
            Data1->bind(group(g)[std::size_t(i)], settingsColumn(g, i));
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
            b->setCharLimit(kSettingsGroups[g].boxLimit);
            setBackColor(b, bgr(0xCAEFFF));
            setForeColor(b, bgr(0xFF00FF));
            const int height = (int(g) == kPresetFormulas && i > 0) ? 210 : 195;
            placeTwips(b, kGroupColumns[g].left, 540 + 300 * i, kGroupColumns[g].width, height);
            b->setEnabled(false);   // the editor's browse state
            (this->*kGroupBoxes[g])[std::size_t(i)] = b;
        }
    }
}

const std::array<TextBox*, kSettingsGroupSize>& Form2::group(int g) const
{
    return this->*kGroupBoxes[std::size_t(g)];
}

QString Form2::settingsPath() const
{
    return fixedDatabasePath(main_->programDir(), kSettingsDatabase);
}

void Form2::Form_Load(bool quiet)
{
    available_ = false;
    const QString path = settingsPath();
    try {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kSettingsTable));
        Data1->refresh();
        if (!Data1->recordset() || Data1->recordset()->recordCount() == 0)
            throw DbError(dberr::kNoCurrentRecord, QStringLiteral("设置表中没有记录"));
        available_ = true;
    } catch (const DbError& e) {
        // The program goes on with empty settings; nothing is ever written to this file.
        if (!quiet)
            msgBox(QStringLiteral("无法读取设置数据库:%1\n%2(错误号:%3)\n程序将以空白设置继续运行,对设置的修改不会被保存。")
                       .arg(path, e.message())
                       .arg(e.number()));
    }
}

QString Form2::setting(const QString& column) const
{
    const Recordset* rs = Data1->recordset();
    if (!available_ || !rs)
        return QString();
    try {
        return rs->text(column);
    } catch (const DbError&) {
        return QString();
    }
}

bool Form2::writeSetting(const QString& column, const QString& value)
{
    const QString path = settingsPath();
    if (!available_) {
        msgBox(QStringLiteral("设置数据库不可用,设置“%1”没有保存:%2").arg(column, path));
        return false;
    }
    Recordset* rs = Data1->recordset();
    try {
        // Only this column is written: the boxes' texts take no part, and a change left
        // pending by an earlier failure is dropped first.
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        rs->edit();
        rs->setValue(column, value);
        rs->update();
        return true;
    } catch (const DbError& e) {
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        msgBox(QStringLiteral("设置“%1”没有保存:%2\n%3(错误号:%4)").arg(column, path, e.message()).arg(e.number()));
        return false;
    }
}

void Form2::liebiaokuang()
{
    runHandler(QStringLiteral("Sub liebiaokuang() 错误,错误号:"), [&] {
        const std::pair<VbList*, int> lists[] = {{main_->listfuhefeimingcheng, kProductNames},
                                                 {main_->listmingcheng, kMaterialNames},
                                                 {main_->listchandi, kOrigins},
                                                 {main_->listcunfangweizhi, kStoragePlaces},
                                                 {main_->listzhibiao, kTableMakers}};
        for (const auto& [list, g] : lists)
            list->clear();
        for (int i = 0; i < kSettingsGroupSize; ++i)
            for (const auto& [list, g] : lists) {
                const QString name = group(g)[std::size_t(i)]->text();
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
    main_->form2Unloaded(this);
    deleteLater();
}

void Form2::showEvent(QShowEvent* e)
{
    // Shown, it stays above the main window like a dialog of it.
    if (QWindow* own = windowHandle())
        own->setTransientParent(main_->windowHandle());
    QWidget::showEvent(e);
}

void Form2::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    QWidget::closeEvent(e);
}

}  // namespace talvenor
