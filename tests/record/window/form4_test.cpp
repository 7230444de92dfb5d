// The company-name editor opened from the tools menu: view and edit states, saving into
// the settings and onto the sheet title, cancelling, and a save that fails.
#include "app/window/form1_fixture.h"
#include "screenshot.h"

#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "record/window/form2.h"
#include "record/window/form4.h"
#include "record/settings_columns.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

namespace talvenor {
namespace {

// Form1Fixture supplies the main window as form and the scripted dialogs as dialogs.
class CompanyNameEditorTest : public testing::Form1Fixture {
protected:
    form4* open()
    {
        form->show();
        // Item 1 of the gongju1 menu shows the company-name editor, and open() returns the editor
        // the settings keep.
        form->menus().gongju1()[1]->trigger();
        return form->settings().companyNameEditor();
    }
    // The path comes from the holder, so the reads below see the same file that the editor writes.
    QString settingsPath() { return form->settings().form2()->settingsPath(); }
    QString stored(const char* column)
    {
        // A new connection for each read sees what is actually on disk.
        Recordset rs(Database::open(settingsPath()), QString::fromUtf8(kSettingsTable));
        return rs.text(QString::fromUtf8(column));
    }
    void expectView(form4* f4, const QString& shown)
    {
        EXPECT_EQ(f4->cmdOK->text(), QStringLiteral("修  改"));
        EXPECT_EQ(f4->cmdCancel->text(), QStringLiteral("关  闭"));
        EXPECT_FALSE(f4->Text1->isEnabled());
        EXPECT_EQ(f4->Text1->text(), shown);
    }
    void expectEdit(form4* f4)
    {
        EXPECT_EQ(f4->cmdOK->text(), QStringLiteral("保  存"));
        EXPECT_EQ(f4->cmdCancel->text(), QStringLiteral("取  消"));
        EXPECT_TRUE(f4->Text1->isEnabled());
    }
    // A save that fails says so and leaves the editor editing, the typed name kept and the
    // sheet title unchanged; cancelling then returns to view state.
    void expectFailedSaveKeepsEditing()
    {
        // The sheet title is set first, so the unchanged title is compared against a known value.
        form->sheet().setCompanyName(company);
        form4* f4 = open();
        // The first click enters edit state, and the second tries to save.
        f4->cmdOK_Click();
        f4->Text1->setText(QStringLiteral("保存不了"));
        f4->cmdOK_Click();
        EXPECT_EQ(dialogs->messages().size(), 1);
        expectEdit(f4);
        EXPECT_EQ(f4->Text1->text(), QStringLiteral("保存不了"));
        EXPECT_EQ(form->sheet().Label1()[0]->text(), company);
        f4->cmdCancel_Click();
        EXPECT_EQ(f4->cmdOK->text(), QStringLiteral("修  改"));
    }
    const QString company = QStringLiteral("示范复合肥有限公司");
};

TEST_F(CompanyNameEditorTest, SaveStoresTheNameAndShowsItOnTheSheet)
{
    form4* f4 = open();
    ASSERT_NE(f4, nullptr);
    EXPECT_TRUE(f4->isVisible());
    // The main window stays disabled while the editor is open.
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(f4->windowTitle(), QStringLiteral("Talvenor计算-修改企业名称"));
    expectView(f4, company);

    QTest::mouseClick(f4->cmdOK, Qt::LeftButton);
    expectEdit(f4);
    f4->Text1->setText(QStringLiteral("新企业"));
    QTest::mouseClick(f4->cmdOK, Qt::LeftButton);
    expectView(f4, QStringLiteral("新企业"));
    EXPECT_EQ(stored(kSettingsCompanyName), QStringLiteral("新企业"));
    // Saving also stores currentDatabase() in the database-name column.
    EXPECT_EQ(stored(kSettingsDatabaseName), currentDatabase());
    EXPECT_EQ(form->sheet().Label1()[0]->text(), QStringLiteral("新企业"));
    EXPECT_TRUE(dialogs->messages().isEmpty());

    // An empty name is stored like any other.
    f4->cmdOK_Click();
    f4->Text1->setText(QString());
    f4->cmdOK_Click();
    EXPECT_EQ(stored(kSettingsCompanyName), QString());
    EXPECT_EQ(form->sheet().Label1()[0]->text(), QString());

    QPointer<form4> editor = f4;
    QTest::mouseClick(f4->cmdCancel, Qt::LeftButton);
    // In view state cmdCancel closes the editor. The flushed deferred delete then nulls the
    // QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(CompanyNameEditorTest, CancelKeepsTheStoredName)
{
    form->sheet().setCompanyName(company);
    form4* f4 = open();
    f4->cmdOK_Click();
    f4->Text1->setText(QStringLiteral("不要"));
    // Cancelling in edit returns to view with the stored name, and the editor stays open.
    f4->cmdCancel_Click();
    expectView(f4, company);
    EXPECT_EQ(stored(kSettingsCompanyName), company);
    EXPECT_EQ(form->sheet().Label1()[0]->text(), company);
    EXPECT_TRUE(f4->isVisible());
}

TEST_F(CompanyNameEditorTest, EnterSavesAndEscDoesNothing)
{
    form4* f4 = open();
    f4->cmdOK_Click();
    f4->activateWindow();
    f4->Text1->setText(QStringLiteral("回车保存"));
    // Escape leaves both the edit and the window as they were. Return then saves.
    QTest::keyClick(f4->Text1, Qt::Key_Escape);
    expectEdit(f4);
    EXPECT_TRUE(f4->isVisible());
    QTest::keyClick(f4->Text1, Qt::Key_Return);
    expectView(f4, QStringLiteral("回车保存"));
    EXPECT_EQ(stored(kSettingsCompanyName), QStringLiteral("回车保存"));
}

TEST_F(CompanyNameEditorTest, NameHoldsTwentyTwoCharactersOfAnyKind)
{
    form4* f4 = open();
    f4->cmdOK_Click();
    f4->activateWindow();
    f4->Text1->clear();
    // Chinese characters as an input method commits them, one after another.
    for (int i = 0; i < 23; ++i) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("企"));
        QCoreApplication::sendEvent(f4->Text1, &commit);
    }
    EXPECT_EQ(f4->Text1->text(), QString(22, QChar(u'企')));
}

TEST_F(CompanyNameEditorTest, ClosingWhileEditingStoresNothing)
{
    form4* f4 = open();
    f4->cmdOK_Click();
    f4->Text1->setText(QStringLiteral("关掉了"));
    // Closing while editing stores nothing and enables the main window again.
    f4->close();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(stored(kSettingsCompanyName), company);
    // The next opening loads the editor anew, in view state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form4* again = open();
    ASSERT_NE(again, nullptr);
    expectView(again, company);
}

TEST_F(CompanyNameEditorTest, SaveRefusedByTheFileStaysInEditState)
{
    Database::open(settingsPath())
        ->execute(QStringLiteral("ALTER TABLE \"配方表各项名称\" RENAME COLUMN \"企业名称\" TO \"旧名称\""));
    expectFailedSaveKeepsEditing();
}

TEST_F(CompanyNameEditorTest, WithoutReadableSettingsTheNameIsNotOpenedForTyping)
{
    // The file is moved aside rather than deleted, so it can be put back later.
    const QString kept = settingsPath() + ".kept";
    ASSERT_TRUE(QFile::rename(settingsPath(), kept));
    // Closing the holder and asking for it again makes it load without the file, which shows a
    // message.
    form->settings().form2()->close();
    form->settings().form2();   // the holder loads again without its file, and says so
    // That load message is cleared, so the comparison below covers only the editor's message.
    dialogs->asked.clear();
    form4* f4 = open();
    f4->cmdOK_Click();
    EXPECT_EQ(dialogs->messages(), QStringList("企业名称不能修改:设置文件现在不能保存。\n数据库文件:" +
                                               QDir::toNativeSeparators(settingsPath()) + "\n找不到数据库文件"));
    EXPECT_EQ(f4->cmdOK->text(), QStringLiteral("修  改"));
    EXPECT_FALSE(f4->Text1->isEnabled());
    EXPECT_FALSE(QFile::exists(settingsPath()));

    // The file back: 修改 reads it and opens the name for typing.
    ASSERT_TRUE(QFile::rename(kept, settingsPath()));
    dialogs->asked.clear();
    // With the file back, cmdOK reads it again and enters edit state without any message.
    f4->cmdOK_Click();
    EXPECT_EQ(dialogs->messages(), QStringList());
    expectEdit(f4);
    EXPECT_EQ(f4->Text1->text(), company);
}

TEST_F(CompanyNameEditorTest, Screenshot)
{
    form4* f4 = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f4));
    EXPECT_TRUE(talvenor::testing::matchesPicture(f4, QStringLiteral("company_name_editor")));
    f4->cmdOK_Click();
    // A second picture records the edit state.
    EXPECT_TRUE(talvenor::testing::matchesPicture(f4, QStringLiteral("company_name_editor_editing")));
}

}  // namespace
}  // namespace talvenor
