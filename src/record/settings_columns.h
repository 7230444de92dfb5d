#pragma once
// The settings record: the single row of table 配方表各项名称 with its 93 text columns,
// and where the settings and the other fixed databases lie. This is the one definition
// of the settings columns; the build's settings script is checked against it.
#include <QString>
#include <QStringList>

#include <array>

namespace talvenor {

// The quick-name and preset groups: columns base0 .. base14.
struct SettingsGroup {
    const char* base;   // column name without its index
    int boxLimit;       // characters the editor's box holds
    int byteBudget;     // GBK bytes the editor lets the user type (0: none)
    const char* item;   // what the user calls an entry of the group
};
inline constexpr int kSettingsGroupSize = 15;
inline constexpr std::array<SettingsGroup, 6> kSettingsGroups = {{
    {"复混肥名称", 10, 10, "产品名称"},  // product names; also the names of the presets
    {"配合比", 17, 0, "配合比"},         // preset formulas "N-P2O5-K2O-有机质-B-ZnSO4"
    {"肥料名称", 8, 8, "原料名称"},      // raw-material names
    {"产地", 6, 6, "产地"},              // origins
    {"存放位置", 8, 8, "存放位置"},      // storage places
    {"制表", 10, 10, "制表人姓名"},      // table makers
}};
inline constexpr int kProductNames = 0;
inline constexpr int kPresetFormulas = 1;
inline constexpr int kMaterialNames = 2;
inline constexpr int kOrigins = 3;
inline constexpr int kStoragePlaces = 4;
inline constexpr int kTableMakers = 5;

// The quick names and presets of the settings record, as the quick-names window shows
// them: names[g][i] is column i of group g (kProductNames … kTableMakers).
struct SettingsRecord {
    std::array<std::array<QString, kSettingsGroupSize>, kSettingsGroups.size()> names;
    const QString& at(int group, int index) const { return names[std::size_t(group)][std::size_t(index)]; }
};

// The three single-valued columns.
inline constexpr const char* kSettingsCompanyName = "企业名称";       // sheet title, 22 characters
inline constexpr const char* kSettingsPassword = "启动密码";          // "" = no password asked
inline constexpr const char* kSettingsDatabaseName = "Form1数据库名称";  // file name of the current database
inline QString databaseNameSetting() { return QString::fromUtf8(kSettingsDatabaseName); }

inline constexpr int kSettingsColumnCount = 93;
inline constexpr const char* kSettingsTable = "配方表各项名称";

// Column `index` (0..14) of group `group` ("复混肥名称3").
QString settingsColumn(int group, int index);
// All 93 columns in the table's order: the six groups, then the three single values.
const QStringList& settingsColumns();

// Folders and files, relative to the program's folder.
inline constexpr const char* kDatabaseFolder = "数据库";
inline constexpr const char* kFixedDatabaseFolder = "数据库/初始化和模板数据库及配方表各项名称";
inline constexpr const char* kSettingsDatabase = "配方表各项名称";
inline constexpr const char* kTemplateDatabase = "配方表模板数据库";
inline constexpr const char* kInitialDatabase = "配方表初始化数据库";
// A file of the fixed-databases folder in the program's folder `programDir`.
QString fixedDatabasePath(const QString& programDir, const char* file);

}  // namespace talvenor
