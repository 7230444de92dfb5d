#include "platform/dialogs.h"

namespace talvenor {

namespace {
// Until the program installs its real dialogs, answers come from a silent script, so a
// rule used outside the window can never block on a dialog.
std::shared_ptr<Dialogs>& slot()
{
    static std::shared_ptr<Dialogs> d = std::make_shared<ScriptedDialogs>();
    return d;
}
}  // namespace

Dialogs& dialogs() { return *slot(); }
void setDialogs(std::shared_ptr<Dialogs> d) { slot() = std::move(d); }
std::shared_ptr<Dialogs> currentDialogs() { return slot(); }

MsgResult ScriptedDialogs::message(const QString& text, MsgButtons buttons, MsgIcon, const QString& title)
{
    asked.push_back({Asked::Message, text, title, buttons});
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    default:
        return MsgResult::Ok;
    }
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    asked.push_back({Asked::Input, prompt, title, MsgButtons::OkCancel});
    // The scripted text is copied out as a plain QString: moving the optional itself out
    // of the queue trips GCC's maybe-uninitialized warning.
    if (inputs.empty() || !inputs.front()) {
        if (!inputs.empty()) inputs.pop_front();
        return std::nullopt;
    }
    QString value = *inputs.front();
    inputs.pop_front();
    return std::optional<QString>(std::in_place, value);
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
    return m.isEmpty() ? QString() : m.back();
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
    : d_(std::make_shared<ScriptedDialogs>()), previous_(currentDialogs())
{
    setDialogs(d_);
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() { setDialogs(previous_); }

QString dialogDisplayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

}  // namespace talvenor
