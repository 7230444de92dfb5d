// The password dialog on the main window over a private program folder: the change of
// password, the guarded operations with right and wrong passwords, the start-up, and the
// dialog's Cancel and close box.
#include "app/window/form1_fixture.h"
#include "child_half.h"
#include "database/window/form3.h"
#include "database/password_rules.h"
#include "database/scratch_formulas.h"
#include "scratch_database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <iostream>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// A carriage return; the refusals of guarded operations end with it, and the tests compare the
// whole message text, so it must be appended to match.
const QString kCr(QChar(13));

// Password tests start from a reopened current database with the main window shown, so isEnabled
// and isVisible checks on it mean something, and with no message from the start-up counted.
class PasswordDialogTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        // A failed base set-up leaves no usable form, so the rest is skipped.
        if (HasFatalFailure())
            return;
        reopenCurrentDatabase();
        form->show();
        dialogs->asked.clear();
    }

    // Reads the stored password straight from the settings, independent of the dialog.
    QString password() { return setting(kSettingsPassword); }
    // Stores a password directly in the settings, so a test can begin with one set without going
    // through the change dialog.
    void setPassword(const QString& p)
    {
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), p));
    }
    Form3& dlg() { return *form->passwords().form3(); }
    // Types an entry and presses OK; returns the prompt the dialog shows afterwards.
    QString enter(const QString& entry)
    {
        // Sets the text and calls the OK handler directly instead of typing; the label read
        // afterwards is the next prompt, or the last one if the dialog closed.
        dlg().Text1->setText(entry);
        dlg().cmdOK_Click();
        return dlg().Label1->text();
    }
};

TEST_F(PasswordDialogTest, ChangingThePasswordAsksTwiceAndStoresOnlyAMatch)
{
    // Opening the dialog disables the main window until the dialog ends, as the later isEnabled
    // checks show.
    form->passwords().xiugaimima();
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(dlg().windowTitle(), "Talvenor计算-密码-修改密码");
    EXPECT_EQ(dlg().Label1->text(), "请输入新密码:");   // none set: no old password asked
    EXPECT_EQ(enter("abc"), "请验证新密码:");
    // A verification that differs from the first entry gives a message and returns to the first
    // prompt; nothing is stored yet.
    EXPECT_EQ(enter("abd"), "请输入新密码:");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!请重新输入!"}));
    EXPECT_EQ(password(), "");   // the old one stays until a verification matches
    EXPECT_EQ(enter("abc"), "请验证新密码:");
    enter("abc");
    EXPECT_EQ(dialogs->lastMessage(), "密码修改成功!");
    EXPECT_EQ(password(), "abc");
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_TRUE(form->isEnabled());

    // With one set, the old one comes first; a wrong one ends the change unstored.
    dialogs->asked.clear();
    form->passwords().xiugaimima();
    EXPECT_EQ(dlg().Label1->text(), "请输入原密码:");
    EXPECT_EQ(dlg().Text1->text(), "");
    // "ABC" against the stored "abc": the comparison is case-sensitive, and a wrong old password
    // ends the whole change rather than asking again.
    enter("ABC");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!"}));
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(password(), "abc");

    // The right old one, then the empty text twice, removes it.
    dialogs->asked.clear();
    form->passwords().xiugaimima();
    EXPECT_EQ(enter("abc"), "请输入新密码:");
    EXPECT_EQ(enter(""), "请验证新密码:");
    // Two empty entries that match remove the password; the stored value becomes the empty text.
    enter("");
    EXPECT_EQ(dialogs->messages(), QStringList({"取消密码成功!"}));
    EXPECT_EQ(password(), "");
    form->passwords().xiugaimima();
    EXPECT_EQ(dlg().Label1->text(), "请输入新密码:");
    // With none set, the empty text twice says the same.
    dialogs->asked.clear();
    EXPECT_EQ(enter(""), "请验证新密码:");
    enter("");
    EXPECT_EQ(dialogs->messages(), QStringList({"取消密码成功!"}));
    EXPECT_EQ(password(), "");
    EXPECT_FALSE(dlg().isVisible());
}

TEST_F(PasswordDialogTest, EnterPressesOkAndEscCancels)
{
    form->passwords().xiugaimima();
    // keyClicks types through real key events; displayText shows asterisks while text keeps the
    // entry, so the field is in password echo mode.
    QTest::keyClicks(dlg().Text1, "abc");
    EXPECT_EQ(dlg().Text1->text(), "abc");
    EXPECT_EQ(dlg().Text1->displayText(), "***");
    // Return acts as OK: the prompt moves on and the field is cleared for the verification.
    QTest::keyClick(dlg().Text1, Qt::Key_Return);
    EXPECT_EQ(dlg().Label1->text(), "请验证新密码:");
    EXPECT_EQ(dlg().Text1->text(), "");
    QTest::keyClick(dlg().Text1, Qt::Key_Escape);
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(password(), "");
}

