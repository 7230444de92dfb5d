#pragma once
// The keys a typed-character test presses: a key held with Alt, Ctrl or the system key is a
// command and must not type; plain typing, Shift for capitals and the keypad do. Each key
// carries its letter as the keyboard of an X server gives it.
#include <Qt>

namespace talvenor::testing {

struct KeyCombination {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
    bool types;
};

inline constexpr KeyCombination kKeyCombinations[] = {
    {"Alt+F", Qt::Key_F, Qt::AltModifier, "f", false},
    {"Alt+E", Qt::Key_E, Qt::AltModifier, "e", false},
    {"Alt+Shift+F", Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, "F", false},
    {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, "f", false},
    {"Ctrl+Alt+E", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "e", false},
    {"the system key and F", Qt::Key_F, Qt::MetaModifier, "f", false},
    {"f", Qt::Key_F, Qt::NoModifier, "f", true},
    {"Shift+F", Qt::Key_F, Qt::ShiftModifier, "F", true},
    {"the keypad's 7", Qt::Key_7, Qt::KeypadModifier, "7", true},
};

}  // namespace talvenor::testing
