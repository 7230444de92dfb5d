#pragma once
// The password dialog's side of the main window: the password as the settings hold it, the
// hand-over of a guarded operation, the start-up's wait and password, and the change of
// password from 工具.
#include "record/app_state.h"
#include "record/window/busy_doors.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace talvenor {

class Form3;
class SettingsEditors;

class Passwords {
public:
    struct Doors {   // what the dialog carries out once the password is given
        std::function<void()> modifyRecord, deleteRecord;
        std::function<bool(const QString&, const QString&, const QString&)> createDatabase, useDatabase;
        std::function<void()> refreshNow;
    };

    Passwords(QWidget* mainWindow, AppState& state, SettingsEditors& settings, BusyDoors busy, Doors doors);
    ~Passwords();
    Passwords(const Passwords&) = delete;
    Passwords& operator=(const Passwords&) = delete;

    // The password dialog, made at its first use; nullptr while none was made.
    Form3* form3();
    Form3* passwordDialog() const;
    // The user's password: "" when none is set; nothing when the settings cannot be read,
    // which lets no guarded operation through.
    std::optional<QString> qidongmima();
    // With the user's password set, a guarded operation (the dialog's caption names it) is
    // the dialog's to carry out: true then (also when the password cannot be read, after a
    // message), and the caller does nothing more.
    bool handedToPasswordDialog(const QString& caption);
    // The start-up's wait window and password, with the main window still hidden: without
    // a password the dialog shows "正在初始化数据,请稍侯..." until the start-up step has
    // ended, then shows the main window; with one it then asks for it. A wrong password
    // shows "密码错误!退出程序!" and the program ends; so do Cancel and the close box,
    // without a message. Settings that cannot be read (named once by their load) start the
    // program as without a password.
    void showStartUpDialog();
    // 工具 > 修改密码(&M).
    void xiugaimima();

private:
    // The message of a password that cannot be read: the settings file it is kept in.
    QString unreadablePassword();

    QWidget* mainWindow_;
    AppState& state_;
    SettingsEditors& settings_;
    BusyDoors busy_;
    Doors doors_;
    QPointer<Form3> form3_;
};

}  // namespace talvenor
