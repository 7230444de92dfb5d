#include "app/window/form1_commands.h"

#include "app/window/form1.h"
#include "record/row_order.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace talvenor {

namespace {

using Kind = Form1Command::Kind;
using Enabled = Form1Command::Enabled;

// The index of an item among the items a submenu keeps, -1 when it is none of them.
int indexOf(const std::vector<QAction*>& items, QAction* a)
{
    const auto it = std::find(items.begin(), items.end(), a);
    return it == items.end() ? -1 : int(it - items.begin());
}

std::vector<Form1Command> makeTable()
{
    std::vector<Form1Command> t;
    const auto menu = [&t](const char* name, const char* caption, std::function<void(Form1&, QMenu*)> keepMenu) {
        Form1Command& c = t.emplace_back();
        c.kind = Kind::Menu;
        c.name = QString::fromLatin1(name);
        c.caption = QString::fromUtf8(caption);
        c.keepMenu = std::move(keepMenu);
    };
    const auto item = [&t](const char* parent, const QString& name, const QString& caption,
                           std::function<void(Form1&)> run, std::function<void(Form1&, QAction*)> keep,
                           Enabled enabled = Enabled::Always) -> Form1Command& {
        Form1Command& c = t.emplace_back();
        c.kind = Kind::Item;
        c.name = name;
        c.parent = QString::fromLatin1(parent);
        c.caption = caption;
        c.run = std::move(run);
        c.keep = std::move(keep);
        c.enabled = enabled;
        return c;
    };
    const auto separator = [&t](const char* parent, std::function<void(Form1&, QAction*)> keep = {}) {
        Form1Command& c = t.emplace_back();
        c.kind = Kind::Separator;
        c.parent = QString::fromLatin1(parent);
        c.keep = std::move(keep);
    };
    const auto submenu = [&t](const char* parent, const char* name, const char* caption,
                              std::function<void(Form1&, QMenu*)> keepMenu, std::function<void(Form1&, QAction*)> keep,
                              Enabled enabled = Enabled::Always) -> Form1Command& {
        Form1Command& c = t.emplace_back();
        c.kind = Kind::Submenu;
        c.name = QString::fromLatin1(name);
        c.parent = QString::fromLatin1(parent);
        c.caption = QString::fromUtf8(caption);
        c.keep = std::move(keep);
        c.keepMenu = std::move(keepMenu);
        c.enabled = enabled;
        return c;
    };
    const auto u8 = [](const char* s) { return QString::fromUtf8(s); };
    const auto indexed = [](const char* array, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i); };

    // ------------------------------------------------------------------ 文件(&F)
    menu("wenjian", "文件(&F)", [](Form1& f, QMenu* m) { f.controls().wenjian = m; });
    item("wenjian", "wek_tianjia", u8("添加配方(&T)"), [](Form1& f) { f.bianji_Click(0); },
         [](Form1& f, QAction* a) { f.controls().wek_tianjia = a; }, Enabled::BrowseState);
    item("wenjian", "wek_fuzhi", u8("复制配方(&F)"), [](Form1& f) { f.bianji_Click(1); },
         [](Form1& f, QAction* a) { f.controls().wek_fuzhi = a; }, Enabled::BrowseState);
    separator("wenjian");
    item("wenjian", "baocun", u8("保存记录(&V)"), [](Form1& f) { f.baocun_Click(); },
         [](Form1& f, QAction* a) { f.controls().baocun = a; }, Enabled::EditState);
    item("wenjian", "quxiao", u8("取消记录(&N)"), [](Form1& f) { f.quxiao_Click(); },
         [](Form1& f, QAction* a) { f.controls().quxiao = a; }, Enabled::EditState);
    separator("wenjian");
    item("wenjian", "dayin", u8("打印(&P)"), [](Form1& f) { f.dayin_Click(); },
         [](Form1& f, QAction* a) { f.controls().dayin = a; });
    item("wenjian", "hanbeizhudayin", u8("含价格打印(&D)"), [](Form1& f) { f.hanbeizhudayin_Click(); },
         [](Form1& f, QAction* a) { f.controls().hanbeizhudayin = a; });
    separator("wenjian");
    item("wenjian", "tuichu", u8("退出(&X)"), [](Form1& f) { f.tuichu_Click(); },
         [](Form1& f, QAction* a) { f.controls().tuichu = a; }, Enabled::BrowseState);

