// Every command of the main window's menus, found by its caption in the menus the window
// shows and triggered through its own action, in browse and in edit state. The table below
// says, for each item, whether the user can reach it in either state and what it does:
// the question it asks, the window it opens, the report it lays out, or what the user then
// sees of the sheet, the menus or the files. It is written out by hand: a command wired to
// another's handler, or an Enabled rule that went wrong, shows as a difference here.
#include "form1_fixture.h"
#include "utf8_text.h"

#include "platform/launcher.h"
#include "platform/recordset.h"
#include "platform/report_grid.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_report_grid.h"
#include "database/window/form3.h"
#include "report/window/form_wek_dayin.h"

#include <QTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <set>

namespace talvenor {
namespace {

using testing::Form1Fixture;
using testing::kSecondDatabase;
using testing::kShippedDatabase;

// What a command does that the user sees.
enum class Effect {
    Asks,              // a message or input box with exactly `text`
    AsksBeginning,     // a message box whose text begins with `text`
    Opens,             // a window titled `text` comes up
    Report,            // the report window lays the formula out without prices
    ReportWithPrices,  // ... and with the raw materials' prices
    Caption,           // the item reads `text` afterwards
    Sorts,             // the item alone carries the check mark, the record set stands on its last record
    Finds,             // the sheet shows product `text`, the only formula whose label holds the caption
    NameEntry,         // a beep, and the name entry asks "请输入_复混肥名称:"
    Formats,           // the amount typed as "1" in row 1 reads `text`
    Calculates,        // the result of the calculation shows beneath the sheet
    OpensFile,         // the desktop opens the file named `text`
    Starts,            // the program `text` starts
};

struct Item {
    const char* name;      // the case's name
    const char* path;      // the captions from the menu down to the item, " > " between them
    const char* editLast;  // the item's caption in edit state, where it differs
    bool browse;           // the user can choose it in browse state
    bool edit;             // ... and in edit state
    Effect effect;
    const char* text;
};

// The shipped formula database holds three formulas (15-15-15 dated first, 13-13-13 and
// 20-10-10) and the settings nine presets; the tests add a second database beside it.
const Item kItems[] = {
    // 文件(&F)
    {"FileAdd", "文件(&F) > 添加配方(&T)", nullptr, true, false, Effect::Asks, "确实要_添加_吗?"},
    {"FileCopy", "文件(&F) > 复制配方(&F)", nullptr, true, false, Effect::Asks, "确实要_复制_吗?"},
    {"FileSave", "文件(&F) > 保存记录(&V)", nullptr, false, true, Effect::Asks, "确实要_保存_吗?"},
    {"FileCancel", "文件(&F) > 取消记录(&N)", nullptr, false, true, Effect::Asks, "确实要_取消_吗?"},
    {"FilePrint", "文件(&F) > 打印(&P)", nullptr, true, true, Effect::Report, ""},
    {"FilePrintWithPrices", "文件(&F) > 含价格打印(&D)", nullptr, true, true, Effect::ReportWithPrices, ""},
    {"FileExit", "文件(&F) > 退出(&X)", nullptr, true, false, Effect::Asks, "确实要_退出_吗?"},
    // 编辑(&E)
    {"EditAdd", "编辑(&E) > 添加(&A)", nullptr, true, false, Effect::Asks, "确实要_添加_吗?"},
    {"EditCopy", "编辑(&E) > 复制(&C)", nullptr, true, false, Effect::Asks, "确实要_复制_吗?"},
    {"EditCopyToOther", "编辑(&E) > 复制到(&D) > 01-配方表(2026年12月02日)", nullptr, true, false, Effect::Asks,
     "  确实要使用并将当前记录复制到:\r\"01-配方表(2026年12月02日)\"\r数据库吗?"},
    {"EditCopyToCurrent", "编辑(&E) > 复制到(&D) > 00-配方表(2026年12月01日)", nullptr, false, false, Effect::Asks, ""},
    {"EditModify", "编辑(&E) > 修改(&E)", nullptr, true, false, Effect::Asks, "确实要_修改_吗?"},
    {"EditDelete", "编辑(&E) > 删除(&D)", nullptr, true, false, Effect::Asks, "确实要_删除_吗?"},
    // 查询(&U)
    {"QueryNameEntry", "查询(&U) > 按复混肥名称查询(&M) > 自 定 义", nullptr, true, false, Effect::NameEntry, ""},
    {"QueryLabel13", "查询(&U) > 按复混肥名称查询(&M) > 13-13-13(13-13-13-0)", nullptr, true, false, Effect::Finds,
     "13-13-13"},
    {"QueryLabel15", "查询(&U) > 按复混肥名称查询(&M) > 15-15-15(15-15-15-0)", nullptr, true, false, Effect::Finds,
     "15-15-15"},
    {"QueryLabel20", "查询(&U) > 按复混肥名称查询(&M) > 20-10-10(20-10-10-0)", nullptr, true, false, Effect::Finds,
     "20-10-10"},
    {"QueryNumber", "查询(&U) > 按配方编号查询(&B)", nullptr, true, false, Effect::Asks, "\r\r请输入_配方编号:"},
    {"SortByName", "查询(&U) > 数据库排序(&P) > 按复合肥名称(&F)", nullptr, true, false, Effect::Sorts, ""},
    {"SortByNumber", "查询(&U) > 数据库排序(&P) > 按配方编号(&B)", nullptr, true, false, Effect::Sorts, ""},
    {"SortByDate", "查询(&U) > 数据库排序(&P) > 按配方日期(&R)", nullptr, true, false, Effect::Sorts, ""},
    {"SortRestore", "查询(&U) > 数据库排序(&P) > 恢复(&H)", nullptr, true, false, Effect::Sorts, ""},
    // A preset fills the sheet, and in browse state does nothing: the window offers it only
    // while a record is edited.
    {"Preset0", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 15-15-15  15-15-15-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 15-15-15  15-15-15-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset1", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 16-16-16  16-16-16-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 16-16-16  16-16-16-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset2", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 17-17-17  17-17-17-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 17-17-17  17-17-17-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset3", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 18-18-18  18-18-18-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 18-18-18  18-18-18-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset4", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 20-10-10  20-10-10-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 20-10-10  20-10-10-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset5", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 15-10-20  15-10-20-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 15-10-20  15-10-20-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset6", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 14-16-15  14-16-15-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 14-16-15  14-16-15-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset7", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 12-18-15  12-18-15-0", nullptr, false, true,
     Effect::Asks, "确实将  ' 12-18-15  12-18-15-0  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"Preset8", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 10-10-10  10-10-10-15", nullptr, false, true,
     Effect::Asks, "确实将  ' 10-10-10  10-10-10-15  '\r输入到复混肥名称和标准养分输入框吗?"},
    {"PresetEditor", "查询(&U) > 配合式(N-P2O5-K2O-有机质-B-ZnSO4) > 修改配合式(&X)", nullptr, true, true, Effect::Opens,
     "Talvenor计算-快捷名称修改"},
    // 计算(&C)
    {"Calculate", "计算(&C) > 计算配方(&C)", nullptr, false, true, Effect::Calculates, ""},
    {"FormatNumbers", "计算(&C) > 格式化数字(&G)", nullptr, false, true, Effect::Formats, "     1"},
    {"UnitAll", "计算(&C) > 全部(1)取整(&A)", "全部(1)取整计算(&A)", false, true, Effect::Asks, "\r\r请输入全部(1)取整数:"},
    {"Unit1", "计算(&C) > 第1项(1)取整(&Y)", "第1项(1)取整计算(&Y)", true, true, Effect::Asks, "\r\r请输入第1项(1)取整数:"},
    {"Unit2", "计算(&C) > 第2项(1)取整(&E)", "第2项(1)取整计算(&E)", true, true, Effect::Asks, "\r\r请输入第2项(1)取整数:"},
    {"Unit3", "计算(&C) > 第3项(1)取整(&S)", "第3项(1)取整计算(&S)", true, true, Effect::Asks, "\r\r请输入第3项(1)取整数:"},
    {"Unit4", "计算(&C) > 第4项(1)取整(&I)", "第4项(1)取整计算(&I)", true, true, Effect::Asks, "\r\r请输入第4项(1)取整数:"},
    {"Unit5", "计算(&C) > 第5项(1)取整(&W)", "第5项(1)取整计算(&W)", true, true, Effect::Asks, "\r\r请输入第5项(1)取整数:"},
    {"Unit6", "计算(&C) > 第6项(1)取整(&L)", "第6项(1)取整计算(&L)", true, true, Effect::Asks, "\r\r请输入第6项(1)取整数:"},
    {"Unit7", "计算(&C) > 第7项(1)取整(&H)", "第7项(1)取整计算(&H)", true, true, Effect::Asks, "\r\r请输入第7项(1)取整数:"},
    {"ReorderByName", "计算(&C) > 重置(&C) > 按原料名称(&Y)", nullptr, false, true, Effect::Asks, "确实要_按原料名称_重置吗?"},
    {"ReorderByOrigin", "计算(&C) > 重置(&C) > 按产地(&D)", nullptr, false, true, Effect::Asks, "确实要_按产地_重置吗?"},
    {"ReorderByAmount", "计算(&C) > 重置(&C) > 按数量(&S)", nullptr, false, true, Effect::Asks, "确实要_按数量_重置吗?"},
    {"ReorderByContents", "计算(&C) > 重置(&C) > 按N-P2O5-K2O含量(&N)", nullptr, false, true, Effect::Asks,
     "确实要_按N-P2O5-K2O含量_重置吗?"},
    // 工具(&G)
    {"LabPanel", "工具(&G) > 进入配方化验校正(&J)", nullptr, true, true, Effect::Caption, "关闭配方化验校正(&J)"},
    {"Remarks", "工具(&G) > 关闭备注(&B)", nullptr, true, true, Effect::Caption, "打开备注(&B)"},
    {"Password", "工具(&G) > 修改密码(&M)", nullptr, true, true, Effect::Opens, "Talvenor计算-密码-修改密码"},
    {"CompanyName", "工具(&G) > 修改企业名称(&Q)", nullptr, true, true, Effect::Opens, "Talvenor计算-修改企业名称"},
    {"QuickNames", "工具(&G) > 修改快捷名称(&K)", nullptr, true, true, Effect::Opens, "Talvenor计算-快捷名称修改"},
    {"NewDatabase", "工具(&G) > 选择数据库(&X) > 新建数据库(&X)", nullptr, true, false, Effect::Asks, "确实_新建数据库_吗?"},
    {"OtherDatabase", "工具(&G) > 选择数据库(&X) > 01-配方表(2026年12月02日)", nullptr, true, false, Effect::Asks,
     "确实使用 \"01-配方表(2026年12月02日)\" 数据库吗?"},
    {"CurrentDatabase", "工具(&G) > 选择数据库(&X) > 00-配方表(2026年12月01日)", nullptr, false, false, Effect::Asks, ""},
    {"CombinedQuery", "工具(&G) > 打开综合查询(&Z)", nullptr, true, true, Effect::Opens, "Talvenor-综合查询"},
    // 帮助(&H): the demo is a Windows program, and the home page is the distributor's to set.
    {"Demo", "帮助(&H) > Talvenor演示(&Y))", nullptr, true, true, Effect::AsksBeginning,
     "演示程序是Windows程序，在本系统上不能运行：\r"},
    {"Features", "帮助(&H) > 功能介绍和购买办法(&G)", nullptr, true, true, Effect::OpensFile, "《Talvenor》功能介绍和购买办法.txt"},
    {"HomePage", "帮助(&H) > 软件主页(&R)", nullptr, true, true, Effect::Asks, "软件主页尚未设置，请向经销商询问。"},
    {"Contact", "帮助(&H) > 联系方式(&L)", nullptr, true, true, Effect::AsksBeginning, "  软件主页:\r"},
    {"About", "帮助(&H) > 关于...(&C)", nullptr, true, true, Effect::AsksBeginning, "  Talvenor\r\r  版本号: "},
    {"Calculator", "帮助(&H) > 打开计算器(&J)", nullptr, true, true, Effect::Starts, "galculator"},
};

// An item's captions from its menu down, as the user meets them in one state.
QStringList pathOf(const Item& item, bool edit)
{
    QStringList path = u8(item.path).split(QStringLiteral(" > "));
    if (edit && item.editLast) path.back() = u8(item.editLast);
    return path;
}

// The window's six menus: those no other menu holds.
std::vector<QMenu*> topMenus(QWidget& window)
{
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    std::vector<QMenu*> top;
    for (QMenu* m : menus) {
        bool held = false;
        for (QMenu* other : menus) held = held || other->actions().contains(m->menuAction());
        if (!held) top.push_back(m);
    }
    return top;
}

// Opens a menu as the user does, so that the items the program makes on opening are there.
void open(QWidget& window, QMenu* menu)
{
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    menu->close();
}

// The item of the path the user can reach, as the menus show it: each menu on the way
// opened; nothing when a menu on the way or the item is missing, hidden or disabled.
QAction* reach(QWidget& window, const QStringList& path)
{
    QMenu* menu = nullptr;
    for (QMenu* m : topMenus(window))
        if (m->title() == path.front()) menu = m;
    if (!menu) return nullptr;
    for (qsizetype i = 1; i < path.size(); ++i) {
        open(window, menu);
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && a->text() == path[i]) found = a;
        if (!found || !found->isEnabled()) return nullptr;
        if (i + 1 == path.size()) return found;
        menu = found->menu();
        if (!menu) return nullptr;
    }
    return nullptr;
}

struct Case {
    std::size_t row;
    bool edit;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (std::size_t i = 0; i < std::size(kItems); ++i)
        for (bool edit : {false, true}) all.push_back({i, edit});
    return all;
}

std::string caseName(const Case& c)
{
    return std::string(kItems[c.row].name) + (c.edit ? "InEditState" : "InBrowseState");
}
std::string caseTestName(const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << caseName(c); }

// The main window on the shipped formulas and a second database, on the first formula by
// date, in browse state or editing that formula with "1" typed as the first amount.
class CommandFixture : public Form1Fixture {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        const QString folder = dir.path() + "/数据库/";
        ASSERT_TRUE(QFile::copy(folder + kShippedDatabase, folder + kSecondDatabase));
        ASSERT_TRUE(reopenCurrentDatabase());
        QFile features(dir.path() + "/《Talvenor》功能介绍和购买办法.txt");
        ASSERT_TRUE(features.open(QIODevice::WriteOnly));
        launched->installed = {QStringLiteral("galculator")};
        data()->recordset()->moveFirst();
        form->show();
    }
    void enterEditState()
    {
        QAction* modify = reach(*form, {u8("编辑(&E)"), u8("修改(&E)")});
        ASSERT_NE(modify, nullptr);
        modify->trigger();
        ASSERT_FALSE(data()->isEnabled());   // the data control rests while a record is edited
        amount()->setText(QStringLiteral("1"));
    }
    DataControl* data() { return form->findChild<DataControl*>(QStringLiteral("Data1")); }
    QLineEdit* amount() { return form->findChild<QLineEdit*>(QStringLiteral("shuliang(0)")); }
    QString productName() { return form->findChild<QLineEdit*>(QStringLiteral("fuhefeimingcheng"))->text().trimmed(); }
    // The windows shown.
    static std::set<QWidget*> shownWindows()
    {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown.insert(w);
        return shown;
    }
    // A label of the window that shows `text`.
    bool showsLabel(const QString& text)
    {
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text) return true;
        return false;
    }

    ScopedRecordingLauncher launched;
};

