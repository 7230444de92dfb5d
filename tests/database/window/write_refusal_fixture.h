#pragma once
// The main window over a current database of three formulas and a second database beside it,
// started as root (the files' mode bits decide whether a file can take a write) or as an
// unprivileged user (the process's access decides too), for the tests of writes that cannot
// be made.
#include "app/window/form1_fixture.h"
#include "database/scratch_formulas.h"
#include "other_user.h"
#include "platform/store_failures.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <pwd.h>

namespace talvenor::testing {

inline void setMode(const QString& path, QFile::Permissions p) { ASSERT_TRUE(QFile::setPermissions(path, p)); }
inline const QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
inline const QFile::Permissions kWritableFile = kReadOnlyFile | QFile::WriteOwner | QFile::WriteUser;
inline const QFile::Permissions kReadOnlyFolder = kReadOnlyFile | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
inline const QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner | QFile::WriteUser;

enum class User { Root, Unprivileged };
// A test's name for the user it runs as.
inline std::string userName(User user) { return user == User::Root ? "root" : "unprivileged"; }

// Where the user meets the second database: choosing it, copying into it, or at the start-up
// when the settings name it.
enum class Way { Choose, CopyTo, StartUp };
inline std::string wayName(Way way)
{
    switch (way) {
    case Way::Choose: return "choose";
    case Way::CopyTo: return "copyTo";
    case Way::StartUp: return "startUp";
    }
    return {};
}

// The current database holds three formulas of 2024 (numbers 5, 41 and 7 by date), or the
// sample formulas as they ship when a test keeps them (keepShippedFormulas), a second
// database one formula (25); the window has run its start-up step, as the user the test
// names.
class WriteRefusalTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        folder = dir.path() + "/数据库";
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        second = form->databaseMenus().databasePath(kSecondDatabase);
        settingsFile = form->settings().form2()->settingsPath();
        if (!keepShippedFormulas)
            makeThreeFormulasOf2024(shipped);
        ASSERT_TRUE(makeFormulaDatabase(second));
        addFormulas(second, {formula("25", "丁", "2023", " 5", " 5")});
        ASSERT_TRUE(reopenCurrentDatabase());
    }
    void TearDown() override
    {
        form.reset();
        asNobody.reset();
        for (const QString& path : {folder, shipped, second})
            QFile::setPermissions(path, QFileInfo(path).isDir() ? kWritableFolder : kWritableFile);
        Form1Fixture::TearDown();
    }
    // The program started again as `user` on the same folder. False (with the test skipped)
    // when the user cannot be made here.
    bool startAs(User user)
    {
        if (user == User::Unprivileged) {
            form.reset();
            // Not root: the tests run as an unprivileged user already.
            if (other_user::runningAsRoot()) {
                const passwd* nobody = other_user::nobodyUser();
                if (!nobody || !other_user::giveTree(dir.path(), nobody->pw_uid, nobody->pw_gid))
                    return false;
                asNobody = std::make_unique<other_user::AsNobody>();
                if (!asNobody->active())
                    return false;
            }
            restartForm();
        }
        form->show();
        rs().moveFirst();   // formula 5: the first by date, not the one a re-sort ends on
        dialogs->asked.clear();
        return true;
    }
    // The settings name the second database as the current one.
    void makeSecondCurrent()
    {
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), kSecondDatabase));
    }
    // The user meets the second database the way given (at the start-up: the settings must
    // name it already, makeSecondCurrent).
    void meetSecond(Way way)
    {
        switch (way) {
        case Way::Choose: {
            QAction* item = itemFor(form->databaseMenus().shujuku1(), kSecondDatabase);
            ASSERT_NE(item, nullptr);
            item->trigger();
            break;
        }
        case Way::CopyTo: {
            QAction* item = copyItem();
            ASSERT_NE(item, nullptr);
            item->trigger();
            break;
        }
        case Way::StartUp:
            restartForm();
            break;
        }
    }
    QString chooseQuestion() { return "确实使用 \"" + kSecondDatabase + "\" 数据库吗?"; }
    QString copyQuestion(const QString& target)
    {
        return "  确实要使用并将当前记录复制到:\r\"" + target + "\"\r数据库吗?";
    }
    // The item of the copy-to menu that stands for the second database, nullptr for none.
    QAction* copyItem() { return itemFor(form->databaseMenus().fuzhidao1(), kSecondDatabase); }
    // The message of a copy to the second database that was not made, with its reason.
    QString copyNotMade(const QString& details)
    {
        return "复制到_出现错误!请检查...\n当前记录没有复制到“" + kSecondDatabase + "”数据库。" + details;
    }
public:
    // A fault that keeps a copy to the second database from being made, the details of
    // its message (after copyNotMade's first lines), and its undoing.
    struct CopyToFault {
        const char* what;
        std::function<void()> fault;
        QString details;
        std::function<void()> undo;
    };

protected:
    // The settings cannot take the target's name: the disk is full (an injected failure).
    CopyToFault fullDiskAtTheSettings()
    {
        const QString settings = form->settings().form2()->settingsPath();
        return {"full disk at the settings (injected)",
                [settings] {
                    setStoreFailureHook([settings](StoreStep step, const QString& file) {
                        if (step == StoreStep::Store && file == settings)
                            throw DbError(dberr::kEngine, QStringLiteral("磁盘已满,不能写入"), file);
                    });
                },
                "\n设置“Form1数据库名称”没有保存\n数据库文件:" + settings + "\n磁盘已满,不能写入(错误号:3146)",
                [] { setStoreFailureHook(nullptr); }};
    }
    // The target's next formula number is wider than the number field.
    CopyToFault numberTooWideForTheTarget()
    {
        return {"number too wide for the target",
                [this] { runOnScratchDatabase(second, "UPDATE 配方 SET 配方编号 = '99999999'"); },
                "\n新配方的编号超过了配方编号的8位宽度,不能复制到数据库!",
                [this] { runOnScratchDatabase(second, "UPDATE 配方 SET 配方编号 = '25'"); }};
    }
    // The window where a copy to the second database began: browse state on formula 5 of
    // the shipped database, which the settings still name.
    void expectWhereTheCopyBegan()
    {
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        EXPECT_EQ(currentDatabase(), kShippedDatabase);
        EXPECT_EQ(form->binder().read().peifangbianhao, "5");
        EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
        EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    }

    QString folder, shipped, second, settingsFile;
    std::unique_ptr<other_user::AsNobody> asNobody;
};

}  // namespace talvenor::testing
