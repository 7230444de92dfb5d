#pragma once
// The record store's error a call ends with, for tests of the database layers.
#include "platform/database.h"

#include <functional>

namespace talvenor::testing {

// The DbError that f throws; one numbered 0 when it returns normally.
inline DbError dbErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(0, QString());
}

// Its number alone.
inline int dbErrorNumberOf(const std::function<void()>& f) { return dbErrorOf(f).number(); }

}  // namespace talvenor::testing
