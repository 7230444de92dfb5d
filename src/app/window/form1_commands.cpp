#include "app/window/form1_commands.h"

#include "app/window/form1.h"
#include "database/record_sources.h"
#include "record/row_order.h"

namespace talvenor {

namespace {

using Kind = Form1Command::Kind;

std::vector<Form1Command> makeTable()
{
    std::vector<Form1Command> t;
    const auto row = [&t](Kind kind, const char* parent, const QString& name, const QString& caption) -> Form1Command& {
        Form1Command& c = t.emplace_back();
        c.kind = kind;
        c.name = name;
        c.parent = QString::fromLatin1(parent);
        c.caption = caption;
        return c;
    };
    const auto u8 = [](const char* s) { return QString::fromUtf8(s); };
    const auto menu = [&](const char* name, const char* caption) -> Form1Command& {
        return row(Kind::Menu, "", QString::fromLatin1(name), u8(caption));
    };
    const auto item = [&](const char* parent, const QString& name, const QString& caption,
                          std::function<void(Form1&)> run, EnabledRule enabled = always) -> Form1Command& {
        Form1Command& c = row(Kind::Item, parent, name, caption);
        c.run = std::move(run);
        c.enabled = enabled;
        return c;
    };
    const auto separator = [&](const char* parent, const QString& name = {}) {
        row(Kind::Separator, parent, name, {});
    };
    const auto submenu = [&](const char* parent, const char* name, const char* caption, const QString& actionName,
                             EnabledRule enabled = always) -> Form1Command& {
        Form1Command& c = row(Kind::Submenu, parent, QString::fromLatin1(name), u8(caption));
        c.actionName = actionName;
        c.enabled = enabled;
        return c;
    };
    const auto indexed = [](const char* array, int i) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i);
    };

    // ------------------------------------------------------------------ 文件(&F)
    menu("wenjian", "文件(&F)");
    item("wenjian", "wek_tianjia", u8("添加配方(&T)"), [](Form1& f) { f.recordEditing().beginAdd(); },
         inBrowseState);
    item("wenjian", "wek_fuzhi", u8("复制配方(&F)"), [](Form1& f) { f.recordEditing().beginCopy(); },
         inBrowseState);
    separator("wenjian");
    item("wenjian", "baocun", u8("保存记录(&V)"), [](Form1& f) { f.recordEditing().baocun_Click(); }, inEditState);
    item("wenjian", "quxiao", u8("取消记录(&N)"), [](Form1& f) { f.recordEditing().quxiao_Click(); }, inEditState);
    separator("wenjian");
    item("wenjian", "dayin", u8("打印(&P)"), [](Form1& f) { f.reports().dayin_Click(); });
    item("wenjian", "hanbeizhudayin", u8("含价格打印(&D)"), [](Form1& f) { f.reports().hanbeizhudayin_Click(); });
    separator("wenjian");
    item("wenjian", "tuichu", u8("退出(&X)"), [](Form1& f) { f.lifecycle().tuichu_Click(); }, inBrowseState);

    // ------------------------------------------------------------------ 编辑(&E)
    menu("bianjijilu", "编辑(&E)");
    item("bianjijilu", indexed("bianji", 0), u8("添加(&A)"), [](Form1& f) { f.recordEditing().beginAdd(); },
         inBrowseState);
    item("bianjijilu", indexed("bianji", 1), u8("复制(&C)"), [](Form1& f) { f.recordEditing().beginCopy(); },
         inBrowseState);
    // Its items are the databases; the current one takes no copy.
    Form1Command& copyTo = submenu("bianjijilu", "fuzhidao", "复制到(&D)", indexed("bianji", 2), inBrowseState);
    copyTo.run = [](Form1& f) { f.recordEditing().openCopyToMenu(); };
    copyTo.choose = [](Form1& f, const QString& database) { f.recordEditing().fuzhidao_Click(database); };
    copyTo.itemEnabled = otherDatabase;
    // The place the first database's item takes, which then follows the rule of the items.
    item("fuzhidao", "fuzhidao1(0)", u8("数据库1"), {}, nullptr);
    item("bianjijilu", indexed("bianji", 3), u8("修改(&E)"), [](Form1& f) { f.recordEditing().beginModify(); },
         inBrowseState);
    separator("bianjijilu", indexed("bianji", 4));
    item("bianjijilu", indexed("bianji", 5), u8("删除(&D)"), [](Form1& f) { f.recordEditing().beginDelete(); },
         inBrowseState);
    for (int i = 6; i < 9; ++i)   // items of the menu array that are never shown
        item("bianjijilu", indexed("bianji", i), QString(), {}).visible = false;

