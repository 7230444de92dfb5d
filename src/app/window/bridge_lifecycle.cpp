// The window's life as a part; the main window's old functions forward to it.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeLifecycle() { lifecycle_ = std::make_unique<Lifecycle>(*this); }

void Form1::aliasLifecycle() {}

void Form1::startUp() { lifecycle_->Form_Load(); }
void Form1::run() { lifecycle_->run(); }
void Form1::chengxukaishi() { lifecycle_->chengxukaishi(); }
void Form1::sizeToScreen(int screenWidth, const QRect& available) { lifecycle_->sizeToScreen(screenWidth, available); }
QString Form1::initialDatabasePath() const { return lifecycle_->initialDatabasePath(); }
void Form1::tuichu_Click() { lifecycle_->tuichu_Click(); }

}  // namespace talvenor
