#pragma once
// The error number a call ends with, for tests of the number rules.
#include "platform/vbnum.h"

#include <functional>

namespace talvenor::testing {

// The number of the vb::Error that f throws; 0 when it returns normally.
inline int vbErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace talvenor::testing
