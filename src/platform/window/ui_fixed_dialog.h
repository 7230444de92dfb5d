#pragma once
// A dialog with a fixed frame, as the program's own dialogs and its message and input
// boxes have: a title and a close button, and no minimise or maximise button.
#include <QWidget>

namespace talvenor {

inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                     Qt::CustomizeWindowHint;

// Some window managers give every dialog a minimise button whatever it asks for, and
// minimise the windows it stands over with it: with no task bar nothing would be left on
// the screen, and the main window stays disabled while the dialog is open. A minimised
// `dialog` comes straight back, and the windows it stands over with it: its owner, the
// owner's owner ..., or every window of the program when it has no owner.
void comeBackWhenMinimised(QWidget* dialog);

}  // namespace talvenor
