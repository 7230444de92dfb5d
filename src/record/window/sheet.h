#pragma once
// The formula sheet as the user types into it: its boxes with their display labels, the
// row ticks, the captions, the loss ratio, the reviewer's box and the remarks panel; the
// switch between browse and edit state, the byte limits of the free-text boxes, the key
// rules and the re-ordering of the rows. Its value is read and written through its binder.
#include "platform/window/ui_controls.h"
#include "record/app_state.h"
#include "record/window/busy_doors.h"

#include "record/row_order.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace talvenor {

class SheetBinder;

// Single boxes of the sheet; each has an overlay label Lab_<name>. fuhefeimingcheng product
// name, peifangbianhao formula number; biao* standard, sheji* design, shejishengsunlv* design
// rise/loss rate (pinjun the average), shi* actual input and chengpin* theoretical product
// contents, each of n, p2o5, k2o, youjizhi (organic matter), zong (N + P2O5 + K2O); shih2o
// water, shilvlizi chloride, shiqitayangfen other nutrients; shijiage cost per ton, shijiage2
// cost after loss; zhibiao prepared by; nian, yue, ri year, month, day.
#define TALVENOR_SINGLE_BOXES(X)                                                                       \
    X(fuhefeimingcheng) X(peifangbianhao) X(biaon) X(biaop2o5) X(biaok2o) X(biaoyoujizhi) X(biaozong)  \
    X(shejin) X(shejip2o5) X(shejik2o) X(shejiyoujizhi) X(shejizong) X(shejishengsunlvn)              \
    X(shejishengsunlvp2o5) X(shejishengsunlvk2o) X(shejishengsunlvyoujizhi) X(shejishengsunlvpinjun)  \
    X(shin) X(ship2o5) X(shik2o) X(shiyoujizhi) X(shizong) X(chengpinn) X(chengpinp2o5) X(chengpink2o) \
    X(chengpinyoujizhi) X(chengpinzong) X(shih2o) X(shilvlizi) X(shiqitayangfen) X(shijiage)         \
    X(shijiage2) X(zhibiao) X(nian) X(yue) X(ri)

// Row arrays: rows 0..9 only, and rows 0..9 with the totals row 10. mingcheng raw-material
// name, chandi origin, huayandanhao lab sheet number, cunfangweizhi storage place; shuliang
// amount (kg), the contents n, p2o5, k2o, youjizhi (organic matter), h2o (water), lvlizi
// (chloride), qitayangfen (other nutrients), and jiage price per ton.
#define TALVENOR_ROW_ARRAYS_10(X) X(mingcheng) X(chandi) X(huayandanhao) X(cunfangweizhi)
#define TALVENOR_ROW_ARRAYS_11(X) \
    X(shuliang) X(n) X(p2o5) X(k2o) X(youjizhi) X(h2o) X(jiage) X(lvlizi) X(qitayangfen)

// Key-down handlers of the input boxes, run before the key acts: name_KeyDown(index,
// keyCode, shift) for a row array, name_KeyDown(keyCode, shift) for a single box (the lab
// panel's boxes included, which the sheet adopts).
#define TALVENOR_KEYDOWN_HANDLERS(ARRAY, SINGLE)                                                       \
    ARRAY(shuliang) ARRAY(n) ARRAY(p2o5) ARRAY(k2o) ARRAY(youjizhi) ARRAY(h2o) ARRAY(lvlizi)           \
    ARRAY(qitayangfen) ARRAY(jiage) ARRAY(huayandanhao) ARRAY(huayan) ARRAY(mingcheng) ARRAY(chandi)   \
    ARRAY(cunfangweizhi) SINGLE(fuhefeimingcheng) SINGLE(zhibiao) SINGLE(peifangbianhao) SINGLE(nian) \
    SINGLE(yue) SINGLE(ri) SINGLE(biaon) SINGLE(biaop2o5) SINGLE(biaok2o) SINGLE(biaoyoujizhi)        \
    SINGLE(shejin) SINGLE(shejip2o5) SINGLE(shejik2o) SINGLE(shejiyoujizhi) SINGLE(shejishengsunlvn)  \
    SINGLE(shejishengsunlvp2o5) SINGLE(shejishengsunlvk2o) SINGLE(shejishengsunlvyoujizhi)           \
    SINGLE(Frame1_shin) SINGLE(Frame1_ship2o5) SINGLE(Frame1_shik2o) SINGLE(Frame1_shiyoujizhi)       \
    SINGLE(Frame1_huayann) SINGLE(Frame1_huayanp2o5) SINGLE(Frame1_huayank2o)                         \
    SINGLE(Frame1_huayanyoujizhi) SINGLE(Frame1_baoxianzhi) SINGLE(Frame1_baoxianzhi_youjizhi)

