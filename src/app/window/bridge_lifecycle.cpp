// The window's life while its code lives in the main window: the part's functions forward to
// the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeLifecycle()
{
    lifecycle_ = std::make_unique<Lifecycle>(*this);
    lifecycle_->legacy_ = this;
}

void Form1::aliasLifecycle() {}

void Lifecycle::Form_Load() { legacy_->startUp(); }
void Lifecycle::run() { legacy_->run(); }
void Lifecycle::chengxukaishi() { legacy_->chengxukaishi(); }
void Lifecycle::sizeToScreen(int screenWidth, const QRect& available) { legacy_->sizeToScreen(screenWidth, available); }
QString Lifecycle::initialDatabasePath() const { return legacy_->initialDatabasePath(); }
void Lifecycle::tuichu_Click() { legacy_->tuichu_Click(); }
void Lifecycle::Form_Unload() { legacy_->unload(); }
void Lifecycle::shown() { legacy_->firstShown(); }

}  // namespace talvenor
