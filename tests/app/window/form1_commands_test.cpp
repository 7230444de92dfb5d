// Every command of the main window's table, triggered through its own action in browse
// and in edit state: where it is enabled, something the user can see happens (a question,
// a window, the sheet, the state, a menu, a file); where the table says it is disabled, it is.
#include "app/window/form1_commands.h"
#include "form1_fixture.h"

#include "platform/launcher.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "database/window/form3.h"
#include "platform/window/ui_controls.h"

#include <QTest>

#include <QApplication>
#include <QDirIterator>
#include <QMenu>

namespace talvenor {
namespace {

using testing::Form1Fixture;
using testing::kSecondDatabase;
using testing::kShippedDatabase;
using Kind = Form1Command::Kind;
using Enabled = Form1Command::Enabled;

// Everything a command could change that the user sees or the files keep, as one text.
QString observe(Form1& f, const ScriptedDialogs& d, RecordingLauncher& l, const QString& folder)
{
    QStringList parts;
    parts << QString::number(d.asked.size()) << QString::number(d.beeps);
    for (const QUrl& u : l.opened) parts << u.toString();
    parts << l.started;
    const SheetValue v = f.sheetValue();
    for (const QString& text : recordOfSheet(v)) parts << text;
    parts << f.controls().beizhu_Text->text();
    for (VbCheck* c : f.controls().Check1) parts << QString::number(c->value());
    parts << QString::number(f.controls().Data1->isEnabled()) << f.controls().Data1->caption() << f.controls().Data1->recordSource();
    if (const Recordset* rs = f.controls().Data1->recordset())
        parts << QString::number(rs->absolutePosition()) << QString::number(rs->recordCount());
    parts << operationText(f.state().edit.bianjicaozuo) << QString::number(int(f.state().dayinfangshi)) << QString::number(f.isVisible()) << QString::number(f.isEnabled());
    for (int u : f.state().options.quzhengshu) parts << QString::number(u);
    for (QAction* a : f.controls().commandActions)
        if (a) parts << a->text() + QString::number(a->isChecked()) + QString::number(a->isEnabled()) +
                            QString::number(a->isVisible());
    for (QMenu* m : f.findChildren<QMenu*>())
        parts << QString::number(m->actions().size());
    for (QWidget* w : f.controls().waikuang->findChildren<QWidget*>())
        parts << QString::number(w->isVisibleTo(f.controls().waikuang));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) parts << w->metaObject()->className() + w->windowTitle();
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo fi(files.next());
        parts << fi.filePath() + QString::number(fi.size()) + fi.lastModified().toString(Qt::ISODateWithMs);
    }
    return parts.join(QLatin1Char('|'));
}

struct Case {
    std::size_t row;
    bool edit;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    const std::vector<Form1Command>& table = form1Commands();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Form1Command& c = table[i];
        const bool command = (c.kind == Kind::Item && c.run) || (c.kind == Kind::Submenu && (c.run || c.choose));
        if (command)
            for (bool edit : {false, true}) all.push_back({i, edit});
    }
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = form1Commands()[info.param.row].name.toStdString();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + (info.param.edit ? "_edit" : "_browse");
}

class CommandTest : public Form1Fixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        // A second database, for the copy-to and the database menus.
        const QString folder = dir.path() + "/数据库/";
        ASSERT_TRUE(QFile::copy(folder + kShippedDatabase, folder + kSecondDatabase));
        ASSERT_TRUE(reopenCurrentDatabase());
        launched->installed = {QStringLiteral("galculator")};
        // Not on the last record, where every sort and search leaves it.
        rs().moveFirst();
        form->show();
        if (GetParam().edit) {
            form->controls().bianji[3]->trigger();   // 修改(&E)
            ASSERT_TRUE(editing());
            // A number as typed, which the formatting pass pads.
            form->controls().shuliang[0]->setText(QStringLiteral("1"));
        }
        form->Timer1_Timer();   // the menus as the refresh leaves them
    }
    QString now() { return observe(*form, *dialogs, *launched.operator->(), dir.path()); }

    ScopedRecordingLauncher launched;
};

TEST_P(CommandTest, DoesSomethingWhereverItIsEnabled)
{
    const Case k = GetParam();
    const Form1Command& c = form1Commands()[k.row];
    QAction* action = form->controls().commandActions[k.row];
    ASSERT_NE(action, nullptr);
    // A hidden action (a preset not set) is disabled as well; a shown one is enabled in
    // the state the table names.
    if (!action->isVisible())
        return;
    if (c.enabled == Enabled::EditState || c.enabled == Enabled::BrowseState) {
        EXPECT_EQ(action->isEnabled(), (c.enabled == Enabled::EditState) == k.edit);
    }
    if (!action->isEnabled())
        return;

    if (c.kind == Kind::Item) {
        const QString before = now();
        action->trigger();
        EXPECT_TRUE(now() != before) << "nothing happened";
        return;
    }
    QMenu* menu = form->findChild<QMenu*>(c.name);
    ASSERT_NE(menu, nullptr);
    if (c.run) {
        const QString before = now();
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        menu->close();
        EXPECT_TRUE(now() != before) << "opening the submenu did nothing";
    }
    if (c.choose) {
        // Every item the program made in it, each from the state the one before left.
        // A database switch makes the items anew: they are taken by their place.
        int chosen = 0;
        for (qsizetype i = 0; i < menu->actions().size(); ++i) {
            QAction* a = menu->actions()[i];
            if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || a->menu()) continue;
            const QString before = now();
            a->trigger();
            EXPECT_TRUE(now() != before) << "nothing happened on " << a->text().toStdString();
            ++chosen;
            if (!form->isVisible() || !form->controls().Data1->isEnabled()) break;   // edit state or closed: the menu is gone
        }
        EXPECT_GT(chosen, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandTest, ::testing::ValuesIn(cases()), caseName);

// 工具 > 修改密码(&M) through its action: set, change and remove the password, typed into
// the dialog and confirmed with Enter.
TEST_F(Form1Fixture, ThePasswordMenuItemSetsChangesAndRemovesThePassword)
{
    form->show();
    QAction* item = form->controls().gongju1[0];
    ASSERT_EQ(item->text(), QStringLiteral("修改密码(&M)"));
    const auto type = [&](const char* text) {
        Form3* d = form->form3();
        EXPECT_TRUE(d->isVisible());
        d->Text1->clear();
        QTest::keyClicks(d->Text1, QString::fromLatin1(text));
        QTest::keyClick(d->Text1, Qt::Key_Return);
    };
    const auto password = [&] { return setting("启动密码"); };

    item->trigger();
    EXPECT_FALSE(form->isEnabled());   // the dialog asks, the window waits
    type("abc");
    type("abc");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("密码修改成功!"));
    EXPECT_EQ(password(), QStringLiteral("abc"));
    EXPECT_TRUE(form->isEnabled());

    item->trigger();
    type("abc");
    type("xyz");
    type("xyz");
    EXPECT_EQ(password(), QStringLiteral("xyz"));

    item->trigger();
    type("xyz");
    type("");
    type("");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("取消密码成功!"));
    EXPECT_EQ(password(), QString());
    EXPECT_FALSE(form->form3()->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

}  // namespace
}  // namespace talvenor
