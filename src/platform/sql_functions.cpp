#include "platform/sql_functions.h"

#include <QByteArray>
#include <QHash>

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <optional>

namespace talvenor {

namespace {

// A scalar function of ours as the engine calls it, with the results it gave so far: a
// filter calls it for every record of a large table, and records mostly repeat the values
// of others (a product's name and contents).
struct RegisteredFunction {
    int argCount = 0;
    SqlFunction function;
    std::mutex mutex;
    QHash<QByteArray, std::optional<QByteArray>> results;   // by the arguments' bytes
};
// Enough for every distinct value of a large table; beyond it the results start afresh.
constexpr qsizetype kRememberedResults = 1 << 16;

std::map<QString, RegisteredFunction>& sqlFunctions()
{
    static std::map<QString, RegisteredFunction> functions;
    return functions;
}

void callSqlFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* f = static_cast<RegisteredFunction*>(sqlite3_user_data(context));
    // The arguments as one key: each one's length (-1 for NULL) and bytes. The buffer is
    // kept from call to call, as the engine calls once per row.
    thread_local QByteArray key;
    key.resize(0);
    for (int i = 0; i < argc; ++i) {
        const bool null = sqlite3_value_type(argv[i]) == SQLITE_NULL;
        const char* text = null ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const qint32 bytes = null ? -1 : sqlite3_value_bytes(argv[i]);
        key.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
        if (!null)
            key.append(text, bytes);
    }
    const auto give = [context](const std::optional<QByteArray>& result) {
        if (!result)
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, result->constData(), int(result->size()), SQLITE_TRANSIENT);
    };
    {
        const std::lock_guard<std::mutex> lock(f->mutex);
        const auto it = f->results.constFind(key);
        if (it != f->results.constEnd()) {
            give(*it);
            return;
        }
    }
    std::vector<FieldValue> args;
    args.reserve(std::size_t(argc));
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            args.emplace_back(std::nullopt);
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            args.emplace_back(QString::fromUtf8(text, sqlite3_value_bytes(argv[i])));
        }
    }
    try {
        const FieldValue result = f->function(args);
        const std::optional<QByteArray> utf8 = result ? std::optional<QByteArray>(result->toUtf8()) : std::nullopt;
        {
            const std::lock_guard<std::mutex> lock(f->mutex);
            if (f->results.size() >= kRememberedResults)
                f->results.clear();
            f->results.insert(key, utf8);
        }
        give(utf8);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

}  // namespace

void registerSqlFunction(const QString& name, int argCount, SqlFunction function)
{
    RegisteredFunction& f = sqlFunctions()[name];
    const std::lock_guard<std::mutex> lock(f.mutex);
    f.argCount = argCount;
    f.function = std::move(function);
    f.results.clear();
}

void giveSqlFunctions(sqlite3* connection)
{
    for (auto& [name, f] : sqlFunctions()) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_create_function_v2(connection, utf8.constData(), f.argCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &f,
                                   &callSqlFunction, nullptr, nullptr, nullptr);
    }
}

}  // namespace talvenor
