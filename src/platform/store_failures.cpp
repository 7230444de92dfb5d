/*
 * Keeps one program-wide hook in a function-local static; storeFailurePoint calls it when one is
 * set, and setting another replaces it.
 */
#include "platform/store_failures.h"

#include <utility>

namespace talvenor {

namespace {

StoreFailureHook& storeFailureHook()
{
    static StoreFailureHook hook;
    return hook;
}

}  // namespace

void setStoreFailureHook(StoreFailureHook hook) { storeFailureHook() = std::move(hook); }

void storeFailurePoint(StoreStep step, const QString& file)
{
    if (const StoreFailureHook& hook = storeFailureHook())
        hook(step, file);
}

}  // namespace talvenor