class CommandTest : public CommandFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam().edit) {
            ASSERT_NO_FATAL_FAILURE(enterEditState());
        }
        form->liveSheet().Timer1_Timer();   // the menus as the refresh leaves them
    }
};

TEST_P(CommandTest, IsReachedWhereTheTableSaysAndDoesWhatItSays)
{
    const Item& item = kItems[GetParam().row];
    const bool edit = GetParam().edit;
    const QStringList path = pathOf(item, edit);
    QAction* action = reach(*form, path);
    const bool reachable = action != nullptr;
    ASSERT_EQ(reachable, edit ? item.edit : item.browse) << path.join(" > ").toStdString();
    if (!reachable) return;

    const QString text = u8(item.text);
    const std::set<QWidget*> windowsBefore = shownWindows();
    // The windows the command brought up.
    const auto cameUp = [&] {
        std::vector<QWidget*> up;
        for (QWidget* w : shownWindows())
            if (!windowsBefore.count(w)) up.push_back(w);
        return up;
    };
    const int beepsBefore = dialogs->beeps;
    dialogs->asked.clear();
    dialogs->answers.push_back(MsgResult::No);   // a question is answered No: nothing follows it
    action->trigger();
    QCoreApplication::processEvents();

    const QString asked = dialogs->asked.empty() ? QString() : dialogs->asked.front().text;
    switch (item.effect) {
    case Effect::Asks:
        EXPECT_EQ(asked, text);
        break;
    case Effect::AsksBeginning:
        EXPECT_TRUE(asked.startsWith(text)) << asked.toStdString();
        break;
    case Effect::Opens: {
        QStringList titles;
        for (QWidget* w : cameUp()) titles << w->windowTitle();
        EXPECT_EQ(titles, QStringList{text});
        break;
    }
    case Effect::Report:
    case Effect::ReportWithPrices: {
        const std::vector<QWidget*> up = cameUp();
        ASSERT_EQ(up.size(), 1u) << "no report window";
        auto* report = qobject_cast<wek_dayin*>(up.front());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), QStringLiteral("打印Talvenor"));
        // The prices stand in column 9, by the raw materials (rows 4 to 13) and the totals (14).
        const report::ReportGrid& grid = report->ReportX1->grid();
        ASSERT_EQ(grid.columns(), 11);
        EXPECT_EQ(grid.cell(9, 3).text, QStringLiteral("单  价"));
        QStringList prices;
        for (int row = 4; row <= 14; ++row) prices << grid.cell(9, row).text.trimmed();
        prices.removeAll(QString());
        EXPECT_EQ(!prices.isEmpty(), item.effect == Effect::ReportWithPrices) << prices.join("|").toStdString();
        break;
    }
    case Effect::Caption:
        EXPECT_EQ(action->text(), text);
        break;
    case Effect::Sorts: {
        QAction* sortMenu = reach(*form, path.mid(0, path.size() - 1));
        ASSERT_NE(sortMenu, nullptr);
        for (QAction* a : sortMenu->menu()->actions())
            if (!a->isSeparator()) {
                EXPECT_EQ(a->isChecked(), a == action) << a->text().toStdString();
            }
        const Recordset* rs = data()->recordset();
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->recordCount(), 3);
        EXPECT_EQ(rs->absolutePosition(), rs->recordCount() - 1);
        break;
    }
    case Effect::Finds: {
        EXPECT_EQ(productName(), text);
        const Recordset* rs = data()->recordset();
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->recordCount(), 1);
        break;
    }
    case Effect::NameEntry:
        EXPECT_EQ(dialogs->beeps, beepsBefore + 1);
        EXPECT_TRUE(showsLabel(QStringLiteral("请输入_复混肥名称:")));
        break;
    case Effect::Formats:
        EXPECT_EQ(amount()->text(), text);
        break;
    case Effect::Calculates:
        EXPECT_TRUE(showsLabel(QStringLiteral("结果")));
        break;
    case Effect::OpensFile:
        ASSERT_EQ(launched->opened.size(), 1u);
        EXPECT_EQ(launched->opened.front().fileName(), text);
        break;
    case Effect::Starts:
        ASSERT_EQ(launched->started.size(), 1);
        EXPECT_TRUE(launched->started.front().endsWith("/" + text)) << launched->started.front().toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandTest, ::testing::ValuesIn(cases()), caseTestName);

