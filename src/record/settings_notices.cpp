/*
 * Builds the messages the settings editors show when the settings file was replaced, when another
 * program changed items the user was also changing, or when the file cannot take a save.
 * settingsItemName turns a stored column name into the item the user knows, and every per-item
 * line of the conflict texts goes through it. Both changed-elsewhere texts open with the same lead
 * sentence, and the not-writable text adds the database failure details after a lead chosen by the
 * moment.
 */
#include "record/settings_notices.h"

#include "platform/database.h"
#include "record/settings_columns.h"

namespace talvenor {

QString settingsFileReplacedText(const FileReplacement& replacement)
{
    // Pending::None means no edit is under way, so the message says the new file's settings are
    // shown. Any other value says typed input is kept and conflicting items are reported at save
    // rather than overwritten.
    const QString what = replacement.pending == FileReplacement::Pending::None
                             ? QStringLiteral("显示的是新文件中的设置。")
                             : QStringLiteral("输入的内容都保留着;保存时,您改过的项目若在新文件中与开始修改时不同,会先告诉您,不会覆盖。");
    return fileReplacedLead(replacement.file) + u'\n' + what;
}

QString settingsItemName(const QString& column)
{
    for (const SettingsGroup& group : kSettingsGroups) {
        const QString base = QString::fromUtf8(group.base);
        if (!column.startsWith(base))
            continue;
        // The text after the base must parse as an integer in 0..14, and rows are shown counting
        // from 1: "产地3" gives "产地(第4行)". A suffix that fails goes on to the other groups and may
        // come back as the raw name.
        bool number = false;
        const int index = column.mid(base.size()).toInt(&number);
        if (number && index >= 0 && index < kSettingsGroupSize)
            return QStringLiteral("%1(第%2行)").arg(QString::fromUtf8(group.item)).arg(index + 1);
    }
    // Among the single values only the password gets a shorter word; the others, and any unmatched
    // name, are returned as they stand.
    if (column == QString::fromUtf8(kSettingsPassword))
        return QStringLiteral("密码");
    return column;
}

namespace {

QString changedElsewhereLead()
{
    return QStringLiteral("在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:");
}

}  // namespace

QString settingsChangedElsewhereText(const std::vector<SettingChangedElsewhere>& items, const QString& save,
                                     const QString& cancel)
{
    QString text = changedElsewhereLead();
    for (const SettingChangedElsewhere& item : items)
        text += u'\n' + settingsItemName(item.column) + QStringLiteral(":“%1”").arg(item.stored);
    // Only exactly one item takes the singular pronoun; any other count, zero included, takes the
    // plural.
    const QString them = items.size() == 1 ? QStringLiteral("它") : QStringLiteral("它们");
    return text + QStringLiteral("\n再按“%1”以输入的内容替换%2;按“%3”可以看到设置文件中现在的内容。").arg(save, them, cancel);
}

QString passwordChangedElsewhereText(bool passwordSetNow)
{
    // The password itself is never shown: whoever reads the screen would learn it.
    const QString now = passwordSetNow ? QStringLiteral("其他程序设置的密码(为保密,这里不显示)")
                                       : QStringLiteral("没有密码(其他程序取消了密码)");
    return changedElsewhereLead() + u'\n' + settingsItemName(QString::fromUtf8(kSettingsPassword)) + u':' + now +
           QStringLiteral("\n密码没有修改。要修改,请重新选择“修改密码”") +
           (passwordSetNow ? QStringLiteral(",先输入现在的密码。") : QStringLiteral("。"));
}

QString settingsNotWritableText(const QString& what, SettingsEditMoment moment, const DbError& why,
                                const QString& file)
{
    QString lead;
    switch (moment) {
    case SettingsEditMoment::Start:
        lead = QStringLiteral("%1不能修改:设置文件现在不能保存。");
        break;
    case SettingsEditMoment::Save:
        lead = QStringLiteral("%1没有保存:设置文件现在不能保存,输入的内容都保留着。");
        break;
    case SettingsEditMoment::PasswordStep:
        lead = QStringLiteral("%1没有修改:设置文件现在不能保存。");
        break;
    }
    return lead.arg(what) + dbFailureDetails(why, file);
}

}  // namespace talvenor
