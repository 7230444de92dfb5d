#include "display/derived_values.h"

#include "platform/vbnum.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace talvenor {

namespace {

const QString kOneDecimal = QStringLiteral("###0.0");
const QString kContent = QStringLiteral("#0.0");

double V(const QString& text) { return vb::Val(text); }

// A number a step worked out: an overflow (an infinite or undefined result) fails the
// step, as a number beyond range does when it is read.
double checked(double v)
{
    if (!std::isfinite(v))
        throw vb::Error(vb::kOverflow);
    return v;
}

// Runs one step; nullopt when it fails, so that its field keeps its text and no field
// ever shows a value made of an overflow.
template <class F>
std::optional<QString> step(F f)
{
    try {
        return f();
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// Right alignment of a derived field: as many leading blanks as the text's length differs
// from the field's width. A value wider than its field is kept whole and gains blanks
// too: a seven-character total in a width-6 field shows with one.
QString rightAligned(const QString& s, int width)
{
    return QString(std::abs(width - int(s.size())), u' ') + s;
}

// The cost is rounded on the quotient as computed: ten times the quotient to the nearest
// whole number, a product that is exactly half-way going to the even one, then back to
// tenths. 10.8 at a ratio of 4.0 gives a quotient just above 11.25, hence 11.3.
double tenthsHalfToEven(double quotient)
{
    const double tenths = quotient * 10;
    if (!std::isfinite(tenths))
        return tenths;
    const double below = std::floor(tenths);
    const double rest = tenths - below;
    double whole = rest < 0.5 ? below : below + 1;
    if (rest == 0.5 && std::fmod(below, 2) == 0)
        whole = below;
    return whole / 10;
}

// v in the pattern, right-aligned to the width.
QString aligned(double v, const QString& pattern, int width)
{
    return rightAligned(vb::Format(checked(v), pattern), width);
}

QString gradeLabel(const DerivedInputs& in)
{
    const double n = V(in.biaon), p = V(in.biaop2o5), k = V(in.biaok2o), o = V(in.biaoyoujizhi);
    const double total = checked(n + p + k);
    QString t = gradeNumber(n) + QLatin1Char('-') + gradeNumber(p) + QLatin1Char('-') + gradeNumber(k);
    if (o != 0)
        t += QStringLiteral("-(") + gradeNumber(o) + QLatin1Char(')');
    return t + QStringLiteral(" NPK:") + gradeNumber(total) + QLatin1Char('%');
}

}  // namespace

QString gradeNumber(double v)
{
    QString s = vb::Str(v);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

DerivedValues deriveSheetValues(const DerivedInputs& in)
{
    DerivedValues out;
    // A later step reads an earlier step's field as it stands: the new text, or the one
    // the field keeps when that step was skipped.
    const auto shown = [](const std::optional<QString>& written, const QString& before) {
        return V(written.value_or(before));
    };

    // Lab total: empty when it shows as zero.
    out.huayan4 = step([&] {
        const QString s = vb::Format(checked(V(in.huayan0) + V(in.huayan1) + V(in.huayan2)), kOneDecimal);
        return V(s) == 0 ? QString() : rightAligned(s, 4);
    });

    out.biaozong = step([&] { return aligned(V(in.biaon) + V(in.biaop2o5) + V(in.biaok2o), kOneDecimal, 6); });
    out.shejizong = step([&] { return aligned(V(in.shejin) + V(in.shejip2o5) + V(in.shejik2o), kOneDecimal, 6); });

    // With a total amount the contents come from the nutrient masses of the totals row,
    // without one from the actual input contents.
    const auto factor = [](const QString& rate) { return V(rate) / 100 + 1; };
    out.shizong = step([&] {
        const double q = V(in.shuliang10);
        if (q != 0)
            return aligned(V(in.n10) / q * 100 + V(in.p2o510) / q * 100 + V(in.k2o10) / q * 100, kOneDecimal, 6);
        return aligned(V(in.shin) + V(in.ship2o5) + V(in.shik2o), kOneDecimal, 6);
    });

    const auto product = [&](const QString& mass, const QString& rate, const QString& actual) {
        const double q = V(in.shuliang10);
        if (q != 0)
            return V(mass) / q * 100 * factor(rate);
        return factor(rate) * V(actual);
    };
    out.chengpinn = step([&] { return aligned(product(in.n10, in.shejishengsunlvn, in.shin), kContent, 4); });
    out.chengpinp2o5 =
        step([&] { return aligned(product(in.p2o510, in.shejishengsunlvp2o5, in.ship2o5), kContent, 4); });
    out.chengpinzong = step([&] {
        return aligned(product(in.n10, in.shejishengsunlvn, in.shin)
                           + product(in.p2o510, in.shejishengsunlvp2o5, in.ship2o5)
                           + product(in.k2o10, in.shejishengsunlvk2o, in.shik2o),
                       kOneDecimal, 6);
    });
    // K2O is the remainder of the texts as shown, so the three contents add up to the total.
    out.chengpink2o = step([&] {
        return aligned(shown(out.chengpinzong, in.chengpinzong) - shown(out.chengpinn, in.chengpinn)
                           - shown(out.chengpinp2o5, in.chengpinp2o5),
                       kContent, 4);
    });
    out.chengpinyoujizhi = step(
        [&] { return aligned(product(in.youjizhi10, in.shejishengsunlvyoujizhi, in.shiyoujizhi), kContent, 4); });

    // The rate compares the two totals as shown; without a loss factor or an input total
    // the field keeps its text.
    out.shejishengsunlvpinjun = step([&]() -> std::optional<QString> {
        const double input = shown(out.shizong, in.shizong);
        if (factor(in.shejishengsunlvn) == 0 || factor(in.shejishengsunlvp2o5) == 0
            || factor(in.shejishengsunlvk2o) == 0 || input == 0)
            return std::nullopt;
        return aligned((shown(out.chengpinzong, in.chengpinzong) / input - 1) * 100, kOneDecimal, 6);
    });

    out.gradeLabel = step([&] { return gradeLabel(in); });
    return out;
}

DerivedInputs derivedInputsOf(const SheetValue& v)
{
    const std::size_t t = kTotalsRow;
    return {v.biaon,
            v.biaop2o5,
            v.biaok2o,
            v.biaoyoujizhi,
            v.shejin,
            v.shejip2o5,
            v.shejik2o,
            v.shejishengsunlvn,
            v.shejishengsunlvp2o5,
            v.shejishengsunlvk2o,
            v.shejishengsunlvyoujizhi,
            v.shin,
            v.ship2o5,
            v.shik2o,
            v.shiyoujizhi,
            v.shuliang[t],
            v.n[t],
            v.p2o5[t],
            v.k2o[t],
            v.youjizhi[t],
            v.huayan[0],
            v.huayan[1],
            v.huayan[2],
            v.shizong,
            v.chengpinn,
            v.chengpinp2o5,
            v.chengpinzong};
}

void applyDerivedValues(const DerivedValues& d, SheetValue& v)
{
    const std::pair<const std::optional<QString>*, QString*> fields[] = {
        {&d.huayan4, &v.huayan[4]},
        {&d.biaozong, &v.biaozong},
        {&d.shejizong, &v.shejizong},
        {&d.shizong, &v.shizong},
        {&d.chengpinn, &v.chengpinn},
        {&d.chengpinp2o5, &v.chengpinp2o5},
        {&d.chengpinzong, &v.chengpinzong},
        {&d.chengpink2o, &v.chengpink2o},
        {&d.chengpinyoujizhi, &v.chengpinyoujizhi},
        {&d.shejishengsunlvpinjun, &v.shejishengsunlvpinjun},
    };
    for (const auto& [text, field] : fields)
        if (*text)
            *field = **text;
}

SheetValue withDerivedValues(SheetValue sheet)
{
    applyDerivedValues(deriveSheetValues(derivedInputsOf(sheet)), sheet);
    return sheet;
}

std::optional<QString> priceAfterLoss(const QString& shijiage, const QString& combo3)
{
    return step([&] {
        const double d = checked(1 - V(combo3) / 100);
        const double price = d == 0 ? 0.0 : tenthsHalfToEven(checked(V(shijiage) / d));
        QString s = vb::Format(checked(price), kContent);
        if (V(s) == 0)
            s.clear();
        return vb::youduiqi(s, 6);
    });
}

}  // namespace talvenor
