#pragma once
// The window of a settings editor: a dialog of its own rather than a child of the main
// window (which is disabled while an editor is open, and would disable a child with it),
// gone with the main window all the same, with a fixed client area and no minimise or
// maximise button (it cannot be minimised), kept above the main window and first shown in
// the middle of the screen.
#include "platform/window/ui_fixed_dialog.h"

#include <QWidget>

namespace talvenor {

inline constexpr Qt::WindowFlags kEditorWindowFlags = kFixedDialogFlags;

// Gives `editor` (made with kEditorWindowFlags and no parent) that behaviour; its client
// area is widthTwips by heightTwips.
void frameEditorWindow(QWidget* editor, QWidget* main, int widthTwips, int heightTwips);

}  // namespace talvenor
