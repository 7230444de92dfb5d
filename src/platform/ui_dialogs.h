#pragma once
#include "platform/dialogs.h"

class QWidget;

namespace talvenor {

// The program's dialogs: QMessageBox, QInputDialog and QFileDialog.
class QtDialogs : public Dialogs {
public:
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& proposed) override;
    void beep() override;
};

// "Name|*.ext|Name2|*.ext2" → "Name (*.ext);;Name2 (*.ext2)".
QString qtFileFilter(const QString& vbFilter);

}  // namespace talvenor
