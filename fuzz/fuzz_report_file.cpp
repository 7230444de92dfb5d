// Any bytes as a report file (see report_fuzz_checks.h for what must hold).
#include "platform/report_fuzz_checks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!talvenor::report::testing::reportBytesBehave(bytes)) std::abort();
    return 0;
}
