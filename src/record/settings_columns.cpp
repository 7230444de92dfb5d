/*
 * Builds settings column names from a group's base and a row index, caches the whole column list,
 * and forms paths to files in the fixed-databases folder.
 */
#include "record/settings_columns.h"

#include "platform/regular_file.h"

namespace talvenor {

QString settingsColumn(int group, int index)
{
    return QString::fromUtf8(kSettingsGroups[std::size_t(group)].base) + QString::number(index);
}

const QStringList& settingsColumns()
{
    // Built once on first call and then reused: group by group and row 0..14 within each, then the
    // three single values, so 6 × 15 + 3 = 93 names.
    static const QStringList columns = [] {
        QStringList names;
        for (int g = 0; g < int(kSettingsGroups.size()); ++g)
            for (int i = 0; i < kSettingsGroupSize; ++i)
                names << settingsColumn(g, i);
        names << QString::fromUtf8(kSettingsCompanyName) << QString::fromUtf8(kSettingsPassword)
              << QString::fromUtf8(kSettingsDatabaseName);
        return names;
    }();
    return columns;
}

QString fixedDatabasePath(const QString& programDir, const char* file)
{
    return joinPath(joinPath(programDir, QString::fromUtf8(kFixedDatabaseFolder)), QString::fromUtf8(file));
}

}  // namespace talvenor
