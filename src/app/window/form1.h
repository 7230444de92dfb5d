#pragma once
// The main window: the formula sheet and its window, made of parts, one for each concern
// (the sheet, the pick lists, the calculation strip, the database menus, …). Each part is
// declared in its subsystem's window folder, makes and owns its controls and reaches the
// rest of the window only through the doors it is given (form1_wiring.cpp); the window holds
// the parts, its own layout and the state (AppState, without widgets), which the parts show
// and edit.
#include "app/window/help_menu.h"
#include "app/window/lifecycle.h"
#include "app/window/main_menus.h"
#include "calculation/window/calculation_strip.h"
#include "calculation/window/lab_panel.h"
#include "calculation/window/preset_commands.h"
#include "database/window/database_menus.h"
#include "database/window/passwords.h"
#include "database/window/query_menus.h"
#include "database/window/record_editing.h"
#include "display/window/live_sheet.h"
#include "display/window/main_window_layout.h"
#include "display/window/sheet_format.h"
#include "display/window/sheet_mouse.h"
#include "record/app_state.h"
#include "record/sheet_value.h"
#include "record/window/busy_doors.h"
#include "record/window/pick_lists.h"
#include "record/window/settings_editors.h"
#include "record/window/sheet.h"
#include "report/window/combined_query_command.h"
#include "report/window/report_commands.h"
#include "undo/window/undo_panel.h"

#include <QMainWindow>

#include <memory>

namespace talvenor {

struct CommandInputs;
class SheetBinder;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // ------------------------------------------------------------------ the parts
    // The sheet's value: read(), write(), writeUndoFields().
    const SheetBinder& binder() const { return sheet_->binder(); }
    // The window's own widgets that hold the sheet.
    const MainWindowLayout& layout() const { return layout_; }
    Sheet& sheet() { return *sheet_; }
    const Sheet& sheet() const { return *sheet_; }
    PickLists& pickLists() { return *pickLists_; }
    SettingsEditors& settings() { return *settings_; }
    SheetFormat& sheetFormat() { return *sheetFormat_; }
    LiveSheet& liveSheet() { return *liveSheet_; }
    SheetMouse& sheetMouse() { return *sheetMouse_; }
    UndoPanel& undo() { return *undo_; }
    CalculationStrip& calculation() { return *calculation_; }
    LabPanel& labPanel() { return *labPanel_; }
    PresetCommands& presets() { return *presets_; }
    QueryMenus& queryMenus() { return *queryMenus_; }
    DatabaseMenus& databaseMenus() { return *databaseMenus_; }
    RecordEditing& recordEditing() { return *recordEditing_; }
    Passwords& passwords() { return *passwords_; }
    ReportCommands& reports() { return *reports_; }
    CombinedQueryCommand& combinedQuery() { return *combinedQuery_; }
    MainMenus& menus() { return *menus_; }
    HelpMenu& help() { return *help_; }
    Lifecycle& lifecycle() { return *lifecycle_; }

    // ------------------------------------------------------------------ state
    // The window's state without its widgets; the parts show and edit it.
    AppState& state() { return state_; }
    const AppState& state() const { return state_; }

    // What the commands' rules read: the state, the ticked rows of `sheet`, the database.
    CommandInputs commandInputs(const SheetValue& sheet) const;

protected:
    // In edit state the window's close command is taken away; an accepted close unloads.
    void closeEvent(QCloseEvent* e) override;
    // The first show ends the start-up: from then on the program ends with its last window.
    void showEvent(QShowEvent* e) override;

private:
    // The refresh pass's step: the strip's calculation button, and the menus' rules where
    // what they read has changed.
    void refreshCommands(const SheetValue& sheet);
    // What a long step of a part asks of the window: the refresh held, the hourglass.
    BusyDoors busyDoors();
    // Each part made with its doors (form1_wiring.cpp), in the constructor's order.
    void makeSheet();
    void makePickLists();
    void makeSettingsEditors();
    void makePasswords();
    void makeSheetFormat();
    void makeLabPanel();
    void makeUndoPanel();
    void makeCalculationStrip();
    void makeQueryMenus();
    void makeDatabaseMenus();
    void makeRecordEditing();
    void makePresetCommands();
    void makeReportCommands();
    void makeCombinedQueryCommand();
    void makeHelpMenu();
    void makeMainMenus();
    void makeSheetMouse();
    void makeLiveSheet();
    void makeLifecycle();
    // What several parts ask for alike: a refresh pass now, and the panels shown as the
    // state says (the remarks or the lab-result correction panel) with the menus following.
    void refreshNow();
    void panelsChanged();
    // The double-clicks on the sheet's captions and the clicks on its background.
    void connectSheetClicks();

    AppState state_;

    // The window's own widgets and its parts, in the order they are made.
    MainWindowLayout layout_;
    std::unique_ptr<Sheet> sheet_;
    std::unique_ptr<PickLists> pickLists_;
    std::unique_ptr<SettingsEditors> settings_;
    std::unique_ptr<Passwords> passwords_;
    std::unique_ptr<SheetFormat> sheetFormat_;
    std::unique_ptr<LabPanel> labPanel_;
    std::unique_ptr<UndoPanel> undo_;
    std::unique_ptr<CalculationStrip> calculation_;
    std::unique_ptr<QueryMenus> queryMenus_;
    std::unique_ptr<DatabaseMenus> databaseMenus_;
    std::unique_ptr<RecordEditing> recordEditing_;
    std::unique_ptr<PresetCommands> presets_;
    std::unique_ptr<ReportCommands> reports_;
    std::unique_ptr<CombinedQueryCommand> combinedQuery_;
    std::unique_ptr<HelpMenu> help_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<SheetMouse> sheetMouse_;
    std::unique_ptr<LiveSheet> liveSheet_;
    std::unique_ptr<Lifecycle> lifecycle_;
};

}  // namespace talvenor
