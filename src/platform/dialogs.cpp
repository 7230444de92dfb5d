/*
 * Holds the one Dialogs instance the program asks, starting as a ScriptedDialogs until
 * setDialogs() replaces it, plus a count of open boxes that each OpenBox raises while it lives.
 * ScriptedDialogs records every question in `asked` before answering from the queue of its kind:
 * an empty message queue falls back to Ok or Yes, and every other kind falls back to cancelled
 * through next(). ScopedScriptedDialogs swaps a fresh script in and puts back whatever was in
 * force when it ends. The remaining functions are plain string helpers for file names and message
 * text.
 */
#include "platform/dialogs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace talvenor {

namespace {
// Until the program installs its real dialogs, answers come from a silent script, so a
// rule used outside the window can never block on a dialog.
std::shared_ptr<Dialogs>& slot()
{
    // A function-local static is built on its first use, so a call to dialogs() made during the
    // static set-up of another file still finds an instance.
    static std::shared_ptr<Dialogs> d = std::make_shared<ScriptedDialogs>();
    return d;
}
}  // namespace

namespace {
int& openBoxes()
{
    // Boxes nest: two live OpenBox objects make 2, and boxOpen() stays true until both are
    // destroyed.
    static int open = 0;
    return open;
}
}  // namespace

bool boxOpen() { return openBoxes() > 0; }
OpenBox::OpenBox() { ++openBoxes(); }
OpenBox::~OpenBox() { --openBoxes(); }

// The reference lives only while the installed object is held, so a caller should not keep it
// across a later setDialogs().
Dialogs& dialogs() { return *slot(); }
void setDialogs(std::shared_ptr<Dialogs> d) { slot() = std::move(d); }
// Hands out shared ownership, which lets ScopedScriptedDialogs restore the previous instance when
// it ends.
std::shared_ptr<Dialogs> currentDialogs() { return slot(); }

MsgResult ScriptedDialogs::message(const QString& text, MsgButtons buttons, MsgIcon, const QString& title)
{
    // Recorded before answering, even when no answer is scripted; a message has no initial text,
    // filter or folder.
    asked.push_back({Asked::Message, text, title, buttons, QString(), 0, QString()});
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // Unscripted fallback: both Yes/No kinds answer Yes, so askYesNo() returns true; Ok and
    // OkCancel answer Ok.
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    default:
        return MsgResult::Ok;
    }
}


namespace {
// The next scripted answer of a queue; an empty queue answers "cancelled". The answer is
// copied out as a plain value, as input() does, to keep GCC's maybe-uninitialized quiet.
template <class T>
std::optional<T> next(std::deque<std::optional<T>>& queue)
{
    // A scripted nullopt is consumed and means cancelled, while an empty queue is left as it is; a
    // queue {nullopt, x} gives nullopt first and x on the next call.
    if (queue.empty() || !queue.front()) {
        if (!queue.empty()) queue.pop_front();
        return std::nullopt;
    }
    T value = *queue.front();
    queue.pop_front();
    return std::optional<T>(std::in_place, value);
}
}  // namespace

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& initial)
{
    asked.push_back({Asked::Input, prompt, title, MsgButtons::OkCancel, initial, 0, QString()});
    return next(inputs);
}

namespace {
// The extension a filter such as "报表文件|*.rpxe" names, without its dot.
QString filterExtension(const QString& filter)
{
    // The last "*." wins, so "Excel|*.xls;*.xlsx" yields "xlsx".
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    if (star < 0) return QString();
    // Cuts at ';', blank and ')' in turn: "Text (*.txt)" gives "txt)" and then "txt".
    const QString ext = filter.mid(star + 2).section(u';', 0, 0).section(u' ', 0, 0).section(u')', 0, 0);
    // "*.*" leaves "*", so an all-files filter names no extension and the name stays as it is.
    return ext.contains(u'*') ? QString() : ext;
}
}  // namespace

QString nameForFilter(const QString& name, const QStringList& filters, int filter)
{
    // filter counts from 1; 0, a value past the list or an empty name returns the name unchanged.
    if (filter < 1 || filter > filters.size() || name.isEmpty()) return name;
    const QString wanted = filterExtension(filters[filter - 1]);
    if (wanted.isEmpty()) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 does not count as an extension separator, so a name such as ".cfg" gets
    // the extension appended.
    if (dot > 0) {
        // The suffix is matched case-insensitively against every filter's extension, not only the
        // chosen one: "a.XLSX" with filters for xlsx and rpxe and filter 2 becomes "a.rpxe", while
        // "a.txt" becomes "a.txt.rpxe".
        const QString suffix = name.mid(dot + 1);
        for (const QString& f : filters)
            if (!filterExtension(f).isEmpty() && suffix.compare(filterExtension(f), Qt::CaseInsensitive) == 0)
                return name.left(dot + 1) + wanted;
    }
    return name + u'.' + wanted;
}

