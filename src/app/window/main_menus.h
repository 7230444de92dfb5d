#pragma once
// The main window's six menus, made from the command table: every action kept by its name,
// and the rows' rules applied to the state and the sheet as they are.
#include "app/command_rules.h"

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace talvenor {

class Form1;

// The menus and items that have a name of their own in the program: a menu, an action, or
// an array of actions by the names "bianji(0)" … (unused places nullptr).
#define TALVENOR_MAIN_MENUS(MENU, ACTION, ARRAY)                                                          \
    MENU(wenjian) ACTION(wek_tianjia) ACTION(wek_fuzhi) ACTION(baocun) ACTION(quxiao) ACTION(dayin)         \
    ACTION(hanbeizhudayin) ACTION(tuichu) MENU(bianjijilu) ARRAY(bianji, 9) MENU(fuzhidao) MENU(chakan)      \
    ACTION(chamingcheng) MENU(chakanmingcheng) ACTION(chakanbianhao) ACTION(jingxingpaixu) MENU(paixu_menu) \
    ARRAY(paixu, 5) ACTION(fuhunfeipeiheshi) MENU(fuhunfeipeiheshi_menu) ARRAY(fuhunfeipeiheshi1, 17)        \
    MENU(jisuan) ACTION(jisuanpeifang) ACTION(geshihuashuzi) ARRAY(quzheng, 11) ACTION(chongzhi)             \
    MENU(chongzhi_menu) ARRAY(chongzhi1, 4) MENU(gongju) ACTION(shejihanliang) ACTION(beizhu)               \
    ARRAY(gongju1, 3) ACTION(shujuku) MENU(shujuku_menu) ACTION(zonghechaxun) MENU(bangzhu) ARRAY(bangzhu1, 11)

class MainMenus {
public:
    // Makes the menus, their submenus and items, each connected to its handler. No rule is
    // applied yet: until the first refresh every item is enabled.
    explicit MainMenus(Form1& window);
    ~MainMenus();
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    // An action or a menu by its name; nullptr if none.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // The rows' rules on the state and the sheet as they are now: each item's enabled state,
    // the captions that show the state, the items the state shows, and the databases' items.
    // An action changes only where it differs.
    void refresh();
    // The same on the inputs the refresh pass hands over, unless the menus show them already.
    void refresh(const CommandInputs& inputs);

#define TALVENOR_MAIN_MENUS_MENU(name) QMenu* name() const;
#define TALVENOR_MAIN_MENUS_ACTION(name) QAction* name() const;
#define TALVENOR_MAIN_MENUS_ARRAY(name, size) std::array<QAction*, size> name() const;
    TALVENOR_MAIN_MENUS(TALVENOR_MAIN_MENUS_MENU, TALVENOR_MAIN_MENUS_ACTION, TALVENOR_MAIN_MENUS_ARRAY)
#undef TALVENOR_MAIN_MENUS_MENU
#undef TALVENOR_MAIN_MENUS_ACTION
#undef TALVENOR_MAIN_MENUS_ARRAY

private:
    Form1& window_;
    std::vector<QAction*> rowActions_;          // each row's action (a submenu's own); nullptr for a menu
    std::map<QString, QAction*> actions_;       // by the rows' names
    std::map<QString, QMenu*> menus_;
    std::optional<CommandInputs> applied_;      // what the last refresh applied the rules to

    void apply(const CommandContext& context);
};

}  // namespace talvenor
