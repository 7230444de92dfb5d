// Texts another tool stored longer than the sheet's boxes take: the window shows them whole
// and a save changes only what the user changed; a text longer than the sheet reads at all
// is shown cut with the user told, and is replaced only when the user chooses so.
#include "app/window/form1_fixture.h"
#include "database/scratch_formulas.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/byte_limits.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextCursor>

#include <optional>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// `count` characters of Chinese and Latin mixed, each position telling its place, so that a
// character lost or moved anywhere shows.
QString mixedText(int count)
{
    QString out;
    for (int i = 0; out.size() < count; ++i)
        out += QStringLiteral("第%1字备注abc;").arg(i);
    return out.left(count);
}

// The current database holds three formulas of 2024 (numbers 5, 41 and 7 by date); the
// window shows formula 7, the file's record 3, in which another tool stored long texts.
class LongTextTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        makeThreeFormulasOf2024(shipped);
        form->show();
    }

    // Record 3 as another tool leaves it, shown by the window as the user goes to it from
    // another record; the dialogs asked from then on.
    void storeFromOutside(const QString& remark, const QString& origin)
    {
        if (form->state().editing) {
            dialogs->answers = {MsgResult::Yes};
            ASSERT_TRUE(form->recordEditing().quxiao_Click());
        }
        Database::open(shipped)->execute("UPDATE 配方 SET 备注 = ?1, 产地0 = ?2 WHERE rowid = 3", {remark, origin});
        ASSERT_TRUE(reopenCurrentDatabase());
        rs().moveFirst();
        QCoreApplication::processEvents();
        dialogs->asked.clear();
        rs().moveLast();
        ASSERT_EQ(form->binder().read().peifangbianhao.trimmed(), "7");
        // The notice of a text read only in part comes once the step that showed it is over.
        QCoreApplication::processEvents();
    }
    // The bytes a column of record 3 holds in the file, read apart from the window.
    QByteArray storedBytes(const char* column)
    {
        QByteArray bytes = "<null>";
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRawRow(QStringLiteral("SELECT \"%1\" FROM 配方 WHERE rowid = 3").arg(QString::fromUtf8(column)), {},
                            [&bytes](const std::vector<Database::RawValue>& row) {
                                if (row[0])
                                    bytes = QByteArray(row[0]->data(), row[0]->size());
                            });
        return bytes;
    }
    void beginModify()
    {
        form->menus().bianji()[3]->trigger();
        ASSERT_TRUE(form->state().editing) << dialogs->messages().join("|").toStdString();
    }
    // One character deleted at `at` with the key, as the user deletes it.
    static void deleteOne(MemoBox* memo, int at)
    {
        QTextCursor c = memo->textCursor();
        c.setPosition(at + 1);
        memo->setTextCursor(c);
        QTest::keyClick(memo, Qt::Key_Backspace);
    }
    static void deleteOne(TextBox* box, int at)
    {
        box->setCursorPosition(at + 1);
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    QString shipped;
};

const QString kAskedToSave = QStringLiteral("确实要_保存_吗?");

