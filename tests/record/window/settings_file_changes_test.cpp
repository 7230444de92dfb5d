// The settings file changed under the running program in every way another program or a
// user can change it, met by each editor of the settings (the quick names, the company name,
// the change of password) before the user types and at its save: a file that cannot take a
// save is told before anything is typed, with its true reason and without a question; a save
// refused keeps what was typed; another program's settings are never written over unseen;
// and once the file is fine again, the editor opens.
#include "database/window/form3.h"
#include "database/window/write_refusal_fixture.h"
#include "scratch_database.h"

#include "database/window/passwords.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/form4.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <tuple>
#include <vector>

using namespace talvenor;
using namespace talvenor::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

enum class FileChange {
    CutToZero,
    Deleted,
    FormulaDatabaseOver,   // renamed over by a formula database: a database, but no settings
    TextFileOver,          // renamed over by a file that is no database at all
    EmptyFileOver,
    FolderAtName,          // a folder where the file was (no folder can be renamed over a file)
    OtherSettingsOver,     // renamed over by another settings file, with other values
    ReadOnlyFile,
    UnreadableFile,
    ReadOnlyFolder,
};

struct ChangeRow {
    FileChange change;
    const char* name;
    // Words the reason must hold; nullptr where the file at the name is a settings file
    // that can take a save.
    const char* reason;
    bool unprivilegedOnly;   // only a user whom permissions stop meets it (root reads any file)
};

constexpr ChangeRow kChanges[] = {
    {FileChange::CutToZero, "cutToZero", "0 字节", false},
    {FileChange::Deleted, "deleted", "找不到", false},
    {FileChange::FormulaDatabaseOver, "formulaDatabaseOver", "没有表“配方表各项名称”", false},
    {FileChange::TextFileOver, "textFileOver", "不是数据库", false},
    {FileChange::EmptyFileOver, "emptyFileOver", "0 字节", false},
    {FileChange::FolderAtName, "folderAtName", "文件夹", false},
    {FileChange::OtherSettingsOver, "otherSettingsOver", nullptr, false},
    {FileChange::ReadOnlyFile, "readOnlyFile", "文件是只读的", false},
    {FileChange::UnreadableFile, "unreadableFile", "权限", true},
    {FileChange::ReadOnlyFolder, "readOnlyFolder", "文件夹是只读的", false},
};

// A row shows in a failure's parameters by its name.
void PrintTo(const ChangeRow& row, std::ostream* out) { *out << row.name; }

enum class Editor { QuickNames, CompanyName, Password };
// When the file changes: before the command that begins the typing, or while the user types
// (the editor's save meets it).
enum class When { BeforeTyping, WhileTyping };

using Case = std::tuple<User, ChangeRow, Editor, When>;

// Every change by every user it concerns, met by every editor at both moments.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const User user : {User::Root, User::Unprivileged})
        for (const ChangeRow& row : kChanges) {
            if (row.unprivilegedOnly && user == User::Root)
                continue;
            for (const Editor editor : {Editor::QuickNames, Editor::CompanyName, Editor::Password})
                for (const When when : {When::BeforeTyping, When::WhileTyping})
                    cases.emplace_back(user, row, editor, when);
        }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const auto& [user, row, editor, when] = info.param;
    const char* editors[] = {"quickNames", "companyName", "password"};
    return userName(user) + "_" + row.name + "_" + editors[int(editor)] +
           (when == When::BeforeTyping ? "_beforeTyping" : "_whileTyping");
}

// What another program's settings file holds where the shipped one differs.
const QString kOtherCompany = QStringLiteral("别处的公司");
const QString kOtherOrigin = QStringLiteral("别处产地");
const QString kOtherPassword = QStringLiteral("别处的");
// What the user types.
const QString kMyOrigin = QStringLiteral("新产地");
const QString kMyCompany = QStringLiteral("我的公司");
const QString kMyPassword = QStringLiteral("new1");

