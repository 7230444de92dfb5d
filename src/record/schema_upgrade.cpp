#include "record/schema_upgrade.h"

#include "platform/recordset.h"
#include "record/columns.h"

#include <QSet>

#include <memory>

namespace talvenor {

std::shared_ptr<Database> openFormulaTableForChange(const QString& path)
{
    // Database::open never creates a file: a missing one throws and is left missing.
    std::shared_ptr<Database> db = Database::open(path);
    return db->hasTable(QString::fromUtf8(kFormulaTable)) ? db : nullptr;
}

void upgradeFormulaDatabase(const QString& path)
{
    try {
        const std::shared_ptr<Database> db = openFormulaTableForChange(path);
        if (!db)
            return;
        const QString table = QString::fromUtf8(kFormulaTable);

        QSet<QString> present;
        for (const QString& name : db->tableColumns(table))
            if (!name.trimmed().isEmpty())
                present.insert(name);

        QStringList missing;
        for (const FormulaColumn& c : kFormulaColumns) {
            const QString name = QString::fromUtf8(c.name);
            if (!present.contains(name))
                missing << name;
        }
        if (missing.isEmpty())
            return;

        Database::Transaction all(*db);
        for (const QString& name : missing) {
            try {
                Database::Transaction one(*db);
                db->execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT")
                                .arg(quoteIdentifier(table), quoteIdentifier(name)));
                one.commit();
            } catch (const DbError& e) {
                // A name the engine holds under other letter case is refused: skip it.
                // A file that cannot be written refuses every column: give up whole.
                if (e.number() == dberr::kReadOnly || e.number() == dberr::kLocked ||
                    e.number() == dberr::kCannotOpen)
                    return;
            }
        }
        all.commit();
    } catch (const DbError&) {
        // Nothing is reported; the caller's own opening of the file meets the failure.
    }
}

}  // namespace talvenor
