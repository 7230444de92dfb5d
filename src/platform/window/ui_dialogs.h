#pragma once
#include "platform/dialogs.h"

#include <QPrinter>

namespace talvenor {

// The program's dialogs: QMessageBox, QInputDialog, QFileDialog and the print dialogs.
class QtDialogs : public Dialogs {
public:
    // The first one made also sets up every file dialog the toolkit opens itself (the
    // print dialog's chooser of a file to print to) as the program's own, and keeps the
    // desktop's dialogs, which speak the machine's language, out of the application.
    QtDialogs();
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    void beep() override;
    std::optional<FileChoice> openFile(const FileQuestion& q) override;
    std::optional<FileChoice> saveFile(const FileQuestion& q) override;
    std::optional<PrintChoice> print(const PrintChoice& last, const report::PageSetup& page,
                                     const QString& pdfFile = QString(), int pageCount = 0) override;
    std::optional<report::PageSetup> pageSetup(const report::PageSetup& current) override;
    std::optional<PrintChoice> preview(const report::PageSetup& page, const PageRenderer& render,
                                       const PageChanged& changed, const QString& pdfFile = QString()) override;
};

// The printer's two-sided mode for the sides chosen.
QPrinter::DuplexMode duplexOf(PrintSides sides);

}  // namespace talvenor
