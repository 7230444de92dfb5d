// Every text of every window whole, as a technician meets them: the main window in its
// states and the windows and message boxes it opens, each walked by the fit check. The
// states are reached through the program's own commands; every message box any of them
// shows is checked on the screen as well.
#include "app/window/form1_fixture.h"
#include "app/window/long_search_sheet.h"
#include "app/window/pick_list_fields.h"
#include "app/window/scoped_cursor.h"
#include "scratch_database.h"
#include "screenshot.h"
#include "text_fit.h"

#include "app/help_texts.h"
#include "database/database_files.h"
#include "display/refresh_rules.h"
#include "database/window/form3.h"
#include "platform/database.h"
#include "platform/launcher.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_tooltip.h"
#include "record/byte_limits.h"
#include "record/sheet_layout.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/form4.h"
#include "report/window/form5.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace talvenor {
namespace {

using testing::everyTextFits;

class TextFitTest;

// Chinese characters to fill a name with, as many as its room takes.
constexpr const char* kLongNames = "磷酸钙镁硼锌复合肥料";

// A state of the program and the windows to look at in it, each with what it shows.
struct Look {
    QString what;
    QWidget* window;
};
struct State {
    const char* name;
    std::function<std::vector<Look>(TextFitTest&)> reach;
};

// The main window shown over the shipped formulas; every message box it shows is checked
// and kept as a picture named after `pictureName()`.
class TextFitWindowTest : public testing::Form1Fixture {
public:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        shown->look = [this](QMessageBox& box, const QString& text) {
            EXPECT_TRUE(everyTextFits(&box, QStringLiteral("the message box \"%1\"").arg(text)));
            testing::keepPicture(box.grab().toImage(), QStringLiteral("text_fit-%1-box%2").arg(pictureName()).arg(boxes));
            ++boxes;
        };
        setDialogs(shown);
        Form5::screenWidth = [] { return 1920; };
        // The pointer rests beside the window, wherever an earlier test left it: a state
        // shows what its own steps open, not a balloon of the control under the pointer.
        pointer.emplace(form->frameGeometry().bottomRight() + QPoint(40, 40));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        settle();
    }
    void TearDown() override
    {
        if (form) {
            form->combinedQuery().closeQueryWindow();
            form->reports().closeReportWindow();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form5::screenWidth = nullptr;
        Form1Fixture::TearDown();
        pointer.reset();
    }

    // The window's timers have mirrored the boxes into their labels.
    static void settle() { QTest::qWait(250); }
    Form1& program() { return *form; }

    // Every input box of the sheet holding the widest entry a plant's formula has: a name
    // as long as its box takes it in Chinese characters (two bytes each), a lab-sheet
    // number of letters and digits, and numbers at their widest likely values (a price of
    // four digits, contents up to 99.9 per cent, amounts that keep the totals in their
    // width).
    void fillWidest()
    {
        const QString names = QString::fromUtf8(kLongNames);
        const std::pair<const char*, const char*> numbers[] = {
            {"shuliang", "999"},  {"jiage", "4999.9"},  {"huayan", "33.3"},  {"peifangbianhao", "88888888"},
            {"nian", "2026"},     {"yue", "12"},        {"ri", "28"},        {"shejishengsunlv", "-9.9"},
            {"biao", "33.3"},     {"sheji", "33.3"},
        };
        for (const SheetBox& b : sheetBoxes()) {
            if (b.kind != BoxKind::Input) continue;
            TextBox* t = program().sheet().box(b.field, b.index);
            ASSERT_NE(t, nullptr) << b.field.toStdString();
            QString text = QStringLiteral("99.9");
            if (b.field == QLatin1String("huayandanhao")) text = QStringLiteral("HY-20245");
            else if (const ByteBudgetBox* budget = byteBudget(b)) text = names.left(budget->budget / 2);
            else
                for (const auto& [prefix, value] : numbers)
                    if (b.field.startsWith(QLatin1String(prefix))) {
                        text = QString::fromLatin1(value);
                        break;
                    }
            t->setText(text);
        }
    }
    // The byte budget of a free-text box of the sheet, nullptr for a box of numbers.
    static const ByteBudgetBox* byteBudget(const SheetBox& b)
    {
        for (const ByteBudgetBox& box : kByteBudgetBoxes)
            if (b.field == QLatin1String(box.field) && b.index == box.index) return &box;
        return nullptr;
    }

    // Seven ticked rows, a 15-15-15 product, exact mode at precision 5 and a free total:
    // the longest search, and with it the longest result lines.
    void longSearch()
    {
        const Sheet& sheet = program().sheet();
        const CalculationStrip& strip = program().calculation();
        program().menus().bianji()[3]->trigger();
        testing::fillLongSearchSheet(sheet);
        for (std::size_t i = 0; i < 10; ++i)
            sheet.Check1()[i]->setValue(i < testing::kLongSearchRows ? 1 : 0);
        strip.Check2()->setValue(1);
        strip.Combo2()->setCurrentIndex(4);
        strip.Check3()->setValue(0);
        settle();
        ASSERT_TRUE(program().menus().jisuanpeifang()->isEnabled());
        program().menus().jisuanpeifang()->trigger();
        settle();
    }

    // Every raw material's price past the four digits its box was made for, typed and
    // formatted: 12000 yuan a ton (trace-element salts) and 999999, the widest a box takes.
    void typeWidePrices()
    {
        for (std::size_t i = 0; i < 10; ++i) {
            TextBox* price = program().sheet().jiage()[i];
            price->setText(QString());
            QTest::keyClicks(price, QString::fromLatin1(i % 2 ? "999999" : "12000"));
        }
        ASSERT_TRUE(program().menus().geshihuashuzi()->isEnabled());
        program().menus().geshihuashuzi()->trigger();
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(program().sheet().jiage()[i]->text().trimmed(), QString::fromLatin1(i % 2 ? "999999.0" : "12000.0"));
        // The prices the program writes: the totals row's and the cost per ton (the cost
        // after loss follows it).
        for (TextBox* written : {program().sheet().jiage()[10], program().sheet().shijiage()})
            written->setText(QStringLiteral("999999.0"));
        settle();
    }

    // Every quick name at the longest its editor takes, in the widest characters: the text
    // pick lists hold them.
    void fillLongestQuickNames()
    {
        const QString names = QString::fromUtf8(kLongNames);
        for (int g : {kProductNames, kMaterialNames, kOrigins, kStoragePlaces, kTableMakers})
            for (int i = 0; i < kSettingsGroupSize; ++i)
                program().state().settings.names[std::size_t(g)][std::size_t(i)] =
                    names.mid(i % 3, kSettingsGroups[std::size_t(g)].byteBudget / 2);
        program().settings().form2()->liebiaokuang();
    }

    // The six menus of the sheet's bar and every submenu in them, each opened on its own as
    // the bar and the items open them, and checked; nothing left open.
    std::vector<Look> everyMenuOpenedInTurn(const char* state)
    {
        std::vector<QMenu*> menus;
        for (int i = 0; i < 6; ++i) {
            QMenu* m = program().sheetMouse().caidanMenu(i);
            menus.push_back(m);
            for (QAction* a : m->actions())
                if (a->menu()) menus.push_back(a->menu());
        }
        int n = 0;
        for (QMenu* m : menus) {
            m->popup(program().mapToGlobal(QPoint(20, 40)));
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m)) << m->objectName().toStdString();
            EXPECT_TRUE(everyTextFits(m, QStringLiteral("the menu %1 in %2").arg(m->objectName(), QString::fromLatin1(state))));
            testing::keepPicture(m->grab().toImage(), QStringLiteral("text_fit-%1-menu%2").arg(pictureName()).arg(n++));
            m->hide();
        }
        // The submenus that list the databases and the product labels hold them.
        EXPECT_GT(program().databaseMenus().shujuku1().size(), 2u);
        EXPECT_GT(program().menus().menu(QStringLiteral("chakanmingcheng"))->actions().size(), 2);
        return {};
    }

    // The first part of the names of the pictures the test keeps.
    virtual QString pictureName() const { return QStringLiteral("main-window"); }

    // The pointer resting on `control`, as a user's rests there, until the balloon that
    // explains it shows; the balloon, nullptr when none shows.
    static QWidget* balloonOnRestingPointer(QWidget* control, const cToolTip& tip)
    {
        testing::restPointerOn(control);
        QWidget* balloon = tip.balloon();
        return balloon && QTest::qWaitFor([&] { return balloon->isVisible(); }, 10000) ? balloon : nullptr;
    }

    ScopedRecordingLauncher launcher;   // nothing outside the test starts
    std::optional<testing::ScopedCursorPosition> pointer;
    std::shared_ptr<testing::ShownMessageBoxes> shown = std::make_shared<testing::ShownMessageBoxes>();
    int boxes = 0;
};

