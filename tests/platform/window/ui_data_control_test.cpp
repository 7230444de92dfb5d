/*
 * Tests the data control, which reads a table of a database file into bound fields and writes them
 * back. The fixture makes a scratch file holding table 配方 with three records and binds a line
 * edit, a combo box, a plain text edit and a getter/setter pair for 审核, then refreshes so the
 * fields show the first record. Each test then moves through the records, either with the
 * control's own tool buttons (found by their captions) or through its recordset, and checks the
 * bound fields. Writes are checked by opening a second, fresh recordset on the same file.
 */
#include "platform/window/ui_data_control.h"

#include "platform/codepage.h"
#include "platform/window/ui_controls.h"
#include "scratch_database.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

// A data control on table 配方 of a scratch file with three records, and four bound fields.
class DataControlTest : public ::testing::Test {
protected:
    // The database name and record source are set and every field is bound before the refresh, so
    // the first record is read into all four fields at once.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("01-配方表(2026年12月01日)");
        // Record 2 is NULL in every field but its number, which lets tests see how a missing value
        // is shown and whether it is written back.
        runOnScratchDatabase(path, R"(CREATE TABLE "配方" ("配方编号" TEXT, "复合肥名称" TEXT, "备注" TEXT, "审核" TEXT);
            INSERT INTO "配方" VALUES ('1', '15-15-15', 'a', NULL);
            INSERT INTO "配方" VALUES ('2', NULL, NULL, NULL);
            INSERT INTO "配方" VALUES ('3', '20-10-10', 'c', 'keep');)");

        data.setDatabaseName(path);
        data.setRecordSource("配方");
        data.bind(&number, "配方编号");
        data.bind(&name, "复合肥名称");
        data.bind(&remarks, "备注");
        // The 审核 field is bound to the fixture's own string through a getter and a setter, with no
        // widget, so a field need not be a control.
        data.bind("审核", [this] { return check; }, [this](const QString& s) { check = s; }, &data);
        data.refresh();
    }

    // Finds a navigation button by its caption, such as ">" or "|<". It returns nullptr when no
    // child tool button has that text.
    QToolButton* button(const char* text)
    {
        for (QToolButton* b : data.findChildren<QToolButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return nullptr;
    }

    // This is only valid after a refresh that succeeded; after a failed one, recordset() is
    // nullptr.
    Recordset& rs() { return *data.recordset(); }

    // Members are destroyed in reverse order: the bound widgets and check go before the control,
    // and the control goes before the temporary folder is removed.
    QTemporaryDir dir;
    QString path;
    DataControl data;
    QLineEdit number;
    QComboBox name;
    QPlainTextEdit remarks;
    QString check;
};

}  // namespace

TEST_F(DataControlTest, MovingFillsEveryBoundField)
{
    // The combo box is made editable first and the record read again. A combo box without items
    // that is not editable cannot show the value.
    name.setEditable(true);
    data.refresh();
    EXPECT_EQ(number.text(), "1");
    EXPECT_EQ(name.currentText(), "15-15-15");
    EXPECT_EQ(remarks.toPlainText(), "a");
    EXPECT_EQ(check, "");

    // One move by button and one by code (moveLast) should give exactly two repositioned signals.
    QSignalSpy moved(&data, &DataControl::repositioned);
    button(">")->click();
    EXPECT_EQ(number.text(), "2");
    EXPECT_EQ(name.currentText(), "");  // no value shows as empty
    EXPECT_EQ(remarks.toPlainText(), "");
    rs().moveLast();  // a move of code refills too
    EXPECT_EQ(number.text(), "3");
    EXPECT_EQ(check, "keep");
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(DataControlTest, ButtonsStopAtTheEnds)
{
    // absolutePosition counts from zero, so 2 is the third and last record. The extra ">" and "<"
    // clicks must not move past the ends.
    button(">|")->click();
    button(">")->click();
    EXPECT_EQ(number.text(), "3");
    EXPECT_EQ(rs().absolutePosition(), 2);
    button("|<")->click();
    button("<")->click();
    EXPECT_EQ(number.text(), "1");
    EXPECT_EQ(rs().absolutePosition(), 0);
}

TEST_F(DataControlTest, DisabledNavigationIsInert)
{
    data.setEnabled(false);
    button(">")->click();
    button(">|")->click();
    EXPECT_EQ(number.text(), "1");
    data.setEnabled(true);
    button(">")->click();
    EXPECT_EQ(number.text(), "2");
}

// The record counter in the colours the window gives it while the control works; disabled,
// it is grey as a disabled control's text, and still readable on the control's background.
TEST_F(DataControlTest, TheDisabledCounterIsGreyAndReadable)
{
    // The colours are chosen so that a grey text colour can be told apart from the set fore
    // colour.
    const QColor back(0xC0, 0xFF, 0xC0), fore(0xFF, 0x00, 0xFF);
    data.setBackColor(back);
    data.setForeColor(fore);
    auto* counter = data.findChild<QLabel*>();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->text(), data.caption());
    EXPECT_EQ(counter->palette().color(QPalette::WindowText), fore);
    data.setEnabled(false);
    const QColor shown = counter->palette().color(QPalette::WindowText);
    EXPECT_NE(shown, fore);
    // Grey means equal red, green and blue. 4.5 is the WCAG minimum contrast ratio for normal
    // text.
    EXPECT_TRUE(shown.red() == shown.green() && shown.green() == shown.blue()) << shown.name().toStdString();
    EXPECT_GE(contrastRatio(shown, back), 4.5) << shown.name().toStdString();
}