TEST_F(LongTextTest, ATextLongerThanItsBoxIsShownWholeAndASaveChangesOnlyWhatWasEdited)
{
    const QString remark = mixedText(502);   // the remarks box takes 160 bytes
    const QString origin = mixedText(20);    // the origin's box takes 6
    ASSERT_GT(zifuchangdu(remark), 160);
    ASSERT_GT(zifuchangdu(origin), 6);
    const struct {
        const char* what;
        bool deleteFromRemark;
        bool deleteFromOrigin;
    } cases[] = {
        {"one character of the remark deleted", true, false},
        {"one character of the origin deleted", false, true},
        {"one character of each deleted", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeFromOutside(remark, origin);
        EXPECT_EQ(form->sheet().beizhu_Text()->text(), remark);
        EXPECT_EQ(form->sheet().chandi()[0]->text(), origin);
        // The label over the origin's box holds the whole text and draws the start it has
        // room for with "…" after it, so that the cut shows.
        form->liveSheet().Timer4_Timer();
        const VbLabel* shownOrigin = form->sheet().overlay(QStringLiteral("chandi"), 0);
        ASSERT_NE(shownOrigin, nullptr);
        EXPECT_EQ(shownOrigin->text(), origin);
        EXPECT_TRUE(shownOrigin->shownText().endsWith(QChar(0x2026))) << shownOrigin->shownText().toStdString();
        EXPECT_TRUE(origin.startsWith(shownOrigin->shownText().chopped(1))) << shownOrigin->shownText().toStdString();
        beginModify();
        if (c.deleteFromRemark) {
            deleteOne(form->sheet().beizhu_Text(), 250);
            // Typing is still held to the box's budget: the longer text takes nothing more.
            QTest::keyClicks(form->sheet().beizhu_Text(), "x");
            EXPECT_EQ(form->sheet().beizhu_Text()->text(), QString(remark).remove(250, 1));
        }
        if (c.deleteFromOrigin) {
            deleteOne(form->sheet().chandi()[0], 10);
            QTest::keyClicks(form->sheet().chandi()[0], "x");
            EXPECT_EQ(form->sheet().chandi()[0]->text(), QString(origin).remove(10, 1));
        }
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
        EXPECT_EQ(dialogs->messages().filter(QStringLiteral("字符")), QStringList());
        EXPECT_EQ(storedBytes("备注"), (c.deleteFromRemark ? QString(remark).remove(250, 1) : remark).toUtf8());
        EXPECT_EQ(storedBytes("产地0"), (c.deleteFromOrigin ? QString(origin).remove(10, 1) : origin).toUtf8());
        EXPECT_EQ(form->sheet().beizhu_Text()->text().size(), c.deleteFromRemark ? 501 : 502);
    }
}

// A remark past what the sheet reads of a text, and a long origin beside it in the record.
TEST_F(LongTextTest, ATextPastTheReadingBoundIsShownCutWithTheUserToldAndReplacedOnlyByChoice)
{
    const int bound = storedTextReadLimit();
    const QString remark = mixedText(bound + 7000);
    const QString shown = remark.left(bound);
    const QString origin = mixedText(20);
    const QString notice = QStringLiteral(
        "本记录的“备注”超过32768个字符,只显示了前32768个字符;不修改时,保存照样保留存储的全部文字。");
    const QString question = QStringLiteral(
        "本记录的“备注”超过32768个字符,只显示了前32768个字符,修改后保存将以显示的文字替换存储的全部文字。\n"
        "是:替换;否:保留存储的文字,其余的修改照样保存;取消:不保存。");
    const QString edited = QString(shown).remove(100, 1);
    const struct {
        const char* what;
        bool editRemark;
        std::optional<MsgResult> answer;   // to the question, when it is asked
        bool saved;
        QString storedRemark;
    } cases[] = {
        {"only the name edited", false, std::nullopt, true, remark},
        {"the remark edited, the stored text kept", true, MsgResult::No, true, remark},
        {"the remark edited, the save cancelled", true, MsgResult::Cancel, false, remark},
        {"the remark edited and replaced", true, MsgResult::Yes, true, edited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeFromOutside(remark, origin);
        EXPECT_EQ(dialogs->messages(), QStringList({notice}));
        EXPECT_EQ(form->sheet().beizhu_Text()->text(), shown);
        EXPECT_EQ(form->sheet().chandi()[0]->text(), origin);
        const QByteArray nameBefore = storedBytes("复合肥名称");

        dialogs->asked.clear();
        beginModify();
        form->sheet().fuhefeimingcheng()->setText(QStringLiteral("丙改"));
        if (c.editRemark)
            deleteOne(form->sheet().beizhu_Text(), 100);
        QStringList expected = {kAskedToSave};
        dialogs->asked.clear();
        dialogs->answers = {MsgResult::Yes};
        if (c.answer) {
            dialogs->answers.push_back(*c.answer);
            expected << question;
        }
        EXPECT_EQ(form->recordEditing().baocun_Click(), c.saved);
        QCoreApplication::processEvents();
        // A record kept as stored is shown again, and not told of a second time.
        EXPECT_EQ(dialogs->messages(), expected);
        EXPECT_EQ(storedBytes("备注"), c.storedRemark.toUtf8());
        EXPECT_EQ(storedBytes("产地0"), origin.toUtf8());
        EXPECT_EQ(storedBytes("复合肥名称"), c.saved ? QByteArray("丙改") : nameBefore);
        EXPECT_EQ(form->state().editing, !c.saved);
        if (c.saved)
            EXPECT_EQ(form->sheet().beizhu_Text()->text(), c.storedRemark.left(bound));
        else
            EXPECT_EQ(form->sheet().beizhu_Text()->text(), QString(shown).remove(100, 1));
    }
}

// A copy of a record whose remark is past the reading bound carries only its start: the
// user is told when the new record is pending, and the record copied keeps its remark.
TEST_F(LongTextTest, ACopyOfATextPastTheReadingBoundIsToldOfAndTheRecordCopiedKeepsIt)
{
    const int bound = storedTextReadLimit();
    const QString remark = mixedText(bound + 10);
    storeFromOutside(remark, mixedText(20));
    dialogs->asked.clear();
    form->menus().bianji()[1]->trigger();
    ASSERT_TRUE(form->state().editing) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(dialogs->messages(),
              QStringList({"确实要_复制_吗?",
                           "复制的记录中“备注”超过32768个字符,新记录只带上了前32768个字符;原记录存储的文字不变。"}));
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    QStringList remarks;
    Database::open(shipped, Database::Mode::ReadOnly)
        ->forEachRow("SELECT 备注 FROM 配方 WHERE rowid >= 3 ORDER BY rowid", {},
                     [&remarks](const std::vector<FieldValue>& row) { remarks << row[0].value_or("<null>"); });
    EXPECT_EQ(remarks, QStringList({remark, remark.left(bound)}));
}

}  // namespace
