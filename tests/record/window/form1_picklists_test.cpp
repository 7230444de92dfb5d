// The text and date pick lists and the on-screen keypad on the sheet.
#include "app/window/form1_fixture.h"

#include "platform/twips.h"
#include "record/window/form2.h"
#include "record/keypad_rules.h"

#include <QTest>

using namespace talvenor;

namespace {

class Form1Picks : public talvenor::testing::Form1EditFixture {
protected:
    static QStringList items(const VbList* list)
    {
        QStringList s;
        for (int i = 0; i < list->count(); ++i) s << list->itemText(i);
        return s;
    }
    static void pick(VbList* list, const QString& item)
    {
        const auto found = list->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        list->setCurrentItem(found.front());
    }
    void keypad(const char* first, std::initializer_list<const char*> further)
    {
        pick(form->pickLists().listdiyiweishu(), QString::fromLatin1(first));
        form->pickLists().listdiyiweishu_Click();
        for (const char* p : further) {
            pick(form->pickLists().listqitaweishu(), QString::fromLatin1(p));
            form->pickLists().listqitaweishu_Click();
        }
    }
    static QPoint at(int topTwips, int leftTwips) { return QPoint(twipsToPx(leftTwips), twipsToPx(topTwips)); }
};

// ------------------------------------------------------------------ text and date lists

TEST_F(Form1Picks, TextListsShowTheQuickNamesAndFollowTheirChange)
{
    EXPECT_EQ(items(form->pickLists().listmingcheng()).mid(0, 3), (QStringList{"尿素", "磷酸一铵", "磷酸二铵"}));
    EXPECT_EQ(items(form->pickLists().listmingcheng()).size(), 13);   // blank names leave no gap
    EXPECT_EQ(items(form->pickLists().listzhibiao()), (QStringList{"张工", "李工", "王工", "技术科"}));

    Form2* f2 = form->settings().form2();
    f2->mingcheng[0]->setText(QStringLiteral(" 新料"));   // kept with its blank
    f2->mingcheng[1]->setText(QStringLiteral("   "));     // blank: not offered
    f2->chandi[14]->setText(QStringLiteral("广西"));
    f2->liebiaokuang();
    EXPECT_EQ(items(form->pickLists().listmingcheng()).mid(0, 2), (QStringList{" 新料", "磷酸二铵"}));
    EXPECT_EQ(items(form->pickLists().listchandi()).back(), QStringLiteral("广西"));
}

TEST_F(Form1Picks, EachTextListOffersItsOwnQuickNames)
{
    Form2* f2 = form->settings().form2();
    struct Case { VbList* list; int group; };
    const Case cases[] = {
        {form->pickLists().listfuhefeimingcheng(), kProductNames},
        {form->pickLists().listmingcheng(), kMaterialNames},
        {form->pickLists().listchandi(), kOrigins},
        {form->pickLists().listcunfangweizhi(), kStoragePlaces},
        {form->pickLists().listzhibiao(), kTableMakers},
    };
    // The names each list should offer: its group's non-blank boxes, as they stand, in row order.
    const auto offered = [&](int group) {
        QStringList names;
        for (TextBox* b : f2->group(group))
            if (!b->text().trimmed().isEmpty()) names << b->text();
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        EXPECT_FALSE(offered(c.group).isEmpty());
        EXPECT_EQ(items(c.list), offered(c.group));
    }
    // A change of every group: a blank first row, a new last row, a name kept with its blanks.
    for (const Case& c : cases) {
        c.list->setCurrentRow(1);   // the item chosen last stays highlighted until a refill
        f2->group(c.group)[0]->setText(QStringLiteral("  "));
        f2->group(c.group)[7]->setText(QStringLiteral(" 七"));
        f2->group(c.group)[14]->setText(c.list->objectName().right(3));
    }
    f2->liebiaokuang();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        EXPECT_EQ(items(c.list), offered(c.group));
        EXPECT_TRUE(items(c.list).contains(QStringLiteral(" 七")));
        EXPECT_EQ(items(c.list).back(), c.list->objectName().right(3));
        EXPECT_EQ(c.list->listIndex(), -1);   // a refill leaves nothing highlighted
    }
    // The preset formulas fill no list.
    EXPECT_FALSE(items(form->pickLists().listfuhefeimingcheng()).contains(f2->peihebi[0]->text()));
}

