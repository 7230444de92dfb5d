#include "record/sheet_layout.h"

namespace talvenor {

namespace {

std::vector<SheetBox> build()
{
    std::vector<SheetBox> v;
    auto add = [&v](const QString& field, int index, int l, int t, int w, int h, int chars, BoxKind kind) {
        v.push_back({field, index, l, t, w, h, chars, kind, true});
    };
    add("fuhefeimingcheng", -1, 1800, 960, 1215, 255, 10, BoxKind::Input);
    add("peifangbianhao", -1, 13140, 960, 1275, 255, 8, BoxKind::Input);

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
    for (int i = 0; i <= 10; ++i)
        for (const auto& r : rows) {
            if (i == 10 && !r.totals) continue;
            add(r.name, i, r.left, 1680 + 360 * i, r.width, r.height, r.chars,
                i == 10 ? BoxKind::Hidden : BoxKind::Input);
        }

    add("huayan", 0, 14640, 2040, 555, 255, 4, BoxKind::Input);
    add("huayan", 1, 14640, 2760, 555, 255, 4, BoxKind::Input);
    add("huayan", 2, 14640, 3480, 555, 255, 4, BoxKind::Input);
    add("huayan", 3, 14700, 4920, 555, 255, 4, BoxKind::Input);
    add("huayan", 5, 14700, 4200, 555, 255, 4, BoxKind::Input);
    add("huayan", 4, 14640, 5280, 615, 255, 4, BoxKind::Derived);

    struct ContentRow { int top; const char* n; const char* p; const char* k; const char* o; const char* total;
                        BoxKind kind; BoxKind totalKind; };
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
        add(r.o, -1, 9240, r.top, 495, r.top == 7680 ? 210 : 195, 4, r.kind);
        add(r.total, -1, 6540, r.top, 855, 195, 6, r.totalKind);
    }
    add("shih2o", -1, 3540, 7320, 495, 195, 4, BoxKind::Hidden);
    add("shilvlizi", -1, 6720, 7320, 495, 195, 4, BoxKind::Hidden);
    add("shiqitayangfen", -1, 9240, 7320, 495, 195, 4, BoxKind::Hidden);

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
    for (const auto& b : sheetBoxes())
        if (b.index == index && b.field == field) return &b;
    return nullptr;
}

QString boxName(const QString& field, int index)
{
    return index < 0 ? field : QStringLiteral("%1(%2)").arg(field).arg(index);
}

}  // namespace talvenor
