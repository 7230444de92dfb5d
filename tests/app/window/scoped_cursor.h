#pragma once
// The pointer moved for a test's scope and put back where it was when the scope ends, also
// when an assertion ends the test early: a window a later test shows under a pointer left
// resting on one of its controls would meet the hover (a balloon) that test never asked for.
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPoint>
#include <QWidget>

namespace talvenor::testing {

class ScopedCursorPosition {
public:
    // Keeps the pointer's place; the test moves it as it needs.
    ScopedCursorPosition() : before_(QCursor::pos()) {}
    explicit ScopedCursorPosition(const QPoint& at) : before_(QCursor::pos()) { QCursor::setPos(at); }
    ~ScopedCursorPosition() { QCursor::setPos(before_); }
    ScopedCursorPosition(const ScopedCursorPosition&) = delete;
    ScopedCursorPosition& operator=(const ScopedCursorPosition&) = delete;

private:
    QPoint before_;
};

// The pointer come to rest on the middle of `control`: moved there, and the control told it
// has entered, which moving the pointer alone does not on every platform. A caller keeps a
// ScopedCursorPosition to put it back.
inline void restPointerOn(QWidget* control)
{
    const QPoint inside = control->rect().center();
    QCursor::setPos(control->mapToGlobal(inside));
    QEnterEvent enter(inside, control->mapTo(control->window(), inside), control->mapToGlobal(inside));
    QCoreApplication::sendEvent(control, &enter);
}

}  // namespace talvenor::testing
