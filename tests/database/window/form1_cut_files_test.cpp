// Files cut short by another program while the program runs, in place as `truncate` cuts
// them (the name and the inode stay): the current formula database, the settings file, a
// database copied into or chosen, the template a new database is made from. No cut ends the
// program, at any command; the command that meets the cut file says what is wrong with it
// (an empty file: 0 bytes; a file cut in its header or in a page: cut short), and a save
// that cannot be made keeps the typed text on the sheet, or in the editor, for the user.
// Run on the sample formulas as they ship.
#include "app/window/form1_fixture.h"
#include "database/window/form3.h"
#include "database/window/passwords.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/window/form4.h"
#include "record/window/settings_editors.h"
#include "record/window/sheet_binder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

enum class Cut { Empty, FewBytes, MidPage };

struct CutCase {
    Cut cut;
    const char* name;
    const char* reason;   // what a message about the cut file says of it
};
const CutCase kCuts[] = {
    {Cut::Empty, "empty", "0 字节"},
    {Cut::FewBytes, "fewBytes", "数据库文件不完整,已被截短:现在只有 7 字节,连文件头(100 字节)也不完整"},
    {Cut::MidPage, "midPage", "数据库文件不完整,已被截短:现在只有 6144 字节"},
};

// Cuts the file in place: to nothing, to the first bytes of its header, or to the middle
// of its second page.
void cutFile(const QString& path, Cut cut)
{
    ASSERT_GE(QFileInfo(path).size(), 8192) << path.toStdString();
    const qint64 to = cut == Cut::Empty ? 0 : cut == Cut::FewBytes ? 7 : 4096 + 2048;
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), to), 0) << path.toStdString();
}

class CutFilesFixture;

// Which file another program cuts.
enum class Target { CurrentDatabase, SecondDatabase, Template, Initial, Settings };

// What the user must still see after the command: what was typed, the record shown, the
// current database (a file the start-up reads only on its way to it, cut, is passed over),
// or no editor open for typing.
enum class Kept { Nothing, Shown, Sheet, CompanyName, QuickNames, CurrentDatabase, NoTyping };

struct CommandCase {
    const char* name;
    Target target;
    void (*before)(CutFilesFixture&);    // the user's steps before the cut
    void (*command)(CutFilesFixture&);   // the command that meets the cut file
    Kept kept;
};

class CutFilesFixture : public Form1Fixture {
public:
    CutFilesFixture() { keepShippedFormulas = true; }
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        second = form->databaseMenus().databasePath(kSecondDatabase);
        ASSERT_TRUE(QFile::copy(shipped, second));
        ASSERT_TRUE(reopenCurrentDatabase());
        form->show();
        rs().moveFirst();
        dialogs->asked.clear();
    }
    void TearDown() override
    {
        if (form)
            if (form4* f4 = form->settings().companyNameEditor())
                f4->close();
        form.reset();   // and the windows it took with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form1Fixture::TearDown();
    }
    QString path(Target target)
    {
        switch (target) {
        case Target::CurrentDatabase: return shipped;
        case Target::SecondDatabase: return second;
        case Target::Template: return programDir() + "/数据库/初始化和模板数据库及配方表各项名称/配方表模板数据库";
        case Target::Initial: return programDir() + "/数据库/初始化和模板数据库及配方表各项名称/配方表初始化数据库";
        case Target::Settings: return form->settings().form2()->settingsPath();
        }
        return {};
    }
    QAction* itemOfSecond(const std::vector<QAction*>& items) { return itemFor(items, kSecondDatabase); }
    void typeIntoSheet() { form->sheet().fuhefeimingcheng()->setText(kTyped); }
    form4* companyNameEditor() { return form->settings().companyNameEditor(); }
    Form2* quickNamesEditor() { return form->settings().form2(); }
    // Every row's own, in the rows' functions.
    using Form1Fixture::editing;
    using Form1Fixture::form;
    using Form1Fixture::restartForm;

    inline static const QString kTyped = QStringLiteral("输入的名称");
    QString shipped, second;
};

void nothing(CutFilesFixture&) {}

// The edit menu's item `item` (添加, 复制, 修改), then a name typed into the sheet.
template <std::size_t item>
void beginAndType(CutFilesFixture& t)
{
    t.form->menus().bianji()[item]->trigger();
    t.typeIntoSheet();
}

void save(CutFilesFixture& t) { t.form->menus().baocun()->trigger(); }

