#pragma once
// A real message box turns the event loop while it waits, so the refresh keeps ticking under
// it. These dialogs run a tick inside every message, with the box counted as open, as that
// loop would; they note how deep messages came over one another.
#include "platform/dialogs.h"

#include <algorithm>
#include <functional>

namespace talvenor::testing {

class TickingDialogs : public ScriptedDialogs {
public:
    std::function<void()> tick;
    int deepest = 0;   // the most messages open at once
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        const OpenBox open;
        deepest = std::max(deepest, ++depth_);
        const MsgResult r = ScriptedDialogs::message(text, buttons, icon, title);
        if (tick && depth_ < 3)   // deep enough to show a cascade, finite if there is one
            tick();
        --depth_;
        return r;
    }

private:
    int depth_ = 0;
};

}  // namespace talvenor::testing