TEST_F(Form1Picks, ChoiceWritesTheRowClickedLast)
{
    QTest::mouseClick(form->sheet().mingcheng()[2], Qt::LeftButton);
    ASSERT_TRUE(form->pickLists().listmingcheng()->isVisible());
    QTest::mouseClick(form->sheet().mingcheng()[7], Qt::LeftButton);   // the list moves under row 7
    EXPECT_TRUE(form->pickLists().listmingcheng()->isVisible());
    EXPECT_EQ(form->pickLists().listmingcheng()->pos(), at(1680 + 360 * 7 + 300, 360));
    EXPECT_EQ(form->state().picks.mingchenghang, 7);

    // A real click on an item: the list takes no focus, so the choice arrives and is written.
    QListWidgetItem* item = form->pickLists().listmingcheng()->item(3);
    QTest::mouseClick(form->pickLists().listmingcheng()->viewport(), Qt::LeftButton, {},
                      form->pickLists().listmingcheng()->visualItemRect(item).center());
    EXPECT_EQ(form->sheet().mingcheng()[7]->text(), QStringLiteral("氯化钾"));
    EXPECT_FALSE(form->pickLists().listmingcheng()->isVisible());
    EXPECT_EQ(form->state().picks.chandihang, 0);
}

// A list opens at its field in the rectangle its rule gives, its height whole rows of the
// rule's: under its field from the rule's top, above it up to the rule's bottom.
TEST_F(Form1Picks, ListsOpenAtTheirFields)
{
    struct Case { const char* field; int index; VbList* list; int top, left, width, height; bool above; };
    const Case cases[] = {
        {"fuhefeimingcheng", -1, form->pickLists().listfuhefeimingcheng(), 960 + 300, 1800, 1395, 1500, false},
        {"chandi", 4, form->pickLists().listchandi(), 1680 + 360 * 4 + 300, 1500, 1215, 1500, false},
        {"cunfangweizhi", 9, form->pickLists().listcunfangweizhi(), 1680 + 360 * 9 + 300, 10920, 1275, 1500, false},
        {"zhibiao", -1, form->pickLists().listzhibiao(), 8760 - 460, 10560, 1395, 450, true},
        {"nian", -1, form->pickLists().listnian(), 9180 - 1500, 9120, 975, 1500, true},
        {"ri", -1, form->pickLists().listri(), 9180 - 1500, 11160, 795, 1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QTest::mouseClick(form->sheet().box(QString::fromLatin1(c.field), c.index), Qt::LeftButton);
        EXPECT_TRUE(c.list->isVisible());
        const int height = c.list->wholeRowsHeight(twipsToPx(c.height));
        const QPoint topLeft = c.above ? at(c.top + c.height, c.left) - QPoint(0, height) : at(c.top, c.left);
        EXPECT_EQ(c.list->geometry(), QRect(topLeft, QSize(twipsToPx(c.width), height)));
    }
}

// Every pick list and both keypad lists, opened at a field, show whole rows, at least two,
// and lie beside the field they serve, not over it.
TEST_F(Form1Picks, EveryListShowsWholeRowsAtLeastTwoBesideItsField)
{
    const PickLists& lists = form->pickLists();
    const Sheet& sheet = form->sheet();
    const std::pair<TextBox*, VbList*> opened[] = {
        {sheet.fuhefeimingcheng(), lists.listfuhefeimingcheng()}, {sheet.mingcheng()[9], lists.listmingcheng()},
        {sheet.chandi()[0], lists.listchandi()},                  {sheet.cunfangweizhi()[4], lists.listcunfangweizhi()},
        {sheet.zhibiao(), lists.listzhibiao()},                    {sheet.nian(), lists.listnian()},
        {sheet.yue(), lists.listyue()},                            {sheet.ri(), lists.listri()},
        {sheet.shuliang()[4], lists.listdiyiweishu()},            {sheet.shejin(), lists.listdiyiweishu()},
        {sheet.shuliang()[4], lists.listqitaweishu()},
    };
    for (const auto& [box, list] : opened) {
        SCOPED_TRACE(list->objectName().toStdString() + " at " + box->objectName().toStdString());
        QTest::mouseClick(box, Qt::LeftButton);
        if (list == lists.listqitaweishu()) keypad("1", {});
        ASSERT_TRUE(list->isVisible());
        ASSERT_GT(list->count(), 1);
        const int row = list->visualItemRect(list->item(0)).height();
        const int room = list->viewport()->height();
        EXPECT_EQ(room % row, 0) << room << " px for rows of " << row;
        EXPECT_GE(room / row, 2) << room << " px for rows of " << row;
        EXPECT_FALSE(list->geometry().intersects(box->geometry()));
        list->hide();
    }
}

TEST_F(Form1Picks, DateChoiceKeepsTheItemsBlank)
{
    form->pickLists().yue_Click();
    pick(form->pickLists().listyue(), QStringLiteral(" 5"));
    form->pickLists().listyue_Click();
    EXPECT_EQ(form->sheet().yue()->text(), QStringLiteral(" 5"));
    form->pickLists().nian_Click();
    pick(form->pickLists().listnian(), QStringLiteral("2026"));
    form->pickLists().listnian_Click();
    EXPECT_EQ(form->sheet().nian()->text(), QStringLiteral("2026"));
}

TEST_F(Form1Picks, AChoiceIsWrittenWholeAndNeverCut)
{
    Form2* f2 = form->settings().form2();
    f2->mingcheng[0]->setText(QStringLiteral("ABCDEFGHIJ"));     // 10 bytes for a box of 8
    f2->mingcheng[1]->setText(QStringLiteral("硫酸钾镁肥料"));   // 12 bytes
    f2->chandi[0]->setText(QStringLiteral("内蒙古赤峰"));        // 10 bytes for a box of 6
    f2->liebiaokuang();

    // An input method's key-down left the raw-material box room for four characters.
    form->sheet().mingcheng()[2]->setText(QStringLiteral("磷酸铵"));
    int ime = 229;
    form->sheet().mingcheng_KeyDown(2, ime, 0);
    ASSERT_EQ(form->sheet().mingcheng()[2]->charLimit(), 4);

    struct Case {
        VbList* list;
        void (PickLists::*open)(int);
        void (PickLists::*choose)();
        TextBox* box;
        const char* item;
    };
    const Case cases[] = {
        {form->pickLists().listmingcheng(), &PickLists::mingcheng_Click, &PickLists::listmingcheng_Click,
         form->sheet().mingcheng()[2], "ABCDEFGHIJ"},
        {form->pickLists().listmingcheng(), &PickLists::mingcheng_Click, &PickLists::listmingcheng_Click,
         form->sheet().mingcheng()[2], "硫酸钾镁肥料"},
        {form->pickLists().listchandi(), &PickLists::chandi_Click, &PickLists::listchandi_Click,
         form->sheet().chandi()[2], "内蒙古赤峰"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        (form->pickLists().*c.open)(2);
        pick(c.list, QString::fromUtf8(c.item));
        (form->pickLists().*c.choose)();
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.item));
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form1Picks, OnlySomeChoicesPutTheLimitsBack)
{
    form->sheet().chandi()[5]->setText(QStringLiteral("山东临"));
    int key = 'A';
    form->sheet().chandi_KeyDown(5, key, 0);
    ASSERT_EQ(form->sheet().chandi()[5]->charLimit(), 3);

    form->pickLists().mingcheng_Click(0);
    pick(form->pickLists().listmingcheng(), QStringLiteral("尿素"));
    form->pickLists().listmingcheng_Click();
    EXPECT_EQ(form->sheet().chandi()[5]->charLimit(), 3);   // a raw-material name leaves them

    form->pickLists().chandi_Click(0);
    pick(form->pickLists().listchandi(), QStringLiteral("河北"));
    form->pickLists().listchandi_Click();
    EXPECT_EQ(form->sheet().chandi()[0]->text(), QStringLiteral("河北"));
    EXPECT_EQ(form->sheet().chandi()[5]->charLimit(), 6);
    EXPECT_EQ(form->sheet().fuhefeimingcheng()->charLimit(), 10);
}

TEST_F(Form1Picks, ChangeOrLossOfFocusClosesTheList)
{
    form->pickLists().mingcheng_Click(2);
    form->sheet().mingcheng()[5]->setText(QStringLiteral("x"));   // any row of the column
    EXPECT_FALSE(form->pickLists().listmingcheng()->isVisible());

    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    form->sheet().zhibiao()->setFocus();
    form->pickLists().zhibiao_Click();
    ASSERT_TRUE(form->pickLists().listzhibiao()->isVisible());
    form->sheet().nian()->setFocus();
    EXPECT_FALSE(form->pickLists().listzhibiao()->isVisible());
}

// ------------------------------------------------------------------ keypad

TEST_F(Form1Picks, KeypadOpensAtTheField)
{
    QTest::mouseClick(form->sheet().youjizhi()[3], Qt::LeftButton);
    EXPECT_EQ(form->state().picks.ziduandaima, 5303);
    EXPECT_TRUE(form->pickLists().listdiyiweishu()->isVisible());
    const int height = form->pickLists().listdiyiweishu()->wholeRowsHeight(156);
    EXPECT_EQ(form->pickLists().listdiyiweishu()->geometry(),
              QRect(at(1680 + 360 * 3 + 300, 6060 - 160), QSize(45, height)));

    // Above a field of the contents block, its bottom 20 twips above the field.
    QTest::mouseClick(form->sheet().shejin(), Qt::LeftButton);
    EXPECT_EQ(form->state().picks.ziduandaima, 1002);
    EXPECT_EQ(form->pickLists().listdiyiweishu()->pos(), at(6240 - 20, 2760 - 160) - QPoint(0, height));

    // The panel's margin box at its place inside the correction panel (Top 600, Left 2220).
    form->pickLists().keypadField_Click(QStringLiteral("Frame1_baoxianzhi"));
    EXPECT_EQ(form->state().picks.ziduandaima, 3001);
    EXPECT_EQ(form->pickLists().listdiyiweishu()->pos(), at(600 + 5820 - 50, 12520) - QPoint(0, height));

    QTest::mouseClick(form->calculation().Command4(), Qt::LeftButton);
    EXPECT_EQ(form->state().picks.ziduandaima, 10001);
    EXPECT_EQ(form->pickLists().listdiyiweishu()->pos(), at(1310, 8780));
}

TEST_F(Form1Picks, EveryKeypadFieldOpensTheKeypadAndATypedKeyClosesIt)
{
    // A real click into each keypad field of the sheet and of the open correction panel
    // stores its own code and opens the first list beside it; a digit typed into the
    // field then closes the list.
    form->labPanel().Frame1()->setVisible(true);
    const int listHeight = 2340;
    int fields = 0;
    for (const KeypadTarget& t : kKeypadTargets) {
        if (t.placement == KeypadPlacement::Strip)
            continue;
        for (int i = t.rows ? 0 : -1; i < (t.rows ? t.rows : 0); ++i) {
            if (t.rows && i == t.skipRow)
                continue;
            SCOPED_TRACE(std::string(t.field) + "(" + std::to_string(i) + ")");
            TextBox* b = form->sheet().box(QString::fromLatin1(t.field), i);
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->isVisible());
            form->state().picks.ziduandaima = -1;
            form->pickLists().listdiyiweishu()->setVisible(false);
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(form->state().picks.ziduandaima, keypadCodeOf(QString::fromLatin1(t.field), i));
            ASSERT_TRUE(form->pickLists().listdiyiweishu()->isVisible());
            const int top = pxToTwips(b->y()), left = pxToTwips(b->x());
            const QPoint expected = t.placement == KeypadPlacement::Below ? at(top + 300, left - 160)
                                    : t.placement == KeypadPlacement::Above
                                        ? at(top - 2360, left - 160)
                                        : at(top + 5820 - listHeight - 50, left + 10500 - 200);
            EXPECT_EQ(form->pickLists().listdiyiweishu()->pos(), expected);
            b->setText(QStringLiteral("1"));
            QTest::keyClick(b, Qt::Key_5);
            EXPECT_FALSE(form->pickLists().listdiyiweishu()->isVisible());
            ++fields;
        }
    }
    EXPECT_EQ(fields, 10 * 10 + 5 + 23);   // ten row columns, five lab results, the single boxes
}

