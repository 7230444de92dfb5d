// Re-ordering the raw-material rows: the keys of the four passes, the stable falling
// order, and whole orders run pass by pass as the menu command runs them.
#include "record/row_order.h"

#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenor {
namespace {

// A sheet whose rows hold the given names (the rest empty); every row's lab-sheet number
// names the row it started in ("h0" …), so a test sees where each row went.
SheetValue sheetWithNames(const std::vector<const char*>& names)
{
    SheetValue v;
    for (std::size_t r = 0; r < names.size(); ++r)
        v.mingcheng[r] = u8(names[r]);
    for (std::size_t r = 0; r < kSheetRows; ++r)
        v.huayandanhao[r] = QStringLiteral("h%1").arg(r);
    return v;
}

SheetValue runItem(SheetValue v, int item)
{
    for (RowKey key : kRowOrderItems[std::size_t(item)].passes)
        v = withRowsInOrder(v, fallingKeyOrder(rowKeys(v, key)));
    return v;
}

std::vector<QString> names(const SheetValue& v) { return {v.mingcheng.begin(), v.mingcheng.end()}; }

TEST(RowOrder, QuestionNamesTheItemWithoutItsAccessKey)
{
    const struct {
        const char* caption;
        const char* question;
    } cases[] = {
        {"按原料名称(&Y)", "确实要_按原料名称_重置吗?"},
        {"按产地(&D)", "确实要_按产地_重置吗?"},
        {"按数量(&S)", "确实要_按数量_重置吗?"},
        {"按N-P2O5-K2O含量(&N)", "确实要_按N-P2O5-K2O含量_重置吗?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowOrderQuestion(u8(c.caption)), u8(c.question));
}

TEST(RowOrder, NameKeyIsTheFirstCharactersCodeNegated)
{
    const struct {
        const char* text;
        double key;
    } cases[] = {
        {"", -1000},
        {"    ", -1000},                       // blanks only count as empty
        {"Urea", -'U'},                        // one-byte: ascending code
        {"  Urea  ", -'U'},                    // leading blanks are ignored
        {"1号", -'1'},
        {"尿素", -double(gbkCode(U'尿'))},    // two-byte: code below 0, key above 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SheetValue v;
        v.mingcheng[0] = u8(c.text);
        v.chandi[0] = u8(c.text);
        EXPECT_EQ(rowKeys(v, RowKey::Name)[0], c.key);
        EXPECT_EQ(rowKeys(v, RowKey::Origin)[0], c.key);
    }
    EXPECT_GT(-gbkCode(U'尿'), 0);
}

TEST(RowOrder, ContentsKeyBaseGrowsWithTheLargestContent)
{
    SheetValue v;
    v.n[0] = QStringLiteral("1.5");
    // Every content below 9: base 10 000, so N's part is 150 · 10^12.
    EXPECT_DOUBLE_EQ(rowKeys(v, RowKey::Contents)[0], 150e12);
    // One content of 9.0 anywhere on the sheet: base 100 000.
    v.youjizhi[7] = QStringLiteral(" 9.0");
    EXPECT_DOUBLE_EQ(rowKeys(v, RowKey::Contents)[0], 150e15);
    // Negative contents only: the base stays 10 000.
    SheetValue negative;
    negative.p2o5[2] = QStringLiteral("-5");
    EXPECT_DOUBLE_EQ(rowKeys(negative, RowKey::Contents)[2], -500e8);
}

TEST(RowOrder, ContentsKeyOrdersByNThenP2O5ThenK2OThenOrganicMatter)
{
    SheetValue v;
    const char* rows[][4] = {
        {"2", "5", "5", "5"},  {"2", "6", "0", "0"}, {"3", "0", "0", "0"},
        {"2", "5", "5", "6"},  {"2", "5", "5.125", "0"}, {"2", "5", "5.12", "0"},
    };
    for (std::size_t r = 0; r < 6; ++r)
        for (Nutrient x : kNutrients)
            v.content(x)[r] = QString::fromLatin1(rows[r][x]);
    const RowOrder order = fallingKeyOrder(rowKeys(v, RowKey::Contents));
    // K2O 5.125 beats 5.12 although both round to 5.12: its extra digit falls into the
    // organic-matter part of the key.
    const std::vector<int> expected{2, 1, 4, 5, 3, 0, 6, 7, 8, 9};
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
}

TEST(RowOrder, FallingOrderIsStable)
{
    const RowKeys keys{1, 3, 3, 2, -1000, 3, 0, 0, 5, 1};
    const RowOrder order = fallingKeyOrder(keys);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{8, 1, 2, 5, 3, 0, 9, 6, 7, 4}));
    const RowKeys equal{};
    const RowOrder same = fallingKeyOrder(equal);
    EXPECT_EQ(std::vector<int>(same.begin(), same.end()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RowOrder, ARowMovesWholeAndNothingElseChanges)
{
    SheetValue v;
    int k = 0;
    visitSheetFields(v, [&k](const char*, int, auto& value) {
        if constexpr (isSheetTick<decltype(value)>)
            value = k % 3 == 0 ? 1 : 0;
        else
            value = QStringLiteral("f%1").arg(k);
        ++k;
    });
    const RowOrder reversed{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const SheetValue moved = withRowsInOrder(v, reversed);
    for (std::size_t i = 0; i < kSheetRows; ++i) {
        const std::size_t from = kSheetRows - 1 - i;
        EXPECT_EQ(moved.Check1[i], v.Check1[from]);
        EXPECT_EQ(moved.mingcheng[i], v.mingcheng[from]);
        EXPECT_EQ(moved.chandi[i], v.chandi[from]);
        EXPECT_EQ(moved.huayandanhao[i], v.huayandanhao[from]);
        EXPECT_EQ(moved.cunfangweizhi[i], v.cunfangweizhi[from]);
        for (auto column : {&SheetValue::shuliang, &SheetValue::n, &SheetValue::p2o5, &SheetValue::k2o,
                            &SheetValue::youjizhi, &SheetValue::h2o, &SheetValue::lvlizi, &SheetValue::qitayangfen,
                            &SheetValue::jiage})
            EXPECT_EQ((moved.*column)[i], (v.*column)[from]);
    }
    // Moving back gives the sheet again: the totals row and every other field never moved.
    EXPECT_EQ(withRowsInOrder(moved, reversed), v);
}

TEST(RowOrder, ByNameTwoByteNamesFirstThenOneByteThenEmpty)
{
    const SheetValue v = runItem(sheetWithNames({"尿素", "氯化钾", "Urea", "磷酸一铵"}), 0);
    const std::vector<QString> expected{u8("磷酸一铵"), u8("氯化钾"), u8("尿素"), u8("Urea"), "", "", "", "", "", ""};
    EXPECT_EQ(names(v), expected);
    // Each row took its own lab-sheet number along; the empty rows keep their order.
    const std::vector<QString> from{QStringLiteral("h3"), QStringLiteral("h1"), QStringLiteral("h0"),
                                    QStringLiteral("h2"), QStringLiteral("h4"), QStringLiteral("h5"),
                                    QStringLiteral("h6"), QStringLiteral("h7"), QStringLiteral("h8"),
                                    QStringLiteral("h9")};
    EXPECT_EQ(std::vector<QString>(v.huayandanhao.begin(), v.huayandanhao.end()), from);
}

TEST(RowOrder, ByNameTiesFallToContentsThenAmountThenOrigin)
{
    SheetValue v = sheetWithNames({"尿素A", "尿素B", "尿素C", "尿素D"});
    v.n = {QStringLiteral("46"), QStringLiteral("46"), QStringLiteral("46"), QStringLiteral("40")};
    v.shuliang = {QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("300")};
    v.chandi = {u8("甲"), u8("Z"), u8("乙")};
    const SheetValue sorted = runItem(v, 0);
    // Same first character: more N first; at equal N the larger amount; at equal amount
    // a two-byte origin before a one-byte one.
    EXPECT_EQ(names(sorted)[0], u8("尿素C"));
    EXPECT_EQ(names(sorted)[1], u8("尿素B"));
    EXPECT_EQ(names(sorted)[2], u8("尿素A"));
    EXPECT_EQ(names(sorted)[3], u8("尿素D"));
}

TEST(RowOrder, ByAmountEmptyCountsZero)
{
    SheetValue v;
    v.shuliang = {QStringLiteral("-5"), QString(), QStringLiteral("  200"), QStringLiteral("abc"), QStringLiteral("7.5")};
    for (std::size_t r = 0; r < kSheetRows; ++r)
        v.mingcheng[r] = QStringLiteral("r%1").arg(r);
    const SheetValue sorted = runItem(v, 2);
    EXPECT_EQ(sorted.mingcheng[0], QStringLiteral("r2"));
    EXPECT_EQ(sorted.mingcheng[1], QStringLiteral("r4"));
    // Rows reading 0 lie between the positive and the negative amounts.
    EXPECT_EQ(sorted.shuliang[9], QStringLiteral("-5"));
    for (std::size_t r = 2; r < 9; ++r)
        EXPECT_EQ(vb::Val(sorted.shuliang[r]), 0.0) << r;
}

TEST(RowOrder, EmptySheetStaysAsItIs)
{
    for (int item = 0; item < kRowOrderCount; ++item) {
        SheetValue v;
        for (std::size_t r = 0; r < kSheetRows; ++r)
            v.huayandanhao[r] = QStringLiteral("h%1").arg(r);
        EXPECT_EQ(runItem(v, item), v) << item;
    }
}

TEST(RowOrder, NumberBeyondRangeIsAnOverflow)
{
    SheetValue v;
    v.shuliang[3] = QStringLiteral("1e999");
    try {
        rowKeys(v, RowKey::Amount);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, vb::kOverflow);
    }
}

}  // namespace
}  // namespace talvenor
