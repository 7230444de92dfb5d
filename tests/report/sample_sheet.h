/*
 * Builds one filled SheetValue for report tests: a local table supplies four material rows, every
 * further sheet row gets blank texts, a totals row is set after them, and the sheet's single-value
 * fields get fixed pre-formatted texts. kSampleTitle is a company name that tests set on the sheet
 * alongside this value.
 */
#pragma once
// A 15-15-15 compound fertilizer of four raw materials and a filler, as the sheet shows it
// after the formatting pass: numbers right-aligned to their widths, lab results and dates
// as a technician fills them in.
#include "record/sheet_value.h"

namespace talvenor::testing {

inline SheetValue sampleFormula()
{
    SheetValue s;
    s.fuhefeimingcheng = QStringLiteral("氯基复合肥");
    s.peifangbianhao = QStringLiteral("202206");
    // Material rows as plain texts; an empty field prints as six blanks through six() below.
    struct Row {
        const char *name, *origin, *amount, *n, *p, *k, *water, *price, *lab, *store;
    };
    const Row rows[] = {
        {"尿素", "山东", "   245", "  46.0", "", "", "   0.5", "2350.0", "20220601", "1号库"},
        {"磷酸一铵", "湖北", "   341", "  11.0", "  44.0", "", "   2.0", "3300.0", "20220602", "2号库"},
        {"氯化钾", "青海", "   250", "", "", "  60.0", "   1.0", "3000.0", "20220603", "2号库"},
        {"膨润土", "本地", "   164", "", "", "", "   8.0", " 350.0", "20220604", "露天堆场"},
    };
    // Indexes past the four table rows get r == nullptr and are filled with blank texts.
    for (std::size_t i = 0; i < kSheetRows; ++i) {
        const Row* r = i < std::size(rows) ? &rows[i] : nullptr;
        // Null or empty input gives six blanks, so 尿素 has no P2O5 value and prints "      ".
        // youjizhi passes nullptr and is always blank.
        const auto six = [](const char* t) { return t && *t ? QString::fromUtf8(t) : QStringLiteral("      "); };
        s.mingcheng[i] = r ? QString::fromUtf8(r->name) : QString();
        s.chandi[i] = r ? QString::fromUtf8(r->origin) : QString();
        s.shuliang[i] = six(r ? r->amount : nullptr);
        s.n[i] = six(r ? r->n : nullptr);
        s.p2o5[i] = six(r ? r->p : nullptr);
        s.k2o[i] = six(r ? r->k : nullptr);
        s.youjizhi[i] = six(nullptr);
        s.h2o[i] = six(r ? r->water : nullptr);
        s.jiage[i] = six(r ? r->price : nullptr);
        // Rows without a material get "       0" here, while name, origin and storage are set to
        // an empty QString.
        s.huayandanhao[i] = r ? QString::fromUtf8(r->lab) : QStringLiteral("       0");
        s.cunfangweizhi[i] = r ? QString::fromUtf8(r->store) : QString();
    }
    // Written after the loop, so if kTotalsRow lies below kSheetRows, these texts replace the
    // blanks the loop gave that row.
    const std::size_t t = kTotalsRow;
    s.shuliang[t] = QStringLiteral("  1000");
    s.n[t] = QStringLiteral(" 150.2");
    s.p2o5[t] = QStringLiteral(" 150.0");
    s.k2o[t] = QStringLiteral(" 150.0");
    s.youjizhi[t] = QStringLiteral("   0.0");
    s.h2o[t] = QStringLiteral("  23.7");
    s.jiage[t] = QStringLiteral("2508.5");
    s.biaon = s.biaop2o5 = s.biaok2o = QStringLiteral("15.0");
    s.biaoyoujizhi = QStringLiteral(" 0.0");
    s.biaozong = QStringLiteral("  45.0");
    s.shejin = QStringLiteral("15.5");
    s.shejip2o5 = QStringLiteral("15.3");
    s.shejik2o = QStringLiteral("15.2");
    s.shejiyoujizhi = QStringLiteral(" 0.0");
    s.shejizong = QStringLiteral("  46.0");
    s.shejishengsunlvn = QStringLiteral("-1.0");
    s.shejishengsunlvp2o5 = QStringLiteral("-0.5");
    s.shejishengsunlvk2o = QStringLiteral(" 0.0");
    s.shejishengsunlvyoujizhi = QStringLiteral(" 0.0");
    s.shejishengsunlvpinjun = QStringLiteral("  -0.5");
    s.shin = s.ship2o5 = s.shik2o = QStringLiteral("15.0");
    s.shiyoujizhi = QStringLiteral(" 0.0");
    s.shizong = QStringLiteral("  45.0");
    s.shih2o = QStringLiteral(" 2.4");
    s.chengpinn = QStringLiteral("14.9");
    s.chengpinp2o5 = QStringLiteral("14.9");
    s.chengpink2o = QStringLiteral("15.0");
    s.chengpinyoujizhi = QStringLiteral(" 0.0");
    s.chengpinzong = QStringLiteral("  44.8");
    s.shijiage = QStringLiteral("2508.5");
    s.Combo3 = QStringLiteral("4.0");
    s.shijiage2 = QStringLiteral("2613.0");
    // Six lab texts; the last is four blanks.
    s.huayan = {QStringLiteral("15.2"), QStringLiteral("14.8"), QStringLiteral("15.1"), QStringLiteral(" 2.1"),
                QStringLiteral("45.1"), QStringLiteral("    ")};
    s.zhibiao = QStringLiteral("张工");
    s.nian = QStringLiteral("2022");
    s.yue = QStringLiteral(" 6");
    s.ri = QStringLiteral("16");
    s.beizhu_Text = QStringLiteral("造粒温度控制在80℃以下,成品水分不超过2.5%。");
    return s;
}

inline const QString kSampleTitle = QStringLiteral("山东丰源复合肥有限公司");

}  // namespace talvenor::testing