    // ------------------------------------------------------------------ 编辑(&E)
    menu("bianjijilu", "编辑(&E)", [](Form1& f, QMenu* m) { f.controls().bianjijilu = m; });
    item("bianjijilu", indexed("bianji", 0), u8("添加(&A)"), [](Form1& f) { f.bianji_Click(0); },
         [](Form1& f, QAction* a) { f.controls().bianji[0] = a; }, Enabled::BrowseState);
    item("bianjijilu", indexed("bianji", 1), u8("复制(&C)"), [](Form1& f) { f.bianji_Click(1); },
         [](Form1& f, QAction* a) { f.controls().bianji[1] = a; }, Enabled::BrowseState);
    // Opening the copy-to submenu is bianji(2); its items are the other databases.
    Form1Command& copyTo = submenu(
        "bianjijilu", "fuzhidao", "复制到(&D)", [](Form1& f, QMenu* m) { f.controls().fuzhidao = m; },
        [](Form1& f, QAction* a) { f.controls().bianji[2] = a; }, Enabled::BrowseState);
    copyTo.run = [](Form1& f) { f.bianji_Click(2); };
    copyTo.choose = [](Form1& f, QAction* a) {
        if (const int i = indexOf(f.controls().fuzhidao1, a); i >= 0) f.fuzhidao_Click(i);
    };
    item("fuzhidao", "fuzhidao1(0)", u8("数据库1"), {}, [](Form1& f, QAction* a) { f.controls().fuzhidao1 = {a}; });
    item("bianjijilu", indexed("bianji", 3), u8("修改(&E)"), [](Form1& f) { f.bianji_Click(3); },
         [](Form1& f, QAction* a) { f.controls().bianji[3] = a; }, Enabled::BrowseState);
    separator("bianjijilu", [](Form1& f, QAction* a) { f.controls().bianji[4] = a; });
    item("bianjijilu", indexed("bianji", 5), u8("删除(&D)"), [](Form1& f) { f.bianji_Click(5); },
         [](Form1& f, QAction* a) { f.controls().bianji[5] = a; }, Enabled::BrowseState);
    for (int i = 6; i < 9; ++i)   // items of the menu array that are never shown
        item("bianjijilu", indexed("bianji", i), QString(), {},
             [i](Form1& f, QAction* a) { f.controls().bianji[std::size_t(i)] = a; })
            .visible = false;