// The menus show, in either state, the items of the table and no others, so a command
// added, renamed, moved or lost is written here too.
TEST_F(CommandFixture, TheMenusShowTheItemsOfTheTable)
{
    for (bool edit : {false, true}) {
        if (edit) {
            ASSERT_NO_FATAL_FAILURE(enterEditState());
        }
        form->liveSheet().Timer1_Timer();
        const char* state = edit ? "edit: " : "browse: ";
        std::set<QString> opened, shown;
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
            open(*form, menu);
            opened.insert(path);
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                const QString at = path + " > " + a->text();
                if (!a->menu())
                    shown.insert(at);
                else if (a->isEnabled())
                    walk(a->menu(), at);
            }
        };
        for (QMenu* menu : topMenus(*form)) walk(menu, menu->title());
        std::set<QString> listed;
        for (const Item& item : kItems) {
            QStringList path = pathOf(item, edit);
            listed.insert(path.join(" > "));
            const QString at = path.join(" > ");
            path.removeLast();
            if (opened.count(path.join(" > "))) {
                EXPECT_TRUE(shown.count(at)) << state << "missing " << at.toStdString();
            }
        }
        for (const QString& at : shown)
            EXPECT_TRUE(listed.count(at)) << state << "not in the table: " << at.toStdString();
    }
}

