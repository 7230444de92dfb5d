// The undo panel's part, made with its doors; its controls are named by Form1Controls too.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeUndoPanel() { undo_ = std::make_unique<UndoPanel>(layout_.waikuang, binder(), *pickLists_); }

void Form1::aliasUndoPanel()
{
    Frame3 = undo_->Frame3();
    Command1 = undo_->Command1();
    Label4 = undo_->Label4();
}

}  // namespace talvenor
