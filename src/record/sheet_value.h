#pragma once
// The value of the formula sheet: every field of the sheet and of its panels by the name
// of its box, as the texts (and row ticks) the window shows. Rules take and return this
// value; the window's binder (record/window/sheet_binder.h) is the one place that reads
// it from the boxes and writes it back.
//
// Row arrays are arrays indexed like the boxes: rows 0..9 are the raw materials, index 10
// of the number columns is the totals row.
#include "record/columns.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace talvenor {

// The four nutrients the sheet designs for, in the order of its columns and content rows.
enum Nutrient : std::size_t {
    kN = 0,
    kP2O5 = 1,
    kK2O = 2,
    kOrganicMatter = 3,  // youjizhi
};
inline constexpr std::size_t kNutrientCount = 4;
inline constexpr std::array<Nutrient, kNutrientCount> kNutrients{kN, kP2O5, kK2O, kOrganicMatter};

inline constexpr std::size_t kSheetRows = 10;   // raw-material rows 0..9
inline constexpr std::size_t kTotalsRow = 10;   // index of the totals row in the number columns

using RowTexts = std::array<QString, kSheetRows>;          // a column of rows 0..9
using RowTextsWithTotal = std::array<QString, kSheetRows + 1>;  // rows 0..9 and the totals row

struct SheetValue {
    // ---- header
    QString fuhefeimingcheng;  // product name
    QString peifangbianhao;    // formula number

    // ---- raw-material rows
    std::array<int, kSheetRows> Check1{};  // row ticked for the calculation: 1, else 0
    RowTexts mingcheng;                    // raw material name
    RowTexts chandi;                       // origin
    RowTextsWithTotal shuliang;            // amount (kg); [10] total amount
    RowTextsWithTotal n;                   // N % ; [10] N mass of the mix
    RowTextsWithTotal p2o5;                // P2O5 % ; [10] mass
    RowTextsWithTotal k2o;                 // K2O % ; [10] mass
    RowTextsWithTotal youjizhi;            // organic matter % ; [10] mass
    RowTextsWithTotal h2o;                 // water % ; [10] mass
    RowTextsWithTotal lvlizi;              // chloride % ; [10] mass
    RowTextsWithTotal qitayangfen;         // other nutrients % ; [10] mass
    RowTextsWithTotal jiage;               // price per ton; [10] cost of the mix
    RowTexts huayandanhao;                 // lab sheet number
    RowTexts cunfangweizhi;                // storage place

    // ---- lab results of the product: 0 N, 1 P2O5, 2 K2O, 3 H2O, 5 organic matter;
    // 4 is the derived lab total
    std::array<QString, 6> huayan;

    // ---- content block (percent); the *zong fields are N + P2O5 + K2O
    QString biaon, biaop2o5, biaok2o, biaoyoujizhi, biaozong;  // standard contents (biaozong derived)
    QString shejin, shejip2o5, shejik2o, shejiyoujizhi, shejizong;  // design contents (shejizong derived)
    // design loss rates, positive a rise, negative a loss; the average is derived
    QString shejishengsunlvn, shejishengsunlvp2o5, shejishengsunlvk2o, shejishengsunlvyoujizhi,
        shejishengsunlvpinjun;
    // actual input contents, written by the calculation (shizong derived)
    QString shin, ship2o5, shik2o, shiyoujizhi, shizong;
    QString shih2o, shilvlizi, shiqitayangfen;  // actual water, chloride, other nutrients
    // theoretical product contents, all derived
    QString chengpinn, chengpinp2o5, chengpink2o, chengpinyoujizhi, chengpinzong;
    QString shijiage;   // raw-material cost per ton, written by the calculation
    QString shijiage2;  // cost after loss, derived from shijiage and Combo3
    QString Combo3;     // loss ratio (percent) for the cost after loss

    // ---- signatures and date
    QString shenghai;  // reviewer
    QString zhibiao;   // prepared by
    QString nian, yue, ri;  // year, month, day

    // ---- remarks panel
    QString beizhu_Text;  // remarks

    // ---- lab-result correction panel
    QString Frame1_biaon, Frame1_biaop2o5, Frame1_biaok2o, Frame1_biaoyoujizhi;  // copy of the standard contents
    QString Frame1_baoxianzhi, Frame1_baoxianzhi_youjizhi;  // safety margins
    QString Frame1_shin, Frame1_ship2o5, Frame1_shik2o, Frame1_shiyoujizhi;  // copy of the actual contents
    QString Frame1_huayann, Frame1_huayanp2o5, Frame1_huayank2o, Frame1_huayanyoujizhi;  // lab results typed in
    QString Frame1_shejin, Frame1_shejip2o5, Frame1_shejik2o, Frame1_shejiyoujizhi;  // design contents the correction gives
    QString Frame1_shejishengsunlvn, Frame1_shejishengsunlvp2o5, Frame1_shejishengsunlvk2o,  // design rise/loss rates it gives
        Frame1_shejishengsunlvyoujizhi;

