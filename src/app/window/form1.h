#pragma once
// The main window: the formula sheet with its boxes, overlay labels, pick lists, panels,
// menus and timers (Form1Controls, held privately), and the window's state (AppState,
// without widgets), which the controls display and edit. It is made of parts, one for each
// concern (the sheet, the pick lists, the calculation strip, the database menus, …), each
// declared in its subsystem's window folder and reached through its accessor here. While the
// parts' code still lives in the main window, its member functions are defined in the files
// of the parts they belong to, and each part forwards to them (bridge_<part>.cpp).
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
#include "platform/window/ui_controls.h"
#include "record/app_state.h"
#include "record/sheet_value.h"
#include "record/window/busy_doors.h"
#include "record/window/pick_lists.h"
#include "record/window/settings_editors.h"
#include "record/window/sheet.h"
#include "report/window/combined_query_command.h"
#include "report/window/report_commands.h"
#include "undo/window/undo_panel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace talvenor {

struct CommandInputs;
class DataControl;
struct HandlerFailure;
class SheetBinder;
class UndoHistory;

// The main window's controls: the sheet's boxes and labels, its panels, pick lists, menus,
// timers and data control. Form1 holds them privately; its member functions use them by
// name, and other windows, the binder and the tests reach them through Form1::controls().
struct Form1Controls {
    VbFrame* waikuang = nullptr;   // the sheet frame holding every field

#define TALVENOR_DECLARE_SINGLE(name) TextBox* name = nullptr; VbLabel* Lab_##name = nullptr;
    TALVENOR_SINGLE_BOXES(TALVENOR_DECLARE_SINGLE)
#undef TALVENOR_DECLARE_SINGLE
#define TALVENOR_DECLARE_ROW10(name) std::array<TextBox*, 10> name{}; std::array<VbLabel*, 10> Lab_##name{};
    TALVENOR_ROW_ARRAYS_10(TALVENOR_DECLARE_ROW10)
#undef TALVENOR_DECLARE_ROW10
#define TALVENOR_DECLARE_ROW11(name) std::array<TextBox*, 11> name{}; std::array<VbLabel*, 11> Lab_##name{};
    TALVENOR_ROW_ARRAYS_11(TALVENOR_DECLARE_ROW11)
#undef TALVENOR_DECLARE_ROW11
    std::array<TextBox*, 6> huayan{};        // lab results; (4) is the derived lab total
    std::array<VbLabel*, 6> Lab_huayan{};
    std::array<VbCheck*, 10> Check1{};       // rows ticked for the calculation

    TextBox* shenghai = nullptr;             // reviewer: never bound, never enabled
    VbCombo* Combo3 = nullptr;               // loss ratio for the cost after loss
    std::array<VbLabel*, 80> Label1{};       // the sheet's captions (unused indices stay null)

    // Remarks panel and lab-result correction panel, sharing one place.
    VbFrame* Frame2 = nullptr;
    MemoBox* beizhu_Text = nullptr;
    VbFrame* Frame1 = nullptr;
#define TALVENOR_DECLARE_PANEL(name) TextBox* name = nullptr;
    TALVENOR_PANEL_BOXES(TALVENOR_DECLARE_PANEL)
#undef TALVENOR_DECLARE_PANEL
    std::array<VbLabel*, 4> Frame1_Command1{};   // "计算", "使用含量", "使用升损", "关闭"

    // Undo panel.
    VbFrame* Frame3 = nullptr;
    std::array<VbButton*, 2> Command1{};     // 0 undo, 1 redo
    VbLabel* Label4 = nullptr;               // operation counter

    // Calculation strip.
    VbFrame* Frame4 = nullptr;
    VbCheck* Check2 = nullptr;               // 精确方式
    VbCheck* Check3 = nullptr;               // 固定总量
    VbCheck* Check4 = nullptr;               // 价格优先
    VbCheck* Check5 = nullptr;               // 用新版
    VbCombo* Combo1 = nullptr;               // batch total
    VbCombo* Combo2 = nullptr;               // precision
    VbButton* Command2 = nullptr;            // 计算配方(&C)
    VbButton* Command4 = nullptr;            // keypad for Combo1
    std::array<VbLabel*, 2> Label5{};        // 总量: 精度:

    // Results of the last calculation.
    std::array<VbLabel*, 8> Label6{};
    std::array<VbLabel*, 3> wucha{};   // 误差: the deviations after a run

