#pragma once
// The names of table 配方's 184 columns in canonical order, as the tests compare a table's
// columns with them.
#include "record/columns.h"

#include <QStringList>

namespace talvenor::testing {

inline QStringList formulaColumnNames()
{
    QStringList names;
    for (const FormulaColumn& c : kFormulaColumns)
        names << QString::fromUtf8(c.name);
    return names;
}

}  // namespace talvenor::testing
