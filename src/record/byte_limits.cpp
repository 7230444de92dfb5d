/*
 * Builds the table of the 33 byte-budgeted boxes and turns each box's budget into a character
 * limit from the box's current text and the key being pressed.
 */
#include "record/byte_limits.h"

#include "platform/codepage.h"
#include "platform/vkeys.h"

#include <algorithm>

namespace talvenor {

namespace {
constexpr std::array<ByteBudgetBox, kByteBudgetBoxCount> buildBoxes()
{
    std::array<ByteBudgetBox, kByteBudgetBoxCount> t{};
    std::size_t k = 0;
    // The order matters: a box's index in this table is the index of its limit in
    // zifuchangdukongzhi's result. One single box, thirty row boxes and two more single boxes fill
    // exactly 33.
    t[k++] = {"fuhefeimingcheng", -1, 10, 10};
    for (int row = 0; row < 10; ++row) {
        t[k++] = {"mingcheng", row, 8, 8};
        t[k++] = {"chandi", row, 6, 6};
        t[k++] = {"cunfangweizhi", row, 8, 8};
    }
    t[k++] = {"zhibiao", -1, 10, 10};
    t[k++] = {"beizhu_Text", -1, 160, 160};
    return t;
}
}  // namespace

const std::array<ByteBudgetBox, kByteBudgetBoxCount> kByteBudgetBoxes = buildBoxes();

int storedTextReadLimit() { return 32768; }

int zifuchangdu(const QString& text) { return gbkByteLength(text); }

int characterLimit(const ByteBudgetBox& box, const QString& text, int keyCode)
{
    if (keyCode == 0)
        return box.baseLimit;
    // Each double-byte character uses a second byte of the budget. A 10-byte box holding two such
    // characters gets 10 - 2 = 8 characters, or 7 while an input method is processing the key.
    return box.budget - gbkDoubleByteCount(text) - (keyCode == kVkProcessKey ? 1 : 0);
}

std::array<int, kByteBudgetBoxCount> zifuchangdukongzhi(const BoxTextLookup& current, int keyCode)
{
    std::array<int, kByteBudgetBoxCount> limits{};
    for (std::size_t i = 0; i < kByteBudgetBoxCount; ++i) {
        const ByteBudgetBox& box = kByteBudgetBoxes[i];
        limits[i] = keyCode == 0 ? box.baseLimit : characterLimit(box, current(box.field, box.index), keyCode);
    }
    return limits;
}

int qtMaxLength(int computedLimit, const QString& currentText)
{
    return std::max(computedLimit, int(currentText.size()));
}

}  // namespace talvenor
