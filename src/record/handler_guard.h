#pragma once
// The error traps of the event handlers. A handler's failure ends it with one OK-only
// message, the handler's own text followed by the error number; a step of a timer or of a
// preparatory procedure that fails is skipped without a message. What ran before the
// failure stays either way.
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/vbnum.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace talvenor {

// The failure a step ended with: its error number and, for a database failure, the file
// and what went wrong in words.
struct HandlerFailure {
    int number;
    QString details;
};

// Runs step and gives its failure, if any; `file` names the database for a failure whose
// own message does not.
template <typename F>
std::optional<HandlerFailure> failureOf(const QString& file, F&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const vb::Error& e) {
        return HandlerFailure{e.number, QString()};
    } catch (const DbError& e) {
        return HandlerFailure{e.number(), dbFailureDetails(e, file)};
    } catch (const std::exception&) {
        return HandlerFailure{vb::kInvalidCall, QString()};
    }
}

// Runs body; on a failure shows failureText + number (no message when failureText is empty).
// A database failure also names its file and says in words what went wrong.
template <typename F>
void runHandler(const QString& failureText, const QString& file, F&& body)
{
    const std::optional<HandlerFailure> failed = failureOf(file, std::forward<F>(body));
    if (failed && !failureText.isEmpty())
        msgBox(failureText + QString::number(failed->number) + failed->details);
}
template <typename F>
void runHandler(const QString& failureText, F&& body)
{
    runHandler(failureText, QString(), std::forward<F>(body));
}

// Runs a step of a timer, of a preparatory procedure or of a report, which reports nothing:
// a step that fails, whatever the failure (a grid operation refused, say), is skipped and
// the caller goes on with its next one. True when the step ran to its end.
template <typename F>
bool skipFailure(F&& step)
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace talvenor