    // ------------------------------------------------------------------ 查询(&U)
    // As it opens, the query-by-name menu is laid out for the screen it opens on.
    menu("chakan", "查询(&U)").run = [](Form1& f) { f.queryMenus().fitQueryMenuToScreen(); };
    // Its items after the first two are the product labels the largest-number pass lists (a
    // long list its first ones, then an item that opens the name entry as 自 定 义 does).
    Form1Command& byName =
        submenu("chakan", "chakanmingcheng", "按复混肥名称查询(&M)", QStringLiteral("chamingcheng"),
                inBrowseState);
    byName.choose = [](Form1& f, const QString& label) { f.queryMenus().chakanmingcheng_Click(label); };
    item("chakanmingcheng", "chakanmingcheng1(0)", u8("自 定 义"), [](Form1& f) { f.queryMenus().openNameEntry(); });
    separator("chakanmingcheng", indexed("chakanmingcheng1", 1));
    item("chakan", "chakanbianhao", u8("按配方编号查询(&B)"),
         [](Form1& f) { f.queryMenus().chakanbianhao_Click(); }, inBrowseState);
    separator("chakan");
    submenu("chakan", "paixu_menu", "数据库排序(&P)", QStringLiteral("jingxingpaixu"), inBrowseState);
    struct Sort { int order; const char* caption; };
    const Sort sorts[] = {{kSortByName, "按复合肥名称(&F)"}, {kSortByNumber, "按配方编号(&B)"},
                          {kSortByDate, "按配方日期(&R)"}, {-1, nullptr}, {kSortTableOrder, "恢复(&H)"}};
    for (int i = 0; i < 5; ++i) {
        const Sort s = sorts[i];
        if (!s.caption) {
            separator("paixu_menu", indexed("paixu", i));
            continue;
        }
        Form1Command& c = item("paixu_menu", indexed("paixu", i), u8(s.caption),
                               [order = s.order](Form1& f) { f.databaseMenus().sortFromMenu(order); });
        c.checkable = true;
        c.checked = s.order == kSortByDate;   // the table is in date order from the start
    }
    separator("chakan");
    // It opens on the presets as the settings file holds them now.
    submenu("chakan", "fuhunfeipeiheshi_menu", "配合式(N-P2O5-K2O-有机质-B-ZnSO4)",
            QStringLiteral("fuhunfeipeiheshi"))
        .run = [](Form1& f) {
        f.settings().readAfresh();
        f.menus().refresh();
    };
    // The fifteen presets of the settings, each shown with its name and formula while its
    // formula holds something. A preset fills the sheet, so it is offered only while a
    // record is edited.
    for (int i = 0; i < kSettingsGroupSize; ++i) {
        Form1Command& c = item("fuhunfeipeiheshi_menu", indexed("fuhunfeipeiheshi1", i), QString(),
                               [i](Form1& f) { f.presets().fuhunfeipeiheshi1_Click(i); }, inEditState);
        c.visible = false;
        const std::size_t k = std::size_t(i);
        c.shownCaption = [k](const CommandContext& x) { return presetCaption(x.presetNames[k], x.presetFormulas[k]); };
        c.shown = [k](const CommandContext& x) { return presetVisible(x.presetFormulas[k]); };
    }
    separator("fuhunfeipeiheshi_menu", indexed("fuhunfeipeiheshi1", 15));
    item("fuhunfeipeiheshi_menu", indexed("fuhunfeipeiheshi1", 16), u8("修改配合式(&X)"),
         [](Form1& f) { f.settings().openQuickNamesEditor(); });