    // ------------------------------------------------------------------ 查询(&U)
    menu("chakan", "查询(&U)", [](Form1& f, QMenu* m) { f.controls().chakan = m; });
    Form1Command& byName = submenu("chakan", "chakanmingcheng", "按复混肥名称查询(&M)",
                                   [](Form1& f, QMenu* m) { f.controls().chakanmingcheng = m; },
                                   [](Form1& f, QAction* a) { f.controls().chamingcheng = a; }, Enabled::BrowseState);
    // Item 0 opens the name entry, 2 on are the product labels the largest-number pass lists.
    byName.run = [](Form1& f) { f.showQueryMenu(); };
    byName.choose = [](Form1& f, QAction* a) {
        if (const int i = indexOf(f.controls().chakanmingcheng1, a); i >= 0) f.chakanmingcheng_Click(i);
    };
    item("chakanmingcheng", "chakanmingcheng1(0)", u8("自 定 义"), {},
         [](Form1& f, QAction* a) { f.controls().chakanmingcheng1 = {a}; });
    separator("chakanmingcheng", [](Form1& f, QAction* a) { f.controls().chakanmingcheng1.push_back(a); });
    item("chakan", "chakanbianhao", u8("按配方编号查询(&B)"), [](Form1& f) { f.chakanbianhao_Click(); },
         [](Form1& f, QAction* a) { f.controls().chakanbianhao = a; }, Enabled::BrowseState);
    separator("chakan");
    submenu("chakan", "paixu_menu", "数据库排序(&P)", [](Form1& f, QMenu* m) { f.controls().paixu_menu = m; },
            [](Form1& f, QAction* a) { f.controls().jingxingpaixu = a; }, Enabled::BrowseState);
    const char* sorts[5] = {"按复合肥名称(&F)", "按配方编号(&B)", "按配方日期(&R)", nullptr, "恢复(&H)"};
    for (int i = 0; i < 5; ++i) {
        const auto keep = [i](Form1& f, QAction* a) { f.controls().paixu[std::size_t(i)] = a; };
        if (!sorts[i]) {
            separator("paixu_menu", keep);
            continue;
        }
        Form1Command& c = item("paixu_menu", indexed("paixu", i), u8(sorts[i]),
                               [i](Form1& f) { f.databaseMenus().sortFromMenu(i); },
                               keep);
        c.checkable = true;
        c.checked = i == 2;   // the table is in date order from the start
    }
    separator("chakan");
    submenu("chakan", "fuhunfeipeiheshi_menu", "配合式(N-P2O5-K2O-有机质-B-ZnSO4)",
            [](Form1& f, QMenu* m) { f.controls().fuhunfeipeiheshi_menu = m; },
            [](Form1& f, QAction* a) { f.controls().fuhunfeipeiheshi = a; });
    // The fifteen presets: the refresh writes their captions and shows those set. A preset
    // fills the sheet, so it is offered only while a record is edited.
    for (int i = 0; i < 15; ++i)
        item("fuhunfeipeiheshi_menu", indexed("fuhunfeipeiheshi1", i), QString(),
             [i](Form1& f) { f.fuhunfeipeiheshi1_Click(i); },
             [i](Form1& f, QAction* a) { f.controls().fuhunfeipeiheshi1[std::size_t(i)] = a; }, Enabled::EditState)
            .visible = false;
    separator("fuhunfeipeiheshi_menu", [](Form1& f, QAction* a) { f.controls().fuhunfeipeiheshi1[15] = a; });
    item("fuhunfeipeiheshi_menu", indexed("fuhunfeipeiheshi1", 16), u8("修改配合式(&X)"),
         [](Form1& f) { f.fuhunfeipeiheshi1_Click(16); },
         [](Form1& f, QAction* a) { f.controls().fuhunfeipeiheshi1[16] = a; });

    // ------------------------------------------------------------------ 计算(&C), also the right-button menu
    menu("jisuan", "计算(&C)", [](Form1& f, QMenu* m) { f.controls().jisuan = m; });
    item("jisuan", "jisuanpeifang", u8("计算配方(&C)"), [](Form1& f) { f.jisuanpeifang_Click(); },
         [](Form1& f, QAction* a) { f.controls().jisuanpeifang = a; }, Enabled::EditAndRefresh);
    item("jisuan", "geshihuashuzi", u8("格式化数字(&G)"), [](Form1& f) { f.geshihuashuzi_Click(); },
         [](Form1& f, QAction* a) { f.controls().geshihuashuzi = a; }, Enabled::EditState);
    separator("jisuan");
    // The rounding items: the refresh rewrites the captions of 0 to 7 from the units; 8 to
    // 10 are never shown.
    const char* keys = "QYESIWLHBOR";
    for (int i = 0; i <= 10; ++i) {
        const QString caption = i == 0 ? QStringLiteral("全部(1)取整计算(&Q)")
                                       : QStringLiteral("第%1项(1)取整计算(&%2)").arg(i).arg(QChar(keys[i]));
        Form1Command& c = item("jisuan", indexed("quzheng", i), caption,
                               i <= 7 ? std::function<void(Form1&)>([i](Form1& f) { f.quzheng_Click(i); }) : nullptr,
                               [i](Form1& f, QAction* a) { f.controls().quzheng[std::size_t(i)] = a; },
                               Enabled::EditAndRefresh);
        c.visible = i <= 7;
    }
    separator("jisuan");
    submenu("jisuan", "chongzhi_menu", "重置(&C)", [](Form1& f, QMenu* m) { f.controls().chongzhi_menu = m; },
            [](Form1& f, QAction* a) { f.controls().chongzhi = a; }, Enabled::EditState);
    for (int i = 0; i < kRowOrderCount; ++i)
        item("chongzhi_menu", indexed("chongzhi1", i), u8(kRowOrderItems[std::size_t(i)].caption),
             [i](Form1& f) { f.chongzhi1_Click(i); },
             [i](Form1& f, QAction* a) { f.controls().chongzhi1[std::size_t(i)] = a; });

