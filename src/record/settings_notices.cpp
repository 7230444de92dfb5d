#include "record/settings_notices.h"

#include "platform/database.h"
#include "record/settings_columns.h"

namespace talvenor {

QString settingsFileReplacedText(const FileReplacement& replacement)
{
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
        bool number = false;
        const int index = column.mid(base.size()).toInt(&number);
        if (number && index >= 0 && index < kSettingsGroupSize)
            return QStringLiteral("%1(第%2行)").arg(QString::fromUtf8(group.item)).arg(index + 1);
    }
    return column;
}

QString settingsChangedElsewhereText(const std::vector<SettingChangedElsewhere>& items, const QString& save,
                                     const QString& cancel)
{
    QString text = QStringLiteral("在您修改的时候,其他程序也改了下面的项目,输入的内容没有保存。设置文件中现在是:");
    for (const SettingChangedElsewhere& item : items)
        text += u'\n' + settingsItemName(item.column) + QStringLiteral(":“%1”").arg(item.stored);
    const QString them = items.size() == 1 ? QStringLiteral("它") : QStringLiteral("它们");
    return text + QStringLiteral("\n再按“%1”以输入的内容替换%2;按“%3”可以看到设置文件中现在的内容。").arg(save, them, cancel);
}

}  // namespace talvenor
