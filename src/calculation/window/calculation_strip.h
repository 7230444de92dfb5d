#pragma once
// The calculation strip over the sheet in edit state: its options, the total and the
// precision, the 计算配方(&C) button; the run itself with its progress panel, the result
// lines and the deviations; the rounding units; the option balloons and Esc, which asks a
// running calculation to stop.
#include "calculation/engine.h"
#include "display/refresh_rules.h"
#include "record/app_state.h"
#include "record/window/busy_doors.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QFrame;
class QObject;
class QWidget;

namespace talvenor {

class PickLists;
class SheetBinder;
class SheetFormat;
class VbButton;
class VbCheck;
class VbCombo;
class VbFrame;
class VbLabel;
class cToolTip;

// The size of the result texts.
inline constexpr double kResultPoints = 9;

class CalculationStrip {
public:
    struct Doors {
        std::function<void()> refreshNow;   // one refresh pass at once
    };

    // Makes the strip, the result lines and the progress panel, hidden, in `sheetFrame`,
    // and lets Esc in `mainWindow` ask a run to stop.
    CalculationStrip(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder,
                     SheetFormat& format, PickLists& pickLists, BusyDoors busy, Doors doors);
    ~CalculationStrip();
    CalculationStrip(const CalculationStrip&) = delete;
    CalculationStrip& operator=(const CalculationStrip&) = delete;

    // ------------------------------------------------------------------ controls
    VbFrame* Frame4() const;
    VbCheck* Check2() const;                          // 精确方式
    VbCheck* Check3() const;                          // 固定总量
    VbCheck* Check4() const;                          // 价格优先
    VbCheck* Check5() const;                          // 用新版
    VbCombo* Combo1() const;                          // batch total
    VbCombo* Combo2() const;                          // precision
    VbButton* Command2() const;                       // 计算配方(&C)
    VbButton* Command4() const;                       // keypad for Combo1
    const std::array<VbLabel*, 2>& Label5() const;    // 总量: 精度:
    const std::array<VbLabel*, 8>& Label6() const;    // the results of the last calculation
    const std::array<VbLabel*, 3>& wucha() const;     // 误差: the deviations after a run
    VbButton* Command3() const;                       // the progress panel's frame
    QFrame* Picture1_jisuan() const;
    const std::array<VbLabel*, 2>& Label1_jisuan() const;
    VbButton* Command1_jisuan() const;                // 停止计算
    // The five collections of tips, each holding one tip under its control's name.
    const std::array<std::map<QString, std::shared_ptr<cToolTip>>, 5>& tishijihe() const;

    // ------------------------------------------------------------------ the run
    void jisuanpeifang_Click();     // 计算 > 计算配方: calculate the formula
    void Command2_Click();          // the strip's 计算配方(&C) button
    void Command1_jisuan_Click();   // 停止计算: stop the run
    void quzheng_Click(int item);   // 计算 > 取整: the rounding unit of all (0) or one item
    // True while a run is busy: then nothing but the stop button and Esc acts.
    bool calculationBusy() const;
    // The main window's key handler: Esc (27) asks a running calculation to stop.
    void Form_KeyPress(int& keyAscii);

    // ------------------------------------------------------------------ the strip
    void Check5_Click();
    // The strip's background, its options 精确方式 and 固定总量, its total box and its
    // captions: each only closes the pick lists.
    void Check2_Click();
    void Check3_Click();
    void Combo1_Click();
    void Frame4_Click();
    void Label5_Click(int index);
    void Command4_Click();   // the keypad for the total
    // A double-click on the reviewer's caption shows or hides the deviation lines.
    void toggleDeviations();
    // Shows the run's three result lines in wucha(0..2), each whole in its label: at the
    // labels' size, or smaller when a line needs more room.
    void showResultLines(const std::array<QString, 3>& lines);
    // The strip and its results show in edit state only.
    void showEditState(bool editing);
    // 计算配方(&C)'s enabled state and caption.
    void showCalculationCommand(const CalculationCommand& command);
    void setTotal(const QString& total);
    // Where the strip stands in the sheet frame (pixels).
    QPoint place() const;

    // ------------------------------------------------------------------ load and close
    // The load: the precision's first choice, then the option balloons, each step skipped
    // when it fails.
    void atLoad();
    // The calculation options explained in balloons: Check3, Check2, Frame5, Check4, Check5.
    void attachOptionTooltips();
    // The close: the balloons go.
    void clearTips();

private:
    // The strip's controls, the result lines and the progress panel, in the order they are
    // made; then their place, look and first options and the divider, last inside Frame4.
    void makeStrip(QWidget* sheetFrame);
    void makeResultLines(QWidget* sheetFrame);
    void makeProgressPanel(QWidget* sheetFrame);
    void lookAndOptions();
    void connectControls();
    // Lets Esc anywhere in the main window reach Form_KeyPress.
    void installStopKey();
    void stripEdited();   // the strip's controls were edited: the options follow them
    // Lays out and colours the result line Label6, which shows the run's result texts.
    void wek_jisuan_yanxu01(const std::array<std::uint32_t, 8>& colours);

    QWidget* mainWindow_;
    QWidget* sheetFrame_;
    AppState& state_;
    const SheetBinder& binder_;
    SheetFormat& format_;
    PickLists& pickLists_;
    BusyDoors busy_;
    Doors doors_;

    VbFrame* Frame4_ = nullptr;
    VbCheck* Check2_ = nullptr;
    VbCheck* Check3_ = nullptr;
    VbCheck* Check4_ = nullptr;
    VbCheck* Check5_ = nullptr;
    VbCombo* Combo1_ = nullptr;
    VbCombo* Combo2_ = nullptr;
    VbButton* Command2_ = nullptr;
    VbButton* Command4_ = nullptr;
    std::array<VbLabel*, 2> Label5_{};
    std::array<VbLabel*, 8> Label6_{};
    std::array<VbLabel*, 3> wucha_{};
    VbButton* Command3_ = nullptr;
    QFrame* Picture1_jisuan_ = nullptr;
    std::array<VbLabel*, 2> Label1_jisuan_{};
    VbButton* Command1_jisuan_ = nullptr;
    VbFrame* Frame5_ = nullptr;   // made at the load, with the balloons
    std::array<std::map<QString, std::shared_ptr<cToolTip>>, 5> tishijihe_;

    calc::CalculationEngine engine_;
    bool reporting_ = false;        // the run has ended but its report is still being shown
    bool deviationsShown_ = true;   // the deviation lines show until a double-click hides them
    std::unique_ptr<QObject> stopKey_;   // the Esc filter, on the application while the strip lives
};

}  // namespace talvenor