class SettingsFileChangesTest : public WriteRefusalTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        // The test's folder is removed whole, as the user who made it.
        if (QFileInfo(settingsFolder()).exists())
            QFile::setPermissions(settingsFolder(), kWritableFolder);
        if (QFileInfo(settingsFile).isFile())
            QFile::setPermissions(settingsFile, kWritableFile);
        WriteRefusalTest::TearDown();
    }

    User user() const { return std::get<0>(GetParam()); }
    const ChangeRow& row() const { return std::get<1>(GetParam()); }
    Editor editor() const { return std::get<2>(GetParam()); }
    When when() const { return std::get<3>(GetParam()); }
    bool refused() const { return row().reason != nullptr; }

    QString settingsFolder() const { return QFileInfo(settingsFile).absolutePath(); }
    QString beside() const { return settingsFile + ".新"; }

    // What lies at the settings' name, as far as the user running the test can tell.
    QByteArray atName() const
    {
        const QFileInfo info(settingsFile);
        if (!info.exists())
            return "<nothing>";
        if (info.isDir())
            return "<folder>";
        QFile f(settingsFile);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }
    QString stored(const char* column) const
    {
        const Recordset rs(Database::open(settingsFile, Database::Mode::ReadOnly), QString::fromUtf8(kSettingsTable));
        return rs.text(QString::fromUtf8(column));
    }
    QString storedOrigin() const { return stored("产地0"); }

    void applyChange()
    {
        switch (row().change) {
        case FileChange::CutToZero:
            ASSERT_TRUE(QFile::resize(settingsFile, 0));
            break;
        case FileChange::Deleted:
            ASSERT_TRUE(QFile::remove(settingsFile));
            break;
        case FileChange::FormulaDatabaseOver:
            ASSERT_TRUE(QFile::copy(second, beside()));
            renameOver();
            break;
        case FileChange::TextFileOver:
            writeBeside("这是一个文本文件,不是数据库。\n");
            renameOver();
            break;
        case FileChange::EmptyFileOver:
            writeBeside("");
            renameOver();
            break;
        case FileChange::FolderAtName:
            ASSERT_TRUE(QFile::remove(settingsFile));
            ASSERT_TRUE(QDir().mkdir(settingsFile));
            break;
        case FileChange::OtherSettingsOver:
            renameChangedCopyOver(settingsFile, beside(),
                                  QStringLiteral("UPDATE 配方表各项名称 SET 企业名称 = '%1', 产地0 = '%2', 启动密码 = '%3'")
                                      .arg(kOtherCompany, kOtherOrigin, kOtherPassword));
            break;
        case FileChange::ReadOnlyFile:
            setMode(settingsFile, kReadOnlyFile);
            break;
        case FileChange::UnreadableFile:
            setMode(settingsFile, {});
            break;
        case FileChange::ReadOnlyFolder:
            setMode(settingsFolder(), kReadOnlyFolder);
            break;
        }
    }
    // The settings file fine again: the shipped file back at the name (in place when it was
    // only cut), the permissions back.
    void undoChange()
    {
        setMode(settingsFolder(), kWritableFolder);
        switch (row().change) {
        case FileChange::CutToZero: {
            QFile f(settingsFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(shippedSettings), shippedSettings.size());
            break;
        }
        case FileChange::Deleted:
        case FileChange::FolderAtName:
            ASSERT_TRUE(QDir().rmdir(settingsFile) || !QFileInfo(settingsFile).isDir());
            [[fallthrough]];
        case FileChange::FormulaDatabaseOver:
        case FileChange::TextFileOver:
        case FileChange::EmptyFileOver:
            writeBeside(shippedSettings);
            renameOver();
            break;
        case FileChange::OtherSettingsOver:
            break;
        case FileChange::ReadOnlyFile:
        case FileChange::UnreadableFile:
            setMode(settingsFile, kWritableFile);
            break;
        case FileChange::ReadOnlyFolder:
            break;
        }
    }
    void writeBeside(const QByteArray& bytes)
    {
        QFile f(beside());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void renameOver()
    {
        ASSERT_EQ(std::rename(QFile::encodeName(beside()).constData(), QFile::encodeName(settingsFile).constData()), 0);
    }

    Form2* quickNames() { return form->settings().form2(); }
    form4* companyName() { return form->settings().companyNameEditor(); }
    Form3* passwordDialog() { return form->passwords().passwordDialog(); }

    // The editor opened from the tools menu as far as its typing begins: 修改 of the quick
    // names and of the company name, the change of password's own menu item.
    void beginTyping()
    {
        switch (editor()) {
        case Editor::QuickNames:
            form->menus().gongju1()[2]->trigger();
            ASSERT_TRUE(quickNames()->isVisible());
            QTest::mouseClick(quickNames()->Label2[0], Qt::LeftButton);
            break;
        case Editor::CompanyName:
            form->menus().gongju1()[1]->trigger();
            ASSERT_NE(companyName(), nullptr);
            companyName()->cmdOK->click();
            break;
        case Editor::Password:
            form->menus().gongju1()[0]->trigger();
            break;
        }
    }
    bool typing()
    {
        switch (editor()) {
        case Editor::QuickNames:
            return quickNames()->editing() && quickNames()->chandi[0]->isEnabled();
        case Editor::CompanyName:
            return companyName() && companyName()->Text1->isEnabled() &&
                   companyName()->cmdOK->text() == QStringLiteral("保  存");
        case Editor::Password:
            return passwordDialog() && passwordDialog()->isVisible() && passwordDialog()->Text1->isVisible() &&
                   !form->isEnabled();
        }
        return false;
    }
    // What the user types before the save: a new origin, a new company name, a new password
    // entered once and typed again at its verification.
    void type()
    {
        switch (editor()) {
        case Editor::QuickNames:
            quickNames()->chandi[0]->clear();
            commit(quickNames()->chandi[0], kMyOrigin);
            break;
        case Editor::CompanyName:
            companyName()->Text1->clear();
            commit(companyName()->Text1, kMyCompany);
            break;
        case Editor::Password:
            ASSERT_EQ(passwordDialog()->Label1->text(), QStringLiteral("请输入新密码:"));
            QTest::keyClicks(passwordDialog()->Text1, kMyPassword);
            QTest::keyClick(passwordDialog()->Text1, Qt::Key_Return);
            ASSERT_EQ(passwordDialog()->Label1->text(), QStringLiteral("请验证新密码:"));
            QTest::keyClicks(passwordDialog()->Text1, kMyPassword);
            break;
        }
    }
    // Chinese characters as an input method commits them, one after another.
    static void commit(QWidget* box, const QString& text)
    {
        for (const QChar c : text) {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QCoreApplication::sendEvent(box, &e);
        }
    }
    void save()
    {
        switch (editor()) {
        case Editor::QuickNames:
            QTest::mouseClick(quickNames()->Label2[2], Qt::LeftButton);
            break;
        case Editor::CompanyName:
            companyName()->cmdOK->click();
            break;
        case Editor::Password:
            QTest::keyClick(passwordDialog()->Text1, Qt::Key_Return);
            break;
        }
    }
    // What the user typed is still in the editor, being edited.
    bool typedKept()
    {
        switch (editor()) {
        case Editor::QuickNames:
            return typing() && quickNames()->chandi[0]->text() == kMyOrigin;
        case Editor::CompanyName:
            return typing() && companyName()->Text1->text() == kMyCompany;
        case Editor::Password:
            return false;   // the change of password ends: nothing typed is kept
        }
        return false;
    }
    // What the editor saved is in the file.
    bool savedInFile()
    {
        switch (editor()) {
        case Editor::QuickNames:
            return storedOrigin() == kMyOrigin;
        case Editor::CompanyName:
            return stored(kSettingsCompanyName) == kMyCompany;
        case Editor::Password:
            return stored(kSettingsPassword) == kMyPassword;
        }
        return false;
    }
    QString what() const
    {
        const char* names[] = {"快捷名称", "企业名称", "密码"};
        return QString::fromUtf8(names[int(editor())]);
    }
    // Every box shown was a message with OK alone: nothing was asked.
    void expectNoQuestion()
    {
        for (const ScriptedDialogs::Asked& a : dialogs->asked)
            EXPECT_EQ(a.buttons, MsgButtons::Ok) << a.text.toStdString();
    }
    // The one message: that the editor's item cannot be changed or saved, the file and why.
    void expectRefusal(const QString& lead)
    {
        const QStringList messages = dialogs->messages();
        ASSERT_EQ(messages.size(), 1) << messages.join("\n---\n").toStdString();
        const std::string text = messages[0].toStdString();
        EXPECT_THAT(text, StartsWith((lead + "\n数据库文件:" + settingsFile + "\n").toStdString()));
        EXPECT_THAT(text, HasSubstr(row().reason));
        // An unreadable file is no read-only one.
        if (row().change == FileChange::UnreadableFile) {
            EXPECT_THAT(text, Not(HasSubstr("只读")));
        }
    }
    // The change of password's dialog is gone and the main window takes input again.
    void expectPasswordChangeEnded()
    {
        EXPECT_FALSE(passwordDialog() && passwordDialog()->isVisible());
        EXPECT_TRUE(form->isEnabled());
    }

    QByteArray shippedSettings;
};

