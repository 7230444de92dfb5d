#pragma once
// Byte budgets of the free-text boxes of the formula sheet and the character limits
// derived from them (Form1.zifuchangdu, Form1.zifuchangdukongzhi,
// Form1.hanzixiangzuidachangdu). Byte lengths are GBK lengths.
#include <QString>

#include <array>
#include <cstddef>
#include <functional>

namespace talvenor {

struct ByteBudgetBox {
    const char* field;  // sheet field name
    int index;          // row index of the control array, -1 for a single box
    int budget;         // bytes
    int baseLimit;      // base character limit
};

inline constexpr std::size_t kByteBudgetBoxCount = 33;
// The 33 boxes in visiting order: fuhefeimingcheng; for row 0..9 mingcheng, chandi,
// cunfangweizhi; zhibiao; beizhu_Text (last; Form1.hanzixiangzuidachangdu leaves it alone).
extern const std::array<ByteBudgetBox, kByteBudgetBoxCount> kByteBudgetBoxes;
// The boxes whose base limit Form1.hanzixiangzuidachangdu sets: the first 32.
inline constexpr std::size_t kBaseLimitBoxCount = 32;

// The most characters the sheet reads of a stored value. It lies far above every box's
// byte budget: a text another tool stored longer than its box takes is read, shown and
// kept whole; only a huge value is read no further than this, so that it slows no step,
// and such a value is never written back cut unless the user chooses to replace it.
int storedTextReadLimit();

// Form1.zifuchangdu: the GBK byte length, characters + double-byte characters
// (a character GBK lacks, an emoji for instance, counts one).
int zifuchangdu(const QString& text);

// The character limit of one box for a key code (Form1.zifuchangdukongzhi): budget -
// double-byte characters in its text - (1 when keyCode is kVkProcessKey, a key an input
// method is processing). With keyCode 0 it is the box's base limit. The value may be 0
// or negative for a stored text that already fills its budget; see qtMaxLength.
int characterLimit(const ByteBudgetBox& box, const QString& text, int keyCode);

// Form1.zifuchangdukongzhi: the limits of all 33 boxes, in visiting order, from their
// current texts.
using BoxTextLookup = std::function<QString(const char* field, int index)>;
std::array<int, kByteBudgetBoxCount> zifuchangdukongzhi(const BoxTextLookup& current, int keyCode);

// The character limit to give a box for a limit computed from its text: a stored text
// that already fills its budget gives 0 or less, which the box would read as no limit.
// So the box gets the limit, but never less than the length of the text it holds (and
// then accepts nothing further).
int qtMaxLength(int computedLimit, const QString& currentText);

}  // namespace talvenor
