/*
 * Keeps the window busy for one database step: construction stops the refresh, shows the wait
 * pointer and the caption text, and starts the clock that pause measures from.
 */
#include "database/window/database_busy.h"

#include "platform/event_pump.h"
#include "platform/window/ui_data_control.h"

namespace talvenor {

DatabaseBusy::DatabaseBusy(const BusyDoors& busy, DataControl& data, const QString& text)
    : busy_(busy), data_(data), text_(text)
{
    busy_.holdRefresh();
    busy_.waitCursor(true);
    data_.setCaption(text_);
    clock_.start();
}

void DatabaseBusy::pause()
{
    pumpEventsUntil(clock_, 100, QEventLoop::ExcludeUserInputEvents, [this] { data_.setCaption(text_); });
}

void DatabaseBusy::end()
{
    // The destructor calls end too, so ended_ keeps an earlier end from resuming the refresh
    // twice.
    if (ended_)
        return;
    ended_ = true;
    endStep(busy_);
}

void endStep(const BusyDoors& busy)
{
    busy.resumeRefresh();
    busy.waitCursor(false);
}

}  // namespace talvenor
