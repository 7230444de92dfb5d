#pragma once
// The live sheet: the 100 ms refresh pass (the start-up step, the title and the record
// counter, the commands' states, the derived values, the keypad lists, the base limits and
// the undo recording) and the display-label mirror with the cost after loss.
#include "display/derived_values.h"
#include "record/app_state.h"
#include "record/sheet_value.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTimer;
class QWidget;

namespace talvenor {

class DataControl;
class PickLists;
class Sheet;
class SheetBinder;
class TextBox;
class VbLabel;

class LiveSheet {
public:
    struct Doors {
        std::function<void()> chengxukaishi;                     // the start-up step
        std::function<void(const SheetValue&)> refreshCommands;  // the menus' rules and the strip's button
        std::function<void(const SheetValue&)> recordUndo;       // the undo panel records the sheet
        std::function<void()> dropUndo;                          // the undo panel drops its history
    };

    // Makes the timers and the grade label (above the pick lists) and resolves the display
    // labels of the sheet.
    LiveSheet(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder, Sheet& sheet,
              PickLists& pickLists, DataControl& data, Doors doors);
    ~LiveSheet();
    LiveSheet(const LiveSheet&) = delete;
    LiveSheet& operator=(const LiveSheet&) = delete;

    // ------------------------------------------------------------------ controls
    QTimer* Timer1() const { return Timer1_; }    // refresh heartbeat, 100 ms
    VbLabel* Label7() const { return Label7_; }   // grade label above the sheet, e.g. "15-15-15 NPK:45%"

    // ------------------------------------------------------------------ the passes
    // The refresh pass; the mirror; the last step of the load (every display label takes
    // its box's text and rectangle).
    void Timer1_Timer();
    void Timer4_Timer();
    void placeOverlayLabels();
    // The load starts the two timers.
    void startRefresh();
    void startMirror();
    // A long step holds the refresh and gives it back.
    void hold();
    void resume();

private:
    // Each display label with its box and the place of the box's field among the value's
    // texts (sheetTexts), in the order the mirror visits them: resolved once, so a tick
    // never looks a name up (live_sheet_labels.cpp).
    struct Labelled {
        TextBox* box = nullptr;
        VbLabel* label = nullptr;
        std::size_t place = 0;
    };
    void resolveDisplayLabels();
    // Steps of the refresh pass.
    void refreshTitleAndCounter();
    void refreshDerivedValues(SheetValue& sheet);

    QWidget* mainWindow_;
    AppState& state_;
    const SheetBinder& binder_;
    Sheet& sheet_;
    PickLists& pickLists_;
    DataControl& data_;
    Doors doors_;
    QTimer* Timer1_ = nullptr;
    QTimer* Timer4_ = nullptr;
    VbLabel* Label7_ = nullptr;

    std::vector<Labelled> labelled_;
    // Free-text boxes and the base limits they return to in browse state.
    std::vector<std::pair<TextBox*, int>> baseLimits_;

    // Last inputs and results of the computed texts: an unchanged sheet costs no
    // recomputation.
    std::optional<DerivedInputs> derivedInputs_;
    DerivedValues derived_;
    std::optional<std::pair<int, int>> counterInputs_;   // position, count
    QString counter_;
};

}  // namespace talvenor