    // Progress panel of a calculation.
    VbButton* Command3 = nullptr;            // bare button framing the panel
    QFrame* Picture1_jisuan = nullptr;
    std::array<VbLabel*, 2> Label1_jisuan{};
    VbButton* Command1_jisuan = nullptr;     // 停止计算

    // Name query entry.
    TextBox* Text1 = nullptr;
    VbLabel* Label3 = nullptr;
    std::array<VbLabel*, 2> Label2{};

    // The ten pick lists, in the order the hide-all closes them.
    VbList* listdiyiweishu = nullptr;       // keypad: the first digit
    VbList* listqitaweishu = nullptr;       // keypad: the other digits
    VbList* listfuhefeimingcheng = nullptr; // product names
    VbList* listmingcheng = nullptr;        // raw-material names
    VbList* listchandi = nullptr;           // origins
    VbList* listcunfangweizhi = nullptr;    // storage places
    VbList* listzhibiao = nullptr;          // preparers
    VbList* listnian = nullptr;             // years
    VbList* listyue = nullptr;              // months
    VbList* listri = nullptr;               // days

    DataControl* Data1 = nullptr;

    QTimer* Timer1 = nullptr;   // refresh heartbeat, 100 ms
    QTimer* Timer2 = nullptr;   // re-places the sheet frame when the client size changes
    QTimer* Timer4 = nullptr;   // overlay-label mirror and cost after loss

    // ------------------------------------------------------------------ menus
    QMenu* wenjian = nullptr;          // 文件(&F)
    QAction* wek_tianjia = nullptr;   // 添加配方(&T): add a formula
    QAction* wek_fuzhi = nullptr;   // 复制配方(&F): copy the formula
    QAction* baocun = nullptr;   // 保存记录(&V): save the record
    QAction* quxiao = nullptr;   // 取消记录(&N): cancel the change
    QAction* dayin = nullptr;   // 打印(&P): print
    QAction* hanbeizhudayin = nullptr;   // 含价格打印(&D): print with prices
    QAction* tuichu = nullptr;   // 退出(&X): quit

    QMenu* bianjijilu = nullptr;       // 编辑(&E)
    std::array<QAction*, 9> bianji{};  // 2 opens the submenu fuzhidao; 4 is a separator; 6..8 never visible
    QMenu* fuzhidao = nullptr;         // 复制到(&D): one item per other database

    QMenu* chakan = nullptr;           // 查询(&U)
    QAction* chamingcheng = nullptr;   // 按复混肥名称查询(&M): query by product name
    QMenu* chakanmingcheng = nullptr;   // its submenu of product labels
    QAction* chakanbianhao = nullptr;   // 按配方编号查询(&B): query by formula number
    QAction* jingxingpaixu = nullptr;   // 数据库排序(&P): sort the database
    QMenu* paixu_menu = nullptr;   // its submenu of sort orders
    std::array<QAction*, 5> paixu{};   // 3 is a separator
    QAction* fuhunfeipeiheshi = nullptr;   // compound-fertilizer presets
    QMenu* fuhunfeipeiheshi_menu = nullptr;   // its submenu
    std::array<QAction*, 17> fuhunfeipeiheshi1{};  // 0..14 presets, 15 separator, 16 修改配合式(&X)

    QMenu* jisuan = nullptr;           // 计算(&C)
    QAction* jisuanpeifang = nullptr;   // 计算配方: calculate the formula
    QAction* geshihuashuzi = nullptr;   // 格式化数字: format the numbers
    std::array<QAction*, 11> quzheng{};   // rounding items; 8..10 never visible
    QAction* chongzhi = nullptr;   // 重置: re-order the rows
    QMenu* chongzhi_menu = nullptr;   // its submenu
    std::array<QAction*, 4> chongzhi1{};   // its items, the four orders

    QMenu* gongju = nullptr;           // 工具(&G)
    QAction* shejihanliang = nullptr;   // opens/closes the lab-result correction panel
    QAction* beizhu = nullptr;   // 备注: the remarks panel
    std::array<QAction*, 3> gongju1{};   // 1 company-name editor, 2 quick-names editor
    QAction* shujuku = nullptr;   // 选择数据库(&X): choose a database
    QMenu* shujuku_menu = nullptr;     // 选择数据库(&X): the database items shujuku1
    std::vector<QAction*> shujuku1;   // 0 creates a database, 2 on the database files
    QAction* zonghechaxun = nullptr;   // 综合查询: the combined query