TEST_F(PasswordDialogTest, CancelAndTheCloseBoxEndAChangeUnstored)
{
    setPassword("old");
    // Both ways out are tried after the old password and a new one are entered, before any
    // verification; the stored "old" must survive each.
    for (bool closeBox : {false, true}) {
        form->passwords().xiugaimima();
        enter("old");
        enter("new");
        if (closeBox)
            dlg().close();
        else
            dlg().cmdCancel_Click();
        EXPECT_FALSE(dlg().isVisible());
        EXPECT_TRUE(form->isEnabled());
        // Outside the start-up, ending the dialog never ends the program.
        EXPECT_FALSE(dlg().programEnded());
        EXPECT_EQ(password(), "old");
    }
}

TEST_F(PasswordDialogTest, ModifyNeedsTheExactPassword)
{
    setPassword("Abc");
    // Edit state and a locked sheet are set up by the test itself; the wrong password below must
    // leave no edit, and the second attempt, begun from no edit, shows that the right password
    // starts the edit itself.
    form->recordEditing().modifyRecord();   // what a right password does (the test's own way in)
    ASSERT_TRUE(editing());
    form->sheet().nengfoubianji(false);
    form->databaseMenus().Data1()->updateControls();

    ASSERT_TRUE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionModify)));
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(dlg().Label1->text(), "请输入密码:");
    // "abc" against "Abc": a case difference alone refuses the modification.
    enter("abc");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!,取消修改!" + kCr}));
    EXPECT_FALSE(editing());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(dlg().isVisible());

    ASSERT_TRUE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionModify)));
    EXPECT_EQ(dlg().Text1->text(), "");
    enter("Abc");
    EXPECT_TRUE(editing());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->databaseMenus().Data1()->recordset()->editMode(), Recordset::EditMode::Edit);
}

TEST_F(PasswordDialogTest, WithoutAPasswordNothingIsAskedAndANullPasswordIsNone)
{
    // False means nothing was handed to the dialog, so the caller goes on with the operation
    // itself.
    EXPECT_FALSE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)));
    // A field without any value is no password either.
    runOnScratchDatabase(form->settings().form2()->settingsPath(), "UPDATE 配方表各项名称 SET 启动密码 = NULL");
    // Unloading the settings form drops what it read, so the NULL field is read afresh; an empty
    // QString, not nullopt, means no password.
    form->settings().form2()->Form_Unload();
    EXPECT_EQ(form->passwords().qidongmima(), QString());
    EXPECT_FALSE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(PasswordDialogTest, APasswordThatCannotBeReadRefusesTheOperation)
{
    setPassword("secret");
    // With the settings file gone the password cannot be read, which qidongmima reports as
    // nullopt, distinct from an empty password.
    QFile::remove(form->settings().form2()->settingsPath());
    form->settings().form2()->Form_Unload();
    EXPECT_EQ(form->passwords().qidongmima(), std::nullopt);
    dialogs->asked.clear();
    // Here true means the operation was taken over and refused with a message, not that the dialog
    // was shown: the dialog stays hidden and the window enabled.
    EXPECT_TRUE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionChooseDatabase)));
    EXPECT_TRUE(dialogs->lastMessage().contains("不能读取设置数据库中的密码")) << dialogs->lastMessage().toStdString();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->passwords().passwordDialog() && form->passwords().passwordDialog()->isVisible());
    // The change of password is refused the same way.
    form->passwords().xiugaimima();
    EXPECT_FALSE(form->passwords().passwordDialog() && form->passwords().passwordDialog()->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(PasswordDialogTest, DeleteWithTheRightPasswordDeletesAndAWrongOneNothing)
{
    setPassword("pw");
    addFormulas(form->databaseMenus().Data1()->databaseName(), {formula("7", "A", "2024", " 1", " 1", {}),
                                              formula("8", "B", "2024", " 1", " 2", {})});
    // Reopened so the recordset counts the two records just added; at least two are needed so one
    // deletion still leaves a measurable count.
    form->databaseMenus().openCurrentDatabase();
    const int before = form->databaseMenus().Data1()->recordset()->recordCount();
    ASSERT_GE(before, 2);
    ASSERT_TRUE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)));
    // "PW" against "pw": wrong by case, so nothing is deleted.
    enter("PW");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!,取消删除!" + kCr}));
    EXPECT_EQ(form->databaseMenus().Data1()->recordset()->recordCount(), before);
    ASSERT_TRUE(form->passwords().handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)));
    enter("pw");
    EXPECT_EQ(form->databaseMenus().Data1()->recordset()->recordCount(), before - 1);
    EXPECT_TRUE(form->isEnabled());
    // After the guarded operation the live sheet's timer runs again.
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
}

