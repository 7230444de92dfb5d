// The record cycle as a person meets it: the shown window driven by mouse clicks and
// typed keys through add, typing a formula, the calculation, save and exit, then a fresh
// start of the program on the same folder; what a save leaves after a fresh start; and a
// program killed in the middle of its saves.
#include "app/window/form1_fixture.h"
#include "child_half.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/sql_text.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/sheet_binder.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <iostream>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

class RecordCycleTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        showWindow();
    }
    void showWindow()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The program ended and started again on the same folder.
    void restart()
    {
        restartForm();
        showWindow();
    }
    // A caption of the sheet's menu bar clicked, then one item of the menu it opens.
    void choose(QMenu* menu, QAction* item)
    {
        int caption = -1;
        for (int i = 0; i < int(form->sheetMouse().Lab_caidan().size()); ++i)
            if (form->sheetMouse().caidanMenu(i) == menu)
                caption = i;
        ASSERT_GE(caption, 0);
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        // The menu runs its own loop until it closes: the item is clicked from inside it.
        bool clicked = false;
        QTimer waitForMenu;
        waitForMenu.setInterval(10);
        QObject::connect(&waitForMenu, &QTimer::timeout, [&] {
            if (!menu->isVisible())
                return;
            waitForMenu.stop();
            clicked = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        waitForMenu.start();
        VbLabel* label = form->sheetMouse().Lab_caidan()[std::size_t(caption)];
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QTRY_VERIFY(clicked);
        QTRY_VERIFY(!menu->isVisible());
    }
    // A click into a box, then the text typed key by key.
    void typeInto(QWidget* box, const QString& text)
    {
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        // Digits and letters come from the keyboard; Chinese words from the input method,
        // which commits them whole.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(box, &commit);
            }
        }
    }
    // The data control's |< < > >| buttons as the user clicks them.
    void clickNavigation(const char* caption)
    {
        for (QToolButton* b : form->databaseMenus().Data1()->findChildren<QToolButton*>())
            if (b->text() == QLatin1String(caption))
                QTest::mouseClick(b, Qt::LeftButton);
    }
};

struct Material {
    const char* name;
    const char* n;
    const char* p2o5;
    const char* k2o;
    const char* price;
};
// Urea, monoammonium phosphate, potassium chloride and a filler for a 15-15-15 product.
const Material kMaterials[4] = {
    {"尿素", "46", "0", "0", "2100"},
    {"磷酸一铵", "11", "44", "0", "3200"},
    {"氯化钾", "0", "0", "60", "2800"},
    {"填料", "0", "0", "0", "150"},
};