    QMenu* bangzhu = nullptr;          // 帮助(&H)
    std::array<QAction*, 11> bangzhu1{};   // 2 and 3 unused; 4, 6, 9 separators

    // ------------------------------------------------------------------ further controls
    VbLabel* Label7 = nullptr;         // grade label above the sheet, e.g. "15-15-15 NPK:45%"
    std::vector<QAction*> chakanmingcheng1;   // 0 自 定 义, 1 separator, 2 on the product labels
    std::vector<QAction*> fuzhidao1;          // the databases of 复制到(&D)
    std::array<QFrame*, 4> Shape1{};   // the outlines of the panel's label-buttons
    // The window's client area scrolls, so that a screen smaller than the sheet still
    // reaches every control; its widget is the window's own background, on which the
    // framed background picture Picture1 and the sheet frame waikuang lie.
    QScrollArea* clientArea = nullptr;
    VbFrame* formBackground = nullptr;
    QFrame* Picture1 = nullptr;
    // The menu bar the sheet draws itself: six captions that open the window's six menus,
    // and the highlight behind the caption under the mouse.
    std::array<VbLabel*, 6> Lab_caidan{};
    QFrame* Shape10 = nullptr;

    // ------------------------------------------------------------------ replaceable parts
    // Makes the report window; tests put their own here to meet one that cannot be made.
    std::function<class wek_dayin*()> makeReportWindow;
};

class Form1 : public QMainWindow, private Form1Controls {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The controls, for the other windows, the binder and the tests.
    Form1Controls& controls();
    const Form1Controls& controls() const;

    // ------------------------------------------------------------------ the parts
    // The sheet's value: read(), write(), writeUndoFields().
    const SheetBinder& binder() const { return sheetBinder(); }
    // The window's own widgets that hold the sheet.
    const MainWindowLayout& layout() const { return layout_; }
    Sheet& sheet() { return *sheet_; }
    const Sheet& sheet() const { return *sheet_; }
    PickLists& pickLists() { return *pickLists_; }
    SettingsEditors& settings() { return *settings_; }
    SheetFormat& sheetFormat() { return *sheetFormat_; }
    talvenor::LiveSheet& liveSheet() { return *liveSheet_; }
    talvenor::SheetMouse& sheetMouse() { return *sheetMouse_; }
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
    // The windows the main window opened, nullptr while none is: the combined query, the
    // report window and the company-name editor.
    QWidget* queryWindow() const { return combinedQuery_->queryWindow(); }
    QMainWindow* reportWindow() const { return reports_->reportWindow(); }
    class form4* companyNameEditor() const;

    // ------------------------------------------------------------------ state
    // The window's state without its widgets; the controls display and edit it.
    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
private:
    // The menus follow the state: the items whose captions tell it (the panels' and the
    // combined query's) among them.
    void showStateCaptions();
    // What the commands' rules read: the state, the ticked rows of `sheet`, the database.
    CommandInputs commandInputs(const SheetValue& sheet) const;
    // The refresh pass's step: the strip's calculation button, and the menus' rules where
    // what they read has changed.
    void refreshCommands(const SheetValue& sheet);
public:

    // ------------------------------------------------------------------ access by name
    // The box of a sheet field ("shuliang", 3) or a panel box ("Frame1_shin"); nullptr if none.
    TextBox* box(const QString& field, int index = -1) const;
    VbLabel* overlay(const QString& field, int index = -1) const;
    // The program's folder (where the executable lies); tests may point it elsewhere.
    QString programDir() const { return state_.programDir; }
    void setProgramDir(const QString& dir) { state_.programDir = dir; }

    // ------------------------------------------------------------------ record (sheet input)
    void nengfoubianji(bool k);   // "can edit": edit state (true) or browse state
    void beizhu_Click();
    void Form_Click();
    void waikuang_Click();
private:
    // Hides the ten pick lists in the hide-all order; a list that cannot be hidden ends it,
    // silently, the lists after it keeping their state.
    void hidePickListsQuietly();
public:
    int zifuchangdu(const QString& ming) const;   // byte length of a text
    void zifuchangdukongzhi(int anjianma);   // character limits of the boxes for key code anjianma
    void hanzixiangzuidachangdu();   // base character limits of the Chinese-text boxes
    void installByteBudgets();   // holds every entry into the free-text boxes to its budget

