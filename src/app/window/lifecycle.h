#pragma once
// The main window's life: the load, the start-up step the first refresh pass runs, the
// start-up's password dialog, the window's size for the screen, and the end.
#include <QRect>
#include <QString>

namespace talvenor {

class Form1;

class Lifecycle {
public:
    explicit Lifecycle(Form1& window);
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // The load: the initial database in browse state, the start flag, the pick lists, the
    // timers and the display labels.
    void Form_Load();
    // The program's start: the load, then the start-up's password dialog, which waits for
    // the first refresh pass to open the current database and then shows the window.
    void run();
    // The start-up step, run by the refresh at the start of every pass while the start flag
    // holds "开始".
    void chengxukaishi();
    // Sizes and places the window for a primary screen `screenWidth` pixels wide with the
    // `available` area for windows.
    void sizeToScreen(int screenWidth, const QRect& available);
    // The initial database beside the program.
    QString initialDatabasePath() const;
    // "退出(&X)": asks, then closes the main window, which ends the program.
    void tuichu_Click();
    // The close accepted: the tips go and every other window closes with the main window.
    void Form_Unload();
    // The first show ends the start-up: from then on the program ends with its last window.
    void shown();

private:
    Form1& window_;
    bool quitOnLastWindowAfterStart_ = false;   // run() held the quit back until the first show
};

}  // namespace talvenor