    // ---- the same fields by nutrient (N, P2O5, K2O, organic matter)
    RowTextsWithTotal& content(Nutrient x);  // n, p2o5, k2o, youjizhi
    const RowTextsWithTotal& content(Nutrient x) const;
    QString& standard(Nutrient x);  // biaon .. biaoyoujizhi
    const QString& standard(Nutrient x) const;
    QString& design(Nutrient x);  // shejin .. shejiyoujizhi
    const QString& design(Nutrient x) const;
    QString& designLoss(Nutrient x);  // shejishengsunlvn .. shejishengsunlvyoujizhi
    const QString& designLoss(Nutrient x) const;
    QString& actual(Nutrient x);  // shin .. shiyoujizhi
    const QString& actual(Nutrient x) const;
    QString& product(Nutrient x);  // chengpinn .. chengpinyoujizhi
    const QString& product(Nutrient x) const;

    bool operator==(const SheetValue&) const = default;
};

#define TALVENOR_BY_NUTRIENT(Type, fn, a, b, c, d)                                                          \
    inline Type& SheetValue::fn(Nutrient x)                                                                 \
    {                                                                                                       \
        return this->*std::array{&SheetValue::a, &SheetValue::b, &SheetValue::c, &SheetValue::d}[x];       \
    }                                                                                                       \
    inline const Type& SheetValue::fn(Nutrient x) const                                                     \
    {                                                                                                       \
        return this->*std::array{&SheetValue::a, &SheetValue::b, &SheetValue::c, &SheetValue::d}[x];       \
    }
TALVENOR_BY_NUTRIENT(RowTextsWithTotal, content, n, p2o5, k2o, youjizhi)
TALVENOR_BY_NUTRIENT(QString, standard, biaon, biaop2o5, biaok2o, biaoyoujizhi)
TALVENOR_BY_NUTRIENT(QString, design, shejin, shejip2o5, shejik2o, shejiyoujizhi)
TALVENOR_BY_NUTRIENT(QString, designLoss, shejishengsunlvn, shejishengsunlvp2o5, shejishengsunlvk2o,
                     shejishengsunlvyoujizhi)
TALVENOR_BY_NUTRIENT(QString, actual, shin, ship2o5, shik2o, shiyoujizhi)
TALVENOR_BY_NUTRIENT(QString, product, chengpinn, chengpinp2o5, chengpink2o, chengpinyoujizhi)
#undef TALVENOR_BY_NUTRIENT

// True for the value of a row tick as visitSheetFields hands it over, false for a text.
template <class Value>
inline constexpr bool isSheetTick = std::is_same_v<std::decay_t<Value>, int>;

