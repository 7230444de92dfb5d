#pragma once
// Formula databases for tests and benchmarks: copies of the template the build lays
// beside the program, filled with records through the engine.
#include "platform/database.h"
#include "platform/sql_text.h"
#include "record/columns.h"
#include "record/settings_columns.h"
#include "scratch_database.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// Failures show the texts compared, not their code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace talvenor::testing {

// The template database the build made.
inline QString builtTemplate() { return fixedDatabasePath(QString::fromUtf8(TALVENOR_BIN_DIR), kTemplateDatabase); }

// A new formula database at `path`: a copy of the template, with no record.
inline bool makeFormulaDatabase(const QString& path) { return QFile::copy(builtTemplate(), path); }

// One record: column name and value; the columns not named hold no value.
using Formula = std::vector<std::pair<const char*, FieldValue>>;

// Appends the records to table 配方 of the file, in one transaction.
inline void addFormulas(const QString& path, const std::vector<Formula>& formulas)
{
    const auto db = Database::open(path);
    Database::Transaction all(*db);
    for (const Formula& f : formulas) {
        QStringList names, marks;
        std::vector<FieldValue> values;
        for (const auto& [column, value] : f) {
            names << quoteIdentifier(QString::fromUtf8(column));
            marks << QStringLiteral("?%1").arg(values.size() + 1);
            values.push_back(value);
        }
        db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoteIdentifier(QString::fromUtf8(kFormulaTable)), names.join(u','), marks.join(u',')),
                    values);
    }
    all.commit();
}

// A record with a number, a name, a date and the four standard contents.
inline Formula formula(const QString& number, const QString& name, const QString& year, const QString& month,
                       const QString& day, const std::vector<FieldValue>& contents = {})
{
    Formula f{{"配方编号", number}, {"复合肥名称", name}, {"年", year}, {"月", month}, {"日", day}};
    const char* columns[] = {"N标准含量", "P2O5标准含量", "K2O标准含量", "标准有机质"};
    for (std::size_t i = 0; i < contents.size() && i < 4; ++i)
        f.emplace_back(columns[i], contents[i]);
    return f;
}

// The database of the write tests: only three formulas of January 2024, numbered 5, 41 and
// 7 in the order of their days (the file's rows 1 to 3).
inline void makeThreeFormulasOf2024(const QString& path)
{
    runOnScratchDatabase(path, "DELETE FROM 配方");
    addFormulas(path, {formula("5", "甲", "2024", " 1", " 1"), formula("41", "乙", "2024", " 1", " 2"),
                       formula("7", "丙", "2024", " 1", " 3")});
}

// Every record of table 配方 of the file, its values joined by "|" (<null> for no value), in
// the table's own order: what a test compares to see that no record changed.
inline QStringList formulaRecords(const QString& path)
{
    QStringList out;
    Database::open(path, Database::Mode::ReadOnly)
        ->forEachRow(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdentifier(QString::fromUtf8(kFormulaTable))),
                     {}, [&](const std::vector<FieldValue>& row) {
                         QStringList r;
                         for (const FieldValue& v : row)
                             r << v.value_or(QStringLiteral("<null>"));
                         out << r.join(u'|');
                     });
    return out;
}

}  // namespace talvenor::testing