    // ------------------------------------------------------------------ display
    // Formats every number of the sheet; false when a number could not be formatted
    // (the message has been shown and nothing was changed): the caller then stops.
    bool geshihuashuzi_Click();
private:
    // The same pass on a value the caller holds (the sheet as it stands): on success the
    // formatted value is written to the sheet and left in `sheet`.
    bool formatSheetNumbers(SheetValue& sheet);
public:

    // ------------------------------------------------------------------ start-up
    // Start-up: opens the initial database (after bringing its columns up to date) and
    // shows its first record in browse state.
    void startUp();
    // The program's start: the load, then the start-up's password dialog, which waits for
    // the first refresh pass to open the current database and then shows the window (after
    // the password, when one is set; a wrong one ends the program).
    void run();
    // Points Data1 at a formula database file and binds the sheet's fields to table 配方;
    // false (after a message) when the file cannot be opened.
    bool openDatabase(const QString& path);
    // The initial database beside the program.
    QString initialDatabasePath() const;
    // The start-up step, run by the refresh at the start of every pass: while the start
    // flag holds "开始" it builds the database menus, opens the current database (falling
    // back to the last one of the menu), writes the record counter and the company name
    // and clears the flag. A pass that comes while the step waits in a message box does
    // not run it a second time.
    void chengxukaishi();
    // The company name as the sheet's title, which the reports and the combined query take.
    void setCompanyName(const QString& name);
    // Sizes and places the window for a primary screen `screenWidth` pixels wide with the
    // `available` area for windows (see startGeometry).
    void sizeToScreen(int screenWidth, const QRect& available);

    // ------------------------------------------------------------------ tooltips, shutdown
    // "退出(&X)": asks, then closes the main window, which ends the program.
    void tuichu_Click();
private:
    // The close accepted: every other window closes with the main window.
    void unload();
    // The first show ends the start-up.
    void firstShown();
public:

    // ------------------------------------------------------------------ the sheet's value
    // The whole sheet (every box, tick, the remarks, the loss ratio and the correction
    // panel) read from the window, and a value written back: only the controls whose value
    // differs change. Handlers reach the sheet's fields through these: read the value,
    // call the rule, write the value.
    SheetValue sheetValue() const;
    void setSheetValue(const SheetValue& value);
    const SheetBinder& sheetBinder() const;   // built at the first use

    // Window code of the other subsystems declares its members below, each in its own section.

    // ------------------------------------------------------------------ refresh (live sheet)
    // The refresh pass: start trigger, title, record counter, the commands' rules, derived
    // values, keypad lists, base limits and the undo recording.
    void Timer1_Timer();
private:
    void closeKeypadBesidePickLists();

public:

    // ------------------------------------------------------------------ calculation
    // The calculation strip's handlers (calculation()'s), for their old callers.
    void jisuanpeifang_Click();   // 计算 > 计算配方: calculate the formula
    void quzheng_Click(int index);   // 计算 > 取整: the rounding unit of all (0) or one item
    // Double-click on the reviewer's caption: the deviation lines shown or hidden.
    void toggleDeviations();

    // ------------------------------------------------------------------ settings, keys, pick lists, keypad
    // The settings record's holder, loaded hidden at its first reference; every read and
    // write of a setting goes through it. ("class Form2" names talvenor::Form2.)
    class Form2* form2();
    void form2Unloaded(class Form2* unloaded);   // its unload: the next reference loads it anew

    // Key-down handlers of the input boxes, run before the key acts.
#define TALVENOR_KEYDOWN_ARRAY(name) void name##_KeyDown(int index, int& keyCode, int shift);
#define TALVENOR_KEYDOWN_SINGLE(name) void name##_KeyDown(int& keyCode, int shift);
    TALVENOR_KEYDOWN_HANDLERS(TALVENOR_KEYDOWN_ARRAY, TALVENOR_KEYDOWN_SINGLE)
#undef TALVENOR_KEYDOWN_ARRAY
#undef TALVENOR_KEYDOWN_SINGLE

    // Text and date pick lists: a click in the field opens its list, a choice writes the item.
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

    // On-screen keypad: a click in a keypad field ("youjizhi", 3) opens the first list at
    // it; the two lists' picks write the target ziduandaima.
    void keypadField_Click(const QString& field, int index = -1);
    void listdiyiweishu_Click();   // keypad pick of the first digit
    void listqitaweishu_Click();   // keypad pick of the other digits