TEST_F(Form1Picks, KeypadPicksReplaceThenAppend)
{
    form->sheet().n()[0]->setText(QStringLiteral("  12.0"));
    QTest::mouseClick(form->sheet().n()[0], Qt::LeftButton);
    const QPoint opened = form->pickLists().listdiyiweishu()->pos();
    keypad("5", {});
    EXPECT_FALSE(form->pickLists().listdiyiweishu()->isVisible());
    EXPECT_TRUE(form->pickLists().listqitaweishu()->isVisible());
    EXPECT_EQ(form->pickLists().listqitaweishu()->pos(), opened);
    keypad("5", {"0", ".", "5"});
    EXPECT_EQ(form->sheet().n()[0]->text(), QStringLiteral("50.5"));
    EXPECT_TRUE(form->pickLists().listqitaweishu()->isVisible());
}

TEST_F(Form1Picks, KeypadKeepsToTheFieldsWidthOnly)
{
    form->sheet().biaon()->setCharLimit(2);   // whatever an earlier key left
    form->pickLists().keypadField_Click(QStringLiteral("biaon"));
    keypad("1", {"5", ".", "5"});
    EXPECT_EQ(form->sheet().biaon()->text(), QStringLiteral("15.5"));
    keypad("1", {"5", ".", "5", "5"});
    EXPECT_EQ(form->sheet().biaon()->text(), QStringLiteral("15.5"));

    // A wide number that the formatting left whole keeps every digit under a further pick.
    form->sheet().biaon()->setText(QStringLiteral("123.5"));
    pick(form->pickLists().listqitaweishu(), QStringLiteral("5"));
    form->pickLists().listqitaweishu_Click();
    EXPECT_EQ(form->sheet().biaon()->text(), QStringLiteral("123.5"));

    form->calculation().Command4_Click();
    keypad("5", {"0", "0", "0", "0"});
    EXPECT_EQ(form->calculation().Combo1()->text(), QStringLiteral("50000"));
}

