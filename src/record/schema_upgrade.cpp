#include "record/schema_upgrade.h"

#include "platform/sql_text.h"
#include "record/columns.h"

#include <QSet>

#include <memory>

namespace talvenor {

void changeFormulaSchema(const QString& path, const std::function<QStringList(Database& db)>& missing,
                         RefusedStatement refused)
{
    try {
        // Database::open never creates a file: a missing one throws and is left missing.
        const std::shared_ptr<Database> db = Database::open(path);
        if (!db->hasTable(QString::fromUtf8(kFormulaTable)))
            return;
        const QStringList statements = missing(*db);
        if (statements.isEmpty())
            return;
        Database::Transaction all(*db);
        for (const QString& statement : statements) {
            try {
                Database::Transaction one(*db);
                db->execute(statement);
                one.commit();
            } catch (const DbError& e) {
                // A file that cannot be written refuses every statement: give up whole.
                if (refused == RefusedStatement::GiveUp || e.number() == dberr::kReadOnly ||
                    e.number() == dberr::kLocked || e.number() == dberr::kCannotOpen)
                    return;
            }
        }
        all.commit();
    } catch (const DbError&) {
        // Left as it is; the caller's own opening of the file meets the failure.
    }
}

void upgradeFormulaDatabase(const QString& path)
{
    changeFormulaSchema(
        path,
        [](Database& db) {
            const QString table = QString::fromUtf8(kFormulaTable);
            QSet<QString> present;
            for (const QString& name : db.tableColumns(table))
                if (!name.trimmed().isEmpty())
                    present.insert(name);
            QStringList statements;
            for (const FormulaColumn& c : kFormulaColumns) {
                const QString name = QString::fromUtf8(c.name);
                if (!present.contains(name))
                    statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT")
                                      .arg(quoteIdentifier(table), quoteIdentifier(name));
            }
            return statements;
        },
        RefusedStatement::Skip);
}

}  // namespace talvenor