    // ------------------------------------------------------------------ the database parts
    // The command rows' calls by index of the database parts: 选择数据库(&X) item 0 creates a
    // database, 2 on switch to that one; the searches by number and by the query menu's item
    // (0 opens the name entry, 2 on are the labels); the two submenus opening; 工具 > 修改密码(&M);
    // the edit menu (0 add, 1 copy, 2 the copy-to submenu opened, 3 modify, 5 delete), save,
    // cancel and 复制到(&D) item `index`.
    bool shujuku1_Click(int index);
    void chakanbianhao_Click();
    void chakanmingcheng_Click(int index);
    void showQueryMenu();
    void xiugaimima();
    void bianji_Click(int index);
    bool baocun_Click();
    bool quxiao_Click();
    void fuzhidao_Click(int index);


    // ------------------------------------------------------------------ printing (formula report)
    // "打印(&P)": lays the sheet out as the formula report in the report window, without
    // prices unless the print mode asks for them; the print mode is empty after every run.
    void dayin_Click();
    // "含价格打印(&D)": prepares the sheet, sets the print mode and prints with prices.
    void hanbeizhudayin_Click();
private:
    // The sheet made ready for a report: pick lists hidden, numbers formatted, the remarks
    // panel open (and the lab-result correction panel closed).
    void prepareSheetForPrint();
public:
    // The report window, made on first use and shown (again) modeless; nullptr, after one
    // message, when it cannot be made.
    class wek_dayin* showReportWindow();
    // Closes the report window with the main window.
    void closeReportWindow();

    // ------------------------------------------------------------------ combined query
    // "打开综合查询(&Z)" / "关闭综合查询(&Z)": opens a fresh combined-query window or closes
    // the open one, as the state says; the item's caption shows which.
    void zonghechaxun_Click();
    // Closes the combined-query window when it is open (its unload notes it closed).
    void closeQueryWindow();
    // The combined-query window's unload: the state notes it closed and the caption follows.
    void queryWindowClosed();

    // ------------------------------------------------------------------ row order, settings editors, presets, lab panel
    // 计算 > 重置: re-orders the raw-material rows (item 0..3) after a question.
    void chongzhi1_Click(int index);
    // 工具 items: 1 opens the company-name editor, 2 the quick-names editor, each with the
    // main window disabled until it closes.
    void gongju1_Click(int index);
    void form4Unloaded(class form4* unloaded);   // the company-name editor's unload
    // 查询 > presets: 0..14 fill the product name and standard contents (edit state only),
    // 16 opens the quick-names editor.
    void fuhunfeipeiheshi1_Click(int index);
    // Double-click on a caption: 30 fills the design contents, 13 shows or hides the result
    // lines; any other index does nothing.
    void Label1_DblClick(int index);
    void fillDesignContents();
    // 工具 > 进入/关闭配方化验校正: opens or closes the lab-result correction panel Frame1.
    void shejihanliang_Click();


protected:
    void closeEvent(QCloseEvent* e) override;
    // The first show ends the start-up: from then on the program ends with its last window.
    void showEvent(QShowEvent* e) override;

private:
    void hideAllPickLists(const char* failureText);

    // What a long step of a part asks of the window: the refresh held, the hourglass.
    BusyDoors busyDoors();
    // Each part made with its controls (bridge_<part>.cpp), in the constructor's order;
    // then each part's controls named by Form1Controls as well, once every part is made.
#define TALVENOR_FORM1_PARTS(X)                                                                  \
    X(Sheet) X(PickLists) X(SettingsEditors) X(Passwords) X(SheetFormat) X(LabPanel) X(UndoPanel) \
    X(CalculationStrip) X(QueryMenus) X(DatabaseMenus) X(RecordEditing) X(PresetCommands)        \
    X(ReportCommands) X(CombinedQueryCommand) X(HelpMenu) X(MainMenus) X(SheetMouse) X(LiveSheet) \
    X(Lifecycle)
#define TALVENOR_FORM1_MAKE(Part) void make##Part(); void alias##Part(); friend class talvenor::Part;
    TALVENOR_FORM1_PARTS(TALVENOR_FORM1_MAKE)
#undef TALVENOR_FORM1_MAKE

    AppState state_;
    bool quitOnLastWindowAfterStart_ = false;   // run() held the quit back until the first show
    QPointer<QMainWindow> reportWindow_;
    QPointer<QWidget> queryWindow_;
    bool closeAllowed_ = true;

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
    std::unique_ptr<talvenor::SheetMouse> sheetMouse_;
    std::unique_ptr<talvenor::LiveSheet> liveSheet_;
    std::unique_ptr<Lifecycle> lifecycle_;
};

}  // namespace talvenor
