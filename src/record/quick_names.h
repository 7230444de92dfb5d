#pragma once
// The quick-names editor's rules: compacting the columns of names and presets, and the
// character limits that hold a name box to its byte budget while keys are typed.
#include "record/settings_columns.h"

#include <QString>

#include <array>

namespace talvenor {

// The texts of the editor's six columns in kSettingsGroups order, rows 0..14.
using QuickNameColumn = std::array<QString, kSettingsGroupSize>;
using QuickNameColumns = std::array<QuickNameColumn, kSettingsGroups.size()>;

// "调整": in every column the entries that are not blank move up, in their order, over the
// blank ones; each preset formula moves with its product name and a formula whose product
// name is blank is dropped. A text of spaces only counts as blank: it is overwritten when a
// later entry moves up, else its spaces stay. Texts move untrimmed.
QuickNameColumns compactQuickNames(QuickNameColumns columns);

// The character limit of a name box of group `group` (one that has a byte budget) holding
// `text` for a key code: with 0 the base limit; else the budget less the double-byte
// characters the box holds, less one more while an input method composes (229).
int quickNameLimit(int group, const QString& text, int keyCode);

}  // namespace talvenor
