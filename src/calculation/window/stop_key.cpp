// Esc anywhere in the main window asks a running calculation to stop.
#include "calculation/window/calculation_strip.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace talvenor {

namespace {

// The main window's key handler sees Esc wherever the focus is in the window.
class EscapeKeyFilter : public QObject {
public:
    EscapeKeyFilter(const QWidget* mainWindow, CalculationStrip& strip) : mainWindow_(mainWindow), strip_(strip) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType() && static_cast<QWidget*>(o)->window() == mainWindow_) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                int keyAscii = 27;
                strip_.Form_KeyPress(keyAscii);
            }
        }
        return false;
    }

private:
    const QWidget* mainWindow_;
    CalculationStrip& strip_;
};

}  // namespace

void CalculationStrip::installStopKey()
{
    // Installed as the strip is made, before any filter of a run or of a dialog, which
    // the application asks first: a run's filter takes Esc itself.
    stopKey_ = std::make_unique<EscapeKeyFilter>(mainWindow_, *this);
    qApp->installEventFilter(stopKey_.get());
}

void CalculationStrip::Form_KeyPress(int& keyAscii)
{
    if (keyAscii == 27)
        state_.requestStop();
}

}  // namespace talvenor