TEST_F(DataControlTest, UpdateRecordWritesTheChangedFieldsOnly)
{
    // Record 2 has NULL name, remark and 审核. Only the name is edited, so only the name may be
    // written.
    button(">")->click();
    name.setEditable(true);
    name.setCurrentText("18-18-18");
    data.updateRecord();

    // A fresh recordset starts at record 1, so one moveNext reaches the record that was edited.
    Recordset fresh(Database::open(path), "配方");
    fresh.moveNext();
    EXPECT_EQ(fresh.text("复合肥名称"), "18-18-18");
    EXPECT_TRUE(fresh.isNull("备注"));  // unchanged empty field is not turned into ""
    EXPECT_TRUE(fresh.isNull("审核"));
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
}

// A field given only the start of its stored text (the control reads 8 characters of a
// 10-character remark) is written back only when the caller says it replaces the text.
TEST_F(DataControlTest, AFieldReadOnlyInPartIsWrittenOnlyWhenItReplacesTheStoredText)
{
    const struct {
        const char* what;
        const char* remark;          // the remark box's text before the write; nullptr: untouched
        QStringList replace;
        QStringList changedCut;      // what the control reports before the write
        const char* storedRemark;
        const char* shownRemark;     // after the write
    } cases[] = {
        {"another field edited", nullptr, {}, {}, "0123456789", "01234567"},
        {"the remark edited, kept", "0123456", {}, {"备注"}, "0123456789", "01234567"},
        {"the remark edited, replaced", "0123456", {"备注"}, {"备注"}, "0123456", "0123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Record 1 is reset before each case because the previous case may have written it. The
        // refresh then reads it with the 8-character limit, cutting '0123456789' to '01234567'.
        Database::open(path)->execute(R"(UPDATE "配方" SET "备注" = '0123456789', "复合肥名称" = '15-15-15' WHERE rowid = 1)");
        data.setTextReadLimit(8);
        data.refresh();
        ASSERT_EQ(remarks.toPlainText(), "01234567");
        EXPECT_EQ(rs().cutColumns(), QStringList({"备注"}));
        name.setEditable(true);
        name.setCurrentText("18-18-18");
        // The cases work out as follows. With the remark untouched, nothing cut has changed, and
        // the stored ten characters stay. Once edited, the remark is reported as a changed cut
        // column. Unless it is also listed in the replace list, the stored text stays and the box
        // is refilled with its first 8 characters.
        if (c.remark)
            remarks.setPlainText(QString::fromUtf8(c.remark));
        EXPECT_EQ(data.changedCutColumns(), c.changedCut);
        data.updateRecord({}, c.replace);
        Recordset fresh(Database::open(path), "配方");
        EXPECT_EQ(fresh.text("备注"), QString::fromUtf8(c.storedRemark));
        EXPECT_EQ(fresh.text("复合肥名称"), "18-18-18");
        EXPECT_EQ(remarks.toPlainText(), QString::fromUtf8(c.shownRemark));
        EXPECT_EQ(name.currentText(), "18-18-18");
        EXPECT_TRUE(data.changedCutColumns().isEmpty());
    }
}

TEST_F(DataControlTest, OneFieldWrittenThroughTheRecordsetKeepsTheBoundFields)
{
    // The settings protocol: Edit, set one field, update the record through the control.
    // `name` is a drop-down list without items here: it cannot show its value, and that
    // must not count as a change to write back.
    rs().edit();
    rs().setValue("审核", QString("set"));
    data.updateRecord();
    Recordset fresh(Database::open(path), "配方");
    EXPECT_EQ(fresh.text("审核"), "set");
    EXPECT_EQ(fresh.text("复合肥名称"), "15-15-15");
    EXPECT_EQ(fresh.text("备注"), "a");
}

TEST_F(DataControlTest, AddNewShowsAnEmptyRecordAndCancelBringsTheStoredOneBack)
{
    // addNew shows empty fields. updateControls then drops the new record unwritten, so the count
    // stays 3 and record 1 shows again.
    rs().addNew();
    EXPECT_EQ(number.text(), "");
    EXPECT_EQ(remarks.toPlainText(), "");
    number.setText("4");
    data.updateControls();
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
    EXPECT_EQ(number.text(), "1");
    EXPECT_EQ(rs().recordCount(), 3);

    // The same cancel during an edit puts the stored remark back over the one typed.
    rs().edit();
    remarks.setPlainText("changed");
    data.updateControls();
    EXPECT_EQ(remarks.toPlainText(), "a");

    // This time the new record is written. The name was never set, so it is stored as NULL, not as
    // an empty string.
    rs().addNew();
    number.setText("4");
    data.updateRecord();
    EXPECT_EQ(rs().recordCount(), 4);
    rs().moveLast();
    EXPECT_EQ(number.text(), "4");
    EXPECT_TRUE(rs().isNull("复合肥名称"));
}

TEST_F(DataControlTest, AFailedRefreshLeavesNoRecordsetBoundAndTheFieldsEmpty)
{
    // Whatever the file is, the records read before are not what the control shows or
    // writes after a refresh that failed; the former file comes back only when named again.
    QDir().mkpath(dir.filePath("文件夹"));
    QFile garbage(dir.filePath("乱码"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QFile empty(dir.filePath("空文件"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const struct {
        const char* name;
        int number;
        const char* words;
    } cases[] = {
        {"无此库", dberr::kFileNotFound, "找不到数据库文件"},
        {"文件夹", dberr::kCannotOpen, "这是一个文件夹,不是数据库文件"},
        {"乱码", dberr::kCannotOpen, "文件不是数据库,或已损坏"},
        {"空文件", dberr::kTableNotFound, "数据库中没有表“配方”(文件是空的,0 字节)"},
    };
    // The failure caption is set once and must be the caption after every failed refresh.
    data.setFailureCaption("         错误");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good file moved to record 2. That way a failed refresh has
        // records and a position to throw away.
        data.setDatabaseName(path);
        data.refresh();
        button(">")->click();
        ASSERT_EQ(number.text(), "2");
        data.setDatabaseName(dir.filePath(c.name));
        try {
            data.refresh();
            FAIL() << "refresh succeeded";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.message(), QString::fromUtf8(c.words));
        }
        EXPECT_EQ(data.recordset(), nullptr);
        ASSERT_TRUE(data.failure().has_value());
        EXPECT_EQ(data.failure()->number(), c.number);
        EXPECT_EQ(number.text(), "");
        EXPECT_EQ(name.currentText(), "");
        EXPECT_EQ(data.caption(), "         错误");
        // With no recordset bound, a write throws and the buttons have nothing to move.
        EXPECT_THROW(data.updateRecord(), DbError);
        button(">")->click();   // nothing to move in
        EXPECT_EQ(number.text(), "");
    }
    // A failed open must neither create the missing file nor write into the empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath("无此库")));
    EXPECT_EQ(QFileInfo(dir.filePath("空文件")).size(), 0);
    // Named again, the former file is read afresh and the failure forgotten.
    data.setDatabaseName(path);
    data.refresh();
    EXPECT_FALSE(data.failure().has_value());
    EXPECT_EQ(number.text(), "1");
}

TEST_F(DataControlTest, RefreshReadsTheNewSourceFromItsFirstRecord)
{
    button(">|")->click();
    // The value is passed apart from the SQL text, as parameter ?1. Only record 3 matches, and the
    // refresh starts at it even though the control had been at the last record.
    data.setRecordSource("select * from 配方 where 复合肥名称 = ?1", {QString("20-10-10")});
    data.refresh();
    EXPECT_EQ(rs().recordCount(), 1);
    EXPECT_EQ(number.text(), "3");
    // A caption set by code is kept exactly as given, leading blanks included.
    data.setCaption("    记录: 0/1");
    EXPECT_EQ(data.caption(), "    记录: 0/1");
}

TEST_F(DataControlTest, ASourceHoldingATypedValueIsRefusedAndTheFormerOneKept)
{
    // A source whose SQL text holds a quoted value is refused with kSyntax, and the former source
    // stays in effect. Values must be passed as parameters, as in the previous test.
    const QString typed = QStringLiteral("x'; drop table 配方; --");
    try {
        data.setRecordSource("select * from 配方 where 复合肥名称 = '" + typed + "'");
        FAIL() << "a source holding a value was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), dberr::kSyntax);
    }
    EXPECT_EQ(data.recordSource(), "配方");
    data.refresh();
    EXPECT_EQ(rs().recordCount(), 3);
}

TEST(DataControlLoad, AStoredTextOverItsBoxesBudgetIsShownWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    // The name is 8 characters, 16 GBK bytes, which is twice the name box's budget of 8.
    const QString longName = QString::fromUtf8("尿素氯化钾硫酸铵");      // 16 bytes
    // 100 × 备 comes to 200 GBK bytes, which is over the 160-byte budget. A value read from the
    // file is written by the program, so neither box cuts it.
    const QString longRemark = QString(100, QChar(0x5907));              // 200 bytes
    runOnScratchDatabase(path, QStringLiteral(R"(CREATE TABLE "配方" ("名称0" TEXT, "备注" TEXT);
        INSERT INTO "配方" VALUES ('%1', '%2');)").arg(longName, longRemark));
    TextBox name;
    name.setCharLimit(8);
    name.setByteBudget(8, &gbkByteLength);
    MemoBox remarks;
    remarks.setCharLimit(160);
    remarks.setByteBudget(160, &gbkByteLength);
    DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("配方");
    data.bind(&name, "名称0");
    data.bind(&remarks, "备注");
    data.refresh();
    EXPECT_EQ(name.text(), longName);
    EXPECT_EQ(remarks.text(), longRemark);
}