// The same window in each of the states that follow.
class TextFitTest : public TextFitWindowTest, public ::testing::WithParamInterface<State> {
protected:
    QString pictureName() const override { return QString::fromLatin1(GetParam().name); }
};

void PrintTo(const State& s, std::ostream* os) { *os << s.name; }

std::vector<Look> mainWindow(TextFitTest& t, const char* what) { return {{QString::fromUtf8(what), &t.program()}}; }

const State kStates[] = {
    {"Browse", [](TextFitTest& t) { return mainWindow(t, "the main window in browse state"); }},
    {"Edit",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         TextFitTest::settle();
         return mainWindow(t, "the main window in edit state");
     }},
    {"EditWithTheSolverOption",
     [](TextFitTest& t) {
         // 用新版 disables the grid search's options, which then look disabled.
         t.program().menus().bianji()[3]->trigger();
         t.program().calculation().Check5()->setValue(1);
         TextFitTest::settle();
         EXPECT_FALSE(t.program().calculation().Combo2()->isEnabled());
         return mainWindow(t, "the main window in edit state with 用新版 ticked");
     }},
    {"LabCorrectionPanel",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.program().menus().shejihanliang()->trigger();
         TextFitTest::settle();
         return mainWindow(t, "the main window with the lab-correction panel open");
     }},
    {"WidestEntriesInEditState",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.fillWidest();
         t.program().sheet().setCompanyName(QString(22, QChar(u'肥')));
         TextFitTest::settle();
         return mainWindow(t, "the main window in edit state, every box holding its widest entry");
     }},
    {"WidestEntriesInBrowseState",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.fillWidest();
         t.program().sheet().setCompanyName(QString(22, QChar(u'肥')));
         TextFitTest::settle();
         t.program().menus().baocun()->trigger();
         TextFitTest::settle();
         return mainWindow(t, "the main window in browse state, every field holding its widest entry");
     }},
    {"WidePricesInEditState",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.typeWidePrices();
         return mainWindow(t, "the main window in edit state, every price of five or six digits");
     }},
    {"WidePricesInBrowseState",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.typeWidePrices();
         t.program().menus().baocun()->trigger();
         TextFitTest::settle();
         return mainWindow(t, "the main window in browse state, every price of five or six digits");
     }},
    {"PickListOpen",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         QTest::mouseClick(t.program().sheet().mingcheng()[4], Qt::LeftButton);
         EXPECT_TRUE(t.program().pickLists().listmingcheng()->isVisible());
         return mainWindow(t, "the main window with the raw materials' pick list open");
     }},
    {"PickListsOpenWithTheirLongestEntries",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         t.fillLongestQuickNames();
         const Sheet& sheet = t.program().sheet();
         const PickLists& lists = t.program().pickLists();
         const auto opened = testing::everyPickListAtAField(sheet, lists);
         for (const auto& [box, list] : opened) {
             QTest::mouseClick(box, Qt::LeftButton);
             EXPECT_TRUE(list->isVisible()) << list->objectName().toStdString();
             EXPECT_GT(list->count(), 0) << list->objectName().toStdString();
             EXPECT_TRUE(everyTextFits(&t.program(), QStringLiteral("the main window with %1 open").arg(list->objectName())));
             testing::keepPicture(t.program().grab().toImage(),
                                  QStringLiteral("text_fit-PickListsOpenWithTheirLongestEntries-%1").arg(list->objectName()));
             list->hide();
         }
         QTest::mouseClick(sheet.shuliang()[4], Qt::LeftButton);
         // The further-digits list opens from a digit picked in the first.
         VbList* first = lists.listdiyiweishu();
         QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, first->visualItemRect(first->item(0)).center());
         EXPECT_TRUE(lists.listqitaweishu()->isVisible());
         return mainWindow(t, "the main window with the keypad's further-digits list open");
     }},
    {"ComboBoxPopups",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         TextFitTest::settle();
         const std::pair<VbCombo*, const char*> combos[] = {{t.program().calculation().Combo2(), "precision"},
                                                            {t.program().calculation().Combo1(), "total"},
                                                            {t.program().sheet().Combo3(), "loss-ratio"}};
         for (const auto& [combo, name] : combos) {
             EXPECT_TRUE(combo->isEnabled()) << name;
             EXPECT_GT(combo->count(), 0) << name;
             combo->showPopup();
             QWidget* popup = combo->view()->window();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(popup)) << name;
             EXPECT_TRUE(everyTextFits(popup, QStringLiteral("the popup of the %1 box").arg(QLatin1String(name))));
             testing::keepPicture(popup->grab().toImage(), QStringLiteral("text_fit-ComboBoxPopups-%1").arg(QLatin1String(name)));
             combo->hidePopup();
         }
         return mainWindow(t, "the main window in edit state");
     }},
    {"MenusInBrowseState", [](TextFitTest& t) { return t.everyMenuOpenedInTurn("browse state"); }},
    {"MenusInEditState",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         TextFitTest::settle();
         return t.everyMenuOpenedInTurn("edit state");
     }},
    {"NameQuery",
     [](TextFitTest& t) {
         t.program().queryMenus().chakanmingcheng1()[0]->trigger();
         EXPECT_TRUE(t.program().queryMenus().Text1()->isVisible());
         t.program().queryMenus().Text1()->setText(QString::fromUtf8(kLongNames).left(4));
         return mainWindow(t, "the main window asking for a product's name");
     }},
    {"BalloonTips",
     [](TextFitTest& t) {
         t.program().menus().bianji()[3]->trigger();
         // Each tip of the calculation strip as it shows when the pointer rests on its box.
         for (const auto& collection : t.program().calculation().tishijihe())
             for (const auto& [name, tip] : collection) {
                 QWidget* balloon = tip->balloon();
                 EXPECT_NE(balloon, nullptr) << name.toStdString();
                 if (!balloon) continue;
                 balloon->show();
                 EXPECT_TRUE(everyTextFits(balloon, QStringLiteral("the balloon tip of %1").arg(name)));
                 testing::keepPicture(balloon->grab().toImage(), QStringLiteral("text_fit-BalloonTips-%1").arg(name));
                 balloon->hide();
             }
         return mainWindow(t, "the main window in edit state");
     }},
    {"PriceFirstBalloonInEditState",
     [](TextFitTest& t) {
         // The balloon is a window of its own over the sheet: its texts are whole in it, and
         // the sheet's under it are not cut by it.
         t.program().menus().bianji()[3]->trigger();
         TextFitTest::settle();
         const CalculationStrip& strip = t.program().calculation();
         QWidget* balloon = TextFitTest::balloonOnRestingPointer(strip.Check4(), *strip.tishijihe()[3].begin()->second);
         EXPECT_NE(balloon, nullptr);
         std::vector<Look> looks = mainWindow(t, "the main window in edit state, the 价格优先 balloon showing");
         if (balloon) looks.push_back({QStringLiteral("the 价格优先 balloon"), balloon});
         return looks;
     }},
    {"ProgressOfALongSearch",
     [](TextFitTest& t) {
         // The progress panel, seen at the window's event pumps while the search runs.
         int seen = 0;
         QTimer during;
         QObject::connect(&during, &QTimer::timeout, [&] {
             if (seen >= 3 || !t.program().calculation().Command3()->isVisible() ||
                 t.program().calculation().Label1_jisuan()[1]->text().isEmpty())
                 return;
             ++seen;
             EXPECT_TRUE(everyTextFits(&t.program(), QStringLiteral("the main window while a search runs")));
         });
         during.start(0);
         t.longSearch();
         EXPECT_GT(seen, 0);
         return std::vector<Look>{};
     }},
    {"SevenItemSearchAtPrecisionFive",
     [](TextFitTest& t) {
         t.longSearch();
         EXPECT_TRUE(t.program().calculation().wucha()[2]->text().contains(QStringLiteral("价格:")))
             << t.program().calculation().wucha()[2]->text().toStdString();
         return mainWindow(t, "the main window after a 7-item search at precision 5");
     }},
    {"ResultLinesWithNineDigitCounts",
     [](TextFitTest& t) {
         t.longSearch();
         // The lines of a search that counted to nine digits, with a five-digit price.
         std::array<QString, 3> lines;
         for (std::size_t j = 0; j < 3; ++j) {
             lines[j] = t.program().calculation().wucha()[j]->text();
             lines[j].replace(QRegularExpression(QStringLiteral("(总次数|当前):\\d+")), QStringLiteral("\\1:987654321"));
             lines[j].replace(QRegularExpression(QStringLiteral("优化:\\d+")), QStringLiteral("优化:98765"));
             lines[j].replace(QRegularExpression(QStringLiteral("价格:[\\d.]*")), QStringLiteral("价格:12345.67"));
             EXPECT_TRUE(lines[j].contains(QStringLiteral("总次数:987654321 当前:987654321"))) << lines[j].toStdString();
         }
         t.program().calculation().showResultLines(lines);
         return mainWindow(t, "the main window with the result lines of nine-digit counts");
     }},
    {"QuickNamesEditor",
     [](TextFitTest& t) {
         t.program().menus().gongju1()[2]->trigger();
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the quick-names editor"), t.program().settings().form2()}};
     }},
    {"QuickNamesEditorWithItsWidestEntries",
     [](TextFitTest& t) {
         t.program().menus().gongju1()[2]->trigger();
         Form2* f2 = t.program().settings().form2();
         f2->Label2_Click(0);
         const QString names = QString::fromUtf8(kLongNames);
         for (int g = 0; g < int(kSettingsGroups.size()); ++g)
             for (TextBox* b : f2->group(g))
                 b->setText(g == kPresetFormulas ? QStringLiteral("88-88-88-88-88-88").left(kSettingsGroups[std::size_t(g)].boxLimit)
                                                 : names.left(kSettingsGroups[std::size_t(g)].boxLimit / 2));
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the quick-names editor being edited, every box full"), f2}};
     }},
    {"CompanyNameEditor",
     [](TextFitTest& t) {
         t.program().menus().gongju1()[1]->trigger();
         TextFitTest::settle();
         return std::vector<Look>{
             {QStringLiteral("the company-name editor"), t.program().settings().companyNameEditor()}};
     }},
    {"CompanyNameEditorWithTheLongestName",
     [](TextFitTest& t) {
         t.program().menus().gongju1()[1]->trigger();
         form4* f4 = t.program().settings().companyNameEditor();
         f4->cmdOK->click();
         f4->Text1->setText(QString(22, QChar(u'肥')));
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the company-name editor being edited, the name at its limit"), f4}};
     }},
    {"PasswordDialog",
     [](TextFitTest& t) {
         t.program().menus().gongju1()[0]->trigger();
         Form3* d = t.program().passwords().form3();
         d->Text1->setText(QStringLiteral("abcdefghij"));
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the password dialog"), d}};
     }},
    {"StartUpDialogWaiting",
     [](TextFitTest& t) {
         // The start-up's wait, as long as the start-up step has not ended.
         t.program().databaseMenus().Data1()->setCaption(QString::fromUtf8(kReadingDataCaption));
         t.program().state().qidongbiaozhi = StartFlag::Pending;
         t.program().passwords().form3()->startUp(QStringLiteral("Talvenor计算-初始化"));
         return std::vector<Look>{{QStringLiteral("the start-up dialog waiting"), t.program().passwords().form3()},
                                  {QStringLiteral("the main window reading its database"), &t.program()}};
     }},
    {"DataControlCaptions",
     [](TextFitTest& t) {
         // Every text the record counter shows: the counts of a large database, the error
         // and the busy texts of the record and database commands.
         const QString texts[] = {
             recordCounterText(98764, 98765), startCounterText(98764, 98765), recordCounterErrorText(),
             QStringLiteral("  正在删除,请稍侯..."), QStringLiteral("  正在保存,请稍侯..."),
             QStringLiteral("  正在查询,请稍侯..."), QStringLiteral(" 正在复制到,请稍侯..."),
             QStringLiteral("  正在取消,请稍侯..."), QString::fromUtf8(kReadingDataCaption),
         };
         for (const QString& text : texts) {
             t.program().databaseMenus().Data1()->setCaption(text);
             EXPECT_TRUE(everyTextFits(&t.program(), QStringLiteral("the main window, the record counter reading \"%1\"").arg(text)));
         }
         return mainWindow(t, "the main window");
     }},
    {"ReportWindow",
     [](TextFitTest& t) {
         t.program().menus().hanbeizhudayin()->trigger();
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the report window"), t.program().reports().reportWindow()}};
     }},
    {"CombinedQuery",
     [](TextFitTest& t) {
         t.program().menus().zonghechaxun()->trigger();
         TextFitTest::settle();
         return std::vector<Look>{{QStringLiteral("the combined query"), t.program().combinedQuery().queryWindow()}};
     }},
    {"CombinedQueryOfLongNames",
     [](TextFitTest& t) {
         // The shipped formulas named and numbered as long as their boxes take, and names and a
         // number longer than their columns, as another tool stored them; the window on a
         // screen 1024 and 1366 pixels wide.
         runOnScratchDatabase(t.program().databaseMenus().databasePath(testing::kShippedDatabase),
                              "UPDATE 配方 SET 复合肥名称 = CASE 配方编号 WHEN '1' THEN '硫酸钾型18-8-14' WHEN '2' "
                              "THEN 'WWWWWWWWWW' ELSE '15-15-15-89' END, 配方编号 = CASE 配方编号 WHEN '1' "
                              "THEN '88888888' WHEN '2' THEN 'WWWWWWWW' ELSE 'PF-2022-1231' END");
         t.program().databaseMenus().shujukucaidan();
         EXPECT_TRUE(t.program().databaseMenus().openCurrentDatabase());
         for (const int width : {1024, 1366}) {
             Form5::screenWidth = [width] { return width; };
             t.program().menus().zonghechaxun()->trigger();
             TextFitTest::settle();
             auto* query = qobject_cast<Form5*>(t.program().combinedQuery().queryWindow());
             EXPECT_NE(query, nullptr);
             if (!query) break;
             const QStringList names = {query->mingcheng[0]->text(), query->mingcheng[1]->text(),
                                        query->mingcheng[2]->text()};
             EXPECT_TRUE(names.contains(QStringLiteral("15-15-15-89"))) << names.join(u'|').toStdString();
             EXPECT_TRUE(everyTextFits(query, QStringLiteral("the combined query at %1 wide").arg(width)));
             testing::keepPicture(query->grab().toImage(), QStringLiteral("text_fit-CombinedQueryOfLongNames-%1").arg(width));
             t.program().combinedQuery().closeQueryWindow();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }
         return std::vector<Look>{};
     }},
    {"MessageBoxesOfTheRecordCycle",
     [](TextFitTest& t) {
         const MainMenus& m = t.program().menus();
         for (QAction* a : {m.wek_tianjia(), m.baocun(), m.wek_fuzhi(), m.quxiao(), m.bianji()[3], m.baocun(), m.bianji()[5]})
             a->trigger();
         // A save the database refuses names the operation and the file.
         runOnScratchDatabase(t.program().databaseMenus().databasePath(testing::kShippedDatabase),
                              "CREATE TRIGGER no_update BEFORE UPDATE ON 配方 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;");
         t.program().menus().bianji()[3]->trigger();
         t.program().menus().baocun()->trigger();
         t.program().menus().quxiao()->trigger();
         t.shown->answers = {MsgResult::No};
         t.program().menus().tuichu()->trigger();
         EXPECT_GE(t.boxes, 10) << t.shown->messages().join(QLatin1Char('|')).toStdString();
         return std::vector<Look>{};
     }},
    {"MessageBoxesOfATextReadInPart",
     [](TextFitTest& t) {
         // Every record's remark longer than the sheet reads: the notice when one is shown,
         // the question of a save that edited it (answered No) and the notice of a copy.
         const auto db = Database::open(t.program().databaseMenus().databasePath(testing::kShippedDatabase));
         db->execute("UPDATE 配方 SET 备注 = ?1", {QString(storedTextReadLimit() + 1, QChar(0x5907))});
         t.program().databaseMenus().shujukucaidan();
         EXPECT_TRUE(t.program().databaseMenus().openCurrentDatabase());
         TextFitTest::settle();
         t.program().menus().bianji()[3]->trigger();
         t.program().sheet().beizhu_Text()->setPlainText(QStringLiteral("备注"));
         t.shown->answers = {MsgResult::Yes, MsgResult::No};
         t.program().menus().baocun()->trigger();
         TextFitTest::settle();
         t.program().menus().wek_fuzhi()->trigger();
         t.program().menus().quxiao()->trigger();
         EXPECT_EQ(t.shown->messages().filter(QStringLiteral("32768")).size(), 3)
             << t.shown->messages().join(QLatin1Char('|')).toStdString();
         return std::vector<Look>{};
     }},
    {"MessageBoxesOfHelp",
     [](TextFitTest& t) {
         for (int i : {0, 1, 5, 7, 8, 10}) t.program().menus().bangzhu1()[std::size_t(i)]->trigger();
         EXPECT_EQ(t.boxes, 6) << t.shown->messages().join(QLatin1Char('|')).toStdString();
         return std::vector<Look>{};
     }},
    {"MessageBoxOfALongPath",
     [](TextFitTest& t) {
         // A program folder 600 bytes and more deep, in names without a blank: the box names
         // the feature text it cannot find there, the whole path wrapped inside the box.
         QString folder = QStringLiteral("/tmp");
         for (const char* name : {"Talvenor_plant_installation_", "formula_databases_of_the_plant_", "backup_copy_"})
             folder += QLatin1Char('/') + QString::fromLatin1(name).repeated(20).left(220);
         EXPECT_GE(folder.toUtf8().size(), 600) << folder.toStdString();
         const QString before = t.program().state().programDir;
         t.program().state().programDir = folder;
         QSize box, screen;
         const auto previous = t.shown->look;
         t.shown->look = [&](QMessageBox& b, const QString& text) {
             previous(b, text);
             box = b.frameGeometry().size();
             screen = b.screen()->availableGeometry().size();
         };
         t.program().menus().bangzhu1()[1]->trigger();
         t.shown->look = previous;
         t.program().state().programDir = before;
         EXPECT_EQ(t.shown->messages(), QStringList{missingFileText(featureTextPath(folder))});
         EXPECT_TRUE(box.isValid());
         EXPECT_LE(box.width(), screen.width());
         EXPECT_LE(box.height(), screen.height());
         return std::vector<Look>{};
     }},
};

