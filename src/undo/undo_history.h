#pragma once
// The undo history of the sheet while a record is edited: whole-sheet snapshots, taken
// whenever the sheet differs from the snapshot at the current position, and stepping back
// and forward through them.
#include <QString>

#include <array>
#include <type_traits>
#include <vector>

namespace talvenor {

// Everything of the sheet that undo and redo restore, by field name. Fields outside it
// (the lab total, the derived totals and product contents, the average loss rate, the
// cost after loss, the loss ratio, the audit box, the calculation options, the lab
// panel's copy of the standard contents) are never recorded nor restored.
struct SheetSnapshot {
    // One raw-material row: its calculation tick (`Check1`, 0 clear, 1 ticked) and its
    // thirteen texts.
    struct Row {
        short Check1 = 0;
        QString mingcheng, chandi, shuliang, n, p2o5, k2o, youjizhi, h2o, lvlizi, qitayangfen, jiage, huayandanhao,
            cunfangweizhi;
        bool operator==(const Row&) const = default;
    };
    // The totals row, index 10 of the row columns.
    struct Totals {
        QString shuliang, n, p2o5, k2o, youjizhi, h2o, lvlizi, qitayangfen, jiage;
        bool operator==(const Totals&) const = default;
    };

    QString fuhefeimingcheng, peifangbianhao;
    std::array<Row, 10> rows;
    Totals totals;
    QString biaon, biaop2o5, biaok2o, biaoyoujizhi;  // standard contents
    QString shejin, shejip2o5, shejik2o, shejiyoujizhi;  // design contents
    QString shin, ship2o5, shik2o, shiyoujizhi, shih2o, shilvlizi, shiqitayangfen, shijiage;  // actual input
    QString shejishengsunlvn, shejishengsunlvp2o5, shejishengsunlvk2o, shejishengsunlvyoujizhi;  // design loss rates
    QString zhibiao, nian, yue, ri;
    // Lab results huayan(0..3) and huayan(5); index 4 (the lab total) is not part of it.
    std::array<QString, 6> huayan;
    // The lab-result correction panel's own fields (not its copy of the standard contents).
    QString Frame1_baoxianzhi, Frame1_baoxianzhi_youjizhi;
    QString Frame1_shin, Frame1_ship2o5, Frame1_shik2o, Frame1_shiyoujizhi;
    QString Frame1_huayann, Frame1_huayanp2o5, Frame1_huayank2o, Frame1_huayanyoujizhi;
    QString Frame1_shejin, Frame1_shejip2o5, Frame1_shejik2o, Frame1_shejiyoujizhi;
    QString Frame1_shejishengsunlvn, Frame1_shejishengsunlvp2o5, Frame1_shejishengsunlvk2o,
        Frame1_shejishengsunlvyoujizhi;
    QString beizhu_Text;

