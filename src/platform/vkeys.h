#pragma once
// Key-down handlers of the sheet receive Windows virtual-key codes; this maps Qt's keys
// to them, so every key rule can be written with the codes it was designed with.
#include <QString>

namespace talvenor {

inline constexpr int kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkShift = 16, kVkControl = 17,
                     kVkMenu = 18, kVkPause = 19, kVkCapital = 20, kVkEscape = 27, kVkSpace = 32,
                     kVkPrior = 33, kVkNext = 34, kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38,
                     kVkRight = 39, kVkDown = 40, kVkInsert = 45, kVkDelete = 46, kVkF1 = 112,
                     kVkF12 = 123, kVkNumLock = 144, kVkScroll = 145, kVkProcessKey = 229;

// Shift argument bits of a key-down: 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// The virtual-key code of a Qt key (Qt::Key value) and the text it types; 0 when none.
int virtualKeyFromQt(int qtKey, bool keypad = false);
// The Shift argument from Qt keyboard modifiers.
int shiftStateFromQt(int qtModifiers);

// Whether a key pressed with `qtModifiers` enters the text it carries: a printable text typed
// plainly, with Shift, on the keypad or through AltGr does; a key held with Ctrl, Alt or the
// system key is a command, never text, even where nothing answers it.
bool typesText(int qtModifiers, const QString& text);

}  // namespace talvenor
