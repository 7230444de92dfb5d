// The main window's side of the combined query: its menu item opens and closes the
// window, and a database about to change closes it.
#include "report/window/combined_query_command.h"

#include "database/window/database_menus.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "report/window/form5.h"
#include "report/window/report_commands.h"

namespace talvenor {

CombinedQueryCommand::CombinedQueryCommand(QWidget* mainWindow, AppState& state, DatabaseMenus& databases,
                                           ReportCommands& reports, Doors doors)
    : mainWindow_(mainWindow), state_(state), databases_(databases), reports_(reports), doors_(std::move(doors))
{
}

CombinedQueryCommand::~CombinedQueryCommand()
{
    if (window_) window_->disarmDoors();
}

QWidget* CombinedQueryCommand::queryWindow() const { return window_; }

void CombinedQueryCommand::zonghechaxun_Click()
{
    runHandler(QStringLiteral("zonghechaxun_Click()错误,错误号:"), [&] {
        if (!state_.queryOpen) {
            closeQueryWindow();   // a window still closing gives way to the fresh one
            state_.queryOpen = true;
            if (doors_.commandsChanged) doors_.commandsChanged();
            auto* w = new Form5({databases_.Data1()->databaseName(), state_.companyName,
                                 [this] { return reports_.showReportWindow(); }, [this] { queryWindowClosed(); }});
            window_ = w;
            // Without an owner; it goes with the main window through closeQueryWindow.
            QObject::connect(mainWindow_, &QObject::destroyed, w, &QObject::deleteLater);
            w->show();
            w->chengjie_Form1();
        } else {
            queryWindowClosed();
            closeQueryWindow();
        }
    });
}

void CombinedQueryCommand::queryWindowClosed()
{
    state_.queryOpen = false;
    if (doors_.commandsChanged) doors_.commandsChanged();
}

void CombinedQueryCommand::closeQueryWindow()
{
    if (window_) window_->close();
}

}  // namespace talvenor