    // ------------------------------------------------------------------ 计算(&C), also the right-button menu
    menu("jisuan", "计算(&C)");
    item("jisuan", "jisuanpeifang", u8("计算配方(&C)"), [](Form1& f) { f.calculation().jisuanpeifang_Click(); },
         calculationOffered)
        .shownCaption = [](const CommandContext& x) { return x.calculation.menuCaption; };
    item("jisuan", "geshihuashuzi", u8("格式化数字(&G)"), [](Form1& f) { f.sheetFormat().geshihuashuzi_Click(); },
         inEditState);
    separator("jisuan");
    // The rounding items: the captions of 0 to 7 show the units; 8 to 10 are never shown.
    // The units of all are set in edit state, those of one item at any time.
    const char* keys = "QYESIWLHBOR";
    for (int i = 0; i <= 10; ++i) {
        const QString caption = i == 0 ? QStringLiteral("全部(1)取整计算(&Q)")
                                       : QStringLiteral("第%1项(1)取整计算(&%2)").arg(i).arg(QChar(keys[i]));
        Form1Command& c = item("jisuan", indexed("quzheng", i), caption, {}, i >= 1 && i <= 7 ? always : inEditState);
        if (i <= 7) {
            c.run = [i](Form1& f) { f.calculation().quzheng_Click(i); };
            c.shownCaption = [i](const CommandContext& x) { return x.rounding[std::size_t(i)]; };
        }
        c.visible = i <= 7;
    }
    separator("jisuan");
    submenu("jisuan", "chongzhi_menu", "重置(&C)", QStringLiteral("chongzhi"), inEditState);
    for (std::size_t i = 0; i < kRowOrderItems.size(); ++i)
        item("chongzhi_menu", indexed("chongzhi1", int(i)), u8(kRowOrderItems[i].caption),
             [i](Form1& f) { f.sheet().chongzhi1_Click(kRowOrderItems[i]); });

    // ------------------------------------------------------------------ 工具(&G)
    menu("gongju", "工具(&G)");
    // The items that show the state take the captions of the state at the start.
    const StateCaptions atStart = stateCaptions(AppState{});
    item("gongju", "shejihanliang", atStart.labCorrection, [](Form1& f) { f.labPanel().shejihanliang_Click(); })
        .shownCaption = [](const CommandContext& x) { return x.shown.labCorrection; };
    item("gongju", "beizhu", atStart.remarks, [](Form1& f) { f.sheet().beizhu_Click(); }).shownCaption =
        [](const CommandContext& x) { return x.shown.remarks; };
    separator("gongju");
    item("gongju", indexed("gongju1", 0), u8("修改密码(&M)"), [](Form1& f) { f.passwords().xiugaimima(); });
    item("gongju", indexed("gongju1", 1), u8("修改企业名称(&Q)"),
         [](Form1& f) { f.settings().openCompanyNameEditor(); });
    item("gongju", indexed("gongju1", 2), u8("修改快捷名称(&K)"),
         [](Form1& f) { f.settings().openQuickNamesEditor(); });
    separator("gongju");
    // Its items after the first two are the databases of the folder; the current one is
    // not chosen again.
    Form1Command& databases =
        submenu("gongju", "shujuku_menu", "选择数据库(&X)", QStringLiteral("shujuku"), inBrowseState);
    databases.run = [](Form1& f) { f.menus().refresh(); };
    databases.choose = [](Form1& f, const QString& database) { f.databaseMenus().chooseDatabase(database); };
    databases.itemEnabled = otherDatabase;
    item("shujuku_menu", "shujuku1(0)", u8("新建数据库(&X)"), [](Form1& f) { f.databaseMenus().newDatabase(); });
    separator("shujuku_menu", indexed("shujuku1", 1));
    item("gongju", "zonghechaxun", atStart.combinedQuery, [](Form1& f) { f.combinedQuery().zonghechaxun_Click(); })
        .shownCaption = [](const CommandContext& x) { return x.shown.combinedQuery; };

    // ------------------------------------------------------------------ 帮助(&H)
    menu("bangzhu", "帮助(&H)");
    struct Help { int index; const char* text; void (HelpMenu::*show)(); };
    const Help help[] = {{0, "Talvenor演示(&Y))", &HelpMenu::showDemoNotice},
                         {1, "功能介绍和购买办法(&G)", &HelpMenu::openFeatureText},
                         {4, nullptr, nullptr},
                         {5, "软件主页(&R)", &HelpMenu::openHomePage},
                         {6, nullptr, nullptr},
                         {7, "联系方式(&L)", &HelpMenu::showContact},
                         {8, "关于...(&C)", &HelpMenu::showAbout},
                         {9, nullptr, nullptr},
                         {10, "打开计算器(&J)", &HelpMenu::startCalculator}};
    for (const Help& h : help) {
        if (!h.text)
            separator("bangzhu", indexed("bangzhu1", h.index));
        else
            item("bangzhu", indexed("bangzhu1", h.index), u8(h.text),
                 [show = h.show](Form1& f) { (f.help().*show)(); });
    }
    return t;
}

}  // namespace

const std::vector<Form1Command>& form1Commands()
{
    static const std::vector<Form1Command> table = makeTable();
    return table;
}

}  // namespace talvenor
