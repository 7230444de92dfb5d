#pragma once
#include "platform/dialogs.h"

namespace talvenor {

// The program's dialogs: QMessageBox and QInputDialog.
class QtDialogs : public Dialogs {
public:
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    void beep() override;
};

}  // namespace talvenor
