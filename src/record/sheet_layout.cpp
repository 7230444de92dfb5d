/*
 * Holds the sheet's geometry as data: two caption tables, plus a box list that build() makes once,
 * and lookups over them. sheetBoxes returns the same static vector on every call, so pointers from
 * findSheetBox stay valid for the program's run. findCaption searches the sheet table before the
 * panel table, and boxName formats a box's name as messages write it.
 */
#include "record/sheet_layout.h"

#include <algorithm>

namespace talvenor {

namespace {

const Caption kSheetCaptions[] = {
    {1, "复混肥名称:", 360, 990, 1400},     {2, "编号:", 12480, 990, 600},
    {3, " 原料名称", 360, 1380, 1035},      {4, "产  地", 1500, 1380, 855},
    {12, "数  量", 2460, 1380, 735},        {5, "  N%", 3360, 1380, 735},
    {11, "P2O5%", 4260, 1380, 735},         {10, " K2O%", 5160, 1380, 735},
    {63, "有机质%", 6060, 1380, 975},       {8, "H2O%", 7200, 1380, 735},
    {61, "单价(元/吨)", 8220, 1380, 1200},  {23, " 化验单号", 9480, 1380, 1095},
    {9, "存放位置", 10920, 1380, 1035},     {76, "氯离子%", 12300, 1380, 1000},
    {77, "其他养分%", 13440, 1380, 1100},   {7, "化验结果", 14580, 1380, 1000},
    {59, "N%", 14640, 1800, 555},           {48, "P2O5%", 14640, 2520, 700},
    {55, "K2O%", 14640, 3240, 555},         {50, "有机质%", 14640, 3960, 900},
    {49, "H2O%", 14640, 4680, 700},         {6, "     合      计", 360, 5280, 2000},
    {18, "1.标准养分含量比(%):", 360, 5880, 2350}, {30, "2.设计养分含量比(%):", 360, 6240, 2350},
    {16, "3.设计养分升损率(%):", 360, 6600, 2350}, {15, "4.实际投入含量比(%):", 360, 6960, 2350},
    {29, "5.实际水分(%):", 360, 7320, 2350},       {51, "6.成品理论含量比(%):", 360, 7680, 2350},
    {62, "7.原料投入成本(元/吨):", 360, 8040, 3000},
    {74, "原料按", 4920, 8040, 700},        {kCostAfterLossCaption, "% 损耗后成本(元/吨):", 6600, 8040, 2400},
    {33, "标准总养分(%):", 4920, 5880, 1600}, {14, "设计总养分(%):", 4920, 6240, 1600},
    {57, "平均升损率(%):", 4920, 6600, 1600}, {19, "投入总养分(%):", 4920, 6960, 1600},
    {28, "成品总养分(%):", 4920, 7680, 1600}, {64, "标准有机质(%):", 7560, 5880, 1650},
    {65, "设计有机质(%):", 7560, 6240, 1650}, {68, "有机质升损(%):", 7560, 6600, 1650},
    {66, "投入有机质(%):", 7560, 6960, 1650}, {67, "成品有机质(%):", 7560, 7680, 1650},
    {78, "氯离子(%):", 5400, 7320, 1300},   {79, "其他养分(%):", 7560, 7320, 1650},
    {13, " 审   核:", 900, 8790, 1200},    {17, " 制   表:", 9360, 8790, 1200},
    {22, "年", 9780, 9210, 240},            {20, "月", 10620, 9210, 240},
    {21, "日", 11580, 9210, 240},
    {24, ": ", 3300, 5880, 240, 195},       {25, ": ", 4080, 5880, 240, 195},
    {26, ": ", 3300, 6240, 240, 195},       {27, ": ", 4080, 6240, 240, 195},
    {31, ": ", 3300, 6600, 240, 195},       {32, ": ", 4080, 6600, 240, 195},
    {52, ": ", 3300, 6960, 240, 195},       {53, ": ", 4080, 6960, 240, 195},
    {54, ": ", 3300, 7680, 240, 195},       {56, ": ", 4080, 7680, 240, 195},
    {0, "", 3000, 120, 9600, 480, 18, false, true, 0xFF},
};

// Six captions at left 60, each 300 twips below the last from top 300, in the panel's own frame.
const Caption kLabPanelCaptions[] = {
    {34, "1.标准含量(%):", 60, 300, 2100},  {35, "2.增加含量(%):", 60, 600, 2100},
    {36, "3.实际投入(%):", 60, 900, 2100},  {37, "4.化验结果(%):", 60, 1200, 2100},
    {38, "5.设计养分(%):", 60, 1500, 2100}, {39, "6.设计升损(%):", 60, 1800, 2100},
};

std::vector<SheetBox> build()
{
    std::vector<SheetBox> v;
    // Every box made through this helper has an overlay label.
    auto add = [&v](const QString& field, int index, int l, int t, int w, int h, int chars, BoxKind kind) {
        v.push_back({field, index, l, t, w, h, chars, kind, true});
    };
    add("fuhefeimingcheng", -1, 1800, 960, 1215, 255, 10, BoxKind::Input);
    add("peifangbianhao", -1, 13140, 960, 1275, 255, 8, BoxKind::Input);

    // totals marks the columns that also get a box in row 10.
    struct RowArray { const char* name; int left; int width; int height; int chars; bool totals; };
    static const RowArray rows[] = {
        {"mingcheng", 360, 1035, 255, 8, false},   {"chandi", 1500, 855, 255, 6, false},
        {"shuliang", 2460, 735, 255, 6, true},     {"n", 3360, 735, 255, 6, true},
        {"p2o5", 4260, 735, 255, 6, true},         {"k2o", 5160, 735, 255, 6, true},
        {"youjizhi", 6060, 975, 270, 6, true},     {"h2o", 7200, 735, 270, 6, true},
        {"jiage", 8220, 735, 255, 6, true},        {"huayandanhao", 9480, 1095, 255, 8, false},
        {"cunfangweizhi", 10920, 1035, 255, 8, false}, {"lvlizi", 12300, 735, 255, 6, true},
        {"qitayangfen", 13440, 735, 255, 6, true},
    };
    // Rows 0..9 are input boxes 360 twips apart from top 1680. Row 10 is the hidden totals row at
    // 1680 + 3600 = 5280 and exists only for columns with totals, so the four text columns get ten
    // boxes and the others eleven.
    for (int i = 0; i <= 10; ++i)
        for (const auto& r : rows) {
            if (i == 10 && !r.totals) continue;
            add(r.name, i, r.left, 1680 + 360 * i, r.width, r.height, r.chars,
                i == 10 ? BoxKind::Hidden : BoxKind::Input);
        }

    // The lab-result indexes do not follow top order: index 5 lies above index 3 (4200 against
    // 4920). Index 4 is derived, not stored, at 5280.
    add("huayan", 0, 14640, 2040, 555, 255, 4, BoxKind::Input);
    add("huayan", 1, 14640, 2760, 555, 255, 4, BoxKind::Input);
    add("huayan", 2, 14640, 3480, 555, 255, 4, BoxKind::Input);
    add("huayan", 3, 14700, 4920, 555, 255, 4, BoxKind::Input);
    add("huayan", 5, 14700, 4200, 555, 255, 4, BoxKind::Input);
    add("huayan", 4, 14640, 5280, 615, 255, 4, BoxKind::Derived);

    struct ContentRow { int top; const char* n; const char* p; const char* k; const char* o; const char* total;
                        BoxKind kind; BoxKind totalKind; };
    // Each content row puts N, P2O5 and K2O at lefts 2760, 3540 and 4320, organic matter at 9240
    // and the total at 6540. kind applies to the four contents and totalKind to the total, so the
    // loss-rate row's average is hidden while the other totals are derived.
    static const ContentRow block[] = {
        {5880, "biaon", "biaop2o5", "biaok2o", "biaoyoujizhi", "biaozong", BoxKind::Input, BoxKind::Derived},
        {6240, "shejin", "shejip2o5", "shejik2o", "shejiyoujizhi", "shejizong", BoxKind::Input, BoxKind::Derived},
        {6600, "shejishengsunlvn", "shejishengsunlvp2o5", "shejishengsunlvk2o", "shejishengsunlvyoujizhi",
         "shejishengsunlvpinjun", BoxKind::Input, BoxKind::Hidden},
        {6960, "shin", "ship2o5", "shik2o", "shiyoujizhi", "shizong", BoxKind::Hidden, BoxKind::Derived},
        {7680, "chengpinn", "chengpinp2o5", "chengpink2o", "chengpinyoujizhi", "chengpinzong", BoxKind::Hidden,
         BoxKind::Derived},
    };
    for (const auto& r : block) {
        add(r.n, -1, 2760, r.top, 495, 195, 4, r.kind);
        add(r.p, -1, 3540, r.top, 495, 195, 4, r.kind);
        add(r.k, -1, 4320, r.top, 495, 195, 4, r.kind);
        // Only the last content row (top 7680) gets a 210-high organic-matter box.
        add(r.o, -1, 9240, r.top, 495, r.top == 7680 ? 210 : 195, 4, r.kind);
        add(r.total, -1, 6540, r.top, 855, 195, 6, r.totalKind);
    }
    add("shih2o", -1, 3540, 7320, 495, 195, 4, BoxKind::Hidden);
    add("shilvlizi", -1, 6720, 7320, 495, 195, 4, BoxKind::Hidden);
    add("shiqitayangfen", -1, 9240, 7320, 495, 195, 4, BoxKind::Hidden);

    // The stored cost stays hidden. The derived cost after loss sits at 9000, to the right of
    // caption kCostAfterLossCaption at 6600.
    add("shijiage", -1, 3420, 8040, 735, 195, 6, BoxKind::Hidden);
    add("shijiage2", -1, 9000, 8040, 735, 195, 6, BoxKind::Derived);
    add("zhibiao", -1, 10560, 8760, 1095, 255, 10, BoxKind::Input);
    add("nian", -1, 9120, 9180, 615, 255, 4, BoxKind::Input);
    add("yue", -1, 10260, 9180, 315, 255, 2, BoxKind::Input);
    add("ri", -1, 11160, 9180, 375, 255, 2, BoxKind::Input);
    return v;
}

}  // namespace

const std::vector<SheetBox>& sheetBoxes()
{
    static const std::vector<SheetBox> boxes = build();
    return boxes;
}

const SheetBox* findSheetBox(const QString& field, int index)
{
    // Both field and index must match, so a single box is found only with index -1 (the default)
    // and an array box only with its row.
    for (const auto& b : sheetBoxes())
        if (b.index == index && b.field == field) return &b;
    return nullptr;
}

std::span<const Caption> sheetCaptions() { return kSheetCaptions; }

std::span<const Caption> labPanelCaptions() { return kLabPanelCaptions; }

const Caption* findCaption(int index)
{
    // The sheet captions are searched first and the first match wins.
    for (std::span<const Caption> table : {sheetCaptions(), labPanelCaptions()}) {
        const auto it = std::find_if(table.begin(), table.end(), [index](const Caption& c) { return c.index == index; });
        if (it != table.end())
            return &*it;
    }
    return nullptr;
}

QString boxName(const QString& field, int index)
{
    // Any negative index gives the bare field name.
    return index < 0 ? field : QStringLiteral("%1(%2)").arg(field).arg(index);
}

}  // namespace talvenor
