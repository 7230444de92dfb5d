#pragma once
// Every message box and input box of the program goes through this one interface: the
// program shows real dialogs, tests install a script that records each question and
// gives the answer the test chose, so nothing ever blocks.
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace talvenor {

// Buttons and answers with the values the original message boxes used.
enum class MsgButtons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

inline constexpr const char* kDefaultTitle = "Talvenor";

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult message(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None, const QString& title = kDefaultTitle) = 0;
    // An input box: the text entered, or nothing when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = kDefaultTitle,
                                         const QString& initial = QString()) = 0;
    virtual void beep() {}
};

// A message's text as a dialog shows it: the program's texts break lines with a carriage
// return, alone or before a line feed, as the message boxes they were written for did.
QString dialogDisplayText(const QString& text);

// The dialogs in force; the program installs the real ones at start-up.
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> d);

// Shorthand for the common OK-only message.
inline void msgBox(const QString& text) { dialogs().message(text); }
inline bool askYesNo(const QString& text)
{
    return dialogs().message(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// A scripted implementation for tests: answers are taken from queues in order; an
// unscripted message is answered Ok (Yes for a Yes/No question), an unscripted input box
// is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        enum Kind { Message, Input } kind;
        QString text;
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
    };

    std::deque<MsgResult> answers;
    std::deque<std::optional<QString>> inputs;
    std::vector<Asked> asked;
    int beeps = 0;

    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    void beep() override { ++beeps; }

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
