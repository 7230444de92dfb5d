// Another program writing the same database while a record is edited: two instances of the
// program on one folder (two main windows in this process, each with its own connections),
// and a file copied over in place with cp. A save never replaces what the other stored:
// it is refused with a message, writes nothing and keeps the edit with what was typed; a
// new record's number is never stored twice.
#include "database/scratch_formulas.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"
#include "write_refusal_fixture.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// The write tests' folder, whose current database holds three formulas of 2024 (numbers 5,
// 41 and 7 by date, the file's rows 1 to 3); instance A (`form`) and instance B (`other`)
// have started on it, each showing formula 7, the file's record 3.
const QString kChangedByOther = "记录已被其他程序修改\n输入的内容没有保存;取消后可以看到现在保存的记录";

class OtherWriterTest : public WriteRefusalTest {
protected:
    void SetUp() override
    {
        WriteRefusalTest::SetUp();
        if (HasFatalFailure())
            return;
        other = std::make_unique<Form1>();
        other->state().programDir = dir.path();
        other->lifecycle().Form_Load();
        other->lifecycle().sizeToScreen(8001, QRect());
        other->lifecycle().chengxukaishi();
        for (Form1* f : {form.get(), other.get()}) {
            f->show();
            records(*f).moveLast();
            ASSERT_EQ(f->binder().read().peifangbianhao, "7");
        }
        dialogs->asked.clear();
    }
    void TearDown() override
    {
        other.reset();
        WriteRefusalTest::TearDown();
    }
    static Recordset& records(Form1& f) { return *f.databaseMenus().Data1()->recordset(); }
    static bool inEditState(Form1& f) { return f.state().editing; }
    // A column of the file's record 3, read apart from both windows.
    QString storedInRecord3(const char* column)
    {
        QString text;
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow(QStringLiteral("SELECT \"%1\" FROM 配方 WHERE rowid = 3").arg(QString::fromUtf8(column)), {},
                         [&text](const std::vector<FieldValue>& row) { text = row[0].value_or("<null>"); });
        return text;
    }
    QStringList storedNumbers()
    {
        QStringList numbers;
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow(QStringLiteral("SELECT 配方编号 FROM 配方 ORDER BY rowid"), {},
                         [&numbers](const std::vector<FieldValue>& row) { numbers << row[0].value_or("<null>"); });
        return numbers;
    }
    // A's save refused before its question: the message with its reason, the edit and what
    // was typed kept, nothing written anywhere in the folder.
    void expectRefusedSave(const QString& reason)
    {
        const auto before = checksums(folder);
        dialogs->asked.clear();
        EXPECT_FALSE(form->recordEditing().baocun_Click());
        const QString refusal = "保存_出现错误!请检查...\n数据库文件:" + shipped + "\n" + reason;
        EXPECT_EQ(dialogs->messages(),
                  QStringList{reason == kChangedByOther ? refusal : refusal + "\n输入的内容没有保存,仍在表上。"});
        EXPECT_TRUE(inEditState(*form));
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "AAA-name");
        EXPECT_EQ(form->sheet().mingcheng()[2]->text(), "硫酸钾");
        EXPECT_EQ(checksums(folder), before);
    }
    // A begins to modify record 3 and types, without saving.
    void modifyInA()
    {
        form->menus().bianji()[3]->trigger();
        ASSERT_TRUE(inEditState(*form));
        form->sheet().fuhefeimingcheng()->setText("AAA-name");
        form->sheet().mingcheng()[2]->setText("硫酸钾");
    }

    std::unique_ptr<Form1> other;
};


