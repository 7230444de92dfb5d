#pragma once
// Functions of our own that SQL statements may call, registered once for the program:
// every database opened after a registration knows the function. Arguments and result are
// field values (NULL as no value); a failure inside a function fails the statement.
#include "platform/database.h"

#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

namespace talvenor {

// A function must give the same result for the same arguments: a statement calls it for
// every row, and results are remembered by their arguments, so that rows alike cost it one
// call.
using SqlFunction = std::function<FieldValue(const std::vector<FieldValue>& args)>;
void registerSqlFunction(const QString& name, int argCount, SqlFunction function);

// Makes every function registered so far known to a database connection being opened.
void giveSqlFunctions(sqlite3* connection);

}  // namespace talvenor
