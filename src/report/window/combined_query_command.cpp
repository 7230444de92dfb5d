// The main window's side of the combined query: its menu item opens and closes the
// window, and a database about to change closes it.
#include "app/window/form1.h"

#include "record/handler_guard.h"
#include "report/window/form5.h"

namespace talvenor {

CombinedQueryCommand::CombinedQueryCommand(QWidget* mainWindow, AppState& state, DatabaseMenus& databases,
                                           ReportCommands& reports, Doors doors)
    : mainWindow_(mainWindow), state_(state), databases_(databases), reports_(reports), doors_(std::move(doors))
{
}

CombinedQueryCommand::~CombinedQueryCommand() = default;

void Form1::zonghechaxun_Click()
{
    runHandler(QStringLiteral("zonghechaxun_Click()错误,错误号:"), [&] {
        if (!state_.queryOpen) {
            closeQueryWindow();   // a window still closing gives way to the fresh one
            state_.queryOpen = true;
            showStateCaptions();
            auto* w = new Form5(this);
            queryWindow_ = w;
            // Without an owner; it goes with the main window through closeQueryWindow.
            connect(this, &QObject::destroyed, w, &QObject::deleteLater);
            w->show();
            w->chengjie_Form1();
        } else {
            queryWindowClosed();
            closeQueryWindow();
        }
    });
}

void Form1::queryWindowClosed()
{
    state_.queryOpen = false;
    showStateCaptions();
}

void Form1::closeQueryWindow()
{
    if (queryWindow_) queryWindow_->close();
}

}  // namespace talvenor