// A modifies record 3 and does not save; B changes or deletes it; A's save is refused. After
// a cancel A shows what B left, and an edit begun from that is stored.
TEST_F(OtherWriterTest, ASaveOverWhatAnotherInstanceStoredIsRefused)
{
    const struct {
        const char* what;
        std::function<void()> otherInstance;
        QString reason;
    } cases[] = {
        {"B saves its change",
         [&] {
             other->menus().bianji()[3]->trigger();
             ASSERT_TRUE(inEditState(*other));
             other->sheet().fuhefeimingcheng()->setText("BBB-name");
             other->sheet().jiage()[0]->setText("9999");
             ASSERT_TRUE(other->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
         },
         kChangedByOther},
        {"B deletes it",
         [&] {
             other->menus().bianji()[5]->trigger();
             ASSERT_EQ(records(*other).recordCount(), 2);
         },
         "记录已被删除"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modifyInA();
        c.otherInstance();
        const QString name = storedInRecord3("复合肥名称");
        expectRefusedSave(c.reason);
        EXPECT_EQ(storedInRecord3("复合肥名称"), name);
        // A second try meets the same refusal: nothing was overwritten in between.
        expectRefusedSave(c.reason);
        ASSERT_TRUE(form->recordEditing().quxiao_Click());
        EXPECT_FALSE(inEditState(*form));
        if (c.reason == "记录已被删除") {
            // Nothing more to edit: A shows a record the file holds.
            EXPECT_EQ(records(*form).recordCount(), 2);
            EXPECT_EQ(form->binder().read().peifangbianhao, "41");
            continue;
        }
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, "BBB-name");   // what B stored
        EXPECT_EQ(form->binder().read().jiage[0].trimmed(), "9999.0");
        modifyInA();
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
        EXPECT_EQ(storedInRecord3("复合肥名称"), "AAA-name");
        EXPECT_EQ(storedInRecord3("价格0").trimmed(), "9999.0");   // B's price, seen and kept
        records(*other).moveLast();
    }
}

// A record B changed while A showed it: A's delete is refused before its question and A shows
// what B stored; an
// edit A begins starts from the record as stored then, not as it was shown.
TEST_F(OtherWriterTest, AnEditOrADeleteBeginsFromTheRecordAsStoredNow)
{
    const auto saveInB = [&](const QString& name) {
        other->menus().bianji()[3]->trigger();
        other->sheet().fuhefeimingcheng()->setText(name);
        ASSERT_TRUE(other->recordEditing().baocun_Click());
    };
    saveInB("BBB-name");
    ASSERT_EQ(form->binder().read().fuhefeimingcheng, "丙");   // A shows what it read
    const auto before = checksums(folder);
    dialogs->asked.clear();
    form->menus().bianji()[5]->trigger();   // 删除, answered 是
    EXPECT_EQ(dialogs->messages(),
              QStringList({"删除_出现错误!请检查...\n数据库文件:" + shipped + "\n记录已被其他程序修改"}));
    EXPECT_EQ(checksums(folder), before);
    EXPECT_EQ(records(*form).recordCount(), 3);
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "BBB-name");

    saveInB("CCC-name");
    form->menus().bianji()[3]->trigger();   // 修改
    ASSERT_TRUE(inEditState(*form));
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "CCC-name");
    ASSERT_TRUE(form->recordEditing().quxiao_Click());

    form->menus().bianji()[5]->trigger();   // seen as stored: deleted
    EXPECT_EQ(records(*form).recordCount(), 2);
    EXPECT_EQ(storedNumbers(), QStringList({"5", "41"}));
}

// Two instances add at once: both were given the next number, 42. The second save takes the
// next free number inside its transaction and says so; with no clash the number stays the
// one given. A number the user typed is stored as typed.
TEST_F(OtherWriterTest, TwoInstancesAddingAtOnceNeverStoreOneNumberTwice)
{
    form->menus().bianji()[0]->trigger();
    other->menus().bianji()[0]->trigger();
    ASSERT_TRUE(inEditState(*form) && inEditState(*other));
    EXPECT_EQ(form->binder().read().peifangbianhao, "42");
    EXPECT_EQ(other->binder().read().peifangbianhao, "42");
    form->sheet().fuhefeimingcheng()->setText("A的配方");
    other->sheet().fuhefeimingcheng()->setText("B的配方");

    dialogs->asked.clear();
    ASSERT_TRUE(other->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(), QStringList({"确实要_保存_吗?"}));   // no clash: the number given
    const QStringList before = formulaRecords(shipped);
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(),
              QStringList({"确实要_保存_吗?", "配方编号“42”已被其他程序保存的配方使用,新配方已改用编号“43”保存。"}));
    EXPECT_EQ(storedNumbers(), QStringList({"5", "41", "7", "42", "43"}));
    const QStringList after = formulaRecords(shipped);
    EXPECT_EQ(after.mid(0, before.size()), before);   // nothing but the new record written
    EXPECT_FALSE(inEditState(*form));
    EXPECT_EQ(form->binder().read().peifangbianhao, "43");   // the record stored is shown
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "A的配方");
    EXPECT_EQ(form->state().database.bianhaomax, 43);

    // A number typed over the one given is the user's choice, as before.
    form->menus().bianji()[0]->trigger();
    ASSERT_EQ(form->binder().read().peifangbianhao, "44");
    form->sheet().peifangbianhao()->setText("41");
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(), QStringList({"确实要_保存_吗?"}));
    EXPECT_EQ(storedNumbers(), QStringList({"5", "41", "7", "42", "43", "41"}));
}

// The file copied over in place (cp keeps its inode) while record 3 is edited: a copy whose
// record 3 differs makes the save refused, as another program's save does; a copy whose
// record 3 is the one the edit began from takes the save.
TEST_F(OtherWriterTest, AFileCopiedOverInPlaceDuringAnEditIsNoticed)
{
    other.reset();
    const auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto copyOver = [&](const char* change) {
        const QString copy = dir.path() + "/副本";
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(shipped, copy));
        runOnScratchDatabase(copy, QString::fromUtf8(change));
        const auto before = inode(shipped);
        ASSERT_EQ(QProcess::execute("cp", {copy, shipped}), 0);
        ASSERT_EQ(inode(shipped), before);
        ASSERT_TRUE(QFile::remove(copy));
    };

    modifyInA();
    copyOver("UPDATE 配方 SET 复合肥名称 = '换过的' WHERE rowid = 3");
    expectRefusedSave(kChangedByOther);
    EXPECT_EQ(storedInRecord3("复合肥名称"), "换过的");
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "换过的");

    modifyInA();
    copyOver("UPDATE 配方 SET 复合肥名称 = '别的记录' WHERE rowid = 1");
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(storedInRecord3("复合肥名称"), "AAA-name");
    EXPECT_EQ(storedInRecord3("名称2"), "硫酸钾");
}

}  // namespace
