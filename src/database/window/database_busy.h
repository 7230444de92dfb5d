#pragma once
// A long database step: the refresh stops and the pointer is the hourglass until the step
// ends, and the busy text stands in the data control's caption.
#include <QElapsedTimer>
#include <QString>

namespace talvenor {

class Form1;

// The pause lets the window repaint for a tenth of a second with the text; the user's
// input waits for the step.
class DatabaseBusy {
public:
    DatabaseBusy(Form1& f, const QString& text);
    ~DatabaseBusy() { end(); }
    DatabaseBusy(const DatabaseBusy&) = delete;
    DatabaseBusy& operator=(const DatabaseBusy&) = delete;

    void pause();
    // Refresh on and the normal pointer again (before a message, or at the end).
    void end();

private:
    Form1& f_;
    QString text_;
    QElapsedTimer clock_;
    bool ended_ = false;
};

// A search's or a sort's end when nothing was searched: the refresh on, the normal pointer.
void endStep(Form1& f);

}  // namespace talvenor
