#pragma once
// What the settings' holder and its editors tell of a settings file changed under the
// running program: another file renamed over it, and items another program changed while
// the user was changing them.
#include "platform/recordset.h"

#include <QString>

#include <vector>

namespace talvenor {

// The notice that the settings file was found replaced at its name (another file renamed
// over it): the lead every database's notice has, then what the settings shown are now, or
// what becomes of the changes being typed.
QString settingsFileReplacedText(const FileReplacement& replacement);

// An item of the settings as the user knows it: the editor's column heading and its row
// ("产地(第4行)"), or the single value's own name ("企业名称", "密码").
QString settingsItemName(const QString& column);

// An item the user changed that another program also changed since the editor showed it,
// with what the file holds in it now.
struct SettingChangedElsewhere {
    QString column;
    QString stored;
};

// What a save of settings tells when another program changed items that the user changed
// too: nothing was saved, each such item with the file's value, and that the save button
// `save` replaces them with what was typed while `cancel` shows what the file holds.
QString settingsChangedElsewhereText(const std::vector<SettingChangedElsewhere>& items, const QString& save,
                                     const QString& cancel);

// What a change of password tells when another program changed the password since the
// change began: nothing was stored, the password is not shown (only whether one is set now),
// and a change begins again from the password as it is now.
QString passwordChangedElsewhereText(bool passwordSetNow);

// When an editor of the settings finds that the settings file cannot take a save: before
// anything is typed (the edit does not begin), at the save (what was typed stays in the
// editor), or at a step of the change of password (the change ends).
enum class SettingsEditMoment { Start, Save, PasswordStep };
// What it tells: the item `what` ("快捷名称", "企业名称", "密码") is not changed, the
// settings file and the reason `why` it cannot take a save.
QString settingsNotWritableText(const QString& what, SettingsEditMoment moment, const DbError& why,
                                const QString& file);

}  // namespace talvenor