const CommandCase kCommands[] = {
    // The current formula database, the record browsed.
    {"previous", Target::CurrentDatabase, [](CutFilesFixture& t) { t.form->databaseMenus().Data1()->navigateNext(); },
     [](CutFilesFixture& t) { t.form->databaseMenus().Data1()->navigatePrevious(); }, Kept::Shown},
    {"next", Target::CurrentDatabase, nothing,
     [](CutFilesFixture& t) { t.form->databaseMenus().Data1()->navigateNext(); }, Kept::Shown},
    {"modify", Target::CurrentDatabase, nothing, [](CutFilesFixture& t) { t.form->menus().bianji()[3]->trigger(); },
     Kept::Nothing},
    {"delete", Target::CurrentDatabase, nothing, [](CutFilesFixture& t) { t.form->menus().bianji()[5]->trigger(); },
     Kept::Nothing},
    {"sort", Target::CurrentDatabase, nothing,
     [](CutFilesFixture& t) { t.form->menus().paixu()[0]->trigger(); }, Kept::Nothing},
    {"combinedQuery", Target::CurrentDatabase, nothing,
     [](CutFilesFixture& t) { t.form->menus().zonghechaxun()->trigger(); }, Kept::Nothing},
    // The current formula database, a record being typed.
    {"saveModified", Target::CurrentDatabase, beginAndType<3>, save, Kept::Sheet},
    {"saveAdded", Target::CurrentDatabase, beginAndType<0>, save, Kept::Sheet},
    {"saveCopied", Target::CurrentDatabase, beginAndType<1>, save, Kept::Sheet},
    {"cancelModified", Target::CurrentDatabase, beginAndType<3>,
     [](CutFilesFixture& t) { t.form->menus().quxiao()->trigger(); }, Kept::Nothing},
    // Another database met by a command.
    {"copyTo", Target::SecondDatabase, nothing,
     [](CutFilesFixture& t) { t.itemOfSecond(t.form->databaseMenus().fuzhidao1())->trigger(); }, Kept::Nothing},
    {"choose", Target::SecondDatabase, nothing,
     [](CutFilesFixture& t) { t.itemOfSecond(t.form->databaseMenus().shujuku1())->trigger(); }, Kept::Nothing},
    {"startUp", Target::Initial, nothing, [](CutFilesFixture& t) { t.restartForm(); }, Kept::CurrentDatabase},
    {"newDatabase", Target::Template, nothing,
     [](CutFilesFixture& t) { t.form->databaseMenus().shujuku1()[0]->trigger(); }, Kept::Nothing},
    // The settings file: an editor does not open for typing over a file it cannot save to.
    {"companyNameOpened", Target::Settings, [](CutFilesFixture& t) { t.form->menus().gongju1()[1]->trigger(); },
     [](CutFilesFixture& t) { t.companyNameEditor()->cmdOK_Click(); }, Kept::NoTyping},   // 修  改
    {"quickNamesOpened", Target::Settings, [](CutFilesFixture& t) { t.form->menus().gongju1()[2]->trigger(); },
     [](CutFilesFixture& t) { t.quickNamesEditor()->Label2_Click(0); }, Kept::NoTyping},   // 修改
    {"passwordChanged", Target::Settings, nothing,
     [](CutFilesFixture& t) { t.form->menus().gongju1()[0]->trigger(); }, Kept::NoTyping},   // 修改密码
    // The settings file, a name being typed.
    {"companyNameSaved", Target::Settings,
     [](CutFilesFixture& t) {
         t.form->menus().gongju1()[1]->trigger();
         t.companyNameEditor()->cmdOK_Click();   // 修  改
         t.companyNameEditor()->Text1->setText(CutFilesFixture::kTyped);
     },
     [](CutFilesFixture& t) { t.companyNameEditor()->cmdOK_Click(); }, Kept::CompanyName},
    {"quickNamesSaved", Target::Settings,
     [](CutFilesFixture& t) {
         t.form->menus().gongju1()[2]->trigger();
         t.quickNamesEditor()->Label2_Click(0);   // 修改
         t.quickNamesEditor()->chandi[0]->setText(CutFilesFixture::kTyped);
     },
     [](CutFilesFixture& t) { t.quickNamesEditor()->Label2_Click(2); }, Kept::QuickNames},
};

using Case = std::tuple<CommandCase, CutCase>;

class CutFilesTest : public CutFilesFixture, public ::testing::WithParamInterface<Case> {};

// The command runs to its end (a cut that ended the program ends this test program too) and
// says what is wrong with the file; what the user typed is still there to be saved later.
TEST_P(CutFilesTest, TheCommandSaysTheFileIsCutAndKeepsWhatWasTyped)
{
    const auto& [command, cut] = GetParam();
    command.before(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QString file = path(command.target);
    const QString shown = form->binder().read().fuhefeimingcheng;
    dialogs->asked.clear();
    ASSERT_NO_FATAL_FAILURE(cutFile(file, cut.cut));
    command.command(*this);

    const QStringList messages = dialogs->messages();
    const QStringList told = messages.filter(QString::fromUtf8(cut.reason));
    if (command.kept == Kept::CurrentDatabase) {
        EXPECT_EQ(told, QStringList());
        ASSERT_NE(form->databaseMenus().Data1()->recordset(), nullptr);
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        EXPECT_EQ(rs().recordCount(), 3);
        return;
    }
    ASSERT_EQ(told.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(file))) << told[0].toStdString();
    switch (command.kept) {
    case Kept::CurrentDatabase:
    case Kept::Nothing:
        break;
    case Kept::Shown:
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, shown);
        break;
    case Kept::Sheet:
        EXPECT_TRUE(editing());
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), kTyped);
        break;
    case Kept::CompanyName:
        ASSERT_NE(companyNameEditor(), nullptr);
        EXPECT_TRUE(companyNameEditor()->isVisible());
        EXPECT_EQ(companyNameEditor()->Text1->text(), kTyped);
        break;
    case Kept::NoTyping:
        EXPECT_FALSE(quickNamesEditor() && quickNamesEditor()->editing());
        EXPECT_FALSE(companyNameEditor() && companyNameEditor()->Text1->isEnabled());
        EXPECT_FALSE(form->passwords().passwordDialog() && form->passwords().passwordDialog()->isVisible());
        break;
    case Kept::QuickNames:
        EXPECT_TRUE(quickNamesEditor()->isVisible());
        EXPECT_TRUE(quickNamesEditor()->editing());
        EXPECT_EQ(quickNamesEditor()->chandi[0]->text(), kTyped);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(FilesAndCommands, CutFilesTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kCuts)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