TEST_F(RecordCycleTest, AddTypeCalculateSaveQuitAndStartAgain)
{
    dialogs->asked.clear();
    choose(form->menus().wenjian(), form->menus().wek_tianjia());
    ASSERT_EQ(dialogs->messages().value(0), "确实要_添加_吗?");
    ASSERT_FALSE(form->databaseMenus().Data1()->isEnabled());   // edit state
    const QString number = form->sheet().peifangbianhao()->text();

    typeInto(form->sheet().fuhefeimingcheng(), "复合肥");
    for (std::size_t i = 0; i < 4; ++i) {
        const Material& m = kMaterials[i];
        typeInto(form->sheet().mingcheng()[i], QString::fromUtf8(m.name));
        typeInto(form->sheet().n()[i], m.n);
        typeInto(form->sheet().p2o5()[i], m.p2o5);
        typeInto(form->sheet().k2o()[i], m.k2o);
        typeInto(form->sheet().jiage()[i], m.price);
        QTest::mouseClick(form->sheet().Check1()[i], Qt::LeftButton, {},
                          QPoint(6, form->sheet().Check1()[i]->height() / 2));
        ASSERT_EQ(form->sheet().Check1()[i]->value(), 1) << i;
    }
    for (TextBox* design : {form->sheet().shejin(), form->sheet().shejip2o5(), form->sheet().shejik2o()})
        typeInto(design, "15");

    // The live refresh enables the command once it has seen the ticked rows.
    QTRY_VERIFY(form->calculation().Command2()->isEnabled());
    dialogs->asked.clear();
    QTest::mouseClick(form->calculation().Command2(), Qt::LeftButton);   // 计算配方
    QTRY_VERIFY_WITH_TIMEOUT(!form->calculation().calculationBusy(), 60000);
    const SheetValue calculated = form->binder().read();
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i)
        sum += calculated.shuliang[i].trimmed().toDouble();
    EXPECT_DOUBLE_EQ(sum, 1000);
    EXPECT_DOUBLE_EQ(calculated.shuliang[kTotalsRow].trimmed().toDouble(), 1000);
    for (Nutrient x : {kN, kP2O5, kK2O})
        EXPECT_NEAR(calculated.actual(x).trimmed().toDouble(), 15, 0.5) << x;

    dialogs->asked.clear();
    choose(form->menus().wenjian(), form->menus().baocun());
    EXPECT_TRUE(dialogs->messages().contains("确实要_保存_吗?"));
    ASSERT_TRUE(form->databaseMenus().Data1()->isEnabled());   // browse state again
    const SheetValue saved = form->binder().read();

    choose(form->menus().wenjian(), form->menus().tuichu());
    EXPECT_TRUE(dialogs->messages().contains("确实要_退出_吗?"));
    EXPECT_FALSE(form->isVisible());

    restart();
    // The new record is the last one however the table is ordered: the newest date, the
    // largest number, the last row.
    clickNavigation(">|");
    const SheetValue shown = form->binder().read();
    EXPECT_EQ(shown.peifangbianhao, number);
    EXPECT_EQ(shown.fuhefeimingcheng, "复合肥");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown.mingcheng[i], QString::fromUtf8(kMaterials[i].name));
        EXPECT_EQ(shown.jiage[i].trimmed().toDouble(), QString(kMaterials[i].price).toDouble());
        EXPECT_EQ(shown.n[i].trimmed().toDouble(), QString(kMaterials[i].n).toDouble()) << i;
        EXPECT_EQ(shown.p2o5[i].trimmed().toDouble(), QString(kMaterials[i].p2o5).toDouble()) << i;
        EXPECT_EQ(shown.k2o[i].trimmed().toDouble(), QString(kMaterials[i].k2o).toDouble()) << i;
        EXPECT_EQ(shown.shuliang[i], saved.shuliang[i]);
        EXPECT_EQ(shown.shuliang[i], calculated.shuliang[i]);
    }
    for (Nutrient x : {kN, kP2O5, kK2O})
        EXPECT_EQ(shown.design(x).trimmed().toDouble(), 15) << x;
    EXPECT_EQ(recordOfSheet(shown), recordOfSheet(saved));
}

