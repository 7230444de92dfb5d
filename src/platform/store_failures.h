#pragma once
// The steps of the record store at which a test makes a failure happen: opening a file,
// reading a set of records again, finding a record by its values, and the three writes.
// The program installs nothing here, and then no step ever fails for it.
#include <QString>

#include <functional>

namespace talvenor {

// A write's failure comes inside its transaction, after its statement ran, so that the
// rollback is what is tested.
enum class StoreStep { Open, Requery, Bookmark, Append, Store, Delete };

// Called at every step with the file concerned; a failure it throws is the step's. Tests
// only; nullptr (the default) makes no failure.
using StoreFailureHook = std::function<void(StoreStep step, const QString& file)>;
void setStoreFailureHook(StoreFailureHook hook);

// A step of the store: the hook, when one is set, may fail it here.
void storeFailurePoint(StoreStep step, const QString& file);

}  // namespace talvenor