TEST_P(SettingsFileChangesTest, TheEditorSaysBeforeTypingWhyItCannotSaveAndNeverWritesOverAnotherProgram)
{
    if (!startAs(user()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    {
        QFile f(settingsFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        shippedSettings = f.readAll();
    }
    const QString shippedCompany = stored(kSettingsCompanyName);
    const QString shippedOrigin = storedOrigin();
    dialogs->asked.clear();

    if (when() == When::BeforeTyping) {
        ASSERT_NO_FATAL_FAILURE(applyChange());
        const QByteArray changed = atName();
        beginTyping();
        expectNoQuestion();
        if (refused()) {
            expectRefusal(what() + "不能修改:设置文件现在不能保存。");
            EXPECT_FALSE(typing());
            if (editor() == Editor::Password)
                expectPasswordChangeEnded();
            EXPECT_EQ(atName(), changed);

            // Fine again: the same command opens the editor for typing.
            ASSERT_NO_FATAL_FAILURE(undoChange());
            dialogs->asked.clear();
            beginTyping();
            EXPECT_TRUE(typing());
            for (const QString& m : dialogs->messages())
                EXPECT_THAT(m.toStdString(), Not(HasSubstr("不能修改")));
            ASSERT_NO_FATAL_FAILURE(type());
            save();
            EXPECT_TRUE(savedInFile());
            return;
        }
        // Another settings file: the editor opens on what it holds, saying once that it is
        // a new file.
        EXPECT_TRUE(typing());
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_THAT(dialogs->messages()[0].toStdString(), StartsWith("数据库文件已被另一个文件替换"));
        switch (editor()) {
        case Editor::QuickNames:
            EXPECT_EQ(quickNames()->chandi[0]->text(), kOtherOrigin);
            break;
        case Editor::CompanyName:
            EXPECT_EQ(companyName()->Text1->text(), kOtherCompany);
            break;
        case Editor::Password:
            // It holds a password: the change asks for it first.
            EXPECT_EQ(passwordDialog()->Label1->text(), QStringLiteral("请输入原密码:"));
            break;
        }
        return;
    }

    // While the user types.
    beginTyping();
    ASSERT_TRUE(typing());
    ASSERT_NO_FATAL_FAILURE(type());
    ASSERT_NO_FATAL_FAILURE(applyChange());
    const QByteArray changed = atName();
    dialogs->asked.clear();
    save();
    expectNoQuestion();
    EXPECT_EQ(atName(), changed);   // nothing written into what another program left
    if (editor() == Editor::Password) {
        expectPasswordChangeEnded();
    } else {
        EXPECT_TRUE(typedKept());
    }
    if (refused()) {
        expectRefusal(editor() == Editor::Password ? what() + "没有修改:设置文件现在不能保存。"
                                                   : what() + "没有保存:设置文件现在不能保存,输入的内容都保留着。");
        // Fine again: the typed text is saved by the next 保存; the password is changed again.
        ASSERT_NO_FATAL_FAILURE(undoChange());
        dialogs->asked.clear();
        if (editor() == Editor::Password) {
            beginTyping();
            ASSERT_TRUE(typing());
            ASSERT_NO_FATAL_FAILURE(type());
        }
        save();
        EXPECT_TRUE(savedInFile());
        EXPECT_EQ(stored(kSettingsCompanyName), editor() == Editor::CompanyName ? kMyCompany : shippedCompany);
        EXPECT_EQ(storedOrigin(), editor() == Editor::QuickNames ? kMyOrigin : shippedOrigin);
        return;
    }

    // Another settings file renamed over the one the editor began on, with another value in
    // the very item the user changed: the save says so, and writes nothing.
    const QStringList messages = dialogs->messages();
    ASSERT_FALSE(messages.isEmpty());
    const std::string told = messages.last().toStdString();
    EXPECT_THAT(told, StartsWith("在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:\n"));
    switch (editor()) {
    case Editor::QuickNames:
        EXPECT_THAT(told, HasSubstr("产地(第1行):“" + kOtherOrigin.toStdString() + "”"));
        break;
    case Editor::CompanyName:
        EXPECT_THAT(told, HasSubstr("企业名称:“" + kOtherCompany.toStdString() + "”"));
        break;
    case Editor::Password:
        EXPECT_THAT(told, HasSubstr("密码:其他程序设置的密码(为保密,这里不显示)"));
        EXPECT_THAT(told, Not(HasSubstr(kOtherPassword.toStdString())));
        break;
    }
    EXPECT_EQ(stored(kSettingsPassword), kOtherPassword);
    EXPECT_EQ(stored(kSettingsCompanyName), kOtherCompany);
    EXPECT_EQ(storedOrigin(), kOtherOrigin);
    if (editor() == Editor::Password)
        return;
    // The user has seen the file's value: the next 保存 replaces it with what was typed.
    dialogs->asked.clear();
    save();
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_TRUE(savedInFile());
}

INSTANTIATE_TEST_SUITE_P(Changes, SettingsFileChangesTest, ::testing::ValuesIn(allCases()), caseName);

// Another program sets or removes the password at each step of a change of password: the
// change ends at the next step with nothing stored, the password never shown, and says how
// the change can begin again.
TEST_F(Form1Fixture, APasswordAnotherProgramChangesDuringAChangeIsNeverWrittenOver)
{
    const QString settingsFile = form->settings().form2()->settingsPath();
    const QString column = QString::fromUtf8(kSettingsPassword);
    const QString setByOther = "在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:\n"
                               "密码:其他程序设置的密码(为保密,这里不显示)\n"
                               "密码没有修改。要修改,请重新选择“修改密码”,先输入现在的密码。";
    const QString removedByOther = "在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:\n"
                                   "密码:没有密码(其他程序取消了密码)\n"
                                   "密码没有修改。要修改,请重新选择“修改密码”。";
    const struct {
        const char* what;
        const char* began;          // the password when the change begins
        int entriesBefore;          // entries the user makes before the other program's change
        const char* other;          // what the other program stores
        QString told;
    } cases[] = {
        {"set while the new one is verified", "", 1, "zz", setByOther},
        {"set while the old one is typed", "old", 0, "zz", setByOther},
        {"changed while the new one is verified", "old", 2, "zz", setByOther},
        {"removed while the new one is verified", "old", 2, "", removedByOther},
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(form->settings().form2()->writeSetting(column, QString::fromUtf8(c.began)));
        dialogs->asked.clear();
        form->menus().gongju1()[0]->trigger();
        Form3* d = form->passwords().passwordDialog();
        ASSERT_NE(d, nullptr);
        // The old password when one is set, then the new one twice.
        QStringList entries;
        if (*c.began)
            entries << QString::fromUtf8(c.began);
        entries << "new1" << "new1";
        for (int i = 0; i < entries.size(); ++i) {
            if (i == c.entriesBefore)
                runOnScratchDatabase(settingsFile, QStringLiteral("UPDATE 配方表各项名称 SET 启动密码 = '%1'").arg(c.other));
            ASSERT_TRUE(d->isVisible());
            d->Text1->setText(entries[i]);
            QTest::keyClick(d->Text1, Qt::Key_Return);
            if (i == c.entriesBefore)
                break;
        }
        EXPECT_EQ(dialogs->messages(), QStringList(c.told));
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(setting(kSettingsPassword), QString::fromUtf8(c.other));
    }
}

}  // namespace
