/*
 * Builds the statements the data control shows table 配方 through, and gives a formula file the
 * indexes that those statements and the scan read. sortKey is the one source of the ordering
 * expressions: sortRecordSource orders by it, addFormulaIndexes builds each sort index on it, and
 * filtered orders every search by the date key, so searches and the date sort read one index. Each
 * search's text reaches the statement only as parameter ?1.
 */
#include "database/record_sources.h"

#include "database/record_scan.h"
#include "platform/sql_functions.h"
#include "platform/sql_text.h"
#include "platform/vbnum.h"
#include "platform/write_protection.h"
#include "record/columns.h"
#include "record/schema_upgrade.h"

#include <QSet>

namespace talvenor {

namespace {

QString formulaTable() { return quoteIdentifier(QString::fromUtf8(kFormulaTable)); }

// The function that gives a record's label without blanks inside the searches' statements.
constexpr const char* kLabelKeyFunction = "product_label_key";

// The static's initializer runs only on the first call, so the function is registered once and
// later calls return at once. It takes the five columns in kLabelColumns order and returns
// labelKey of their productLabel, the same blank-free form labelSearch gives the menu item.
void registerLabelKey()
{
    static const bool registered = [] {
        registerSqlFunction(QString::fromLatin1(kLabelKeyFunction), 5, [](const std::vector<FieldValue>& a) {
            return FieldValue(labelKey(productLabel(a[0], a[1], a[2], a[3], a[4])));
        });
        return true;
    }();
    (void)registered;
}

// `test` is an SQL expression that reads ?1, and a record passes when its value is above 0. For
// instr that means the value occurs in the column: a number search for "12" on 配方编号 "PF-12A" gives
// instr = 4, so the record passes.
RecordSearch filtered(const QString& test, const QString& value)
{
    // The date order of the sort menu, with the test before it.
    return {QStringLiteral("select  * from %1 where %2>0 order by %3").arg(formulaTable(), test, sortKey(kSortByDate)),
            {value}};
}

}  // namespace

QString sortKey(int index)
{
    switch (index) {
    case kSortByName:
        return sqlConcat({QStringLiteral("复合肥名称"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                          QStringLiteral("配方编号")});
    case kSortByNumber:
        return sqlConcat({QStringLiteral("配方编号"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    case kSortByDate:
        return sqlConcat({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("配方编号")});
    default:
        return QString();
    }
}

QString sortRecordSource(int index)
{
    // The table's own order has no key, so this statement has no order by.
    if (index == kSortTableOrder)
        return QStringLiteral("select  * from %1").arg(formulaTable());
    const QString key = sortKey(index);
    return key.isEmpty() ? QString() : QStringLiteral("select  * from %1 order by %2").arg(formulaTable(), key);
}

QStringList formulaIdentityColumns() { return {QStringLiteral("配方编号"), QStringLiteral("复合肥名称")}; }

const std::vector<SortIndex>& sortIndexes()
{
    static const std::vector<SortIndex> indexes = {{QStringLiteral("talvenor_order_by_name"), kSortByName},
                                                   {QStringLiteral("talvenor_order_by_number"), kSortByNumber},
                                                   {QStringLiteral("talvenor_order_by_date"), kSortByDate}};
    return indexes;
}

void addFormulaIndexes(const DatabaseFile& file)
{
    // The template and the initial database are copied as they are; they take no index.
    if (!recordWriteProtection(file.name).isEmpty())
        return;
    changeFormulaSchema(
        file,
        [](Database& db) {
            // The names of the indexes already on 配方, so that a file gets only the indexes it
            // lacks and a second call adds nothing.
            QSet<QString> present;
            db.forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?1"),
                          {QString::fromUtf8(kFormulaTable)},
                          [&present](const std::vector<FieldValue>& row) { present.insert(row[0].value_or(QString())); });
            QStringList statements;
            for (const SortIndex& index : sortIndexes())
                if (!present.contains(index.name))
                    statements << QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                                      .arg(quoteIdentifier(index.name), formulaTable(), sortKey(index.sortItem));
            // A scan index with a WHERE text becomes an index of part of the table; one with an
            // empty WHERE text adds no clause.
            for (const ScanIndex& index : scanIndexes())
                if (!present.contains(index.name))
                    statements << QStringLiteral("CREATE INDEX %1 ON %2(%3)%4")
                                      .arg(quoteIdentifier(index.name), formulaTable(), index.columns,
                                           index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where);
            return statements;
        },
        RefusedStatement::GiveUp);
}

void addFormulaIndexes(const QString& path)
{
    try {
        // Resolved first, so the indexes go to the file the name leads to now.
        addFormulaIndexes(resolveDatabaseFile(path));
    } catch (const DbError&) {
        // A name the system cannot take: the caller's own opening of it meets that.
    }
}

std::optional<RecordSearch> numberSearch(const QString& answer)
{
    const QString value = vb::trimSpaces(answer).toString();
    // An answer of blanks alone trims to nothing and gives no search.
    if (value.isEmpty())
        return std::nullopt;
    return filtered(QStringLiteral("instr(%1,?1)").arg(quoteIdentifier(QStringLiteral("配方编号"))), value);
}

std::optional<RecordSearch> nameSearch(const QString& typed)
{
    if (typed.isEmpty())
        return std::nullopt;
    return filtered(QStringLiteral("instr(%1,?1)").arg(quoteIdentifier(QStringLiteral("复合肥名称"))), typed);
}

std::optional<RecordSearch> labelSearch(const QString& label)
{
    if (label.isEmpty())
        return std::nullopt;
    // Registered before the statement is built, since the statement calls the function by name.
    registerLabelKey();
    QStringList columns;
    for (const char* c : kLabelColumns)
        columns << quoteIdentifier(QString::fromUtf8(c));
    // Both sides are compared without blanks: the function's key of each record's label, and
    // labelKey of the menu item. A label that differs from the item only in blanks therefore still
    // contains it.
    return filtered(QStringLiteral("instr(%1(%2),?1)").arg(QString::fromLatin1(kLabelKeyFunction), columns.join(u',')),
                    labelKey(label));
}

}  // namespace talvenor