class Sheet {
public:
    struct Doors {
        std::function<void(bool editing)> editStateChanged;  // the other parts follow a switch of state
        std::function<void()> panelsChanged;                  // the remarks opened or closed
        std::function<void()> hidePickLists;                  // every pick list closes
        std::function<QRect()> menuBar;                       // where the drawn menu bar's captions lie (empty: none)
    };

    // Makes the sheet's controls in `sheetFrame` and connects the ticks and the remarks to
    // their handlers.
    Sheet(QWidget* sheetFrame, AppState& state, BusyDoors busy, Doors doors);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // ------------------------------------------------------------------ controls
#define TALVENOR_SHEET_SINGLE(name) TextBox* name() const; VbLabel* Lab_##name() const;
    TALVENOR_SINGLE_BOXES(TALVENOR_SHEET_SINGLE)
#undef TALVENOR_SHEET_SINGLE
#define TALVENOR_SHEET_ROW10(name) \
    const std::array<TextBox*, 10>& name() const; const std::array<VbLabel*, 10>& Lab_##name() const;
    TALVENOR_ROW_ARRAYS_10(TALVENOR_SHEET_ROW10)
#undef TALVENOR_SHEET_ROW10
#define TALVENOR_SHEET_ROW11(name) \
    const std::array<TextBox*, 11>& name() const; const std::array<VbLabel*, 11>& Lab_##name() const;
    TALVENOR_ROW_ARRAYS_11(TALVENOR_SHEET_ROW11)
#undef TALVENOR_SHEET_ROW11
    const std::array<TextBox*, 6>& huayan() const;        // lab results; (4) is the derived lab total
    const std::array<VbLabel*, 6>& Lab_huayan() const;
    const std::array<VbCheck*, 10>& Check1() const;       // rows ticked for the calculation
    TextBox* shenghai() const;                            // reviewer: never bound, never enabled
    VbCombo* Combo3() const;                              // loss ratio for the cost after loss
    // The sheet's captions (unused indices null); 34..39 are the lab panel's, handed over.
    const std::array<VbLabel*, 80>& Label1() const;
    VbFrame* Frame2() const;                              // the remarks panel
    MemoBox* beizhu_Text() const;                         // its box

    // ------------------------------------------------------------------ value and lookup
    // The sheet's value: read(), write(), writeUndoFields().
    const SheetBinder& binder() const;
    // The box of a sheet field ("shuliang", 3) or an adopted panel box ("Frame1_shin");
    // nullptr if none. The display label of a sheet field likewise.
    TextBox* box(const QString& field, int index = -1) const;
    VbLabel* overlay(const QString& field, int index = -1) const;
    // Every display label by its box's name ("shuliang(3)").
    const std::map<QString, VbLabel*>& overlays() const;
    // The lab panel's boxes join the lookup (by their names) and its six row captions
    // become captions 34..39.
    void adoptPanel(const std::vector<TextBox*>& boxes, const std::array<VbLabel*, 6>& captions);

