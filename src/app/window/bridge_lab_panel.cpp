// The lab panel made with its doors; the main window's old names of its controls and
// handlers lead to the part while other code still uses them.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeLabPanel()
{
    labPanel_ = std::make_unique<LabPanel>(layout_.waikuang, state_, binder(), *sheet_, *sheetFormat_, *pickLists_,
                                           LabPanel::Doors{[this] {
                                               sheet_->showOpenPanel();
                                               labPanel_->showOpenPanel();
                                               menus_->refresh();
                                           }});
}

void Form1::aliasLabPanel()
{
    const LabPanel& p = *labPanel_;
    Frame1 = p.Frame1();
#define TALVENOR_ALIAS_PANEL_BOX(name) name = p.name();
    TALVENOR_PANEL_BOXES(TALVENOR_ALIAS_PANEL_BOX)
#undef TALVENOR_ALIAS_PANEL_BOX
    Frame1_Command1 = p.Frame1_Command1();
    Shape1 = p.Shape1();
}

void Form1::shejihanliang_Click() { labPanel_->shejihanliang_Click(); }

}  // namespace talvenor