    bool operator==(const SheetSnapshot&) const = default;
};

// True for the value of a row tick as visitSnapshotFields hands it over, false for a text.
template <class Value>
inline constexpr bool isSnapshotTick = std::is_same_v<std::decay_t<Value>, short>;

// Visits every field of a snapshot in the one order in which the sheet is read into a
// snapshot and written back from one (a row's tick before its texts, row by row; lab
// result 5 before 3). The visitor is called as visit(name, index, value) with the
// control's name, its index in a control array (-1 for a single control) and a
// reference to the value: short& for a row tick, QString& for a text.
template <class Snapshot, class Visitor>
void visitSnapshotFields(Snapshot& s, Visitor&& visit)
{
    visit("fuhefeimingcheng", -1, s.fuhefeimingcheng);
    visit("peifangbianhao", -1, s.peifangbianhao);
    for (int r = 0; r < 10; ++r) {
        auto& row = s.rows[std::size_t(r)];
        visit("Check1", r, row.Check1);
        visit("mingcheng", r, row.mingcheng);
        visit("chandi", r, row.chandi);
        visit("shuliang", r, row.shuliang);
        visit("n", r, row.n);
        visit("p2o5", r, row.p2o5);
        visit("k2o", r, row.k2o);
        visit("youjizhi", r, row.youjizhi);
        visit("h2o", r, row.h2o);
        visit("lvlizi", r, row.lvlizi);
        visit("qitayangfen", r, row.qitayangfen);
        visit("jiage", r, row.jiage);
        visit("huayandanhao", r, row.huayandanhao);
        visit("cunfangweizhi", r, row.cunfangweizhi);
    }
    auto& t = s.totals;
    visit("shuliang", 10, t.shuliang);
    visit("n", 10, t.n);
    visit("p2o5", 10, t.p2o5);
    visit("k2o", 10, t.k2o);
    visit("youjizhi", 10, t.youjizhi);
    visit("h2o", 10, t.h2o);
    visit("lvlizi", 10, t.lvlizi);
    visit("qitayangfen", 10, t.qitayangfen);
    visit("jiage", 10, t.jiage);
    visit("biaon", -1, s.biaon);
    visit("biaop2o5", -1, s.biaop2o5);
    visit("biaok2o", -1, s.biaok2o);
    visit("biaoyoujizhi", -1, s.biaoyoujizhi);
    visit("shejin", -1, s.shejin);
    visit("shejip2o5", -1, s.shejip2o5);
    visit("shejik2o", -1, s.shejik2o);
    visit("shejiyoujizhi", -1, s.shejiyoujizhi);
    visit("shin", -1, s.shin);
    visit("ship2o5", -1, s.ship2o5);
    visit("shik2o", -1, s.shik2o);
    visit("shiyoujizhi", -1, s.shiyoujizhi);
    visit("shih2o", -1, s.shih2o);
    visit("shilvlizi", -1, s.shilvlizi);
    visit("shiqitayangfen", -1, s.shiqitayangfen);
    visit("shijiage", -1, s.shijiage);
    visit("shejishengsunlvn", -1, s.shejishengsunlvn);
    visit("shejishengsunlvp2o5", -1, s.shejishengsunlvp2o5);
    visit("shejishengsunlvk2o", -1, s.shejishengsunlvk2o);
    visit("shejishengsunlvyoujizhi", -1, s.shejishengsunlvyoujizhi);
    visit("zhibiao", -1, s.zhibiao);
    visit("nian", -1, s.nian);
    visit("yue", -1, s.yue);
    visit("ri", -1, s.ri);
    for (int i : {0, 1, 2, 5, 3})
        visit("huayan", i, s.huayan[std::size_t(i)]);
    visit("Frame1_baoxianzhi", -1, s.Frame1_baoxianzhi);
    visit("Frame1_baoxianzhi_youjizhi", -1, s.Frame1_baoxianzhi_youjizhi);
    visit("Frame1_shin", -1, s.Frame1_shin);
    visit("Frame1_ship2o5", -1, s.Frame1_ship2o5);
    visit("Frame1_shik2o", -1, s.Frame1_shik2o);
    visit("Frame1_shiyoujizhi", -1, s.Frame1_shiyoujizhi);
    visit("Frame1_huayann", -1, s.Frame1_huayann);
    visit("Frame1_huayanp2o5", -1, s.Frame1_huayanp2o5);
    visit("Frame1_huayank2o", -1, s.Frame1_huayank2o);
    visit("Frame1_huayanyoujizhi", -1, s.Frame1_huayanyoujizhi);
    visit("Frame1_shejin", -1, s.Frame1_shejin);
    visit("Frame1_shejip2o5", -1, s.Frame1_shejip2o5);
    visit("Frame1_shejik2o", -1, s.Frame1_shejik2o);
    visit("Frame1_shejiyoujizhi", -1, s.Frame1_shejiyoujizhi);
    visit("Frame1_shejishengsunlvn", -1, s.Frame1_shejishengsunlvn);
    visit("Frame1_shejishengsunlvp2o5", -1, s.Frame1_shejishengsunlvp2o5);
    visit("Frame1_shejishengsunlvk2o", -1, s.Frame1_shejishengsunlvk2o);
    visit("Frame1_shejishengsunlvyoujizhi", -1, s.Frame1_shejishengsunlvyoujizhi);
    visit("beizhu_Text", -1, s.beizhu_Text);
}

// The history of one edit. Position 0 stands for "no snapshot yet" and compares as an
// empty sheet; snapshots occupy positions 1 to chexiaozuida().
class UndoHistory {
public:
    UndoHistory();

    // Stores `sheet` as a new snapshot when it differs from the snapshot at the current
    // position; a new snapshot drops every redo step above it. Returns true when stored.
    bool record(const SheetSnapshot& sheet);

    // Steps back (forward) and returns the snapshot now current, to be written into the
    // sheet; nullptr, with nothing changed, where there is no step to take: undo never
    // goes before the first snapshot of the edit, redo never past the newest one.
    const SheetSnapshot* undo();
    const SheetSnapshot* redo();

    // Drops the history: positions 0 of 0, as when an edit begins.
    void clear();

    bool canUndo() const { return chexiaoweizhi_ > 1; }
    bool canRedo() const { return chexiaoweizhi_ < chexiaozuida_; }
    int chexiaoweizhi() const { return chexiaoweizhi_; }  // current position
    int chexiaozuida() const { return chexiaozuida_; }    // highest stored position

    // The undo panel's counter, "操作: " + (position - 1) + "/" + (highest position - 1):
    // "操作: 0/0" once the sheet as the edit found it is stored, "操作: 1/1" after one
    // change, "操作: 0/1" after undoing it; "操作: -1/-1" while nothing is stored.
    QString counterText() const;
    // What the counter shows when an edit begins, before the first pass has seen the sheet.
    static QString startCounterText();

private:
    std::vector<SheetSnapshot> snapshots_;  // [0] is the empty sheet
    int chexiaoweizhi_ = 0;
    int chexiaozuida_ = 0;
};

}  // namespace talvenor
