// The combined query's part, made with its doors; the main window's old functions forward
// to it.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeCombinedQueryCommand()
{
    combinedQuery_ = std::make_unique<CombinedQueryCommand>(this, state_, *databaseMenus_, *reports_,
                                                            CombinedQueryCommand::Doors{[this] { menus_->refresh(); }});
}

void Form1::aliasCombinedQueryCommand() {}

void Form1::zonghechaxun_Click() { combinedQuery_->zonghechaxun_Click(); }
void Form1::closeQueryWindow() { combinedQuery_->closeQueryWindow(); }
void Form1::queryWindowClosed() { combinedQuery_->queryWindowClosed(); }

}  // namespace talvenor
