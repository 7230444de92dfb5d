// The fixed dialogs as the tools menu and the start-up open them, and the message and input
// boxes: a fixed frame that offers no minimise or maximise button, and a minimise that a
// window manager makes anyway is undone, the main window's with it.
#include "app/window/form1_fixture.h"
#include "database/window/form3.h"
#include "platform/window/ui_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// The one visible window titled `title`, other than the main window.
QWidget* shownWindow(const QString& title)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) found = w;
    return found;
}

void expectFixedAndNeverMinimised(QWidget* dialog, QWidget* main, const QString& title)
{
    SCOPED_TRACE(title.toStdString());
    ASSERT_NE(dialog, nullptr);
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    // The window manager minimises the dialog and, with it, the main window.
    if (main->isVisible()) main->setWindowState(main->windowState() | Qt::WindowMinimized);
    dialog->setWindowState(dialog->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isMinimized() && !main->isMinimized(); }, 2000));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Form1Fixture, TheToolsMenusDialogsAreFixedAndComeBackWhenMinimised)
{
    form->show();
    const struct {
        int item;
        const char* title;
    } cases[] = {
        {0, "Talvenor计算-密码-修改密码"},
        {1, "Talvenor计算-修改企业名称"},
        {2, "Talvenor计算-快捷名称修改"},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        form->menus().gongju1()[std::size_t(c.item)]->trigger();
        QWidget* dialog = shownWindow(title);
        expectFixedAndNeverMinimised(dialog, form.get(), title);
        if (dialog) dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->isEnabled(); }, 2000)) << c.title;
    }
}

// The program's message and input boxes, as the commands show them: fixed like the
// dialogs, and back at once with the main window when a window manager minimises them.
TEST_F(Form1Fixture, TheMessageAndInputBoxesAreFixedAndComeBackWhenMinimised)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    setDialogs(std::make_shared<QtDialogs>());
    for (QAction* command : {form->menus().bangzhu1()[8], form->menus().chakanbianhao()}) {
        SCOPED_TRACE(command->text().toStdString());
        // The box runs its own event loop: a timer there finds it once it is shown.
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (seen || !box || !box->isVisible()) return;
            seen = true;
            expectFixedAndNeverMinimised(box, form.get(), box->windowTitle());
            box->reject();
        });
        poll.start(0);
        command->trigger();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(form->isMinimized());
    }
}

TEST_F(Form1Fixture, TheStartUpDialogIsFixedAndComesBackWhenMinimised)
{
    auto started = std::make_unique<Form1>();
    started->state().programDir = dir.path();
    started->lifecycle().run();
    // The dialog waits for the start-up step while the check runs: the refresh pass that
    // would run the step, and so end the wait and the dialog, is held.
    started->liveSheet().Timer1()->stop();
    ASSERT_TRUE(started->passwords().form3()->isVisible());
    expectFixedAndNeverMinimised(started->passwords().form3(), started.get(),
                                 started->passwords().form3()->windowTitle());
    EXPECT_EQ(started->passwords().form3()->windowTitle(), QStringLiteral("Talvenor计算-初始化"));
}

}  // namespace