TEST_F(RecordCycleTest, ASavedRecordShowsTheSameValuesAfterAFreshStart)
{
    dialogs->asked.clear();
    form->recordEditing().beginModify();   // modify the record the start-up shows
    ASSERT_FALSE(form->databaseMenus().Data1()->isEnabled());
    // Every stored field gets a text of its own: numbers in the number fields, words in
    // the others.
    SheetValue v = form->binder().read();
    int k = 0;
    for (const FormulaColumn& c : kFormulaColumns) {
        QString* field = columnField(v, c);
        if (!field || c.field == std::string_view("shenghai") || c.field == std::string_view("Combo3"))
            continue;
        ++k;
        const std::string_view f = c.field;
        const bool words = f == "fuhefeimingcheng" || f == "mingcheng" || f == "chandi" || f == "cunfangweizhi" ||
                           f == "zhibiao" || f == "huayandanhao" || f == "beizhu_Text";
        *field = words ? QStringLiteral("字%1").arg(k) : QString::number(k % 50 + 0.5);
    }
    v.peifangbianhao = "777";
    v.nian = "2030";
    v.yue = "12";
    v.ri = "31";
    form->binder().write(v);
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    const SheetValue saved = form->binder().read();
    ASSERT_EQ(saved.peifangbianhao, "777");

    restart();
    Recordset& rs = *form->databaseMenus().Data1()->recordset();
    bool found = false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (form->binder().read().peifangbianhao == "777") {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(recordOfSheet(form->binder().read()), recordOfSheet(saved));
}

// A NUL character pasted into the sheet's boxes (a one-line box and the remarks) is dropped
// before it reaches the box, so the stored texts hold none: another program reading them
// would stop at it.
TEST_F(RecordCycleTest, APastedNulNeverReachesTheStoredRecord)
{
    const QChar nul(0);
    form->recordEditing().beginModify();
    ASSERT_FALSE(form->databaseMenus().Data1()->isEnabled());
    TextBox* name = form->sheet().fuhefeimingcheng();
    name->setText(QString());
    name->setFocus();
    QApplication::clipboard()->setText(QString("AA") + nul + "BB");
    name->paste();
    form->sheet().beizhu_Text()->setText(QString());
    form->sheet().beizhu_Text()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("备") + nul + QStringLiteral("注"));
    form->sheet().beizhu_Text()->paste();
    EXPECT_EQ(name->text(), "AABB");
    EXPECT_EQ(form->sheet().beizhu_Text()->text(), "备注");
    ASSERT_TRUE(form->recordEditing().baocun_Click());

    bool found = false;
    Database::open(form->databaseMenus().Data1()->databaseName())
        ->forEachRow(QStringLiteral("SELECT 复合肥名称, 备注 FROM 配方"), {}, [&](const std::vector<FieldValue>& row) {
            EXPECT_FALSE(row[0].value_or("").contains(nul));
            EXPECT_FALSE(row[1].value_or("").contains(nul));
            found = found || (row[0] == QStringLiteral("AABB") && row[1] == QStringLiteral("备注"));
        });
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------- killed during a save

// The child half of the kill test: saves the record the start-up shows again and again,
// each time with every stored field carrying the round's number, until it is killed.
class SavingChildHalf : public RecordCycleTest {};

TEST_F(SavingChildHalf, SavesUntilKilled)
{
    const QString folder = qEnvironmentVariable("TALVENOR_SAVING_CHILD");
    ASSERT_FALSE(folder.isEmpty()) << "the kill test names the folder to save in";
    form.reset();
    form = std::make_unique<Form1>();
    form->state().programDir = folder;
    form->lifecycle().Form_Load();
    form->lifecycle().chengxukaishi();   // what the first refresh pass does
    form->show();
    for (int round = 1;; ++round) {
        form->recordEditing().beginModify();
        SheetValue v = form->binder().read();
        for (const FormulaColumn& c : kFormulaColumns)
            if (QString* field = columnField(v, c); field && c.field != std::string_view("shenghai") &&
                                                    c.field != std::string_view("Combo3"))
                *field = QString::number(round);
        form->binder().write(v);
        if (!form->recordEditing().baocun_Click())
            return;
        std::cout << "saved " << round << std::endl;
    }
}

// The record as the file holds it: the round every field names, or several when the
// record was left half written.
QSet<QString> roundsInFile(const QString& path)
{
    QSet<QString> rounds;
    auto db = Database::open(path);
    QStringList columns;
    for (const FormulaColumn& c : kFormulaColumns)
        if (c.index == int(kTotalsRow))
            continue;
        else if (std::string_view(c.field) == "n" || std::string_view(c.field) == "mingcheng" ||
            std::string_view(c.field) == "fuhefeimingcheng" || std::string_view(c.field) == "shejin")
            columns << quoteIdentifier(QString::fromUtf8(c.name));
    db->forEachRow(QStringLiteral("SELECT %1 FROM 配方").arg(columns.join(',')), {},
                   [&](const std::vector<FieldValue>& row) {
                       for (const FieldValue& v : row)
                           rounds << QString::number(v.value_or("").trimmed().toDouble());
                   });
    return rounds;
}

TEST_F(RecordCycleTest, AProgramKilledWhileSavingLeavesTheOldOrTheNewRecordWhole)
{
    // The child works on a folder of its own that holds one formula.
    const QString database = form->databaseMenus().Data1()->databaseName();
    Recordset& rs = *form->databaseMenus().Data1()->recordset();
    while (rs.recordCount() > 1) {
        rs.moveLast();
        rs.remove();
        rs.requery();
    }
    form.reset();

    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TALVENOR_SAVING_CHILD", dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        startChildHalf(child, "SavingChildHalf.SavesUntilKilled");
        ASSERT_TRUE(child.waitForStarted());
        // Some rounds saved, then killed at a moment of chance, most likely inside a save.
        QByteArray out;
        while (out.count("saved") < 2 && child.state() == QProcess::Running) {
            child.waitForReadyRead(5000);
            out += child.readAllStandardOutput();
        }
        ASSERT_GE(out.count("saved"), 2) << out.toStdString();
        QTest::qWait(int(QRandomGenerator::global()->bounded(150)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        const QSet<QString> rounds = roundsInFile(database);
        EXPECT_EQ(rounds.size(), 1) << "a record half written";
    }
}

}  // namespace
