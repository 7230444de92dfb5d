#include "display/sheet_field_names.h"

#include "record/sheet_layout.h"

#include <array>
#include <string_view>

namespace talvenor {

namespace {

// The columns of the raw-material rows, under their headings.
struct RowColumn {
    std::string_view field;
    const char* heading;
};
constexpr std::array<RowColumn, 13> kRowColumns{{
    {"mingcheng", "原料名称"},      {"chandi", "产地"},
    {"shuliang", "数量"},           {"n", "N%"},
    {"p2o5", "P2O5%"},              {"k2o", "K2O%"},
    {"youjizhi", "有机质%"},        {"h2o", "H2O%"},
    {"jiage", "单价(元/吨)"},       {"huayandanhao", "化验单号"},
    {"cunfangweizhi", "存放位置"},  {"lvlizi", "氯离子%"},
    {"qitayangfen", "其他养分%"},
}};

// The lab results of the product, in the column 化验结果 by their index.
constexpr std::array<const char*, 6> kLabResults{"N%", "P2O5%", "K2O%", "H2O%", "", "有机质%"};

// The single boxes: the caption in front of each and, in a row of several boxes, the part
// the box holds.
struct SingleBox {
    std::string_view field;
    const char* caption;
    const char* part;
};
constexpr const char* kLabPanel = "配方化验校正 ";
constexpr std::array<SingleBox, 59> kSingleBoxes{{
    {"fuhefeimingcheng", "复混肥名称", ""},
    {"peifangbianhao", "编号", ""},
    {"biaon", "1.标准养分含量比(%)", "N"},
    {"biaop2o5", "1.标准养分含量比(%)", "P2O5"},
    {"biaok2o", "1.标准养分含量比(%)", "K2O"},
    {"biaoyoujizhi", "标准有机质(%)", ""},
    {"biaozong", "标准总养分(%)", ""},
    {"shejin", "2.设计养分含量比(%)", "N"},
    {"shejip2o5", "2.设计养分含量比(%)", "P2O5"},
    {"shejik2o", "2.设计养分含量比(%)", "K2O"},
    {"shejiyoujizhi", "设计有机质(%)", ""},
    {"shejizong", "设计总养分(%)", ""},
    {"shejishengsunlvn", "3.设计养分升损率(%)", "N"},
    {"shejishengsunlvp2o5", "3.设计养分升损率(%)", "P2O5"},
    {"shejishengsunlvk2o", "3.设计养分升损率(%)", "K2O"},
    {"shejishengsunlvyoujizhi", "有机质升损(%)", ""},
    {"shejishengsunlvpinjun", "平均升损率(%)", ""},
    {"shin", "4.实际投入含量比(%)", "N"},
    {"ship2o5", "4.实际投入含量比(%)", "P2O5"},
    {"shik2o", "4.实际投入含量比(%)", "K2O"},
    {"shiyoujizhi", "投入有机质(%)", ""},
    {"shizong", "投入总养分(%)", ""},
    {"shih2o", "5.实际水分(%)", ""},
    {"shilvlizi", "氯离子(%)", ""},
    {"shiqitayangfen", "其他养分(%)", ""},
    {"chengpinn", "6.成品理论含量比(%)", "N"},
    {"chengpinp2o5", "6.成品理论含量比(%)", "P2O5"},
    {"chengpink2o", "6.成品理论含量比(%)", "K2O"},
    {"chengpinyoujizhi", "成品有机质(%)", ""},
    {"chengpinzong", "成品总养分(%)", ""},
    {"shijiage", "7.原料投入成本(元/吨)", ""},
    {"shijiage2", "损耗后成本(元/吨)", ""},
    {"shenghai", "审核", ""},
    {"zhibiao", "制表", ""},
    {"nian", "年", ""},
    {"yue", "月", ""},
    {"ri", "日", ""},
    // The lab-result correction panel: its rows under the columns N, P2O5, K2O, 有机质.
    {"Frame1_biaon", "1.标准含量(%)", "N"},
    {"Frame1_biaop2o5", "1.标准含量(%)", "P2O5"},
    {"Frame1_biaok2o", "1.标准含量(%)", "K2O"},
    {"Frame1_biaoyoujizhi", "1.标准含量(%)", "有机质"},
    {"Frame1_baoxianzhi", "2.增加含量(%)", "N、P2O5、K2O"},
    {"Frame1_baoxianzhi_youjizhi", "2.增加含量(%)", "有机质"},
    {"Frame1_shin", "3.实际投入(%)", "N"},
    {"Frame1_ship2o5", "3.实际投入(%)", "P2O5"},
    {"Frame1_shik2o", "3.实际投入(%)", "K2O"},
    {"Frame1_shiyoujizhi", "3.实际投入(%)", "有机质"},
    {"Frame1_huayann", "4.化验结果(%)", "N"},
    {"Frame1_huayanp2o5", "4.化验结果(%)", "P2O5"},
    {"Frame1_huayank2o", "4.化验结果(%)", "K2O"},
    {"Frame1_huayanyoujizhi", "4.化验结果(%)", "有机质"},
    {"Frame1_shejin", "5.设计养分(%)", "N"},
    {"Frame1_shejip2o5", "5.设计养分(%)", "P2O5"},
    {"Frame1_shejik2o", "5.设计养分(%)", "K2O"},
    {"Frame1_shejiyoujizhi", "5.设计养分(%)", "有机质"},
    {"Frame1_shejishengsunlvn", "6.设计升损(%)", "N"},
    {"Frame1_shejishengsunlvp2o5", "6.设计升损(%)", "P2O5"},
    {"Frame1_shejishengsunlvk2o", "6.设计升损(%)", "K2O"},
    {"Frame1_shejishengsunlvyoujizhi", "6.设计升损(%)", "有机质"},
}};

}  // namespace

QString sheetFieldName(const QString& field, int index)
{
    const QByteArray name = field.toUtf8();
    const std::string_view f(name.constData(), std::size_t(name.size()));
    for (const RowColumn& c : kRowColumns)
        if (c.field == f && index >= 0 && index <= 10)
            return QString::fromUtf8(c.heading) + u' ' +
                   (index == 10 ? QStringLiteral("合计") : QStringLiteral("第%1行").arg(index + 1));
    if (f == "huayan" && index >= 0 && index < int(kLabResults.size()) && *kLabResults[std::size_t(index)])
        return QStringLiteral("化验结果 ") + QString::fromUtf8(kLabResults[std::size_t(index)]);
    for (const SingleBox& b : kSingleBoxes) {
        if (b.field != f || index >= 0)
            continue;
        QString text = QString::fromUtf8(b.caption);
        if (*b.part)
            text += u' ' + QString::fromUtf8(b.part);
        return f.starts_with("Frame1_") ? QString::fromUtf8(kLabPanel) + text : text;
    }
    return boxName(field, index);
}

QString quotedFieldText(const QString& text, int limit)
{
    QString shown = text;
    if (shown.size() > limit) {
        qsizetype cut = limit;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QStringLiteral("…");
    }
    return u'“' + shown + u'”';
}

}  // namespace talvenor
