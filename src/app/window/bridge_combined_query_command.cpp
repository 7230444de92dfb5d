// The combined query's part while its code lives in the main window: its functions forward
// to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeCombinedQueryCommand()
{
    combinedQuery_ = std::make_unique<CombinedQueryCommand>(this, state_, *databaseMenus_, *reports_,
                                                            CombinedQueryCommand::Doors{});
    combinedQuery_->legacy_ = this;
    // The window shows only ever the current database.
    connect(this, &Form1::databaseChanging, this, [this] { combinedQuery_->closeQueryWindow(); });
}

void Form1::aliasCombinedQueryCommand() {}

void CombinedQueryCommand::zonghechaxun_Click() { legacy_->zonghechaxun_Click(); }
void CombinedQueryCommand::closeQueryWindow() { legacy_->closeQueryWindow(); }
void CombinedQueryCommand::queryWindowClosed() { legacy_->queryWindowClosed(); }
QWidget* CombinedQueryCommand::queryWindow() const { return legacy_->queryWindow(); }

}  // namespace talvenor