std::optional<FileChoice> ScriptedDialogs::openFile(const FileQuestion& q)
{
    // The title fills both text and title; the proposed name goes in `initial`.
    asked.push_back({Asked::OpenFile, q.title, q.title, MsgButtons::OkCancel, q.fileName, q.filter, q.folder});
    // openFile and saveFile draw from the same `files` queue, so a test scripts their answers in
    // call order across both.
    return next(files);
}

std::optional<FileChoice> ScriptedDialogs::saveFile(const FileQuestion& q)
{
    asked.push_back({Asked::SaveFile, q.title, q.title, MsgButtons::OkCancel, q.fileName, q.filter, q.folder});
    return next(files);
}

std::optional<PrintChoice> ScriptedDialogs::print(const PrintChoice& last, const report::PageSetup&,
                                                  const QString& pdfFile, int pageCount)
{
    // Kept before the answer is chosen, so it is set even when the dialog is cancelled.
    printPages = pageCount;
    // A given pdfFile wins over the last choice's file.
    const QString proposed = pdfFile.isEmpty() ? last.pdfFile : pdfFile;
    asked.push_back({Asked::Print, QString(), QString(), MsgButtons::OkCancel, QFileInfo(proposed).fileName(), 0,
                     proposed.isEmpty() ? QString() : QFileInfo(proposed).absolutePath()});
    return next(prints);
}

std::optional<report::PageSetup> ScriptedDialogs::pageSetup(const report::PageSetup&)
{
    asked.push_back({Asked::PageSetup, QString(), QString(), MsgButtons::OkCancel, QString(), 0, QString()});
    return next(pageSetups);
}

std::optional<PrintChoice> ScriptedDialogs::preview(const report::PageSetup&, const PageRenderer& render,
                                                    const PageChanged&, const QString& pdfFile)
{
    asked.push_back({Asked::Preview, QString(), QString(), MsgButtons::Ok, QFileInfo(pdfFile).fileName(), 0,
                     pdfFile.isEmpty() ? QString() : QFileInfo(pdfFile).absolutePath()});
    // The pages are painted once into memory, and `changed` is never called, so the page set-up
    // stays the same.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    render(writer);
    // Each page of a PDF has one page object ("/Type /Page"); the page tree is "/Type /Pages".
    previewPages = int(buffer.data().count("/Type /Page") - buffer.data().count("/Type /Pages"));
    return next(previewPrints);
}

int ScriptedDialogs::count(Asked::Kind kind) const
{
    // Counts over the whole history, since nothing here clears `asked`.
    return int(std::count_if(asked.begin(), asked.end(), [kind](const Asked& a) { return a.kind == kind; }));
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const auto& a : asked)
        if (a.kind == Asked::Message) out << a.text;
    return out;
}

QString ScriptedDialogs::lastMessage() const
{
    const QStringList m = messages();
    // An empty string when no message has been asked.
    return m.isEmpty() ? QString() : m.back();
}

// previous_ is taken before the swap, so the destructor restores whatever was in force, and nested
// scopes unwind in reverse order.
ScopedScriptedDialogs::ScopedScriptedDialogs()
    : d_(std::make_shared<ScriptedDialogs>()), previous_(currentDialogs())
{
    setDialogs(d_);
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() { setDialogs(previous_); }

QString fileNameFromTitle(const QString& title)
{
    constexpr qsizetype kLongest = 80;   // characters, far within what a file name may hold
    QString name;
    // Each kind of whitespace becomes a space, and control characters and characters reserved in
    // paths become '-': "Q1: Sales / Costs" gives "Q1- Sales - Costs".
    for (const QChar c : title) {
        if (c.isSpace())
            name += u' ';
        else
            name += (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)) ? u'-' : c;
    }
    // simplified() merges runs of blanks, and trimming after the 80-character cut drops any blank
    // the cut left at the end.
    name = name.simplified().left(kLongest).trimmed();
    // A name of dots alone is no file's name.
    if (name.isEmpty() || name.count(u'.') == name.size()) return QStringLiteral("Talvenor");
    return name;
}

QString dialogDisplayText(const QString& text)
{
    QString shown = text;
    // CRLF must be replaced first, or its CR would become a second line feed: "a\r\nb\rc" gives
    // "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

}  // namespace talvenor