    // ------------------------------------------------------------------ 工具(&G)
    menu("gongju", "工具(&G)", [](Form1& f, QMenu* m) { f.controls().gongju = m; });
    // The items that show the state take the captions of the state at the start.
    const StateCaptions shown = stateCaptions(AppState{});
    item("gongju", "shejihanliang", shown.labCorrection, [](Form1& f) { f.shejihanliang_Click(); },
         [](Form1& f, QAction* a) { f.controls().shejihanliang = a; });
    item("gongju", "beizhu", shown.remarks, [](Form1& f) { f.beizhu_Click(); },
         [](Form1& f, QAction* a) { f.controls().beizhu = a; });
    separator("gongju");
    const char* tools[3] = {"修改密码(&M)", "修改企业名称(&Q)", "修改快捷名称(&K)"};
    for (int i = 0; i < 3; ++i)
        item("gongju", indexed("gongju1", i), u8(tools[i]), [i](Form1& f) { f.gongju1_Click(i); },
             [i](Form1& f, QAction* a) { f.controls().gongju1[std::size_t(i)] = a; });
    separator("gongju");
    Form1Command& databases = submenu("gongju", "shujuku_menu", "选择数据库(&X)",
                                      [](Form1& f, QMenu* m) { f.controls().shujuku_menu = m; },
                                      [](Form1& f, QAction* a) { f.controls().shujuku = a; }, Enabled::BrowseState);
    // Item 0 makes a database; 2 on are the databases of the folder (shujukucaidan).
    databases.run = [](Form1& f) { f.showDatabaseMenu(); };
    databases.choose = [](Form1& f, QAction* a) {
        if (const int i = indexOf(f.controls().shujuku1, a); i >= 0) f.shujuku1_Click(i);
    };
    item("shujuku_menu", "shujuku1(0)", u8("新建数据库(&X)"), {}, [](Form1& f, QAction* a) { f.controls().shujuku1 = {a}; });
    separator("shujuku_menu", [](Form1& f, QAction* a) { f.controls().shujuku1.push_back(a); });
    item("gongju", "zonghechaxun", shown.combinedQuery, [](Form1& f) { f.zonghechaxun_Click(); },
         [](Form1& f, QAction* a) { f.controls().zonghechaxun = a; });

    // ------------------------------------------------------------------ 帮助(&H)
    menu("bangzhu", "帮助(&H)", [](Form1& f, QMenu* m) { f.controls().bangzhu = m; });
    struct Help { int index; const char* text; };
    const Help help[] = {{0, "Talvenor演示(&Y))"}, {1, "功能介绍和购买办法(&G)"}, {4, nullptr},
                         {5, "软件主页(&R)"},        {6, nullptr},                 {7, "联系方式(&L)"},
                         {8, "关于...(&C)"},         {9, nullptr},                 {10, "打开计算器(&J)"}};
    for (const Help& h : help) {
        const int i = h.index;
        const auto keep = [i](Form1& f, QAction* a) { f.controls().bangzhu1[std::size_t(i)] = a; };
        if (!h.text)
            separator("bangzhu", keep);
        else
            item("bangzhu", indexed("bangzhu1", i), u8(h.text), [i](Form1& f) { f.bangzhu1_Click(i); }, keep);
    }
    return t;
}

}  // namespace

const std::vector<Form1Command>& form1Commands()
{
    static const std::vector<Form1Command> table = makeTable();
    return table;
}

void Form1::applyEditStateToCommands(bool k)
{
    const std::vector<Form1Command>& commands = form1Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        using Enabled = Form1Command::Enabled;
        const Enabled by = commands[i].enabled;
        if (by == Enabled::EditState || by == Enabled::EditAndRefresh) commandActions[i]->setEnabled(k);
        else if (by == Enabled::BrowseState) commandActions[i]->setEnabled(!k);
    }
}

void Form1::refreshMenus()
{
    applyEditStateToCommands(state_.editing);
    showStateCaptions();
}

void Form1::showStateCaptions()
{
    const StateCaptions captions = stateCaptions(state_);
    const std::pair<QAction*, const QString&> items[] = {
        {beizhu, captions.remarks}, {shejihanliang, captions.labCorrection}, {zonghechaxun, captions.combinedQuery}};
    for (const auto& [action, caption] : items)
        if (action && action->text() != caption)
            action->setText(caption);
}

}  // namespace talvenor
