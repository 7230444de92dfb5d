// The sheet's value: its fields by name, undo's part of it, and the record of table 配方
// it is stored as.
#include "record/sheet_value.h"

#include "distinct_sheet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace talvenor {
namespace {

using testing::everyFieldDistinct;

TEST(SheetValue, EveryFieldIsVisitedOnceUnderItsBoxName)
{
    SheetValue v;
    std::set<std::pair<std::string, int>> names;
    std::set<const void*> places;
    int fields = 0;
    // Records each field's name and index pair and its address.
    visitSheetFields(v, [&](const char* name, int index, auto& value) {
        names.emplace(name, index);
        places.insert(&value);
        ++fields;
    });
    // Matching counts mean no name and index pair repeats and no field is visited twice.
    EXPECT_EQ(int(names.size()), fields);
    EXPECT_EQ(int(places.size()), fields);
    // Every column of the record that holds a field finds it among them.
    for (const FormulaColumn& c : kFormulaColumns)
        EXPECT_TRUE(!*c.field || names.count({c.field, c.index})) << c.name;
}

// One order for reading and writing: row r takes places 2 + 14r (its tick) to 15 + 14r,
// lab result 5 comes before 3, and the fields undo restores come before those it leaves
// alone, so that undo writes a row's tick before its amount.
TEST(SheetValue, OneOrderForReadingAndWriting)
{
    // The pairs are recorded in visiting order, so a pair's place is its index here.
    std::vector<std::pair<std::string, int>> fields;
    SheetValue v;
    visitSheetFields(v, [&](const char* name, int index, auto&) { fields.emplace_back(name, index); });
    struct Expect {
        std::size_t place;
        const char* name;
        int index;
    } expected[] = {
        {0, "fuhefeimingcheng", -1}, {2, "Check1", 0},       {15, "cunfangweizhi", 0}, {16, "Check1", 1},
        {128, "Check1", 9},          {141, "cunfangweizhi", 9}, {142, "shuliang", 10}, {150, "jiage", 10},
        {151, "biaon", -1},          {166, "shijiage", -1},     {171, "zhibiao", -1},  {178, "huayan", 5},
        {179, "huayan", 3},          {180, "Frame1_baoxianzhi", -1}, {198, "beizhu_Text", -1},
    };
    for (const Expect& e : expected) {
        ASSERT_LT(e.place, fields.size());
        EXPECT_EQ(fields[e.place], std::make_pair(std::string(e.name), e.index)) << e.place;
    }
    // Once a left-alone field has been seen, no later field may be one that undo restores.
    bool leftAloneSeen = false;
    for (const auto& [name, index] : fields) {
        const bool restored = undoRestores(name, index);
        EXPECT_FALSE(restored && leftAloneSeen) << name << " " << index;
        leftAloneSeen = leftAloneSeen || !restored;
    }
    // There must be at least one left-alone field, or the order check above would prove nothing.
    EXPECT_TRUE(leftAloneSeen);
}

// sheetText gives a pointer to a text field, or null when the name and index name none. Check1
// holds ticks, not text. mingcheng has no totals-row entry. biaon is a single field, so index 0
// misses. An unknown name also gives null.
TEST(SheetValue, FieldsByNameAndByNutrient)
{
    SheetValue v;
    struct Case {
        const char* name;
        int index;
        const QString* field;
    } cases[] = {
        {"shuliang", 10, &v.shuliang[kTotalsRow]}, {"n", 3, &v.n[3]},          {"huayan", 4, &v.huayan[4]},
        {"biaok2o", -1, &v.biaok2o},               {"Combo3", -1, &v.Combo3}, {"beizhu_Text", -1, &v.beizhu_Text},
        {"Frame1_shejin", -1, &v.Frame1_shejin},   {"Check1", 0, nullptr},     {"mingcheng", 10, nullptr},
        {"biaon", 0, nullptr},                     {"nothing", -1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetText(v, c.name, c.index), c.field) << c.name << " " << c.index;

    struct ByNutrient {
        Nutrient x;
        const QString *content, *standard, *design, *loss, *actual, *product;
    } nutrients[] = {
        {kN, &v.n[2], &v.biaon, &v.shejin, &v.shejishengsunlvn, &v.shin, &v.chengpinn},
        {kP2O5, &v.p2o5[2], &v.biaop2o5, &v.shejip2o5, &v.shejishengsunlvp2o5, &v.ship2o5, &v.chengpinp2o5},
        {kK2O, &v.k2o[2], &v.biaok2o, &v.shejik2o, &v.shejishengsunlvk2o, &v.shik2o, &v.chengpink2o},
        {kOrganicMatter, &v.youjizhi[2], &v.biaoyoujizhi, &v.shejiyoujizhi, &v.shejishengsunlvyoujizhi,
         &v.shiyoujizhi, &v.chengpinyoujizhi},
    };
    // The const reference checks that the const accessors reach the same addresses as the others.
    const SheetValue& cv = v;
    for (const ByNutrient& b : nutrients) {
        EXPECT_EQ(&v.content(b.x)[2], b.content) << b.x;
        EXPECT_EQ(&cv.content(b.x)[2], b.content) << b.x;
        EXPECT_EQ(&v.standard(b.x), b.standard) << b.x;
        EXPECT_EQ(&cv.design(b.x), b.design) << b.x;
        EXPECT_EQ(&v.designLoss(b.x), b.loss) << b.x;
        EXPECT_EQ(&v.actual(b.x), b.actual) << b.x;
        EXPECT_EQ(&cv.product(b.x), b.product) << b.x;
    }
}

TEST(SheetValue, UndoLeavesTheDerivedFieldsTheLossRatioAndThePanelsCopyAlone)
{
    // Every field holds its own value, so a changed field always differs from the original.
    const SheetValue sheet = everyFieldDistinct();
    struct Case {
        const char* name;
        int index;
        bool restored;
    } cases[] = {
        {"huayan", 4, false},          {"biaozong", -1, false},     {"chengpink2o", -1, false},
        {"shejishengsunlvpinjun", -1, false}, {"shijiage2", -1, false}, {"Combo3", -1, false},
        {"shenghai", -1, false},       {"Frame1_biaon", -1, false}, {"huayan", 5, true},
        {"shuliang", 10, true},        {"shijiage", -1, true},      {"Frame1_shin", -1, true},
        {"beizhu_Text", -1, true},     {"biaon", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        EXPECT_EQ(undoRestores(c.name, c.index), c.restored);
        SheetValue changed = sheet;
        *sheetText(changed, c.name, c.index) = QStringLiteral("changed");
        // The selections differ only when the changed field is one undo restores.
        EXPECT_EQ(undoSelection(changed) == undoSelection(sheet), !c.restored);
        // Restoring a snapshot takes the field from the snapshot only when undo restores it.
        const SheetValue restored = withUndoFields(sheet, changed);
        EXPECT_EQ(*sheetText(restored, c.name, c.index), c.restored ? QStringLiteral("changed")
                                                                   : *sheetText(sheet, c.name, c.index));
    }
    // 1 - x flips a 0/1 tick. Ticks are restored, so the selection changes, and restoring the
    // ticked snapshot gives back the ticked sheet whole.
    SheetValue ticked = sheet;
    ticked.Check1[3] = 1 - ticked.Check1[3];
    EXPECT_NE(undoSelection(ticked), undoSelection(sheet));
    EXPECT_EQ(withUndoFields(sheet, ticked), ticked);
    // An emptied selection is what an empty sheet selects.
    EXPECT_EQ(undoSelection(SheetValue{}), SheetValue{});
}

TEST(SheetValue, RecordOfTheSheetAndBack)
{
    const SheetValue sheet = everyFieldDistinct();
    // record is indexed in the same order as kFormulaColumns.
    const FormulaRecordTexts record = recordOfSheet(sheet);
    // Columns name their fields; the six without one stay empty.
    struct Case {
        const char* column;
        const QString* field;
    } cases[] = {
        {"总数量", &sheet.shuliang[kTotalsRow]}, {"N含量3", &sheet.n[3]},         {"化验有机质", &sheet.huayan[5]},
        {"化验H2O", &sheet.huayan[3]},           {"价格升损比例", &sheet.Combo3},  {"备注", &sheet.beizhu_Text},
        {"审核", &sheet.shenghai},               {"设计平均升损率", &sheet.shejishengsunlvpinjun},
        {"实际平均升损率", nullptr},             {"查询值", nullptr},
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        // A linear search for the column by name, comparing both sides as UTF-8 decoded QStrings.
        while (at < kFormulaColumnCount && QString::fromUtf8(kFormulaColumns[at].name) != QString::fromUtf8(c.column))
            ++at;
        ASSERT_LT(at, kFormulaColumnCount) << c.column;
        EXPECT_EQ(columnHasField(kFormulaColumns[at]), c.field != nullptr) << c.column;
        EXPECT_EQ(columnField(sheet, kFormulaColumns[at]), c.field) << c.column;
        // A column with no field comes out as an empty string.
        EXPECT_EQ(record[at], c.field ? *c.field : QString()) << c.column;
    }

    // Loading the record into an empty sheet sets the stored fields and nothing else.
    SheetValue loaded;
    // shijiage2 is not stored in the record, so loading must leave this value alone.
    loaded.shijiage2 = QStringLiteral("kept");
    loadRecordIntoSheet(record, loaded);
    EXPECT_EQ(recordOfSheet(loaded), record);
    EXPECT_EQ(loaded.shijiage2, QStringLiteral("kept"));
    // Derived fields, ticks and Frame1_shin are not loaded from the record, so they stay as an
    // empty sheet has them.
    EXPECT_TRUE(loaded.biaozong.isEmpty());
    EXPECT_EQ(loaded.Check1, (std::array<int, kSheetRows>{}));
    EXPECT_EQ(loaded.mingcheng, sheet.mingcheng);
    EXPECT_EQ(loaded.jiage, sheet.jiage);
    EXPECT_EQ(loaded.Frame1_shin, QString());
}

TEST(SheetValue, TheTickedRowsOfTheSheet)
{
    SheetValue sheet;
    // Counts the rows whose tick is set: none gives 0, rows 0 and 9 give 2, and all ten give 10.
    EXPECT_EQ(tickedRows(sheet), 0);
    sheet.Check1[0] = 1;
    sheet.Check1[9] = 1;
    EXPECT_EQ(tickedRows(sheet), 2);
    sheet.Check1.fill(1);
    EXPECT_EQ(tickedRows(sheet), 10);
}

}  // namespace
}  // namespace talvenor
