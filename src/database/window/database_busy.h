#pragma once
// A long database step: the refresh stops and the pointer is the hourglass until the step
// ends, and the busy text stands in the data control's caption.
#include "record/window/busy_doors.h"

#include <QElapsedTimer>
#include <QString>

namespace talvenor {

class DataControl;

// The pause lets the window repaint for a tenth of a second with the text; the user's
// input waits for the step.
class DatabaseBusy {
public:
    DatabaseBusy(const BusyDoors& busy, DataControl& data, const QString& text);
    ~DatabaseBusy() { end(); }
    DatabaseBusy(const DatabaseBusy&) = delete;
    DatabaseBusy& operator=(const DatabaseBusy&) = delete;

    void pause();
    // Refresh on and the normal pointer again (before a message, or at the end).
    void end();

private:
    const BusyDoors& busy_;
    DataControl& data_;
    QString text_;
    QElapsedTimer clock_;
    bool ended_ = false;
};

// A search's or a sort's end when nothing was searched: the refresh on, the normal pointer.
void endStep(const BusyDoors& busy);

}  // namespace talvenor
