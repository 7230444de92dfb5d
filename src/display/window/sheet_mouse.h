#pragma once
// The sheet's mouse: the menu bar the sheet draws itself (six captions that open the
// window's menus, and the highlight behind the caption under the mouse), the right button
// that opens 计算 at the pointer, the clicks on labels that close the pick lists, and the
// layout tick that re-places the sheet when the client area changes size.
#include "display/menu_bar.h"
#include "display/window_layout.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QFrame;
class QMenu;
class QTimer;

namespace talvenor {

struct MainWindowLayout;
class PickLists;
class Sheet;
class VbLabel;

class SheetMouse {
public:
    struct Doors {
        std::function<QMenu*(const QString& name)> menu;   // the main menu of that name ("jisuan")
    };

    // Makes the menu bar's captions and highlight in the sheet frame, and the layout tick.
    SheetMouse(const MainWindowLayout& layout, Sheet& sheet, PickLists& pickLists, Doors doors);
    ~SheetMouse();
    SheetMouse(const SheetMouse&) = delete;
    SheetMouse& operator=(const SheetMouse&) = delete;

    // ------------------------------------------------------------------ controls
    const std::array<VbLabel*, 6>& Lab_caidan() const { return Lab_caidan_; }   // the bar's captions
    QFrame* Shape10() const { return Shape10_; }                             // the highlight behind them
    // Shows a menu as a pop-up at a point of the screen and returns once it has closed
    // (after a chosen item's command ran). Tests put their own here.
    std::function<void(QMenu*, const QPoint&)> popupMenu;

    // ------------------------------------------------------------------ handlers
    // The menu that caption `index` opens.
    QMenu* caidanMenu(int index) const;
    // Mouse handlers; button: 1 left, 2 right, 4 middle.
    void Lab_caidan_MouseDown(int index);
    void Lab_caidan_MouseMove(int index);
    void Lab_caidan_MouseUp(int index, int button);
    void Form_MouseMove();
    void Label1_MouseMove(int index);
    void waikuang_MouseMove();
    void Label1_Click(int index);
    // The layout tick: re-places the sheet and the picture when the client size changed.
    void Timer2_Timer();
    // The load starts the layout tick.
    void start();

private:
    // The captions and the highlight (sheet_menu_bar.cpp).
    void buildMenuBar();
    // Puts the highlight on the sheet frame as its state says.
    void showHighlight();
    // The right button over a label (by its name, "Lab_n(3)", "Label1(0)") or over the
    // window's or the sheet's background ("Form1", "waikuang") opens 计算 at the pointer.
    void rightButtonMenu(const QString& control, int button, const QPoint& global);

    const MainWindowLayout& layout_;
    Sheet& sheet_;
    PickLists& pickLists_;
    Doors doors_;
    QTimer* Timer2_ = nullptr;
    std::array<VbLabel*, 6> Lab_caidan_{};
    QFrame* Shape10_ = nullptr;
    menubar::Highlight highlight_;
    layout::LayoutTick layoutTick_;
};

}  // namespace talvenor
