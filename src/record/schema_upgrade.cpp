#include "record/schema_upgrade.h"

#include "platform/sql_text.h"
#include "record/columns.h"

#include <QSet>

#include <memory>

namespace talvenor {

std::optional<DbError> changeFormulaSchema(const DatabaseFile& file, const std::function<QStringList(Database& db)>& missing,
                                           RefusedStatement refused)
{
    std::shared_ptr<Database> db;
    try {
        // Database::open never creates a file: a missing one throws and is left missing.
        db = Database::open(file);
    } catch (const DbError& e) {
        // A file that is not there or no database: the caller's own opening meets it.
        if (e.number() == dberr::kFileNotFound || e.number() == dberr::kCannotOpen)
            return std::nullopt;
        return e;
    }
    try {
        if (!db->hasTable(QString::fromUtf8(kFormulaTable)))
            return std::nullopt;
        const QStringList statements = missing(*db);
        if (statements.isEmpty())
            return std::nullopt;
        Database::Transaction all(*db);
        for (const QString& statement : statements) {
            try {
                Database::Transaction one(*db);
                db->execute(statement);
                one.commit();
            } catch (const DbError& e) {
                // A file that cannot be written (read-only, locked, full) refuses every
                // statement: give up whole.
                if (refused == RefusedStatement::GiveUp || !e.refusedStatement())
                    return e;
            }
        }
        all.commit();
    } catch (const DbError& e) {
        // Left as it is: nothing of the change was written.
        return e;
    }
    return std::nullopt;
}

namespace {

// The columns of kFormulaColumns that table 配方 lacks. A column the table holds under
// other letter case serves the record as well (field names compare as the engine compares
// them), and no statement can add it again.
QStringList missingFormulaColumns(Database& db)
{
    QSet<QString> present;
    for (const QString& name : db.tableColumns(QString::fromUtf8(kFormulaTable)))
        if (!name.trimmed().isEmpty())
            present.insert(name.toLower());
    QStringList missing;
    for (const FormulaColumn& c : kFormulaColumns)
        if (const QString name = QString::fromUtf8(c.name); !present.contains(name.toLower()))
            missing << name;
    return missing;
}

// The statements that add the columns table 配方 lacks.
QStringList missingColumnStatements(Database& db)
{
    const QString table = QString::fromUtf8(kFormulaTable);
    QStringList statements;
    for (const QString& name : missingFormulaColumns(db))
        statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(quoteIdentifier(table), quoteIdentifier(name));
    return statements;
}

}  // namespace

std::optional<DbError> upgradeFormulaDatabase(const DatabaseFile& file)
{
    return changeFormulaSchema(file, missingColumnStatements, RefusedStatement::Skip);
}

std::optional<DbError> upgradeFormulaDatabase(const QString& path)
{
    try {
        return upgradeFormulaDatabase(resolveDatabaseFile(path));
    } catch (const DbError&) {
        return std::nullopt;   // a name the system cannot take: the caller's own opening meets it
    }
}

bool lacksFormulaColumns(Database& db) { return !missingFormulaColumns(db).isEmpty(); }

QString olderFormatWords(const DbError& why)
{
    return QStringLiteral("这个数据库是较早的格式,要补上程序所用的字段才能写入,但现在不能补上:") + why.message();
}

}  // namespace talvenor
