// The databases the build lays beside the program hold exactly the columns of the C++
// tables, in their order, and the settings name a first formula database that exists.
#include "display/number_format.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/regular_file.h"
#include "platform/vbnum.h"
#include "record/columns.h"
#include "record/settings_columns.h"
#include "record/sheet_value.h"

#include "column_names.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace talvenor;
using talvenor::testing::formulaColumnNames;

namespace {

// Resolves a path against the build's output folder, which the build passes in as
// TALVENOR_BIN_DIR.
QString binPath(const QString& relative) { return joinPath(QString::fromUtf8(TALVENOR_BIN_DIR), relative); }

QString fixedDatabase(const char* name) { return fixedDatabasePath(QString::fromUtf8(TALVENOR_BIN_DIR), name); }

// Uses EXPECT rather than ASSERT, so a missing file is reported with its path and the build target
// to run, and the open is still attempted. The open is read-only so that no test can alter the
// files the build laid down.
std::shared_ptr<Database> openBuilt(const QString& path)
{
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " is missing: build talvenor_databases";
    return Database::open(path, Database::Mode::ReadOnly);
}

}  // namespace

// Both fixed formula databases must list table 配方's columns in canonical order. The template must
// hold no record, and the initial database must hold at least one.
TEST(BuiltDatabases, FormulaTablesHoldTheCanonicalColumns)
{
    for (const char* name : {kTemplateDatabase, kInitialDatabase}) {
        const auto db = openBuilt(fixedDatabase(name));
        EXPECT_EQ(db->tableColumns(QString::fromUtf8(kFormulaTable)), formulaColumnNames()) << name;
    }
    EXPECT_EQ(Recordset(openBuilt(fixedDatabase(kTemplateDatabase)), kFormulaTable).recordCount(), 0);
    EXPECT_GE(Recordset(openBuilt(fixedDatabase(kInitialDatabase)), kFormulaTable).recordCount(), 1);
}

// The settings table's columns must equal settingsColumns() in order. That list must itself have
// kSettingsColumnCount entries, and the table must hold exactly one record.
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
    // The name must be two or more digits, then "-配方表(", then a four-digit year and two-digit
    // month and day in 年/月/日 form, then the closing parenthesis.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2,}-配方表\\(\\d{4}年\\d{2}月\\d{2}日\\)$")).match(current).hasMatch())
        << current.toStdString();
    const QString folder = binPath(QString::fromUtf8(kDatabaseFolder));
    // The folder must list exactly one database, and it must be the one the settings name.
    EXPECT_EQ(listDatabaseFiles(folder), QStringList{current});
    const auto first = openBuilt(joinPath(folder, current));
    EXPECT_EQ(first->tableColumns(QString::fromUtf8(kFormulaTable)), formulaColumnNames());
}

// Each setting of each group must fit its box's character limit. Groups with a positive byteBudget
// must also fit that budget in GBK bytes, where a Chinese character counts twice.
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
    // Blank preset slots are skipped. Every filled slot must match the pattern and must have a
    // product name at the same index.
    for (int i = 0; i < kSettingsGroupSize; ++i) {
        const QString f = rs.text(settingsColumn(kPresetFormulas, i));
        if (f.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(formula.match(f).hasMatch()) << f.toStdString();
        EXPECT_FALSE(rs.text(settingsColumn(kProductNames, i)).trimmed().isEmpty());
    }
    EXPECT_LE(rs.text(kSettingsCompanyName).size(), 22);
}

// The first formula database holds finished formulas: a ton of product each, whose totals,
// actual contents and cost follow from their amounts, and whose contents meet the design
// within the calculation's tolerances (0.1 below to 0.25 above).
TEST(BuiltDatabases, FirstDatabaseHoldsFinishedSampleFormulas)
{
    // Exactly one database file and exactly three sample formulas are required.
    const QString folder = binPath(QString::fromUtf8(kDatabaseFolder));
    const QStringList files = listDatabaseFiles(folder);
    ASSERT_EQ(files.size(), 1);
    Recordset rs(openBuilt(joinPath(folder, files.first())), kFormulaTable);
    ASSERT_EQ(rs.recordCount(), 3);
    QStringList grades;
    const auto number = [&](const QString& column) { return rs.text(column).trimmed().toDouble(); };
    // r counts the records while moveNext advances the cursor in step with it.
    for (int r = 0; r < rs.recordCount(); ++r, rs.moveNext()) {
        const QString grade = rs.text("复合肥名称");
        SCOPED_TRACE(grade.toStdString());
        grades << grade;
        double amount = 0, n = 0, p = 0, k = 0, cost = 0;
        // Recomputes the totals from the ten ingredient slots. Contents are percentages, so 500 at
        // 46% N gives 500 × 46 / 100 = 230 of N.
        for (int i = 0; i < 10; ++i) {
            const double a = number(QStringLiteral("数量%1").arg(i));
            amount += a;
            n += a * number(QStringLiteral("N含量%1").arg(i)) / 100;
            p += a * number(QStringLiteral("P2O5含量%1").arg(i)) / 100;
            k += a * number(QStringLiteral("K2O含量%1").arg(i)) / 100;
            cost += a * number(QStringLiteral("价格%1").arg(i)) / 1000;
        }
        // This is exact equality, so the stored amounts must sum to 1000 with no rounding.
        EXPECT_EQ(amount, 1000);
        EXPECT_EQ(number("总数量"), 1000);
        // A tolerance of 0.05 allows for the stored totals being rounded, while the recomputation
        // is not.
        EXPECT_NEAR(number("总N养分"), n, 0.05);
        EXPECT_NEAR(number("总P2O5养分"), p, 0.05);
        EXPECT_NEAR(number("总K2O养分"), k, 0.05);
        EXPECT_NEAR(number("平均价格"), cost, 0.05);
        const std::pair<const char*, const char*> contents[] = {
            {"N投入含量", "N设计含量"}, {"P2O5投入含量", "P2O5设计含量"}, {"K2O投入含量", "K2O设计含量"}};
        for (auto [actual, design] : contents) {
            // Each actual content may fall at most 0.1 below its design content and rise at most
            // 0.25 above it.
            EXPECT_GE(number(actual) - number(design), -0.1) << actual;
            EXPECT_LE(number(actual) - number(design), 0.25) << actual;
        }
        // Every number is stored as the sheet formats it, so showing it changes nothing.
        SheetValue stored;
        // Only columns that columnField maps to a text field are copied into the sheet value; the
        // others stay default.
        for (const FormulaColumn& c : kFormulaColumns)
            if (QString* field = columnField(stored, c))
                *field = rs.text(QString::fromUtf8(c.name));
        const SheetValue formatted = formatSheet(stored);
        for (const FormulaColumn& c : kFormulaColumns) {
            const QString* field = columnField(stored, c);
            if (field && !field->isEmpty() && !field->trimmed().isEmpty() && field->trimmed().toDouble() == vb::Val(*field)) {
                EXPECT_EQ(columnField(formatted, c)->toStdString(), field->toStdString()) << c.name;
            }
        }
        // The grade names the standard contents.
        EXPECT_EQ(grade, QStringLiteral("%1-%2-%3").arg(number("N标准含量")).arg(number("P2O5标准含量")).arg(number("K2O标准含量")));
    }
    // Sorting first makes the check independent of the order the records are stored in.
    grades.sort();
    EXPECT_EQ(grades, QStringList({"13-13-13", "15-15-15", "20-10-10"}));
}