    // ------------------------------------------------------------------ state
    // "Can edit": edit state (true) or browse state. The state changes first, then the
    // boxes, colours, ticks, remarks, the design caption's tip and the loss ratio follow,
    // then the other parts (editStateChanged).
    void nengfoubianji(bool k);
    void Check1_Click(int index);
    // 工具 > 备注: opens or closes the remarks panel.
    void beizhu_Click();
    void beizhu_Text_KeyDown(int& keyCode, int shift);
    // The remarks open, whatever the state: the print's sheet shows them.
    void openRemarks();
    // The remarks panel shown exactly while the state has it open.
    void showOpenPanel();
    void moveRemarksTo(QPoint at);
    // The company name as the sheet's title, which the reports and the combined query take.
    void setCompanyName(const QString& name);

    // ------------------------------------------------------------------ byte limits and keys
    void zifuchangdukongzhi(int anjianma);   // character limits of the boxes for key code anjianma
    void hanzixiangzuidachangdu();           // base character limits of the Chinese-text boxes
    void installByteBudgets();               // holds every entry into the free-text boxes to its budget
#define TALVENOR_SHEET_KEYDOWN_ARRAY(name) void name##_KeyDown(int index, int& keyCode, int shift);
#define TALVENOR_SHEET_KEYDOWN_SINGLE(name) void name##_KeyDown(int& keyCode, int shift);
    TALVENOR_KEYDOWN_HANDLERS(TALVENOR_SHEET_KEYDOWN_ARRAY, TALVENOR_SHEET_KEYDOWN_SINGLE)
#undef TALVENOR_SHEET_KEYDOWN_ARRAY
#undef TALVENOR_SHEET_KEYDOWN_SINGLE
    void sheetKeyDown(const QString& field, int index, int& keyCode);
    // Every input box's key-down to its key rule (at the load; once, later calls do nothing).
    void connectKeyRules();

    // ------------------------------------------------------------------ row order
    // 计算 > 重置: re-orders the raw-material rows by `item` after a question.
    void chongzhi1_Click(const RowOrderItem& item);

private:
    // Shows the title, centred over the sheet and whole right of the menu bar.
    void showTitle(const QString& name);
    // Moves the rows so that the keys npk (one per row) fall from row 0 to row 9, stably.
    void chongzhipeifang(RowKeys& npk);

    AppState& state_;
    BusyDoors busy_;
    Doors doors_;
    bool keyRulesConnected_ = false;

    std::map<QString, TextBox*> boxes_;      // by box name, the adopted panel boxes included
    std::map<QString, VbLabel*> overlays_;   // by the name of their box
#define TALVENOR_SHEET_SINGLE(name) TextBox* name##_ = nullptr; VbLabel* Lab_##name##_ = nullptr;
    TALVENOR_SINGLE_BOXES(TALVENOR_SHEET_SINGLE)
#undef TALVENOR_SHEET_SINGLE
#define TALVENOR_SHEET_ROW10(name) std::array<TextBox*, 10> name##_{}; std::array<VbLabel*, 10> Lab_##name##_{};
    TALVENOR_ROW_ARRAYS_10(TALVENOR_SHEET_ROW10)
#undef TALVENOR_SHEET_ROW10
#define TALVENOR_SHEET_ROW11(name) std::array<TextBox*, 11> name##_{}; std::array<VbLabel*, 11> Lab_##name##_{};
    TALVENOR_ROW_ARRAYS_11(TALVENOR_SHEET_ROW11)
#undef TALVENOR_SHEET_ROW11
    std::array<TextBox*, 6> huayan_{};
    std::array<VbLabel*, 6> Lab_huayan_{};
    std::array<VbCheck*, 10> Check1_{};
    TextBox* shenghai_ = nullptr;
    VbCombo* Combo3_ = nullptr;
    std::array<VbLabel*, 80> Label1_{};
    VbFrame* Frame2_ = nullptr;
    MemoBox* beizhu_Text_ = nullptr;
    std::unique_ptr<SheetBinder> binder_;
};

}  // namespace talvenor
