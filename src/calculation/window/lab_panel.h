#pragma once
// The lab-result correction panel: opened and closed from 工具, its label-buttons compute
// the loss rates and design contents from the lab results and copy them into the sheet.
#include "record/app_state.h"

#include <QPoint>

#include <array>
#include <functional>

class QFrame;
class QWidget;

namespace talvenor {

class PickLists;
class Sheet;
class SheetBinder;
class SheetFormat;
class TextBox;
class VbFrame;
class VbLabel;

// Boxes of the lab-result correction panel (no overlay labels, not stored): copies of the
// standard (biao*), actual (shi*), design (sheji*) contents and design rise/loss rates, the
// lab results typed in (huayan*) and the safety margins (baoxianzhi).
#define TALVENOR_PANEL_BOXES(X)                                                                      \
    X(Frame1_biaon) X(Frame1_biaop2o5) X(Frame1_biaok2o) X(Frame1_biaoyoujizhi) X(Frame1_baoxianzhi) \
    X(Frame1_baoxianzhi_youjizhi) X(Frame1_shin) X(Frame1_ship2o5) X(Frame1_shik2o)                 \
    X(Frame1_shiyoujizhi) X(Frame1_huayann) X(Frame1_huayanp2o5) X(Frame1_huayank2o)                \
    X(Frame1_huayanyoujizhi) X(Frame1_shejin) X(Frame1_shejip2o5) X(Frame1_shejik2o)                \
    X(Frame1_shejiyoujizhi) X(Frame1_shejishengsunlvn) X(Frame1_shejishengsunlvp2o5)                \
    X(Frame1_shejishengsunlvk2o) X(Frame1_shejishengsunlvyoujizhi)

class LabPanel {
public:
    struct Doors {
        std::function<void()> panelsChanged;   // the panel opened or closed
    };

    // Makes the panel, hidden, in `sheetFrame`; its boxes and row captions join the sheet's.
    LabPanel(QWidget* sheetFrame, AppState& state, const SheetBinder& binder, Sheet& sheet, SheetFormat& format,
             PickLists& pickLists, Doors doors);
    ~LabPanel();
    LabPanel(const LabPanel&) = delete;
    LabPanel& operator=(const LabPanel&) = delete;

    // ------------------------------------------------------------------ controls
    VbFrame* Frame1() const;
#define TALVENOR_LAB_PANEL_BOX(name) TextBox* name() const;
    TALVENOR_PANEL_BOXES(TALVENOR_LAB_PANEL_BOX)
#undef TALVENOR_LAB_PANEL_BOX
    const std::array<VbLabel*, 4>& Frame1_Command1() const;   // "计算", "使用含量", "使用升损", "关闭"
    const std::array<QFrame*, 4>& Shape1() const;             // the outlines of the label-buttons

    // ------------------------------------------------------------------ handlers
    // 工具 > 进入/关闭配方化验校正: opens or closes the panel.
    void shejihanliang_Click();
    // The label-buttons 计算, 使用含量, 使用升损, 关闭, and their highlight.
    void Frame1_Command1_Click(int index);
    void Frame1_Command1_MouseMove(int index);
    void Frame1_MouseMove();
    // A click on the panel's background closes the pick lists.
    void Frame1_Click();
    // The two buttons that write the sheet are on in edit state only.
    void showEditState(bool editing);
    // The panel shown exactly while the state has it open.
    void showOpenPanel();
    // Where the panel stands in the sheet frame (pixels).
    QPoint place() const;

private:
    // The panel, its row captions and boxes (handed to the sheet), its label-buttons and
    // their outlines; then its handlers connected.
    void makeControls(QWidget* sheetFrame);
    void connectControls();
    // Whether label-button `index` takes clicks and lights up: the two that write the sheet
    // only in edit state.
    static bool buttonEnabled(std::size_t index, bool editing);
    // A label-button's look: orange text in a blue outline, red in magenta while lit.
    void paintButton(std::size_t index, bool lit);

    AppState& state_;
    const SheetBinder& binder_;
    Sheet& sheet_;
    SheetFormat& format_;
    PickLists& pickLists_;
    Doors doors_;

    VbFrame* Frame1_ = nullptr;
#define TALVENOR_LAB_PANEL_BOX(name) TextBox* name##_ = nullptr;
    TALVENOR_PANEL_BOXES(TALVENOR_LAB_PANEL_BOX)
#undef TALVENOR_LAB_PANEL_BOX
    std::array<VbLabel*, 4> Frame1_Command1_{};
    std::array<QFrame*, 4> Shape1_{};
};

}  // namespace talvenor
