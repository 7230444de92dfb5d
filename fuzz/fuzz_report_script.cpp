// Any text as a cell script (see report_fuzz_checks.h for what must hold).
#include "platform/report_fuzz_checks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!talvenor::report::testing::scriptBehaves(script)) std::abort();
    return 0;
}
