// The rules of a new record: the copy of a formula.
#include "database/record_edit_rules.h"

#include "record/distinct_sheet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace talvenor;

namespace {

// A field of a sheet value by its box name and index, a tick as its number's text.
struct Field {
    std::string name;
    int index;
    QString value;
};

std::vector<Field> fieldsOf(const SheetValue& v)
{
    std::vector<Field> fields;
    visitSheetFields(v, [&fields](const char* name, int index, const auto& value) {
        if constexpr (isSheetTick<decltype(value)>)
            fields.push_back({name, index, QString::number(value)});
        else
            fields.push_back({name, index, value});
    });
    return fields;
}

// Every field of a copy is its source's but the lab results, which start empty, and the
// fields the new record keeps of its own. The walk over every field of two fully filled
// values shows a field left behind as well as one taken that is the new record's.
TEST(CopiedFormula, TakesEveryFieldButTheNewRecordsOwnAndTheLabResults)
{
    const SheetValue source = talvenor::testing::everyFieldDistinct();
    SheetValue fresh;
    visitSheetFields(fresh, [](const char*, int, auto& value) {
        if constexpr (isSheetTick<decltype(value)>)
            value = 2;
        else
            value = QStringLiteral("new record");
    });
    // The ticks, the derived contents, the loss ratio with the cost after loss, the
    // reviewer (and the correction panel, Frame1_*).
    const std::set<std::string> newRecordsOwn = {
        "Check1",      "biaozong",         "shejizong",    "shejishengsunlvpinjun", "shizong",
        "chengpinn",   "chengpinp2o5",     "chengpink2o",  "chengpinyoujizhi",      "chengpinzong",
        "shijiage2",   "Combo3",           "shenghai",
    };

    const std::vector<Field> copied = fieldsOf(copiedFormula(source, fresh));
    const std::vector<Field> taken = fieldsOf(source);
    const std::vector<Field> own = fieldsOf(fresh);
    ASSERT_EQ(copied.size(), taken.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        const Field& f = copied[i];
        SCOPED_TRACE(f.name + " " + std::to_string(f.index));
        if (f.name == "huayan")  // the lab results; 4 is their derived total
            EXPECT_EQ(f.value, f.index == 4 ? own[i].value : QString());
        else if (newRecordsOwn.count(f.name) || f.name.starts_with("Frame1_"))
            EXPECT_EQ(f.value, own[i].value);
        else
            EXPECT_EQ(f.value, taken[i].value);
    }
}

}  // namespace
