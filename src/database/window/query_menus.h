#pragma once
// The three searches of 查询: by formula number, by a product label of the query menu and
// by a name typed into the name entry; the query menu's label items, which the
// largest-number pass keeps in step with the database, and the item that stands for the
// labels a long list leaves out.
#include "record/app_state.h"
#include "record/window/busy_doors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace talvenor {

class DataControl;
struct RecordSearch;
class ScrollingMenuStyle;
class TextBox;
class VbLabel;

class QueryMenus {
public:
    struct Doors {
        std::function<DataControl*()> data;                          // the data control of the formula database
        std::function<bool(const QString&)> refusedWithoutDatabase;  // refuses a search while no database is open
        std::function<void(int order)> markSortItem;                 // the sort menu's check on an order
    };

    // Makes the name entry, hidden, in `sheetFrame`.
    QueryMenus(QWidget* sheetFrame, AppState& state, BusyDoors busy, Doors doors);
    ~QueryMenus();
    QueryMenus(const QueryMenus&) = delete;
    QueryMenus& operator=(const QueryMenus&) = delete;

    // ------------------------------------------------------------------ controls
    TextBox* Text1() const;                              // the name typed in
    VbLabel* Label3() const;                             // its prompt
    const std::array<VbLabel*, 2>& Label2() const;       // (1) the green panel behind them
    // 0 自 定 义, 1 the separator, 2 on the product labels the menu lists (queryMenuLabels),
    // then, when it leaves labels out, the item that tells how many and opens the name entry.
    const std::vector<QAction*>& chakanmingcheng1() const;
    QAction* moreLabelsItem() const;   // that last item; nullptr while every label is listed

    // ------------------------------------------------------------------ the searches
    void chakanbianhao_Click();                          // 按配方编号查询(&B)
    void openNameEntry();                                // 自 定 义: the name entry opens
    void chakanmingcheng_Click(const QString& label);    // a product label of the query menu
    void Text1_KeyPress(int& keyAscii);                  // Enter (13) in the name entry
    // The menu's items made to match `labels` (ascending, the window's whole list): those of
    // the labels it lists, and the one for the labels it leaves out.
    void setQueryMenuLabels(const QStringList& labels);
    // The query menu's rows stand in columns where these fit the screen it opens on, else in
    // one column that scrolls, so that no row lies beyond the screen's edge. A menu takes a
    // change of its layout only while it is closed: this runs as its items change and as
    // 查询, the menu it opens from, opens.
    void fitQueryMenuToScreen();
    void hideNameEntry();
    // The query-by-label submenu the main menus made, with its first two items.
    void useMenu(QMenu* byName);

private:
    // The matches of a search in date order, the last one current. Throws on a failure,
    // after which the refresh runs and the pointer is normal again.
    void showSearch(const RecordSearch& search);
    // The items from 2 on that are not in the menu widget yet join it, each in its place.
    void joinQueryMenuItems();
    // The item for `more` labels left out: made, captioned or taken away.
    void showMoreLabelsItem(qsizetype more);

    AppState& state_;
    BusyDoors busy_;
    Doors doors_;
    TextBox* Text1_ = nullptr;
    VbLabel* Label3_ = nullptr;
    std::array<VbLabel*, 2> Label2_{};
    QMenu* byName_ = nullptr;
    std::vector<QAction*> chakanmingcheng1_;
    QAction* more_ = nullptr;
    qsizetype leftOut_ = 0;   // the labels the menu leaves out, which more_ tells
    ScrollingMenuStyle* menuStyle_ = nullptr;   // the menu's, owned by it
};

}  // namespace talvenor
