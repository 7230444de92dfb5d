#include "display/sheet_field_names.h"

#include "record/picklist_rules.h"
#include "record/sheet_layout.h"

#include <array>
#include <string_view>

namespace talvenor {

namespace {

// A field goes by the heading of the caption that names it: the caption's text without its
// blanks and the colon that ends it ("1.标准养分含量比(%):" heads "1.标准养分含量比(%)").
// One caption begins with the unit of the box before it: the cost after loss follows the
// loss ratio and its "%", and is named "损耗后成本(元/吨)".
QString heading(int caption)
{
    const Caption* c = findCaption(caption);
    if (!c)
        return QString();
    QString text = QString::fromUtf8(c->text).remove(u' ');
    if (text.endsWith(u':'))
        text.chop(1);
    if (caption == kCostAfterLossCaption && text.startsWith(u'%'))
        text.remove(0, 1);
    return text;
}

// The columns of the raw-material rows, by the caption above each.
struct RowColumn {
    std::string_view field;
    int caption;
};
constexpr std::array<RowColumn, 13> kRowColumns{{
    {"mingcheng", 3},  {"chandi", 4},        {"shuliang", 12},     {"n", 5},       {"p2o5", 11},
    {"k2o", 10},       {"youjizhi", 63},     {"h2o", 8},           {"jiage", 61},  {"huayandanhao", 23},
    {"cunfangweizhi", 9}, {"lvlizi", 76},    {"qitayangfen", 77},
}};

// The lab results of the product, in the column 化验结果 (caption 7) by their index, each by
// the caption above its box (-1: the derived lab total, which has none).
constexpr int kLabResultsColumn = 7;
constexpr std::array<int, 6> kLabResults{59, 48, 55, 49, -1, 50};

// The single boxes: the caption in front of each and, in a row of several boxes, the part
// the box holds.
struct SingleBox {
    std::string_view field;
    int caption;
    const char* part;
};
constexpr const char* kLabPanel = "配方化验校正 ";
constexpr std::array<SingleBox, 59> kSingleBoxes{{
    {"fuhefeimingcheng", 1, ""},
    {"peifangbianhao", 2, ""},
    {"biaon", 18, "N"},
    {"biaop2o5", 18, "P2O5"},
    {"biaok2o", 18, "K2O"},
    {"biaoyoujizhi", 64, ""},
    {"biaozong", 33, ""},
    {"shejin", 30, "N"},
    {"shejip2o5", 30, "P2O5"},
    {"shejik2o", 30, "K2O"},
    {"shejiyoujizhi", 65, ""},
    {"shejizong", 14, ""},
    {"shejishengsunlvn", 16, "N"},
    {"shejishengsunlvp2o5", 16, "P2O5"},
    {"shejishengsunlvk2o", 16, "K2O"},
    {"shejishengsunlvyoujizhi", 68, ""},
    {"shejishengsunlvpinjun", 57, ""},
    {"shin", 15, "N"},
    {"ship2o5", 15, "P2O5"},
    {"shik2o", 15, "K2O"},
    {"shiyoujizhi", 66, ""},
    {"shizong", 19, ""},
    {"shih2o", 29, ""},
    {"shilvlizi", 78, ""},
    {"shiqitayangfen", 79, ""},
    {"chengpinn", 51, "N"},
    {"chengpinp2o5", 51, "P2O5"},
    {"chengpink2o", 51, "K2O"},
    {"chengpinyoujizhi", 67, ""},
    {"chengpinzong", 28, ""},
    {"shijiage", 62, ""},
    {"shijiage2", kCostAfterLossCaption, ""},
    {"shenghai", 13, ""},
    {"zhibiao", 17, ""},
    {"nian", 22, ""},
    {"yue", 20, ""},
    {"ri", 21, ""},
    // The lab-result correction panel: its rows under the columns N, P2O5, K2O, 有机质.
    {"Frame1_biaon", 34, "N"},
    {"Frame1_biaop2o5", 34, "P2O5"},
    {"Frame1_biaok2o", 34, "K2O"},
    {"Frame1_biaoyoujizhi", 34, "有机质"},
    {"Frame1_baoxianzhi", 35, "N、P2O5、K2O"},
    {"Frame1_baoxianzhi_youjizhi", 35, "有机质"},
    {"Frame1_shin", 36, "N"},
    {"Frame1_ship2o5", 36, "P2O5"},
    {"Frame1_shik2o", 36, "K2O"},
    {"Frame1_shiyoujizhi", 36, "有机质"},
    {"Frame1_huayann", 37, "N"},
    {"Frame1_huayanp2o5", 37, "P2O5"},
    {"Frame1_huayank2o", 37, "K2O"},
    {"Frame1_huayanyoujizhi", 37, "有机质"},
    {"Frame1_shejin", 38, "N"},
    {"Frame1_shejip2o5", 38, "P2O5"},
    {"Frame1_shejik2o", 38, "K2O"},
    {"Frame1_shejiyoujizhi", 38, "有机质"},
    {"Frame1_shejishengsunlvn", 39, "N"},
    {"Frame1_shejishengsunlvp2o5", 39, "P2O5"},
    {"Frame1_shejishengsunlvk2o", 39, "K2O"},
    {"Frame1_shejishengsunlvyoujizhi", 39, "有机质"},
}};

}  // namespace

QString sheetFieldName(const QString& field, int index)
{
    const QByteArray name = field.toUtf8();
    const std::string_view f(name.constData(), std::size_t(name.size()));
    for (const RowColumn& c : kRowColumns)
        if (c.field == f && index >= 0 && index <= 10)
            return heading(c.caption) + u' ' +
                   (index == 10 ? QStringLiteral("合计") : QStringLiteral("第%1行").arg(index + 1));
    if (f == "huayan" && index >= 0 && index < int(kLabResults.size()) && kLabResults[std::size_t(index)] >= 0)
        return heading(kLabResultsColumn) + u' ' + heading(kLabResults[std::size_t(index)]);
    for (const SingleBox& b : kSingleBoxes) {
        if (b.field != f || index >= 0)
            continue;
        QString text = heading(b.caption);
        if (*b.part)
            text += u' ' + QString::fromUtf8(b.part);
        return f.starts_with("Frame1_") ? QString::fromUtf8(kLabPanel) + text : text;
    }
    return boxName(field, index);
}

QString quotedFieldText(const QString& text, int limit)
{
    QString shown = fitWrittenText(text, limit);
    if (shown.size() < text.size())
        shown += QStringLiteral("…");
    return u'“' + shown + u'”';
}

}  // namespace talvenor