// The window as the program starts it: the first refresh pass runs the start-up step, which
// loads the settings and so shows the presets. An item that a rule shows and another rule
// disables stays disabled, whatever order the rules come in and however few passes follow.
TEST(MainMenusAtStart, AnItemShownByTheFirstPassKeepsItsEnabledRule)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testing::copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
    Form1 form;
    form.state().programDir = dir.path();
    form.lifecycle().Form_Load();
    for (int pass = 0; pass < 3; ++pass) {
        form.liveSheet().Timer1_Timer();
        int shown = 0;
        for (int i = 0; i < kSettingsGroupSize; ++i) {
            const QAction* preset = form.menus().fuhunfeipeiheshi1()[std::size_t(i)];
            if (!preset->isVisible()) continue;
            ++shown;
            EXPECT_FALSE(preset->isEnabled()) << "pass " << pass << ", preset " << i << " in browse state";
        }
        EXPECT_GT(shown, 0);
    }
}

// A dialog that disables the main window while it is open enables the window's menus
// again when it closes; the submenus a rule disabled stay disabled, though no input of
// the rules changed and the next refresh pass leaves the menus as they are.
TEST_F(CommandFixture, ASubmenuARuleDisabledStaysDisabledWhenADialogGivesTheWindowBack)
{
    ASSERT_NO_FATAL_FAILURE(enterEditState());
    form->liveSheet().Timer1_Timer();
    const QAction* const submenus[] = {form->menus().chamingcheng(), form->menus().jingxingpaixu(),
                                       form->menus().shujuku()};
    for (const QAction* a : submenus) ASSERT_FALSE(a->isEnabled()) << a->text().toStdString();
    form->setEnabled(false);   // as the quick-names editor does while it is open
    form->setEnabled(true);
    form->liveSheet().Timer1_Timer();
    for (const QAction* a : submenus) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

// 工具 > 修改密码(&M) through its action: set, change and remove the password, typed into
// the dialog and confirmed with Enter.
TEST_F(Form1Fixture, ThePasswordMenuItemSetsChangesAndRemovesThePassword)
{
    form->show();
    QAction* item = reach(*form, {u8("工具(&G)"), u8("修改密码(&M)")});
    ASSERT_NE(item, nullptr);
    const auto type = [&](const char* text) {
        Form3* d = form->passwords().form3();
        EXPECT_TRUE(d->isVisible());
        d->Text1->clear();
        QTest::keyClicks(d->Text1, QString::fromLatin1(text));
        QTest::keyClick(d->Text1, Qt::Key_Return);
    };
    const auto password = [&] { return setting("启动密码"); };

    item->trigger();
    EXPECT_FALSE(form->isEnabled());   // the dialog asks, the window waits
    type("abc");
    type("abc");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("密码修改成功!"));
    EXPECT_EQ(password(), QStringLiteral("abc"));
    EXPECT_TRUE(form->isEnabled());

    item->trigger();
    type("abc");
    type("xyz");
    type("xyz");
    EXPECT_EQ(password(), QStringLiteral("xyz"));

    item->trigger();
    type("xyz");
    type("");
    type("");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("取消密码成功!"));
    EXPECT_EQ(password(), QString());
    EXPECT_FALSE(form->passwords().form3()->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

}  // namespace
}  // namespace talvenor
