// The company-name editor.
#include "record/window/form4.h"

#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "record/window/form2.h"
#include "record/window/form_editor_window.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"
#include "record/settings_notices.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace talvenor {

namespace {

// The two buttons swap these texts: cmdOK reads 修改 in browse state and 保存 while editing, and
// cmdCancel reads 关闭 or 取消; kSave and kCancel also name the buttons in the changed-elsewhere
// message.
const QString kModify = QStringLiteral("修  改");
const QString kSave = QStringLiteral("保  存");
const QString kClose = QStringLiteral("关  闭");
const QString kCancel = QStringLiteral("取  消");

}  // namespace

// The settings window is fetched through `settings` at each use, never kept, so every call reaches
// the Form2 that exists at that moment.
form4::form4(QWidget* main, std::function<Form2*()> settings, std::function<void(const QString&)> setCompanyName,
             std::function<void(form4*)> unloaded)
    : QDialog(nullptr, kEditorWindowFlags), main_(main), settings_(std::move(settings)),
      setCompanyName_(std::move(setCompanyName)), unloaded_(std::move(unloaded))
{
    frameEditorWindow(this, main, 6810, 1650);
    setObjectName(QStringLiteral("form4"));
    setWindowTitle(QStringLiteral("Talvenor计算-修改企业名称"));
    const QFont font = designFont(QStringLiteral("宋体"), 10.5);

    Label1[2] = new VbLabel(QStringLiteral("企业名称:"), this);
    Label1[2]->setFont(font);
    setForeColor(Label1[2], bgr(0xFF0000));
    placeTwips(Label1[2], 0, 360, 1335, 255);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(font);
    // 22 characters is the most the company name may hold when typed.
    Text1->setCharLimit(22);
    setForeColor(Text1, bgr(0xFF));
    placeTwips(Text1, 1500, 300, 5115, 315);
    // The box takes no input until 修改 starts an edit.
    Text1->setEnabled(false);

    cmdOK = new VbButton(kModify, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 1020, 960, 1260, 390);
    // As the default button, cmdOK is pressed by Enter, so Enter both begins and saves an edit.
    cmdOK->setDefault(true);
    cmdCancel = new VbButton(kClose, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 4200, 960, 1260, 390);
    QWidget::setTabOrder(cmdOK, cmdCancel);
    QWidget::setTabOrder(cmdCancel, Text1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

form4::~form4() = default;

// Reads the file afresh through Form2::setting; a missing value or column gives the empty text.
QString form4::storedName()
{
    return settings_()->setting(QString::fromUtf8(kSettingsCompanyName));
}

// Returns to browse state: any typed text is dropped and the box shows the file's current name.
void form4::showView()
{
    editing_ = false;
    cmdOK->setText(kModify);
    cmdCancel->setText(kClose);
    Text1->setText(storedName());
    Text1->setEnabled(false);
}

void form4::Form_Load()
{
    runHandler(QStringLiteral("Form_Load()错误,错误号:"), [&] { showView(); });
}

void form4::cmdOK_Click()
{
    runHandler(QStringLiteral("cmdOK_Click()错误,错误号:"), [&] {
        const QString column = QString::fromUtf8(kSettingsCompanyName);
        if (!editing_) {
            // The name is typed only when it can be saved; else the user is told why first.
            if (settings_()->refusedWrite(settingsItemName(column), SettingsEditMoment::Start))
                return;
            editing_ = true;
            cmdOK->setText(kSave);
            cmdCancel->setText(kCancel);
            // began_ is the name the user was shown; storeSetting gets it as `expected`, so a save
            // is refused if the file now holds something else.
            began_ = storedName();
            Text1->setText(began_);
            Text1->setEnabled(true);
            Text1->setFocus();
        } else {
            // A name that could not be stored stays in the box, still being edited, so the
            // user can try again or cancel; the sheet title keeps the stored name. A name
            // another program stored since the edit began is not replaced unseen: the user is
            // shown it, and the next 保存 replaces it.
            Form2* settings = settings_();
            if (settings->refusedWrite(settingsItemName(column), SettingsEditMoment::Save))
                return;
            if (const std::optional<DbError> e = settings->storeSetting(column, Text1->text(), began_)) {
                if (e->number() == dberr::kRecordChanged) {
                    // The box keeps the typed text, but began_ now holds the file's newer name, so
                    // the next 保存 overwrites it knowingly.
                    began_ = storedName();
                    msgBox(settingsChangedElsewhereText({{column, began_}}, kSave, kCancel));
                } else {
                    msgBox(settings->storeFailureText(column, *e));
                }
                return;
            }
            // Editing ends only after a successful store; every failure above returns while still
            // in edit state.
            editing_ = false;
            cmdOK->setText(kModify);
            cmdCancel->setText(kClose);
            Text1->setEnabled(false);
            // The title is given the name read back from the file, not the box text, so it shows
            // what was actually stored.
            setCompanyName_(storedName());
        }
    });
}

void form4::cmdCancel_Click()
{
    runHandler(QStringLiteral("cmdCancel_Click()错误,错误号:"), [&] {
        // In edit state the button is 取消 and discards the typing; in browse state it is 关闭, and
        // close() leads through closeEvent to Form_Unload.
        if (editing_)
            showView();
        else
            close();
    });
}

void form4::Form_Unload()
{
    // Later calls return at once, so the main window is restored, the owner told and the deletion
    // queued only once.
    if (unloading_)
        return;
    unloading_ = true;
    runHandler(QStringLiteral("Form_Unload错误,错误号:"), [&] {
        main_->show();
        main_->setEnabled(true);
        main_->activateWindow();
        main_->setFocus();
    });
    unloaded_(this);
    // The delete waits until control returns to the event loop, so the close event still finishes
    // on a live object.
    deleteLater();
}

void form4::closeEvent(QCloseEvent* e)
{
    // The close box also closes while editing: the typed name is dropped unwritten.
    Form_Unload();
    e->accept();
}

void form4::keyPressEvent(QKeyEvent* e)
{
    // No button answers Esc.
    if (e->key() == Qt::Key_Escape) {
        // Accepting Esc here keeps QDialog from rejecting and closing the window.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace talvenor