TEST_F(PasswordDialogTest, ChoosingADatabaseWaitsForThePassword)
{
    ASSERT_TRUE(makeFormulaDatabase(form->databaseMenus().databasePath(kSecondDatabase)));
    // Rebuilds the database menu so the second database appears; the assertion below expects it as
    // the last entry.
    form->databaseMenus().shujukucaidan();
    setPassword("pw");
    const QString shipped = form->databaseMenus().Data1()->databaseName();
    const int item = int(form->databaseMenus().shujuku1().size()) - 1;
    ASSERT_EQ(form->databaseMenus().shujuku1()[std::size_t(item)]->data().toString(), kSecondDatabase);

    // False means the choice waits for the password; the current database stays until the answer.
    EXPECT_FALSE(form->databaseMenus().chooseDatabase(kSecondDatabase));
    EXPECT_EQ(dlg().windowTitle(), "Talvenor计算-密码-选择数据库");
    dialogs->asked.clear();
    enter("wrong");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!,取消选择数据库!" + kCr}));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);

    EXPECT_FALSE(form->databaseMenus().chooseDatabase(kSecondDatabase));
    dialogs->asked.clear();
    enter("pw");
    EXPECT_EQ(dialogs->messages(), QStringList({"数据库选择完成!"}));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), form->databaseMenus().databasePath(kSecondDatabase));
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(PasswordDialogTest, AChoiceOrCreationThatFailsIsNeverReportedAsDone)
{
    // A database when it is chosen, emptied by another program while the password is typed.
    const QString empty = QStringLiteral("02-空文件");
    // A copy of the current database, so it is a valid file when the menu is built and listed
    // there.
    ASSERT_TRUE(QFile::copy(form->databaseMenus().Data1()->databaseName(), form->databaseMenus().databasePath(empty)));
    form->databaseMenus().shujukucaidan();
    setPassword("pw");
    const QString shipped = form->databaseMenus().Data1()->databaseName();
    int item = -1;
    // Menu entries before index 2 are not database names, so the search begins there; item stays
    // -1 if the copy is not listed.
    for (std::size_t i = 2; i < form->databaseMenus().shujuku1().size(); ++i)
        if (form->databaseMenus().shujuku1()[i]->data().toString() == empty)
            item = int(i);
    ASSERT_GE(item, 2);

    EXPECT_FALSE(form->databaseMenus().chooseDatabase(empty));
    // Emptied between the hand-over and the answer, so the failure is met only when the right
    // password is entered.
    ASSERT_TRUE(QFile::resize(form->databaseMenus().databasePath(empty), 0));
    dialogs->asked.clear();
    enter("pw");
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains("3078")) << dialogs->lastMessage().toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains(form->databaseMenus().databasePath(empty)))
        << dialogs->lastMessage().toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(dlg().isVisible());

    // No template to copy: the new database is not made, and not said to be.
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    // The template is removed after the hand-over, again so the failure comes with the right
    // password.
    ASSERT_TRUE(QFile::remove(fixedDatabasePath(dir.path(), kTemplateDatabase)));
    dialogs->asked.clear();
    enter("pw");
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains(kTemplateDatabase)) << dialogs->lastMessage().toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(dlg().isVisible());
}

TEST_F(PasswordDialogTest, WhileANewDatabaseIsMadeTheCloseBoxAndASecondOkAreIgnored)
{
    setPassword("pw");
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    const QString made = form->databaseMenus().databasePath(form->state().database.shujukumingcheng);
    bool visibleAfterClose = false, busyMeanwhile = false;
    // The creation pauses with its busy text; a timer of no interval fires at the first
    // pump, which is inside that pause however slow the machine.
    QTimer::singleShot(0, &dlg(), [&] {
        busyMeanwhile = dlg().busy();
        dlg().close();
        visibleAfterClose = dlg().isVisible();
        dlg().Text1->setText("pw");
        dlg().cmdOK_Click();
    });
    dialogs->asked.clear();
    enter("pw");
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(dlg().programEnded());
    EXPECT_EQ(dialogs->messages(), QStringList({"数据库新建完成!"}));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), made);
    EXPECT_FALSE(dlg().isVisible());
}

// Start-up tests hide the main window, as at start-up, and replace the dialog's way of ending the
// program with a counter, so ending is observed without ending the test process.
class StartUpDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        form->hide();
        // Set on the dialog as it exists now; a dialog made anew would not carry it.
        dlg().endProgram = [this] { ++ended; };
    }
    // The start-up step is still to run.
    void loading()
    {
        form->liveSheet().Timer1()->stop();   // its pass would run the step and end the wait
        // Marks the start-up step as not yet done, which the dialog's wait polls.
        form->state().qidongbiaozhi = StartFlag::Pending;
    }
    // Marks the start-up step done, letting the dialog's next pass end the wait.
    void loaded() { form->state().endStartStep(); }
    // Passes of the dialog's wait, each one certainly run.
    void ticks(int n)
    {
        // Calls the dialog's timer handler directly, so each pass runs regardless of timing.
        for (int i = 0; i < n; ++i)
            dlg().Timer1_Timer();
    }
    // Waits until `done` holds, as the dialog's own timer brings it about; false after 10 s.
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }
    int ended = 0;
};

