#pragma once
// Opening and closing the combined query from 工具: a fresh window over the current
// database, closed again by the item, by a change of database or with the main window.
#include "record/app_state.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace talvenor {

class DatabaseMenus;
class Form5;
class ReportCommands;

class CombinedQueryCommand {
public:
    struct Doors {
        std::function<void()> commandsChanged;   // the item's caption follows the state
    };

    CombinedQueryCommand(QWidget* mainWindow, AppState& state, DatabaseMenus& databases, ReportCommands& reports,
                         Doors doors);
    // An open window outlives the part for a moment (it goes later, with the main window):
    // it no longer reaches the part once the part is gone.
    ~CombinedQueryCommand();
    CombinedQueryCommand(const CombinedQueryCommand&) = delete;
    CombinedQueryCommand& operator=(const CombinedQueryCommand&) = delete;

    // "打开综合查询(&Z)" / "关闭综合查询(&Z)": opens a fresh window or closes the open one.
    void zonghechaxun_Click();
    // Closes the window when it is open (its unload notes it closed).
    void closeQueryWindow();
    // The window's unload: the state notes it closed.
    void queryWindowClosed();
    // The open window, nullptr while none is.
    QWidget* queryWindow() const;

private:
    QWidget* mainWindow_;
    AppState& state_;
    DatabaseMenus& databases_;
    ReportCommands& reports_;
    Doors doors_;
    QPointer<Form5> window_;
};

}  // namespace talvenor
