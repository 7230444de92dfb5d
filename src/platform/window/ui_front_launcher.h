#pragma once
// The desktop launcher of the program on an X11 desktop: a program the user starts from
// the program comes to the front, even where the window manager would open it behind the
// program's own window (a window that asks not to take the focus when it maps, a window
// manager that guards the focus). It asks the window manager to activate the started
// program's first window, with the time of the user's request.
// Elsewhere (no X11 display, offscreen) it is the plain desktop launcher.
#include "platform/launcher.h"

namespace talvenor {

class FrontLauncher : public DesktopLauncher {
public:
    // How long a started program's window is waited for.
    static constexpr int kWaitMs = 20000;

protected:
    quint32 userTime() const override;
    void started(qint64 pid, const QString& program, quint32 time) override;
};

}  // namespace talvenor
