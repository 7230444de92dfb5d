// The quick-names editor's rules: compacting the columns and the typing limits.
#include "record/quick_names.h"

#include "platform/vkeys.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

QuickNameColumn column(std::initializer_list<const char*> texts)
{
    QuickNameColumn c;
    std::size_t i = 0;
    for (const char* t : texts)
        c[i++] = u8(t);
    return c;
}

TEST(QuickNames, CompactMovesEachPresetWithItsNameAndDropsFormulasWithoutOne)
{
    QuickNameColumns c;
    c[kProductNames] = column({"A", "", "B"});
    c[kPresetFormulas] = column({"f1", "f2", "f3", "", "f5"});
    const QuickNameColumns out = compactQuickNames(c);
    EXPECT_EQ(out[kProductNames], column({"A", "B"}));
    // f2 had no name, f5 neither: both go.
    EXPECT_EQ(out[kPresetFormulas], column({"f1", "f3"}));
}

TEST(QuickNames, CompactTreatsEveryNameColumnOnItsOwn)
{
    QuickNameColumns c;
    c[kMaterialNames] = column({"X", "", "Y", "", "Z"});
    c[kOrigins] = column({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "O"});
    c[kStoragePlaces] = column({"S"});
    c[kTableMakers] = column({"", "T1", "", "T2"});
    const QuickNameColumns out = compactQuickNames(c);
    EXPECT_EQ(out[kMaterialNames], column({"X", "Y", "Z"}));
    EXPECT_EQ(out[kOrigins], column({"O"}));
    EXPECT_EQ(out[kStoragePlaces], column({"S"}));
    EXPECT_EQ(out[kTableMakers], column({"T1", "T2"}));
}

TEST(QuickNames, CompactOverwritesBlanksOnlyWhenALaterEntryExists)
{
    QuickNameColumns c;
    c[kMaterialNames] = column({"  ", " 尿素 ", "   "});
    const QuickNameColumns out = compactQuickNames(c);
    // The entry moves untrimmed; the blank with nothing after it keeps its spaces.
    EXPECT_EQ(out[kMaterialNames], column({" 尿素 ", "", "   "}));
    // A product name of spaces only with nothing after it keeps its spaces but loses its
    // formula.
    QuickNameColumns p;
    p[kProductNames] = column({"NPK", "  "});
    p[kPresetFormulas] = column({"15-15-15-0", "1-2-3-4"});
    const QuickNameColumns q = compactQuickNames(p);
    EXPECT_EQ(q[kProductNames], column({"NPK", "  "}));
    EXPECT_EQ(q[kPresetFormulas], column({"15-15-15-0"}));
}

TEST(QuickNames, TypingLimitFollowsTheByteBudget)
{
    const struct {
        int group;
        const char* text;
        int key;
        int limit;
    } cases[] = {
        {kProductNames, "", 0, 10},
        {kOrigins, "产地名", 0, 6},                       // key 0: the base limit
        {kOrigins, "产地名", 'A', 3},                     // three double-byte characters fill 6 bytes
        {kTableMakers, "张三李四", 'A', 6},               // 8 bytes: two more single-byte characters
        {kTableMakers, "张三李四a", 'A', 6},              // 9 bytes: one more single-byte only
        {kTableMakers, "张三李四", kVkProcessKey, 5},    // composing: room for one double-byte
        {kTableMakers, "张三李四a", kVkProcessKey, 5},   // and then none
        {kMaterialNames, "abc", 'A', 8},
        {kStoragePlaces, "仓库一号", kVkBack, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quickNameLimit(c.group, u8(c.text), c.key), c.limit);
    }
}

}  // namespace
}  // namespace talvenor
