#include "display/derived_values.h"

#include "platform/vbnum.h"

#include <cmath>
#include <cstdlib>

namespace talvenor {

namespace {

const QString kOneDecimal = QStringLiteral("###0.0");
const QString kContent = QStringLiteral("#0.0");

double V(const QString& text) { return vb::Val(text); }

// Runs one computation; nullopt when a number is beyond range or the result overflows,
// so that no field ever shows a value made of an overflow.
template <class F>
std::optional<double> compute(F f)
{
    try {
        const double v = f();
        if (std::isfinite(v))
            return v;
    } catch (const vb::Error&) {
    }
    return std::nullopt;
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

// v in the pattern, right-aligned to the width; the empty form when v could not be computed.
QString aligned(std::optional<double> v, const QString& pattern, int width)
{
    return rightAligned(vb::Format(v.value_or(0.0), pattern), width);
}

// The default text of a number for the grade label, with a 0 before the point of a
// value below 1 (0.5, not .5).
QString gradeNumber(double v)
{
    QString s = vb::Str(v);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

QString gradeLabel(const DerivedInputs& in)
{
    try {
        const double n = V(in.biaon), p = V(in.biaop2o5), k = V(in.biaok2o), o = V(in.biaoyoujizhi);
        const double total = n + p + k;
        if (std::isfinite(total)) {
            QString t = gradeNumber(n) + QLatin1Char('-') + gradeNumber(p) + QLatin1Char('-') + gradeNumber(k);
            if (o != 0)
                t += QStringLiteral("-(") + gradeNumber(o) + QLatin1Char(')');
            return t + QStringLiteral(" NPK:") + gradeNumber(total) + QLatin1Char('%');
        }
    } catch (const vb::Error&) {
    }
    return QStringLiteral("0-0-0 NPK:0%");
}

}  // namespace

DerivedValues deriveSheetValues(const DerivedInputs& in)
{
    DerivedValues out;

    // Lab total: empty when it shows as zero.
    {
        const auto sum = compute([&] { return V(in.huayan0) + V(in.huayan1) + V(in.huayan2); });
        const QString s = vb::Format(sum.value_or(0.0), kOneDecimal);
        out.huayan4 = V(s) == 0 ? QString() : rightAligned(s, 4);
    }

    out.biaozong = aligned(compute([&] { return V(in.biaon) + V(in.biaop2o5) + V(in.biaok2o); }), kOneDecimal, 6);
    out.shejizong = aligned(compute([&] { return V(in.shejin) + V(in.shejip2o5) + V(in.shejik2o); }), kOneDecimal, 6);

    // With a total amount the contents come from the nutrient masses of the totals row,
    // without one from the actual input contents.
    // A total amount that cannot be read decides neither way: the values that depend on
    // it get their empty forms.
    const auto amount = compute([&] { return V(in.shuliang10); });
    const bool byMass = amount.has_value() && *amount != 0;
    const auto factor = [](const QString& rate) { return V(rate) / 100 + 1; };
    const auto unreadable = [&] { return !amount.has_value(); };
    const double noValue = std::nan("");

    const auto inputTotal = compute([&] {
        if (unreadable())
            return noValue;
        if (byMass) {
            const double q = *amount;
            return V(in.n10) / q * 100 + V(in.p2o510) / q * 100 + V(in.k2o10) / q * 100;
        }
        return V(in.shin) + V(in.ship2o5) + V(in.shik2o);
    });
    out.shizong = aligned(inputTotal, kOneDecimal, 6);

    const auto product = [&](const QString& mass, const QString& rate, const QString& actual) {
        return compute([&] {
            if (unreadable())
                return noValue;
            if (byMass)
                return V(mass) / *amount * 100 * factor(rate);
            return factor(rate) * V(actual);
        });
    };
    const auto productN = product(in.n10, in.shejishengsunlvn, in.shin);
    const auto productP2o5 = product(in.p2o510, in.shejishengsunlvp2o5, in.ship2o5);
    const auto productK2o = product(in.k2o10, in.shejishengsunlvk2o, in.shik2o);
    const auto productTotal = compute([&] {
        if (!productN || !productP2o5 || !productK2o)
            return noValue;
        return *productN + *productP2o5 + *productK2o;
    });
    out.chengpinn = aligned(productN, kContent, 4);
    out.chengpinp2o5 = aligned(productP2o5, kContent, 4);
    out.chengpinzong = aligned(productTotal, kOneDecimal, 6);
    // K2O is the remainder of the texts as shown, so the three contents add up to the total;
    // when one of them could not be computed there is nothing to take the remainder of.
    out.chengpink2o = aligned(compute([&] {
                                  if (!productN || !productP2o5 || !productTotal)
                                      return noValue;
                                  return V(out.chengpinzong) - V(out.chengpinn) - V(out.chengpinp2o5);
                              }),
                              kContent, 4);
    out.chengpinyoujizhi = aligned(product(in.youjizhi10, in.shejishengsunlvyoujizhi, in.shiyoujizhi), kContent, 4);

    // The rate compares the two totals as shown; when either could not be computed there
    // is no rate, and the field keeps its text.
    const auto rate = compute([&] {
        if (!inputTotal || !productTotal)
            return noValue;
        const double input = V(out.shizong);
        if (factor(in.shejishengsunlvn) == 0 || factor(in.shejishengsunlvp2o5) == 0
            || factor(in.shejishengsunlvk2o) == 0 || input == 0)
            return noValue;
        return (V(out.chengpinzong) / input - 1) * 100;
    });
    if (rate)
        out.shejishengsunlvpinjun = aligned(rate, kOneDecimal, 6);

    out.gradeLabel = gradeLabel(in);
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
            v.huayan[2]};
}

void applyDerivedValues(const DerivedValues& d, SheetValue& v)
{
    v.huayan[4] = d.huayan4;
    v.biaozong = d.biaozong;
    v.shejizong = d.shejizong;
    v.shizong = d.shizong;
    v.chengpinn = d.chengpinn;
    v.chengpinp2o5 = d.chengpinp2o5;
    v.chengpinzong = d.chengpinzong;
    v.chengpink2o = d.chengpink2o;
    v.chengpinyoujizhi = d.chengpinyoujizhi;
    if (d.shejishengsunlvpinjun)
        v.shejishengsunlvpinjun = *d.shejishengsunlvpinjun;
}

SheetValue withDerivedValues(SheetValue sheet)
{
    applyDerivedValues(deriveSheetValues(derivedInputsOf(sheet)), sheet);
    return sheet;
}

QString priceAfterLoss(const QString& shijiage, const QString& combo3)
{
    const auto price = compute([&] {
        const double d = 1 - V(combo3) / 100;
        if (d == 0)
            return 0.0;
        return tenthsHalfToEven(V(shijiage) / d);
    });
    QString s = vb::Format(price.value_or(0.0), kContent);
    if (V(s) == 0)
        s.clear();
    return vb::youduiqi(s, 6);
}

}  // namespace talvenor
