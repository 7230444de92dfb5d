#include "database/record_edit_rules.h"

#include "record/sheet_layout.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace talvenor {

RecordIdentity recordIdentity(const SheetValue& v)
{
    const std::size_t t = kTotalsRow;
    return {v.fuhefeimingcheng, v.peifangbianhao, v.shuliang[t], v.n[t],  v.p2o5[t],
            v.k2o[t],           v.youjizhi[t],    v.nian,        v.yue,   v.ri};
}

const std::array<QString, 10>& recordIdentityColumns()
{
    static const std::array<QString, 10> columns = [] {
        const std::pair<std::string_view, int> fields[10] = {
            {"fuhefeimingcheng", -1}, {"peifangbianhao", -1}, {"shuliang", 10}, {"n", 10}, {"p2o5", 10},
            {"k2o", 10},              {"youjizhi", 10},       {"nian", -1},     {"yue", -1}, {"ri", -1}};
        std::array<QString, 10> out;
        for (std::size_t i = 0; i < 10; ++i)
            for (const FormulaColumn& c : kFormulaColumns)
                if (fields[i].first == c.field && fields[i].second == c.index)
                    out[i] = QString::fromUtf8(c.name);
        return out;
    }();
    return columns;
}

RecordDate recordDate(const QDate& today)
{
    const auto two = [](int x) { return QString::number(x).rightJustified(2, u' '); };
    return {QString::number(today.year()).rightJustified(4, u'0'), two(today.month()), two(today.day())};
}

QString operationFailureText(const QString& operation, const QString& details)
{
    return operation + QStringLiteral("_出现错误!请检查...") + details;
}

int formulaNumberWidth()
{
    const SheetBox* b = findSheetBox(QStringLiteral("peifangbianhao"));
    return b ? b->chars : 8;
}

std::optional<QString> nextFormulaNumber(double bianhaomax)
{
    const double next = std::floor(bianhaomax) + 1;
    if (!std::isfinite(next) || next < 1)
        return QStringLiteral("1");
    const QString digits = QString::number(next, 'f', 0);
    if (digits.size() > formulaNumberWidth())
        return std::nullopt;
    return digits;
}

SheetValue copiedFormula(const SheetValue& s, SheetValue v)
{
    v.fuhefeimingcheng = s.fuhefeimingcheng;
    v.peifangbianhao = s.peifangbianhao;
    v.mingcheng = s.mingcheng;
    v.chandi = s.chandi;
    v.huayandanhao = s.huayandanhao;
    v.cunfangweizhi = s.cunfangweizhi;
    for (Nutrient x : kNutrients) {
        v.content(x) = s.content(x);
        v.standard(x) = s.standard(x);
        v.design(x) = s.design(x);
        v.designLoss(x) = s.designLoss(x);
        v.actual(x) = s.actual(x);
    }
    v.shuliang = s.shuliang;
    v.h2o = s.h2o;
    v.lvlizi = s.lvlizi;
    v.qitayangfen = s.qitayangfen;
    v.jiage = s.jiage;
    for (int i : {0, 1, 2, 3, 5})
        v.huayan[std::size_t(i)].clear();
    v.beizhu_Text = s.beizhu_Text;
    v.shih2o = s.shih2o;
    v.shilvlizi = s.shilvlizi;
    v.shiqitayangfen = s.shiqitayangfen;
    v.shijiage = s.shijiage;
    v.zhibiao = s.zhibiao;
    v.nian = s.nian;
    v.yue = s.yue;
    v.ri = s.ri;
    return v;
}

void stampNewRecord(SheetValue& v, const QString& number, const RecordDate& date)
{
    v.peifangbianhao = number;
    v.nian = date.nian;
    v.yue = date.yue;
    v.ri = date.ri;
}

}  // namespace talvenor
