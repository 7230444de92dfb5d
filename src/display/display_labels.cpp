#include "display/display_labels.h"

namespace talvenor {

namespace {

constexpr std::array<LabelledBox, kLabelledBoxCount> buildLabelledBoxes()
{
    std::array<LabelledBox, kLabelledBoxCount> t{};
    std::size_t k = 0;
    auto single = [&](const char* name, bool shown) { t[k++] = {name, -1, shown}; };

    single("fuhefeimingcheng", true);
    single("peifangbianhao", true);
    for (int i = 0; i <= 9; ++i)
        for (const char* name : {"mingcheng", "chandi", "huayandanhao", "cunfangweizhi"})
            t[k++] = {name, i, true};
    // Index 10 is the totals row, which only the labels show.
    for (int i = 0; i <= 10; ++i)
        for (const char* name : {"shuliang", "n", "p2o5", "k2o", "youjizhi", "h2o", "lvlizi", "qitayangfen", "jiage"})
            t[k++] = {name, i, i != 10};
    // huayan(4) is the lab total, computed and never typed.
    for (int i = 0; i <= 5; ++i)
        t[k++] = {"huayan", i, i != 4};
    for (const char* name : {"biaon", "biaop2o5", "biaok2o", "biaoyoujizhi", "shejin", "shejip2o5", "shejik2o",
                             "shejiyoujizhi", "shejishengsunlvn", "shejishengsunlvp2o5", "shejishengsunlvk2o",
                             "shejishengsunlvyoujizhi"})
        single(name, true);
    for (const char* name : {"shin", "ship2o5", "shik2o", "shiyoujizhi", "shih2o", "shilvlizi", "shiqitayangfen",
                             "chengpinn", "chengpinp2o5", "chengpink2o", "chengpinyoujizhi", "shijiage", "shijiage2",
                             "biaozong", "shejizong", "shejishengsunlvpinjun", "shizong", "chengpinzong"})
        single(name, false);
    for (const char* name : {"zhibiao", "nian", "yue", "ri"})
        single(name, true);
    if (k != kLabelledBoxCount)
        throw "every display label is listed once";  // rejected at compile time
    return t;
}

// Built at compile time, so a miscounted table does not compile.
constexpr std::array<LabelledBox, kLabelledBoxCount> kTable = buildLabelledBoxes();

}  // namespace

const std::array<LabelledBox, kLabelledBoxCount> kLabelledBoxes = kTable;

}  // namespace talvenor
