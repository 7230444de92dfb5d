// The databases the build lays beside the program hold exactly the columns of the C++
// tables, in their order, and the settings name a first formula database that exists.
#include "platform/codepage.h"
#include "platform/recordset.h"
#include "record/columns.h"
#include "record/settings_columns.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

QString binPath(const QString& relative) { return joinPath(QString::fromUtf8(TALVENOR_BIN_DIR), relative); }

QString fixedDatabase(const char* name) { return fixedDatabasePath(QString::fromUtf8(TALVENOR_BIN_DIR), name); }

std::shared_ptr<Database> openBuilt(const QString& path)
{
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " is missing: build talvenor_databases";
    return Database::open(path, Database::Mode::ReadOnly);
}

QStringList formulaColumns()
{
    QStringList names;
    for (const FormulaColumn& c : kFormulaColumns)
        names << QString::fromUtf8(c.name);
    return names;
}

}  // namespace

TEST(BuiltDatabases, FormulaTablesHoldTheCanonicalColumns)
{
    for (const char* name : {kTemplateDatabase, kInitialDatabase}) {
        const auto db = openBuilt(fixedDatabase(name));
        EXPECT_EQ(db->tableColumns(QString::fromUtf8(kFormulaTable)), formulaColumns()) << name;
    }
    EXPECT_EQ(Recordset(openBuilt(fixedDatabase(kTemplateDatabase)), kFormulaTable).recordCount(), 0);
    EXPECT_GE(Recordset(openBuilt(fixedDatabase(kInitialDatabase)), kFormulaTable).recordCount(), 1);
}

TEST(BuiltDatabases, SettingsHoldOneRecordNamingTheFirstDatabase)
{
    const auto settings = openBuilt(fixedDatabase(kSettingsDatabase));
    EXPECT_EQ(settings->tableColumns(QString::fromUtf8(kSettingsTable)), settingsColumns());
    ASSERT_EQ(settingsColumns().size(), kSettingsColumnCount);

    Recordset rs(settings, kSettingsTable);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(kSettingsPassword), FieldValue(QString()));  // empty text, not NULL: no password
    EXPECT_FALSE(rs.text(kSettingsCompanyName).isEmpty());

    // The current database follows the naming rule and is the one database of the folder.
    const QString current = rs.text(kSettingsDatabaseName);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2,}-配方表\\(\\d{4}年\\d{2}月\\d{2}日\\)$")).match(current).hasMatch())
        << current.toStdString();
    const QString folder = binPath(QString::fromUtf8(kDatabaseFolder));
    EXPECT_EQ(listDatabaseFiles(folder), QStringList{current});
    const auto first = openBuilt(joinPath(folder, current));
    EXPECT_EQ(first->tableColumns(QString::fromUtf8(kFormulaTable)), formulaColumns());
}

TEST(BuiltDatabases, QuickNamesAndPresetsFitTheirBoxes)
{
    Recordset rs(openBuilt(fixedDatabase(kSettingsDatabase)), kSettingsTable);
    for (int g = 0; g < int(kSettingsGroups.size()); ++g) {
        const SettingsGroup& group = kSettingsGroups[std::size_t(g)];
        for (int i = 0; i < kSettingsGroupSize; ++i) {
            const QString value = rs.text(settingsColumn(g, i));
            EXPECT_LE(value.size(), group.boxLimit) << settingsColumn(g, i).toStdString();
            if (group.byteBudget > 0) {
                EXPECT_LE(gbkByteLength(value), group.byteBudget) << settingsColumn(g, i).toStdString();
            }
        }
    }
    // Every preset with a formula has a name and four to six numbers joined by "-".
    const QRegularExpression formula(QStringLiteral("^\\d+(\\.\\d+)?(-\\d+(\\.\\d+)?){3,5}$"));
    for (int i = 0; i < kSettingsGroupSize; ++i) {
        const QString f = rs.text(settingsColumn(kPresetFormulas, i));
        if (f.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(formula.match(f).hasMatch()) << f.toStdString();
        EXPECT_FALSE(rs.text(settingsColumn(kProductNames, i)).trimmed().isEmpty());
    }
    EXPECT_LE(rs.text(kSettingsCompanyName).size(), 22);
}
