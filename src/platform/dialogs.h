#pragma once
// Every message box, input box, file dialog and print dialog of the program goes through
// this one interface: the program shows real dialogs, tests install a script that records
// each question and gives the answer the test chose, so nothing ever blocks.
#include "platform/print_choice.h"
#include "platform/report_page.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace talvenor {

// Buttons and answers with the values the original message boxes used.
enum class MsgButtons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

inline constexpr const char* kDefaultTitle = "Talvenor";

// A file dialog's question: its filters read as "Excel文件|*.xlsx"; filter counts from 1.
struct FileQuestion {
    QString title;
    QStringList filters;
    int filter = 1;
    QString fileName;   // proposed name, or the last one chosen
    QString folder;     // where the dialog starts
};
// The user's answer: the file and the filter chosen with it.
struct FileChoice {
    QString fileName;
    int filter = 1;
};
// Paints a document's pages on a printer, a PDF writer or a preview.
using PageRenderer = std::function<void(QPagedPaintDevice&)>;
// Hears a page set-up the user changed in a preview, for the document to keep.
using PageChanged = std::function<void(const report::PageSetup&)>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult message(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None, const QString& title = kDefaultTitle) = 0;
    // An input box: the text entered, or nothing when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = kDefaultTitle,
                                         const QString& initial = QString()) = 0;
    virtual void beep() {}
    // File dialogs: the chosen file, or nothing when cancelled.
    virtual std::optional<FileChoice> openFile(const FileQuestion& q) = 0;
    virtual std::optional<FileChoice> saveFile(const FileQuestion& q) = 0;
    // The print dialog, starting from the last choice: where and how to print (the pages of
    // the document's pageCount, 0 when not known, the copies and their order), or nothing
    // when cancelled. It offers only what the caller carries out, and no page set-up of its
    // own: the caller prints on the page set-up it keeps. A print to a PDF file proposes
    // `pdfFile` (when given) whichever destination the dialog starts with.
    virtual std::optional<PrintChoice> print(const PrintChoice& last, const report::PageSetup& page,
                                             const QString& pdfFile = QString(), int pageCount = 0) = 0;
    // The page set-up dialog: the new set-up, or nothing when cancelled.
    virtual std::optional<report::PageSetup> pageSetup(const report::PageSetup& current) = 0;
    // The print preview of a document whose pages render paints on the page set-up `page`.
    // Its page set-up is the page set-up dialog above, and its orientation buttons turn the
    // page: each change goes to `changed`, which the document keeps, before the pages are
    // painted again. Its print button asks with print() (proposing `pdfFile`) and closes
    // the preview: where and how to print, for the caller to print as after print(), or
    // nothing when the preview closed without it.
    virtual std::optional<PrintChoice> preview(const report::PageSetup& page, const PageRenderer& render,
                                               const PageChanged& changed, const QString& pdfFile = QString()) = 0;
};

// A file name given the extension of filter (counted from 1) of filters: an extension
// that one of the filters names is replaced, any other name gets it added ("报表.xlsx"
// with "报表文件|*.rpxe" becomes "报表.rpxe"). A filter without one leaves the name.
QString nameForFilter(const QString& name, const QStringList& filters, int filter);

// A file name made of a title (a report's first text): the characters a file name cannot
// hold become "-", blanks around it are dropped and a long title is cut; a title that
// leaves nothing gives "Talvenor".
QString fileNameFromTitle(const QString& title);

// A message's text as a dialog shows it: the program's texts break lines with a carriage
// return, alone or before a line feed, as the message boxes they were written for did.
QString dialogDisplayText(const QString& text);

// The dialogs in force; the program installs the real ones at start-up.
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> d);

// Whether a message or input box of the program is open now, its caller waiting for the
// answer. The event loop turns meanwhile, and a timer's step that would open a box of its
// own (the start-up's) waits for a later turn: boxes come one after another, each in front.
bool boxOpen();
// Counts a box as open while it lives; the dialogs that show real boxes hold one.
class OpenBox {
public:
    OpenBox();
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// Shorthand for the common OK-only message.
inline void msgBox(const QString& text) { dialogs().message(text); }
inline bool askYesNo(const QString& text)
{
    return dialogs().message(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// A scripted implementation for tests: answers are taken from queues in order; an
// unscripted message is answered Ok (Yes for a Yes/No question), an unscripted input box,
// file, print or page set-up dialog is cancelled. A preview is recorded and its pages are
// painted on a PDF writer in memory, whose page count is kept; no page set-up changes in
// it; its print button chooses what `previewPrints` says, and an unscripted preview
// closes without printing.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        enum Kind { Message, Input, OpenFile, SaveFile, Print, PageSetup, Preview } kind;
        QString text;       // the message, prompt or dialog title
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        QString initial;    // an input box's initial text, a file or print dialog's proposed name
        int filter = 0;     // a file dialog's filter
        QString folder;     // where a file dialog starts, the folder a print dialog proposes
    };

    std::deque<MsgResult> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<FileChoice>> files;
    std::deque<std::optional<PrintChoice>> prints;
    std::deque<std::optional<report::PageSetup>> pageSetups;
    std::deque<std::optional<PrintChoice>> previewPrints;
    std::vector<Asked> asked;
    int beeps = 0;
    int previewPages = 0;   // pages the last preview painted
    int printPages = 0;     // the pages the last print dialog was told the document has

    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    void beep() override { ++beeps; }
    std::optional<FileChoice> openFile(const FileQuestion& q) override;
    std::optional<FileChoice> saveFile(const FileQuestion& q) override;
    std::optional<PrintChoice> print(const PrintChoice& last, const report::PageSetup& page,
                                     const QString& pdfFile = QString(), int pageCount = 0) override;
    std::optional<report::PageSetup> pageSetup(const report::PageSetup& current) override;
    std::optional<PrintChoice> preview(const report::PageSetup& page, const PageRenderer& render,
                                       const PageChanged& changed, const QString& pdfFile = QString()) override;
    int count(Asked::Kind kind) const;   // questions of one kind asked so far

    QStringList messages() const;   // the texts of all messages asked so far
    QString lastMessage() const;
};

// Installs a fresh ScriptedDialogs for the lifetime of this object (tests).
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScriptedDialogs* operator->() { return d_.get(); }
    ScriptedDialogs& operator*() { return *d_; }

private:
    std::shared_ptr<ScriptedDialogs> d_;
    std::shared_ptr<Dialogs> previous_;
};

std::shared_ptr<Dialogs> currentDialogs();

}  // namespace talvenor
