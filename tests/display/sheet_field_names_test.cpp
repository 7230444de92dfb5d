// The names a message gives the sheet's fields, made from the captions the sheet shows.
#include "display/sheet_field_names.h"

#include "record/sheet_layout.h"

#include <gtest/gtest.h>

#include <string>

using namespace talvenor;

namespace {

// Each kind of name and each way a caption's text differs from the heading it gives: blanks
// before, inside and after the text, the closing colon, and the "%" the cost after loss's
// caption takes over from the loss ratio before it.
TEST(SheetFieldNames, AFieldGoesByTheHeadingOfItsCaption)
{
    const struct {
        const char* field;
        int index;
        const char* name;
    } cases[] = {
        {"mingcheng", 0, "原料名称 第1行"},
        {"chandi", 9, "产地 第10行"},
        {"shuliang", 10, "数量 合计"},
        {"n", 2, "N% 第3行"},
        {"k2o", 4, "K2O% 第5行"},
        {"huayandanhao", 0, "化验单号 第1行"},
        {"huayan", 3, "化验结果 H2O%"},
        {"huayan", 5, "化验结果 有机质%"},
        {"biaok2o", -1, "1.标准养分含量比(%) K2O"},
        {"shejishengsunlvpinjun", -1, "平均升损率(%)"},
        {"shijiage", -1, "7.原料投入成本(元/吨)"},
        {"shijiage2", -1, "损耗后成本(元/吨)"},
        {"shenghai", -1, "审核"},
        {"fuhefeimingcheng", -1, "复混肥名称"},
        {"ri", -1, "日"},
        {"Frame1_baoxianzhi", -1, "配方化验校正 2.增加含量(%) N、P2O5、K2O"},
        {"Frame1_shejishengsunlvyoujizhi", -1, "配方化验校正 6.设计升损(%) 有机质"},
        // Without a caption: the box's own name.
        {"huayan", 4, "huayan(4)"},
        {"jiage", 11, "jiage(11)"},
        {"biaon", 0, "biaon(0)"},
        {"Combo3", -1, "Combo3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetFieldName(QString::fromLatin1(c.field), c.index).toStdString(), std::string(c.name))
            << c.field << " " << c.index;
}

// A name whose caption were missing or mistaken would be empty, begin with a blank, hold a
// colon or fall back to the box's name.
TEST(SheetFieldNames, EveryBoxOfTheSheetHasAHeading)
{
    for (const SheetBox& b : sheetBoxes()) {
        const QString name = sheetFieldName(b.field, b.index);
        SCOPED_TRACE(boxName(b.field, b.index).toStdString() + " " + name.toStdString());
        if (b.field == QLatin1String("huayan") && b.index == 4) {
            EXPECT_EQ(name, boxName(b.field, b.index));   // the derived lab total
            continue;
        }
        EXPECT_NE(name, boxName(b.field, b.index));
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.startsWith(u' '));
        EXPECT_FALSE(name.contains(u':'));
        EXPECT_FALSE(name.contains(QStringLiteral("  ")));
    }
}

}  // namespace
