#pragma once
// A sheet value whose every field holds a text (or tick) of its own, for the value's and
// the binder's tests.
#include "record/sheet_value.h"

namespace talvenor::testing {

inline SheetValue everyFieldDistinct()
{
    SheetValue v;
    int k = 0;
    visitSheetFields(v, [&k](const char*, int, auto& value) {
        if constexpr (isSheetTick<decltype(value)>)
            value = k % 2;
        else
            value = QStringLiteral("%1.5").arg(k);
        ++k;
    });
    return v;
}

}  // namespace talvenor::testing
