#include "record/row_order.h"

#include "platform/codepage.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

// A row without a name or origin sorts after every other.
constexpr double kEmptyTextKey = -1000;

double firstCharacterKey(const QString& text)
{
    const QStringView trimmed = vb::trimSpaces(text);
    if (trimmed.isEmpty())
        return kEmptyTextKey;
    // A two-byte character has a negative code, so it gets a high key; one-byte
    // characters follow in ascending code.
    const char32_t first = QChar::isHighSurrogate(trimmed[0].unicode()) && trimmed.size() > 1
                               ? QChar::surrogateToUcs4(trimmed[0], trimmed[1])
                               : char32_t(trimmed[0].unicode());
    return -double(gbkCode(first));
}

double contentsKey(const SheetValue& s, std::size_t row, double base)
{
    const auto near = [](double x) { return vb::Round(x); };
    const double b = base;
    // K2O is scaled before it is made whole, so its extra decimals spill into the
    // organic-matter part of the key.
    return ((near(100 * vb::Val(s.n[row])) * b * b * b + near(100 * vb::Val(s.p2o5[row])) * b * b) +
            near(100 * vb::Val(s.k2o[row]) * b)) +
           near(100 * vb::Val(s.youjizhi[row]));
}

// The base of the contents key: 10 to the number of whole digits of the largest content
// plus 3, so that the four parts of a key keep apart.
double contentsBase(const SheetValue& s)
{
    double largest = 0;
    bool first = true;
    for (std::size_t r = 0; r < kSheetRows; ++r)
        for (Nutrient x : kNutrients) {
            const double v = vb::Val(s.content(x)[r]);
            if (first || v > largest)
                largest = v;
            first = false;
        }
    double m = std::floor(largest) + 1;
    if (m <= 0)
        m = 1;
    const double k = std::trunc(std::log(m) / std::log(10.0));
    return std::pow(10.0, k + 4);
}

}  // namespace

const std::array<RowOrderItem, kRowOrderCount> kRowOrderItems{{
    {"按原料名称(&Y)", {RowKey::Origin, RowKey::Amount, RowKey::Contents, RowKey::Name}},
    {"按产地(&D)", {RowKey::Name, RowKey::Amount, RowKey::Contents, RowKey::Origin}},
    {"按数量(&S)", {RowKey::Origin, RowKey::Name, RowKey::Contents, RowKey::Amount}},
    {"按N-P2O5-K2O含量(&N)", {RowKey::Name, RowKey::Origin, RowKey::Amount, RowKey::Contents}},
}};

QString rowOrderQuestion(const QString& caption)
{
    return QStringLiteral("确实要_") + caption.left(std::max<qsizetype>(0, caption.size() - 4)) +
           QStringLiteral("_重置吗?");
}

RowKeys rowKeys(const SheetValue& s, RowKey key)
{
    RowKeys keys{};
    const double base = key == RowKey::Contents ? contentsBase(s) : 0;
    for (std::size_t r = 0; r < kSheetRows; ++r) {
        switch (key) {
        case RowKey::Name: keys[r] = firstCharacterKey(s.mingcheng[r]); break;
        case RowKey::Origin: keys[r] = firstCharacterKey(s.chandi[r]); break;
        case RowKey::Amount: keys[r] = vb::Val(s.shuliang[r]); break;
        case RowKey::Contents: keys[r] = contentsKey(s, r, base); break;
        }
    }
    return keys;
}

RowOrder fallingKeyOrder(const RowKeys& keys)
{
    RowOrder order{};
    std::array<bool, kSheetRows> placed{};
    for (std::size_t i = 0; i < kSheetRows; ++i) {
        int choice = -1;
        for (std::size_t j = 0; j < kSheetRows; ++j)
            if (!placed[j] && (choice < 0 || keys[j] > keys[std::size_t(choice)]))
                choice = int(j);
        placed[std::size_t(choice)] = true;
        order[i] = choice;
    }
    return order;
}

SheetValue withRowsInOrder(SheetValue sheet, const RowOrder& order)
{
    const SheetValue old = sheet;
    for (std::size_t i = 0; i < kSheetRows; ++i) {
        const auto from = std::size_t(order[i]);
        sheet.Check1[i] = old.Check1[from];
        for (RowTexts SheetValue::*column : {&SheetValue::mingcheng, &SheetValue::chandi, &SheetValue::huayandanhao,
                                             &SheetValue::cunfangweizhi})
            (sheet.*column)[i] = (old.*column)[from];
        for (RowTextsWithTotal SheetValue::*column :
             {&SheetValue::shuliang, &SheetValue::n, &SheetValue::p2o5, &SheetValue::k2o, &SheetValue::youjizhi,
              &SheetValue::h2o, &SheetValue::lvlizi, &SheetValue::qitayangfen, &SheetValue::jiage})
            (sheet.*column)[i] = (old.*column)[from];
    }
    return sheet;
}

}  // namespace talvenor
