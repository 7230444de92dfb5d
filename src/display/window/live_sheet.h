#pragma once
// The live sheet: the 100 ms refresh pass (the start-up step, the title and the record
// counter, the commands' states, the derived values, the keypad lists, the base limits and
// the undo recording) and the display-label mirror with the cost after loss.
#include "record/app_state.h"
#include "record/sheet_value.h"

#include <functional>

class QTimer;
class QWidget;

namespace talvenor {

class DataControl;
class PickLists;
class SettingsEditors;
class Sheet;
class SheetBinder;
class VbLabel;

class LiveSheet {
public:
    struct Doors {
        std::function<void()> chengxukaishi;                     // the start-up step
        std::function<void(const SheetValue&)> refreshCommands;  // the menus' rules and the strip's button
        std::function<void(const SheetValue&)> recordUndo;       // the undo panel records the sheet
        std::function<void()> dropUndo;                          // the undo panel drops its history
        std::function<void()> startFreshUndo;                    // the undo panel starts afresh
    };

    // Makes the timers and the grade label (above the pick lists) and resolves the display
    // labels of the sheet.
    LiveSheet(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder, Sheet& sheet,
              PickLists& pickLists, SettingsEditors& settings, DataControl& data, Doors doors);
    ~LiveSheet();
    LiveSheet(const LiveSheet&) = delete;
    LiveSheet& operator=(const LiveSheet&) = delete;

    // ------------------------------------------------------------------ controls
    QTimer* Timer1() const;    // refresh heartbeat, 100 ms
    QTimer* Timer4() const;    // display-label mirror and cost after loss, 100 ms
    VbLabel* Label7() const;   // grade label above the sheet, e.g. "15-15-15 NPK:45%"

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
    // The sheet switched state: entering the edit starts a fresh undo history.
    void noteEditState(bool editing);

private:
    QWidget* mainWindow_;
    AppState& state_;
    const SheetBinder& binder_;
    Sheet& sheet_;
    PickLists& pickLists_;
    SettingsEditors& settings_;
    DataControl& data_;
    Doors doors_;
    // Until the passes' code lives here, the main window does the work.
    class Form1* legacy_ = nullptr;
    friend class Form1;
};

}  // namespace talvenor