TEST_F(StartUpDialogTest, WithoutAPasswordTheWaitEndsInTheMainWindow)
{
    loading();
    // Without a password the dialog shows only its busy label, with no text field to answer.
    form->passwords().showStartUpDialog();
    EXPECT_EQ(dlg().windowTitle(), "Talvenor计算-初始化");
    EXPECT_TRUE(dlg().Label2->isVisible());
    EXPECT_FALSE(dlg().Text1->isVisible());
    // Three passes while the step is still pending leave the dialog open: the wait has no time
    // limit.
    ticks(3);
    EXPECT_TRUE(dlg().isVisible());   // no time limit on the wait
    EXPECT_TRUE(dlg().Timer1->isActive());
    loaded();
    // The dialog's own timer, not the test, must notice the load has ended; ten seconds is the
    // limit for that.
    ASSERT_TRUE(waitFor([this] { return !dlg().isVisible(); }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(ended, 0);
}

TEST_F(StartUpDialogTest, APasswordIsAskedOnceLoadedAndAWrongOneEndsTheProgram)
{
    setPassword("Abc");
    loading();
    form->passwords().showStartUpDialog();
    EXPECT_EQ(dlg().windowTitle(), "Talvenor计算-密码-启动");
    EXPECT_FALSE(dlg().Text1->isVisible());
    // Under a password the field to answer stays hidden until the load ends.
    ticks(3);
    EXPECT_FALSE(dlg().Text1->isVisible());
    loaded();
    ASSERT_TRUE(waitFor([this] { return dlg().Text1->isVisible(); }));
    EXPECT_FALSE(form->isVisible());
    // Wrong by case: the start-up ends the program once, through the replaced counter, with a
    // message, and the main window is never shown.
    enter("abc");
    EXPECT_EQ(dialogs->messages(), QStringList({"密码错误!退出程序!"}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(StartUpDialogTest, TheRightPasswordShowsTheMainWindow)
{
    setPassword("Abc");
    loaded();
    form->passwords().showStartUpDialog();   // its first pass finds the load ended
    EXPECT_TRUE(dlg().Text1->isVisible());
    enter("Abc");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_EQ(ended, 0);
}

TEST_F(StartUpDialogTest, CancelOrTheCloseBoxAtStartUpEndTheProgramSilently)
{
    setPassword("Abc");
    loaded();
    form->passwords().showStartUpDialog();   // its first pass finds the load ended
    EXPECT_TRUE(dlg().Text1->isVisible());
    // At start-up the close box ends the program without any message.
    dlg().close();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(StartUpDialogTest, CancelAtStartUpEndsTheProgram)
{
    setPassword("Abc");
    loaded();
    form->passwords().showStartUpDialog();   // its first pass finds the load ended
    EXPECT_TRUE(dlg().Text1->isVisible());
    dlg().cmdCancel_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form->isVisible());
}

// The child half of the test below: a start-up under a password, answered wrongly, in the
// program's own event loop with the dialog's own way of ending the program.
class StartUpChildHalf : public StartUpDialogTest {};

TEST_F(StartUpChildHalf, EndsWithAWrongPassword)
{
    setPassword("Abc");
    // Deleted so the next use makes a dialog with its real way of ending the program, not the
    // fixture's counter.
    delete form->passwords().passwordDialog();   // the next use makes it anew
    loaded();
    form->passwords().showStartUpDialog();
    // The wrong answer comes after 300 ms, once the event loop below is running.
    QTimer::singleShot(300, [this] {
        dlg().Text1->setText("abc");
        dlg().cmdOK_Click();
    });
    // Runs until the dialog ends the program; the line after it is printed only if that makes the
    // event loop return.
    QApplication::exec();
    // The printed message and marker are what the parent process checks.
    std::cout << dialogs->lastMessage().toStdString() << "\nprogram ended" << std::endl;
}

TEST(StartUpWithAWrongPassword, TheProgramEnds)
{
    // The child half runs in its own process, because ending the program there must not end this
    // test run.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child show its windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    startChildHalf(child, "StartUpChildHalf.EndsWithAWrongPassword");
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // The message followed by the marker shows that the wrong password was refused and that the
    // event loop then returned.
    EXPECT_TRUE(out.contains("密码错误!退出程序!\nprogram ended")) << out.toStdString();
}

}  // namespace