TEST_F(Form1Picks, KeypadListsCloseOnChange)
{
    form->pickLists().keypadField_Click(QStringLiteral("n"), 1);
    form->sheet().huayan()[4]->setText(QStringLiteral("45.0"));   // the derived lab total: no effect
    EXPECT_TRUE(form->pickLists().listdiyiweishu()->isVisible());
    form->sheet().shuliang()[10]->setText(QStringLiteral("1000"));   // a total of row 10 closes it
    EXPECT_FALSE(form->pickLists().listdiyiweishu()->isVisible());

    form->pickLists().keypadField_Click(QStringLiteral("n"), 1);
    keypad("2", {});
    form->sheet().n()[1]->setText(QStringLiteral("7"));   // typing keeps the further list open
    EXPECT_TRUE(form->pickLists().listqitaweishu()->isVisible());
    keypad("3", {"."});   // a first pick on the further list's field
    EXPECT_EQ(form->sheet().n()[1]->text(), QStringLiteral("3."));
}

TEST_F(Form1Picks, KeypadCodeOfNoFieldChangesNothing)
{
    const QString before = form->sheet().n()[0]->text();
    form->state().picks.ziduandaima = 42;
    keypad("5", {"1"});
    EXPECT_EQ(form->sheet().n()[0]->text(), before);
    EXPECT_TRUE(form->pickLists().listqitaweishu()->isVisible());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

}  // namespace
