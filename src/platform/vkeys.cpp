/*
 * Translates Qt key codes and modifier flags into the Windows virtual-key codes and Shift bits
 * that the sheet's key-down handlers expect, and decides whether a key press types text. Digits,
 * letters and function keys are mapped arithmetically because their Qt codes run in order; other
 * keys go through a lookup table, with a few keypad keys checked first.
 */
#include "platform/vkeys.h"

#include <QList>
#include <Qt>

namespace talvenor {

int virtualKeyFromQt(int qtKey, bool keypad)
{
    // Qt's digit and letter codes equal their ASCII codes, which are also their virtual-key codes.
    // A keypad digit moves to the range from 96, so keypad 7 gives 103.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // F1..F24 are contiguous in Qt, so F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
    struct Pair { int qt; int vk; };
    static constexpr Pair table[] = {
        {Qt::Key_Backspace, kVkBack}, {Qt::Key_Tab, kVkTab}, {Qt::Key_Backtab, kVkTab},
        {Qt::Key_Return, kVkReturn}, {Qt::Key_Enter, kVkReturn}, {Qt::Key_Shift, kVkShift},
        {Qt::Key_Control, kVkControl}, {Qt::Key_Alt, kVkMenu}, {Qt::Key_Pause, kVkPause},
        {Qt::Key_CapsLock, kVkCapital}, {Qt::Key_Escape, kVkEscape}, {Qt::Key_Space, kVkSpace},
        {Qt::Key_PageUp, kVkPrior}, {Qt::Key_PageDown, kVkNext}, {Qt::Key_End, kVkEnd},
        {Qt::Key_Home, kVkHome}, {Qt::Key_Left, kVkLeft}, {Qt::Key_Up, kVkUp},
        {Qt::Key_Right, kVkRight}, {Qt::Key_Down, kVkDown}, {Qt::Key_Insert, kVkInsert},
        {Qt::Key_Delete, kVkDelete}, {Qt::Key_NumLock, kVkNumLock}, {Qt::Key_ScrollLock, kVkScroll},
        // The Windows keys: X reports them as Super (or as Meta when Super is the Meta
        // modifier, and then the two sides cannot be told apart: both read as the left).
        {Qt::Key_Meta, 91}, {Qt::Key_Super_L, 91}, {Qt::Key_Super_R, 92}, {Qt::Key_Menu, 93},
        {Qt::Key_AltGr, kVkMenu}, {Qt::Key_Clear, 12},
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 187}, {Qt::Key_Minus, 189}, {Qt::Key_Period, 190},
        {Qt::Key_Comma, 188}, {Qt::Key_Slash, 191}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
        {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
    };
    // These are checked before the table because the keypad's minus, plus, period and slash share
    // their Qt codes with the main keyboard's keys, which the table maps to other codes.
    if (keypad) {
        if (qtKey == Qt::Key_Minus) return 109;
        if (qtKey == Qt::Key_Plus) return 107;
        if (qtKey == Qt::Key_Period) return 110;
        if (qtKey == Qt::Key_Slash) return 111;
    }
    for (const auto& p : table)
        if (p.qt == qtKey) return p.vk;
    // A key that neither the ranges nor the table know gives 0.
    return 0;
}

int shiftStateFromQt(int m)
{
    int s = 0;
    if (m & Qt::ShiftModifier) s |= kShiftMask;
    if (m & Qt::ControlModifier) s |= kCtrlMask;
    if (m & Qt::AltModifier) s |= kAltMask;
    return s;
}

bool typesText(int m, const QString& text)
{
    if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QList<uint> points = text.toUcs4();
    // Only the first code point is tested, so an empty text never types.
    return !points.isEmpty() && QChar::isPrint(char32_t(points.front()));
}

}  // namespace talvenor
