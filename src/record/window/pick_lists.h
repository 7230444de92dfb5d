#pragma once
// The sheet's ten pick lists: the text and date lists that open beside their fields, and
// the on-screen keypad's two lists for the numeric fields and the calculation's total.
#include "platform/window/ui_controls.h"
#include "record/app_state.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace talvenor {

class Sheet;

class PickLists {
public:
    struct Doors {
        std::function<QPoint()> stripPlace;                  // where the calculation strip stands (the total's keypad)
        std::function<QPoint()> labPanelPlace;               // where the lab panel stands
        std::function<void(const QString&)> setStripTotal;   // the keypad writes the calculation's total
        std::function<void()> quickNamesAfresh;              // the quick names read as the settings file holds them now
    };

    // Makes the ten lists, hidden, in `sheetFrame`.
    PickLists(QWidget* sheetFrame, AppState& state, Sheet& sheet, Doors doors);
    ~PickLists();
    PickLists(const PickLists&) = delete;
    PickLists& operator=(const PickLists&) = delete;

    // ------------------------------------------------------------------ controls
    VbList* listdiyiweishu() const;         // keypad: the first digit
    VbList* listqitaweishu() const;         // keypad: the other digits
    VbList* listfuhefeimingcheng() const;   // product names
    VbList* listmingcheng() const;          // raw-material names
    VbList* listchandi() const;             // origins
    VbList* listcunfangweizhi() const;      // storage places
    VbList* listzhibiao() const;            // preparers
    VbList* listnian() const;               // years
    VbList* listyue() const;                // months
    VbList* listri() const;                 // days
    // The ten in the hide-all order.
    std::array<VbList*, 10> lists() const;
    // The five that show quick names of the settings: product names, raw-material names,
    // origins, storage places, preparers.
    std::array<VbList*, 5> quickNameLists() const;

    // ------------------------------------------------------------------ text and date lists
    // A click in the field opens its list, a choice writes the item.
    void mingcheng_Click(int index);
    void chandi_Click(int index);
    void cunfangweizhi_Click(int index);
    void fuhefeimingcheng_Click();
    void zhibiao_Click();
    void nian_Click();
    void yue_Click();
    void ri_Click();
    void listfuhefeimingcheng_Click();
    void listmingcheng_Click();
    void listchandi_Click();
    void listcunfangweizhi_Click();
    void listzhibiao_Click();
    void listnian_Click();
    void listyue_Click();
    void listri_Click();
    void openPickList(const QString& field, int index);
    void choosePick(const QString& list);

    // ------------------------------------------------------------------ keypad
    // A click in a keypad field ("youjizhi", 3; "Combo1" the calculation's total) opens the
    // first list at it; the two lists' picks write the field.
    void keypadField_Click(const QString& field, int index = -1);
    void listdiyiweishu_Click();   // keypad pick of the first digit
    void listqitaweishu_Click();   // keypad pick of the other digits

    // ------------------------------------------------------------------ closing
    // A click on the window's or the sheet's background closes every list (a failure is
    // told with the handler's text).
    void Form_Click();
    void waikuang_Click();
    // Every list closes: unguarded, for a caller's own guard; and quietly, a list that
    // cannot be hidden ending it without a message.
    void hideAll();
    void hideAllQuietly();
    // At most one keypad list is open, and none beside an open text list.
    void closeKeypadBesidePickLists();

    // Connects the fields to their lists and the keypad (at the load; once, later calls do
    // nothing).
    void connectLists();
    // A shown list lies above every field, label and panel of the sheet.
    void raise();

private:
    // The list a rule names, from the part's own lists.
    VbList* listOf(const char* name) const;
    void openKeypad(int code);
    void writeKeypadPick(bool first);
    // Whether a pick may be written into the field now: any field in edit state; in browse
    // state only one that is no part of the shown record (the lab panel's).
    bool writableNow(const char* field, int index) const;
    void hideAllPickLists(const char* failureText);
    void connectPickLists();
    void connectKeypad();

    AppState& state_;
    Sheet& sheet_;
    Doors doors_;
    bool listsConnected_ = false;
    std::array<VbList*, 10> lists_{};   // in the hide-all order
};

}  // namespace talvenor
