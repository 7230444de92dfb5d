#pragma once
// The combined-query window "Talvenor-综合查询": every formula of the current database
// fifteen to a page, in one of three sort orders, all of them or only those with lab
// results, with its page buttons, its right-button menu and the print of the page. It
// reads the database the main window had when it opened and writes to none. Closing it
// unloads it; every opening loads it anew.
#include "report/combined_query.h"
#include "report/report_query_page.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace talvenor {

class wek_dayin;

// The sixteen row-label arrays, left to right: riqi date, bianhao formula number, mingcheng
// product name; touru* the contents the mix puts in and huayan* the lab results, each of n,
// p2o5, k2o, h2o (water), zong (N + P2O5 + K2O), youjizhi (organic matter); shengsunlv the
// rise/loss rate.
#define TALVENOR_QUERY_ROW_LABELS(X)                                                                 \
    X(riqi) X(bianhao) X(mingcheng) X(tourun) X(tourup2o5) X(touruk2o) X(touruh2o) X(touruzong)   \
    X(touruyoujizhi) X(huayann) X(huayanp2o5) X(huayank2o) X(huayanh2o) X(huayanzong)             \
    X(huayanyoujizhi) X(shengsunlv)

class Form5 : public QWidget {
    Q_OBJECT
public:
    // What the window takes from the main window: the database and the company name as it
    // opens, the report window its print lays the page out in, and the note of its unload.
    struct Doors {
        QString databaseName;
        QString companyName;
        std::function<wek_dayin*()> showReportWindow;   // nullptr when none can be made (it has said so)
        std::function<void()> closed;
    };

    // Loaded (Form_Load has run) and hidden; the main window's menu item shows it.
    explicit Form5(Doors doors);
    ~Form5() override;

    QWidget* waikuang = nullptr;   // the window's free area holding every control
    QWidget* Frame1 = nullptr;     // the table with its grid lines
    std::map<int, QLabel*> Label1; // titles, headings and the page words by their index
#define TALVENOR_DECLARE_QUERY_ROW(name) std::array<QLabel*, kQueryPageRows> name{};
    TALVENOR_QUERY_ROW_LABELS(TALVENOR_DECLARE_QUERY_ROW)
#undef TALVENOR_DECLARE_QUERY_ROW
    std::array<QLabel*, 2> yema{};             // current page, page count
    std::array<QRadioButton*, 2> Option1{};    // 显示全部, 显示有化验项目
    std::array<QPushButton*, 4> Command1{};    // 第一页 上一页 下一页 最后一页
    QPushButton* Command2 = nullptr;           // 打 印
    QTimer* Timer1 = nullptr;

    QMenu* caidan = nullptr;                   // the right-button menu
    std::array<QAction*, 4> yidong{};   // 移动: first, previous, next, last page
    QMenu* xianshi = nullptr;   // 显示: which formulas show
    std::array<QAction*, 2> xianshi1{};   // 显示全部, 显示有化验项目
    QMenu* paixu = nullptr;   // 排序: the sort order
    std::array<QAction*, 3> paixu1{};   // by date, formula number, product name
    QAction* dayin = nullptr;   // 打印: print the page
    QAction* tuichu = nullptr;   // 关闭(&T): close the window

    // The database read and the query table with its page.
    QString databaseName;
    QueryTable chaxunshuju;   // the query data

    // The screen's width in pixels (the primary screen's when empty); tests give their own.
    static std::function<int()> screenWidth;

    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void chengjie_Form1();   // takes over the main window's database
    void paixu1_Click(int index);   // sorts by order `index`
    void xianshi1_Click(int index);   // shows all formulas or those with lab results
    void xianshibaobiao();   // shows the current page
    void yidong_Click(int index);   // moves to the first, previous, next or last page
    void dayin_Click();   // prints the page in the report window
    void tuichu_Click();   // closes the window
    void Command1_Click(int index) { yidong_Click(index); }
    void Command2_Click() { dayin_Click(); }
    void Option1_Click(int index) { xianshi1_Click(index); }
    // The right button released over a control of the pop-up family.
    void popUpMenu(const QPoint& globalPos);

    // The sixteen labels of page row r, left to right.
    std::array<QLabel*, kQueryShownColumnCount> rowLabels(int r) const;
    // The main window is going: from now on the window calls none of its doors.
    void disarmDoors();

protected:
    void closeEvent(QCloseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The window's controls: the table with its headings and row labels, the titles, the
    // page line and buttons, the right-button menu.
    void build();
    void buildTable();
    void buildMenu();
    Doors doors_;
    // The sort order and the display mode chosen last; the menu's check marks show them.
    int order_ = kQueryByDate;
    int shown_ = kShowAll;
    // The page as the window shows it: the title, the mode's heading, the rows and the page
    // line. The labels are written from it and the print lays it out.
    QueryPageCaptions page_;
    // The keys of the records of the last sort choice, in its order, and that order.
    std::vector<std::int64_t> result_;
    std::optional<int> resultOrder_;
    bool unloaded_ = false;
};

}  // namespace talvenor
