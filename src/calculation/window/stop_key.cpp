// Esc anywhere in the main window asks a running calculation to stop.
#include "app/window/form1.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace talvenor {

namespace {

// The main window's key handler sees Esc wherever the focus is in the window.
class EscapeKeyFilter : public QObject {
public:
    explicit EscapeKeyFilter(Form1* w) : QObject(w), w_(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == w_) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                int keyAscii = 27;
                w_->Form_KeyPress(keyAscii);
            }
        }
        return false;
    }

private:
    Form1* w_;
};

}  // namespace

void Form1::installStopKey()
{
    if (stopKeyInstalled_)
        return;
    stopKeyInstalled_ = true;
    qApp->installEventFilter(new EscapeKeyFilter(this));
}

void Form1::Form_KeyPress(int& keyAscii)
{
    if (keyAscii == 27)
        state_.requestStop();
}

}  // namespace talvenor
