// The settings file changed by another program while the program runs, written into or
// replaced by another file renamed over it (as sync tools write): each editor opens on the
// file as it is now, a command reads the settings afresh, and a save writes only what the
// user changed and nothing over another program's change that the user has not seen.
#include "database/window/write_refusal_fixture.h"

#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/form4.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>


using namespace talvenor;
using namespace talvenor::testing;

namespace {

// How another program changes the settings file.
enum class Change { WrittenInto, RenamedOver };

struct Case {
    User user;
    Change change;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return userName(info.param.user) + (info.param.change == Change::WrittenInto ? "_writtenInto" : "_renamedOver");
}

class SettingsChangedTest : public WriteRefusalTest, public ::testing::WithParamInterface<Case> {
protected:
    // Another program's change of the settings file: `sql` run on it, or on a copy written
    // beside it and renamed over it.
    void otherProgram(const QString& sql)
    {
        if (GetParam().change == Change::WrittenInto) {
            runOnScratchDatabase(settingsFile, sql);
            return;
        }
        renameChangedCopyOver(settingsFile, settingsFile + ".同步中", sql);
    }
    // The notice of a settings file renamed over, for the way the test changes it (none for
    // a write into the file); `editing`: while the quick names are being changed.
    QStringList replacedNotice(bool editing = false)
    {
        if (GetParam().change == Change::WrittenInto)
            return {};
        return {"数据库文件已被另一个文件替换(被移走或改名后,又放入了同名的文件),现在使用的是这个名称下的新文件。\n数据库文件:" +
                settingsFile + "\n" +
                (editing ? QStringLiteral("输入的内容都保留着;保存时,您改过的项目若在新文件中与开始修改时不同,会先告诉您,不会覆盖。")
                         : QStringLiteral("显示的是新文件中的设置。"))};
    }
    QString stored(const QString& column)
    {
        Recordset rs(Database::open(settingsFile, Database::Mode::ReadOnly), QString::fromUtf8(kSettingsTable));
        return rs.text(column);
    }
    QString stored(const char* column) { return stored(QString::fromUtf8(column)); }
    form4* openCompanyNameEditor()
    {
        form->menus().gongju1()[1]->trigger();
        return form->settings().companyNameEditor();
    }
    Form2* openQuickNamesEditor()
    {
        form->menus().gongju1()[2]->trigger();
        return form->settings().form2();
    }
    void click(Form2* f2, int button) { f2->Label2_Click(button); }
    void closeEditors()
    {
        if (form4* f4 = form->settings().companyNameEditor())
            f4->close();
        if (Form2* f2 = form->settings().form2(); f2->isVisible())
            click(f2, 4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QString chandi0 = settingsColumn(kOrigins, 0);
    const QString chandi1 = settingsColumn(kOrigins, 1);
    const QString mingcheng1 = settingsColumn(kMaterialNames, 1);
};

// Each editor, the pick lists it fills and the sheet's title show what another program
// stored since the settings were read; a file renamed over is told once.
TEST_P(SettingsChangedTest, EachEditorOpensOnTheFileAsItIsNow)
{
    if (!startAs(GetParam().user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const QString company = QStringLiteral("别处写的公司");
    const QString origin = QStringLiteral("别处的产地");
    otherProgram(QStringLiteral("UPDATE 配方表各项名称 SET 企业名称 = '%1', %2 = '%3'").arg(company, chandi0, origin));
    dialogs->asked.clear();
    form4* f4 = openCompanyNameEditor();
    ASSERT_NE(f4, nullptr);
    EXPECT_EQ(f4->Text1->text(), company);
    EXPECT_EQ(form->sheet().Label1()[0]->text(), company);   // the sheet's title too
    EXPECT_EQ(dialogs->messages(), replacedNotice());
    closeEditors();
    dialogs->asked.clear();
    Form2* f2 = openQuickNamesEditor();
    EXPECT_EQ(f2->chandi[0]->text(), origin);
    EXPECT_EQ(form->pickLists().listchandi()->itemText(0), origin);
    EXPECT_EQ(dialogs->messages(), QStringList());
    closeEditors();
}

// A pick list of quick names opens on the names the file holds now.
TEST_P(SettingsChangedTest, AQuickNamesPickListOpensOnTheFileAsItIsNow)
{
    if (!startAs(GetParam().user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    form->menus().bianji()[3]->trigger();   // 修改: the lists open in edit state
    ASSERT_TRUE(editing());
    otherProgram(QStringLiteral("UPDATE 配方表各项名称 SET %1 = '别处的原料'").arg(settingsColumn(kMaterialNames, 0)));
    dialogs->asked.clear();
    form->pickLists().mingcheng_Click(2);
    ASSERT_TRUE(form->pickLists().listmingcheng()->isVisible());
    EXPECT_EQ(form->pickLists().listmingcheng()->itemText(0), "别处的原料");
    EXPECT_EQ(dialogs->messages(), replacedNotice());
}

// A preset read afresh: the presets menu opens on what the file holds, and a preset chosen
// fills the sheet with the preset stored now.
TEST_P(SettingsChangedTest, APresetIsReadAsTheFileHoldsItNow)
{
    if (!startAs(GetParam().user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    form->menus().bianji()[3]->trigger();   // 修改: presets fill only a record being edited
    ASSERT_TRUE(editing());
    otherProgram(QStringLiteral("UPDATE 配方表各项名称 SET %1 = '别处的配方', %2 = '11-22-33-4'")
                     .arg(settingsColumn(kProductNames, 0), settingsColumn(kPresetFormulas, 0)));
    dialogs->asked.clear();
    emit form->menus().fuhunfeipeiheshi_menu()->aboutToShow();
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[0]->text(), QStringLiteral("别处的配方  11-22-33-4"));
    form->menus().fuhunfeipeiheshi1()[0]->trigger();
    EXPECT_EQ(dialogs->messages().mid(0, replacedNotice().size()), replacedNotice());
    const SheetValue v = form->binder().read();
    EXPECT_EQ(v.fuhefeimingcheng, "别处的配方");
    EXPECT_EQ(v.biaon.trimmed(), "11");
}

// The quick-names editor's save writes what the user changed and nothing else; an item the
// user changed that another program changed too is not written over unseen: the save says
// which, with the file's value, keeps what was typed and shows the file's other values; the
// next save writes what the user has now seen.
TEST_P(SettingsChangedTest, TheQuickNamesSaveWritesOnlyTheUsersChangesAndNoneOverAnotherProgramsUnseen)
{
    if (!startAs(GetParam().user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    Form2* f2 = openQuickNamesEditor();
    click(f2, 0);
    ASSERT_TRUE(f2->editing());
    f2->chandi[0]->setText("我的产地");
    f2->mingcheng[1]->setText("我的原料");
    const QString origin0Before = stored(chandi0);
    otherProgram(QStringLiteral("UPDATE 配方表各项名称 SET %1 = '别处的产地', %2 = '别处的原料', 企业名称 = '别处的公司'")
                     .arg(chandi1, mingcheng1));
    dialogs->asked.clear();
    click(f2, 2);
    EXPECT_EQ(dialogs->messages(),
              replacedNotice(true) +
                  QStringList{"在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:\n原料名称(第2行):“别处的原料”\n"
                              "再按“保存”以输入的内容替换它;按“取消”可以看到设置文件中现在的内容。"});
    EXPECT_TRUE(f2->editing());
    EXPECT_EQ(stored(chandi0), origin0Before);
    EXPECT_EQ(stored(mingcheng1), "别处的原料");
    EXPECT_EQ(f2->chandi[0]->text(), "我的产地");
    EXPECT_EQ(f2->mingcheng[1]->text(), "我的原料");
    EXPECT_EQ(f2->chandi[1]->text(), "别处的产地");

    dialogs->asked.clear();
    click(f2, 2);
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_FALSE(f2->editing());
    EXPECT_EQ(stored(chandi0), "我的产地");
    EXPECT_EQ(stored(mingcheng1), "我的原料");
    EXPECT_EQ(stored(chandi1), "别处的产地");
    EXPECT_EQ(stored(kSettingsCompanyName), "别处的公司");
    EXPECT_EQ(form->pickLists().listchandi()->itemText(1), "别处的产地");

    // Another program's change of an item the user did not change: the first save stores.
    click(f2, 0);
    f2->chandi[0]->setText("又改的产地");
    runOnScratchDatabase(settingsFile, QStringLiteral("UPDATE 配方表各项名称 SET %1 = '又一个'").arg(chandi1));
    dialogs->asked.clear();
    click(f2, 2);
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(stored(chandi0), "又改的产地");
    EXPECT_EQ(stored(chandi1), "又一个");
    EXPECT_EQ(f2->chandi[1]->text(), "又一个");
}

// The company-name editor's save: stored at once when another program changed only other
// items; when it changed the name too, the user is shown that name first, and the next save
// replaces it.
TEST_P(SettingsChangedTest, TheCompanyNameSaveWritesNothingOverAnotherProgramsNameUnseen)
{
    if (!startAs(GetParam().user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const struct {
        const char* what;
        const char* otherProgram;
        bool nameChangedElsewhere;
    } cases[] = {
        {"another item changed", "产地2 = '别处的产地'", false},
        {"the name changed too", "产地2 = '又一处', 企业名称 = '别处的公司'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form4* f4 = openCompanyNameEditor();
        ASSERT_NE(f4, nullptr);
        f4->cmdOK_Click();   // 修  改
        f4->Text1->setText("我的公司");
        otherProgram(QStringLiteral("UPDATE 配方表各项名称 SET ") + c.otherProgram);
        const QString otherOrigin = stored(settingsColumn(kOrigins, 2));
        dialogs->asked.clear();
        f4->cmdOK_Click();   // 保  存
        if (c.nameChangedElsewhere) {
            EXPECT_EQ(dialogs->messages(),
                      replacedNotice() + QStringList{"在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:\n"
                                                     "企业名称:“别处的公司”\n"
                                                     "再按“保  存”以输入的内容替换它;按“取  消”可以看到设置文件中现在的内容。"});
            EXPECT_EQ(stored(kSettingsCompanyName), "别处的公司");
            EXPECT_EQ(f4->cmdOK->text(), QStringLiteral("保  存"));
            EXPECT_EQ(f4->Text1->text(), "我的公司");
            dialogs->asked.clear();
            f4->cmdOK_Click();
        }
        EXPECT_EQ(dialogs->messages(), c.nameChangedElsewhere ? QStringList() : replacedNotice());
        EXPECT_EQ(stored(kSettingsCompanyName), "我的公司");
        EXPECT_EQ(stored(settingsColumn(kOrigins, 2)), otherOrigin);
        EXPECT_EQ(form->sheet().Label1()[0]->text(), "我的公司");
        closeEditors();
        runOnScratchDatabase(settingsFile, "UPDATE 配方表各项名称 SET 企业名称 = '示范复合肥有限公司'");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsChangedTest,
                         ::testing::Values(Case{User::Root, Change::WrittenInto}, Case{User::Root, Change::RenamedOver},
                                           Case{User::Unprivileged, Change::WrittenInto},
                                           Case{User::Unprivileged, Change::RenamedOver}),
                         caseName);

}  // namespace