// Each window is also kept as a picture for a person to look at (not compared).
TEST_P(TextFitTest, EveryTextFits)
{
    int n = 0;
    for (const Look& look : GetParam().reach(*this)) {
        ASSERT_NE(look.window, nullptr) << look.what.toStdString();
        EXPECT_TRUE(look.window->isVisible()) << look.what.toStdString();
        EXPECT_TRUE(everyTextFits(look.window, look.what));
        testing::keepPicture(look.window->grab().toImage(), QStringLiteral("text_fit-%1-%2").arg(pictureName()).arg(n++));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryState, TextFitTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<State>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the check itself

// A window with one text laid out wrongly, and what the check must say of it.
struct Fault {
    const char* name;
    std::function<void(QWidget* window)> build;
    const char* widget;
    const char* says;   // empty: the window is right and nothing is said
};

// A widget of the sheet's font at `at`, named.
template <class Widget>
Widget* make(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* w = new Widget(text, parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFont(designFont(QStringLiteral("宋体"), 10.5));
    w->setGeometry(at);
    return w;
}
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    return make<QLabel>(parent, name, text, at);
}

// A list in which a row can be put anywhere, over another too.
class ListWithAMovedRow : public QListWidget {
public:
    using QListWidget::QListWidget;
    void moveRow(int row, const QPoint& to) { setPositionForIndex(to, model()->index(row, 0)); }
};

// A list named "list" in the sheet's font, holding `items`, at `at`.
template <class List = QListWidget>
List* list(QWidget* parent, const QStringList& items, const QRect& at)
{
    auto* l = new List(parent);
    l->setObjectName(QStringLiteral("list"));
    l->setFont(designFont(QStringLiteral("宋体"), 10.5));
    l->addItems(items);
    l->setGeometry(at);
    return l;
}

// A balloon of the window: a window of its own named "balloon", where the window's `at`
// lies on the screen (shown with the window).
QWidget* balloon(QWidget* window, const QRect& at)
{
    auto* b = new QWidget(window, Qt::ToolTip | Qt::FramelessWindowHint);
    b->setObjectName(QStringLiteral("balloon"));
    b->setGeometry(QRect(window->mapToGlobal(at.topLeft()), at.size()));
    return b;
}

// A caption in a panel of `parent` too narrow for it.
void captionCutByAPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(10, 10, 50, 30);
    label(panel, "caption", QStringLiteral("过磷酸钙"), QRect(0, 0, 80, 17));
}

// Two captions of `parent`, the second over the first.
void captionsOverEachOther(QWidget* parent)
{
    label(parent, "first", QStringLiteral("工具(G)"), QRect(10, 10, 60, 17));
    label(parent, "second", QStringLiteral("示范复合肥"), QRect(40, 12, 80, 17));
}

const Fault kFaults[] = {
    {"Fitting",
     [](QWidget* w) {
         label(w, "caption", QStringLiteral("过磷酸钙"), QRect(10, 10, 80, 17));
         make<QLineEdit>(w, "box", QStringLiteral("  46.0"), QRect(10, 40, 80, 24));
     },
     "", ""},
    {"LabelTooNarrow", [](QWidget* w) { label(w, "caption", QStringLiteral("过磷酸钙复合肥料"), QRect(10, 10, 60, 17)); },
     "caption", "needs 112 px wide, has 60 px"},
    {"LabelTooLow", [](QWidget* w) { label(w, "caption", QStringLiteral("过磷酸钙"), QRect(10, 10, 80, 12)); }, "caption",
     "its font needs 14 px high"},
    {"WrappedLabelWithMoreLinesThanItHolds",
     [](QWidget* w) {
         QLabel* l = label(w, "lines", QStringLiteral("误差:0.115 误差差值：-0.003\r\n总次数:987654321 当前:987654321 价格:2220.21"),
                           QRect(10, 10, 200, 30));
         l->setWordWrap(true);
     },
     "lines", "lines"},
    {"BoxTooNarrowForItsText",
     [](QWidget* w) { make<QLineEdit>(w, "box", QStringLiteral("12345678"), QRect(10, 10, 40, 24)); }, "box", "wide"},
    {"BoxLowerThanItsFont", [](QWidget* w) { make<QLineEdit>(w, "box", QStringLiteral("尿素"), QRect(10, 10, 80, 13)); },
     "box", "its font needs 14 px high"},
    {"CaptionCoveredByItsFramesBox",
     [](QWidget* w) {
         auto* frame = make<QGroupBox>(w, "frame", QStringLiteral("备注内容"), QRect(10, 10, 200, 100));
         make<QPlainTextEdit>(frame, "memo", QString(), QRect(4, 4, 190, 90));
     },
     "frame", "covered by memo"},
    {"TextsOverEachOther", [](QWidget* w) { captionsOverEachOther(w); }, "second", "overlaps"},
    {"TextHiddenUnderAPanel",
     [](QWidget* w) {
         label(w, "below", QStringLiteral("示范复合肥"), QRect(10, 10, 80, 17));
         auto* panel = new QFrame(w);
         panel->setAutoFillBackground(true);
         panel->setGeometry(5, 5, 150, 40);
         label(panel, "above", QStringLiteral("正在计算"), QRect(5, 5, 80, 17));
     },
     "", ""},
    {"ListRowsLowerThanTheirGlyphs",
     [](QWidget* w) {
         // Rows as high as the font's line: the face that draws the Chinese characters
         // reaches above and below it.
         list(w, {QStringLiteral("磷酸一铵"), QStringLiteral("磷酸二铵")}, QRect(10, 10, 120, 80));
     },
     "list item 1", "its glyphs are 16 px high and the row 14 px"},
    {"ListRowOverTheNext",
     [](QWidget* w) {
         auto* moved = list<ListWithAMovedRow>(w, {QStringLiteral("一号仓库"), QStringLiteral("二号仓库")},
                                               QRect(10, 10, 200, 150));
         moved->setViewMode(QListView::IconMode);
         moved->doItemsLayout();
         // The second row moved halfway onto the first.
         const QRect first = moved->visualItemRect(moved->item(0));
         moved->moveRow(1, first.topLeft() + QPoint(0, first.height() / 2));
     },
     "list item 1", "covers item 0 (\"一号仓库\")"},
    {"ListShowingAPartRow",
     [](QWidget* w) {
         list(w, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
              QRect(10, 10, 120, 70));
     },
     "list item 4", "a part row"},
    {"ListOfLessThanTwoRows", [](QWidget* w) { list(w, {QStringLiteral("0"), QStringLiteral("1")}, QRect(10, 10, 120, 20)); },
     "list", "room for less than two rows"},
    {"ListBoxGivenAHeightOfPartRows",
     [](QWidget* w) {
         // The program's list box takes whole rows of what it is given, two at least.
         list<VbList>(w, {QStringLiteral("张工"), QStringLiteral("李工"), QStringLiteral("王工")}, QRect(10, 10, 120, 30));
         list<VbList>(w, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                      QRect(140, 10, 120, 70))
             ->setObjectName(QStringLiteral("digits"));
     },
     "", ""},
    {"DisabledCaptionInItsEnabledColour",
     [](QWidget* w) {
         auto* c = make<QCheckBox>(w, "exact", QStringLiteral("精确方式"), QRect(10, 10, 120, 20));
         QPalette p = c->palette();
         p.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));   // in every state
         c->setPalette(p);
         c->setEnabled(false);
     },
     "exact", "disabled, drawn in its enabled colour #404040 (WindowText)"},
    {"DisabledListInItsEnabledColours",
     [](QWidget* w) {
         auto* c = new QComboBox(w);
         c->setObjectName(QStringLiteral("precision"));
         c->addItem(QStringLiteral("2"));
         c->setGeometry(10, 10, 60, 24);
         QPalette p = c->palette();
         p.setColor(QPalette::Text, Qt::red);
         p.setColor(QPalette::ButtonText, Qt::red);
         c->setPalette(p);
         c->setEnabled(false);
     },
     "precision", "disabled, drawn in its enabled colour #ff0000 (ButtonText)"},
    {"DisabledButtonWithItsEnabledFace",
     [](QWidget* w) {
         auto* b = make<QPushButton>(w, "run", QString(), QRect(10, 10, 60, 24));
         QPalette p = b->palette();
         p.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xFF));
         b->setPalette(p);
         b->setEnabled(false);
     },
     "run", "disabled, drawn in its enabled colour #c0ffff (Button)"},
    {"DisabledControlsColouredWhileEnabledOnly",
     [](QWidget* w) {
         auto* c = make<QCheckBox>(w, "exact", QStringLiteral("精确方式"), QRect(10, 10, 120, 20));
         auto* b = make<QPushButton>(w, "run", QStringLiteral("计算"), QRect(10, 40, 60, 24));
         for (QWidget* x : std::initializer_list<QWidget*>{c, b}) {
             QPalette p = x->palette();
             for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                 p.setColor(g, QPalette::WindowText, Qt::red);
                 p.setColor(g, QPalette::ButtonText, Qt::red);
                 p.setColor(g, QPalette::Button, QColor(0xC0, 0xFF, 0xFF));
             }
             x->setPalette(p);
             x->setEnabled(false);
         }
     },
     "", ""},
    {"TextCutByItsParent", [](QWidget* w) { captionCutByAPanel(w); }, "caption", "cut off by panel"},
    {"BalloonOverTheWindowsTexts",
     [](QWidget* w) {
         // It reaches past the window's edge and lies over its caption: the desktop draws
         // it above the window, nothing cuts it.
         label(w, "caption", QStringLiteral("价格优先"), QRect(160, 130, 80, 17));
         label(balloon(w, QRect(150, 120, 220, 60)), "tip", QStringLiteral("“价格优先”表示"), QRect(10, 10, 180, 17));
     },
     "", ""},
    {"TextCutInsideABalloon", [](QWidget* w) { captionCutByAPanel(balloon(w, QRect(20, 20, 200, 60))); }, "caption",
     "cut off by panel"},
    {"TextsOverEachOtherInABalloon", [](QWidget* w) { captionsOverEachOther(balloon(w, QRect(20, 20, 200, 60))); },
     "second", "overlaps"},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class TextFitCheck : public ::testing::TestWithParam<Fault> {};

