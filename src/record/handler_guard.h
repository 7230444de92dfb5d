#pragma once
// The error trap of an event handler: a failure ends the handler with one OK-only message,
// the handler's own text followed by the error number. What ran before the failure stays.
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/vbnum.h"

#include <QString>

#include <exception>

namespace talvenor {

// Runs body; on a failure shows failureText + number (no message when failureText is empty).
// A database failure also names its file and says in words what went wrong.
template <typename F>
void runHandler(const QString& failureText, F&& body)
{
    int number = 0;
    QString details;
    try {
        body();
        return;
    } catch (const vb::Error& e) {
        number = e.number;
    } catch (const DbError& e) {
        number = e.number();
        details = dbFailureDetails(e);
    } catch (const std::exception&) {
        number = vb::kInvalidCall;
    }
    if (!failureText.isEmpty())
        msgBox(failureText + QString::number(number) + details);
}

}  // namespace talvenor