// Visits every field of a sheet value in the one order in which the binder reads and
// writes them: first the fields undo restores (a row's tick before its texts, row by row;
// lab result 5 before 3), then the fields it leaves alone. The visitor is called as
// visit(name, index, value) with the box's name, its index in a control array (-1 for a
// single box) and a reference to the value: int& for a row tick, QString& for a text.
template <class Value, class Visitor>
void visitSheetFields(Value& s, Visitor&& visit)
{
    visit("fuhefeimingcheng", -1, s.fuhefeimingcheng);
    visit("peifangbianhao", -1, s.peifangbianhao);
    for (int r = 0; r < int(kSheetRows); ++r) {
        const auto i = std::size_t(r);
        visit("Check1", r, s.Check1[i]);
        visit("mingcheng", r, s.mingcheng[i]);
        visit("chandi", r, s.chandi[i]);
        visit("shuliang", r, s.shuliang[i]);
        visit("n", r, s.n[i]);
        visit("p2o5", r, s.p2o5[i]);
        visit("k2o", r, s.k2o[i]);
        visit("youjizhi", r, s.youjizhi[i]);
        visit("h2o", r, s.h2o[i]);
        visit("lvlizi", r, s.lvlizi[i]);
        visit("qitayangfen", r, s.qitayangfen[i]);
        visit("jiage", r, s.jiage[i]);
        visit("huayandanhao", r, s.huayandanhao[i]);
        visit("cunfangweizhi", r, s.cunfangweizhi[i]);
    }
    const int t = int(kTotalsRow);
    visit("shuliang", t, s.shuliang[kTotalsRow]);
    visit("n", t, s.n[kTotalsRow]);
    visit("p2o5", t, s.p2o5[kTotalsRow]);
    visit("k2o", t, s.k2o[kTotalsRow]);
    visit("youjizhi", t, s.youjizhi[kTotalsRow]);
    visit("h2o", t, s.h2o[kTotalsRow]);
    visit("lvlizi", t, s.lvlizi[kTotalsRow]);
    visit("qitayangfen", t, s.qitayangfen[kTotalsRow]);
    visit("jiage", t, s.jiage[kTotalsRow]);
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
    // The fields undo leaves alone (undoRestores names them).
    visit("huayan", 4, s.huayan[4]);
    visit("biaozong", -1, s.biaozong);
    visit("shejizong", -1, s.shejizong);
    visit("shejishengsunlvpinjun", -1, s.shejishengsunlvpinjun);
    visit("shizong", -1, s.shizong);
    visit("chengpinn", -1, s.chengpinn);
    visit("chengpinp2o5", -1, s.chengpinp2o5);
    visit("chengpink2o", -1, s.chengpink2o);
    visit("chengpinyoujizhi", -1, s.chengpinyoujizhi);
    visit("chengpinzong", -1, s.chengpinzong);
    visit("shijiage2", -1, s.shijiage2);
    visit("Combo3", -1, s.Combo3);
    visit("shenghai", -1, s.shenghai);
    visit("Frame1_biaon", -1, s.Frame1_biaon);
    visit("Frame1_biaop2o5", -1, s.Frame1_biaop2o5);
    visit("Frame1_biaok2o", -1, s.Frame1_biaok2o);
    visit("Frame1_biaoyoujizhi", -1, s.Frame1_biaoyoujizhi);
}

// The raw-material rows ticked for the calculation.
int tickedRows(const SheetValue& v);

// ---------------------------------------------------------------- undo's part of the value

// The fields undo and redo never record nor restore: the derived lab total, totals and
// product contents, the average loss rate, the cost after loss, the loss ratio, the
// reviewer and the correction panel's copy of the standard contents. (The calculation
// strip's options are no part of the sheet at all.)
// True when undo records and restores the field (name and index as visitSheetFields).
bool undoRestores(std::string_view name, int index);

// The value as undo records it: every field undo leaves alone emptied, so that two
// sheets that differ only there compare equal.
SheetValue undoSelection(SheetValue v);

// `current` with every field undo restores taken from `snapshot`; the fields undo leaves
// alone keep the texts of `current`.
SheetValue withUndoFields(SheetValue current, const SheetValue& snapshot);

// ---------------------------------------------------------------- fields by name

// The text field with a box's name and index ("shuliang", 3; "biaon", -1), nullptr for
// no such field or a row tick.
QString* sheetText(SheetValue& v, std::string_view name, int index = -1);
const QString* sheetText(const SheetValue& v, std::string_view name, int index = -1);

// For rules that walk a table of fields by name: the text fields of a value in
// visitSheetFields' order (nullptr at a row tick's place), and the place of a field among
// them (-1 for no such text field). A place is worked out once and serves every value.
std::vector<QString*> sheetTexts(SheetValue& v);
std::vector<const QString*> sheetTexts(const SheetValue& v);
int sheetTextPlace(std::string_view name, int index = -1);

// ---------------------------------------------------------------- the stored record

// The texts of the 184 columns of table 配方, in kFormulaColumns' order.
using FormulaRecordTexts = std::array<QString, kFormulaColumnCount>;

// True when the column holds a field of the sheet (six columns hold none).
bool columnHasField(const FormulaColumn& column);
// The field a column holds, nullptr for a column without one.
QString* columnField(SheetValue& v, const FormulaColumn& column);
const QString* columnField(const SheetValue& v, const FormulaColumn& column);

// True when a column of the record holds the field (name and index as visitSheetFields):
// a box of the shown record.
bool fieldIsStored(std::string_view name, int index = -1);
// The record of a sheet: each column the text of its field, the columns without a field
// empty.
FormulaRecordTexts recordOfSheet(const SheetValue& v);
// The sheet's stored fields set from a record (columns without a field are skipped);
// every other field of `v` keeps its text.
void loadRecordIntoSheet(const FormulaRecordTexts& record, SheetValue& v);

}  // namespace talvenor
