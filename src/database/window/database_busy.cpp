#include "database/window/database_busy.h"

#include "app/window/form1.h"
#include "platform/event_pump.h"
#include "platform/window/ui_data_control.h"

namespace talvenor {

DatabaseBusy::DatabaseBusy(Form1& f, const QString& text) : f_(f), text_(text)
{
    f_.controls().Timer1->stop();
    f_.setCursor(Qt::WaitCursor);
    f_.controls().Data1->setCaption(text_);
    clock_.start();
}

void DatabaseBusy::pause()
{
    pumpEventsUntil(clock_, 100, QEventLoop::ExcludeUserInputEvents, [this] { f_.controls().Data1->setCaption(text_); });
}

void DatabaseBusy::end()
{
    if (ended_)
        return;
    ended_ = true;
    f_.controls().Timer1->start();
    f_.unsetCursor();
}

void endStep(Form1& f)
{
    f.controls().Timer1->start();
    f.unsetCursor();
}

}  // namespace talvenor
