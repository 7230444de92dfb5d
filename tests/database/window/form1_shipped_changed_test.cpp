// The shipped sample formulas met by another file renamed over their database, as the plant's
// sync tools write: as they ship, and with a value in every column. An older copy takes the
// save of a modify, a cancelled add says once that the file was replaced, and a save of a
// record gone from the new file asks nothing.
#include "app/window/form1_fixture.h"
#include "database/record_edit_rules.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"

#include <gtest/gtest.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

class ShippedReplacedTest : public Form1Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        if (GetParam()) {
            // Every column that the samples leave empty takes a value, but the number, the
            // date and the query's own columns.
            QStringList sets;
            for (const FormulaColumn& c : kFormulaColumns) {
                const QString name = QString::fromUtf8(c.name);
                if (name.startsWith("查询") || name == "配方编号" || name == "年" || name == "月" || name == "日")
                    continue;
                sets << QStringLiteral("\"%1\" = ifnull(nullif(trim(\"%1\"), ''), '9')").arg(name);
            }
            runOnScratchDatabase(shipped, "UPDATE 配方 SET " + sets.join(", "));
        }
        form->show();
        rs().moveLast();
        ASSERT_EQ(rs().recordCount(), 3);
        ASSERT_EQ(form->binder().read().peifangbianhao, "3");
        dialogs->asked.clear();
    }
    void renameOver(const QString& sql) { renameChangedCopyOver(shipped, programDir() + "/数据库/.同步中", sql); }
    QString stored(const char* column)
    {
        QString value = "<none>";
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow(QStringLiteral("SELECT \"%1\" FROM 配方 WHERE trim(配方编号) = '3'").arg(column), {},
                         [&value](const std::vector<FieldValue>& row) { value = row[0].value_or("<null>"); });
        return value;
    }
    QString notice(FileReplacement::Shown shown, FileReplacement::Pending pending)
    {
        return fileReplacedText({shipped, shown, pending, {}});
    }
    void modify()
    {
        form->menus().bianji()[3]->trigger();
        ASSERT_TRUE(editing()) << dialogs->messages().join('|').toStdString();
        form->sheet().fuhefeimingcheng()->setText("输入的名称");
    }
    QString shipped;
};

const char kOlderCopy[] = "ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量";

// An older copy renamed over a modify of a sample formula: stored, the two columns the older
// file lacked holding what the sheet showed; refused when a column the copy holds differs.
TEST_P(ShippedReplacedTest, AnOlderCopyTakesTheSaveOfAModify)
{
    const struct {
        const char* what;
        const char* alsoInCopy;
        bool refused;
    } cases[] = {
        {"the copy alike", "", false},
        {"the copy's remarks differ", "; UPDATE 配方 SET 备注 = '别处改的' WHERE trim(配方编号) = '3'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rs().moveLast();
        modify();
        renameOver(QString::fromUtf8(kOlderCopy) + c.alsoInCopy);
        const auto before = checksums(programDir() + "/数据库");
        dialogs->asked.clear();
        const QStringList toldFirst{notice(FileReplacement::Shown::SameRecord, FileReplacement::Pending::Edit),
                                    "确实要_保存_吗?"};
        if (c.refused) {
            EXPECT_FALSE(form->recordEditing().baocun_Click());
            // Refused before the question.
            ASSERT_EQ(dialogs->messages().size(), 2) << dialogs->messages().join('|').toStdString();
            EXPECT_EQ(dialogs->messages()[0], toldFirst[0]);
            EXPECT_TRUE(dialogs->lastMessage().contains("记录已被其他程序修改")) << dialogs->lastMessage().toStdString();
            EXPECT_TRUE(editing());
            EXPECT_EQ(stored("复合肥名称"), "输入的名称");   // the first case's save
            ASSERT_TRUE(form->recordEditing().quxiao_Click());
            continue;
        }
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join('|').toStdString();
        EXPECT_EQ(dialogs->messages(), toldFirst);
        EXPECT_NE(checksums(programDir() + "/数据库"), before);
        EXPECT_EQ(Database::open(shipped, Database::Mode::ReadOnly)->tableColumns("配方").size(), kFormulaColumnCount);
        EXPECT_EQ(stored("复合肥名称"), "输入的名称");
        // What the sheet showed as it saved (its numbers formatted), which it shows now.
        const SheetValue shown = form->binder().read();
        EXPECT_FALSE(shown.shilvlizi.trimmed().isEmpty());
        EXPECT_EQ(stored("实际氯离子含量"), shown.shilvlizi);
        EXPECT_EQ(stored("实际其他养分含量"), shown.shiqitayangfen);
        EXPECT_FALSE(editing());
    }
}

// A sample formula added, the file replaced by a copy without the record shown, the add
// cancelled: one notice, and the nearest record shown; a save of a modify whose record is
// gone from the new file says so without asking.
TEST_P(ShippedReplacedTest, ACancelledAddTellsAndASaveOfAGoneRecordAsksNothing)
{
    form->menus().bianji()[0]->trigger();   // 添加
    ASSERT_TRUE(editing());
    renameOver("DELETE FROM 配方 WHERE trim(配方编号) = '3'");
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_EQ(dialogs->messages(),
              QStringList({"确实要_取消_吗?", notice(FileReplacement::Shown::NearestRecord, FileReplacement::Pending::None)}));
    EXPECT_EQ(rs().recordCount(), 2);
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "13-13-13");

    modify();
    renameOver("DELETE FROM 配方 WHERE trim(配方编号) = '2'");
    const auto before = checksums(programDir() + "/数据库");
    dialogs->asked.clear();
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(), QStringList({notice(FileReplacement::Shown::NearestRecord, FileReplacement::Pending::Edit),
                                                editedRecordGoneText(shipped)}));
    EXPECT_EQ(checksums(programDir() + "/数据库"), before);
    EXPECT_TRUE(editing());
}

INSTANTIATE_TEST_SUITE_P(Samples, ShippedReplacedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "everyColumnHeld" : "asShipped";
                         });

}  // namespace