TEST_P(TextFitCheck, NamesTheWindowTheWidgetAndTheText)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(300, 200);
    GetParam().build(&window);
    window.show();
    for (QWidget* balloon : window.findChildren<QWidget*>(QStringLiteral("balloon"))) balloon->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const ::testing::AssertionResult result = everyTextFits(&window, QStringLiteral("a window"));
    if (!*GetParam().says) {
        EXPECT_TRUE(result);
        return;
    }
    ASSERT_FALSE(result);
    const std::string said = result.message();
    EXPECT_NE(said.find(std::string("window / ")), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(" / ") + GetParam().widget + ":"), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
    EXPECT_NE(said.find("a window"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Faults, TextFitCheck, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A menu whose rows are lower than the glyphs they draw: the style gives its items a
// height of 10 px.
class LowMenuRows : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* o, const QSize& size, const QWidget* w) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, o, size, w);
        if (type == CT_MenuItem) s.setHeight(10);
        return s;
    }
};

TEST(TextFitCheck, NamesAMenuRowLowerThanItsGlyphs)
{
    LowMenuRows style;
    QMenu menu;
    menu.setObjectName(QStringLiteral("menu"));
    menu.setStyle(&style);
    menu.setFont(designFont(QStringLiteral("宋体"), 10.5));
    menu.addAction(QStringLiteral("一号仓库"));
    menu.addAction(QStringLiteral("二号仓库"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const ::testing::AssertionResult result = everyTextFits(&menu, QStringLiteral("a menu"));
    ASSERT_FALSE(result);
    const std::string said = result.message();
    EXPECT_NE(said.find("menu item \"二号仓库\": \"二号仓库\" its glyphs are"), std::string::npos) << said;
    EXPECT_NE(said.find("and the row 10 px"), std::string::npos) << said;

    // With the rows the style gives, every row is whole.
    menu.hide();
    menu.setStyle(nullptr);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_TRUE(everyTextFits(&menu, QStringLiteral("a menu")));
}

// On the program's own window: a material name longer than its box takes fails the check,
// which names the window, the box's label and the name.
TEST_F(TextFitWindowTest, AnOverlongTextOnTheSheetFailsTheCheck)
{
    ASSERT_TRUE(everyTextFits(form.get(), QStringLiteral("the main window")));
    program().sheet().Lab_mingcheng()[0]->setText(QStringLiteral("过磷酸钙复合肥料"));
    const ::testing::AssertionResult result = everyTextFits(form.get(), QStringLiteral("the main window"));
    ASSERT_FALSE(result);
    const std::string said = result.message();
    EXPECT_NE(said.find("Lab_mingcheng(0): \"过磷酸钙复合肥料\" needs"), std::string::npos) << said;
    EXPECT_NE(said.find("the main window"), std::string::npos) << said;
}

}  // namespace
}  // namespace talvenor
