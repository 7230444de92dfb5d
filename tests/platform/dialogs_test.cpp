// The texts the dialogs show: the program breaks its message lines with carriage returns.
#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

TEST(DialogDisplayText, CarriageReturnsBreakLines)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"配方计算被停止！", "配方计算被停止！"},
        {"\r合计数量太大!请检查...", "\n合计数量太大!请检查..."},
        {"第一行\r\n第二行", "第一行\n第二行"},
        {"a\r\rb", "a\n\nb"},
        {"a\nb\r", "a\nb\n"},
        {"\r\n\r", "\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialogDisplayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

}  // namespace
}  // namespace talvenor
