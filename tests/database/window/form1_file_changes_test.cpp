// Every record command after every way another program changes the current database under the
// running program, on the sample formulas as they ship (15-15-15, 13-13-13 and 20-10-10, the
// user on 20-10-10): the program goes on, a refusal gives the true reason and comes before any
// question, no formula the user did not choose is touched, what was typed stays on the sheet,
// and the sheet shows no record of a file that is gone from the name.
#include "file_changes.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/sheet_binder.h"
#include "write_refusal_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>


using namespace talvenor;
using namespace talvenor::testing;
using file_changes::FileChange;

namespace {

const QString kTyped = QStringLiteral("输入的名称");

// A command as the user gives it. `modifyFirst`: it ends an edit begun (修改, a name typed)
// before the file changed.
struct Command {
    const char* name;
    std::function<void(Form1&)> run;
    bool modifyFirst = false;
    // It writes into the current database: a file that cannot take a write refuses it.
    bool writesCurrent = false;
};

QAction* menuItem(const std::vector<QAction*>& items, const QString& name)
{
    QAction* item = itemFor(items, name);
    EXPECT_NE(item, nullptr) << name.toStdString();
    return item;
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"move", [](Form1& f) { f.databaseMenus().Data1()->navigatePrevious(); }},
        {"add", [](Form1& f) { f.menus().bianji()[0]->trigger(); }, false, true},
        {"copy", [](Form1& f) { f.menus().bianji()[1]->trigger(); }, false, true},
        {"modify", [](Form1& f) { f.menus().bianji()[3]->trigger(); }, false, true},
        {"delete", [](Form1& f) { f.menus().bianji()[5]->trigger(); }, false, true},
        {"save", [](Form1& f) { f.menus().baocun()->trigger(); }, true, true},
        {"cancel", [](Form1& f) { f.menus().quxiao()->trigger(); }, true},
        {"copyTo",
         [](Form1& f) {
             if (QAction* item = menuItem(f.databaseMenus().fuzhidao1(), kSecondDatabase))
                 item->trigger();
         }},
        {"sort", [](Form1& f) { f.menus().paixu()[0]->trigger(); }},
        {"chooseDatabase",
         [](Form1& f) {
             if (QAction* item = menuItem(f.databaseMenus().shujuku1(), kSecondDatabase))
                 item->trigger();
         }},
        {"newDatabase", [](Form1& f) { f.databaseMenus().shujuku1()[0]->trigger(); }},
    };
    return table;
}

// The formulas a file holds: each record's columns by its formula number; none when the file
// cannot be read as a formula database.
using Formulas = std::map<QString, std::map<QString, QString>>;
Formulas formulasIn(const QString& path)
{
    Formulas out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT trim(配方编号), * FROM 配方", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto& record = out[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))];
                for (int c = 1; c < sqlite3_column_count(st); ++c)
                    record[QString::fromUtf8(sqlite3_column_name(st, c))] =
                        sqlite3_column_type(st, c) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Whether `record` holds every column of `was` as `was` holds it (a column added since, by
// the completion of an older file, is no change).
bool holdsAsBefore(const std::map<QString, QString>& record, const std::map<QString, QString>& was)
{
    for (const auto& [column, value] : was) {
        const auto it = record.find(column);
        if (it == record.end() || it->second != value)
            return false;
    }
    return true;
}

bool isRefusal(const QString& text)
{
    return text.contains(QStringLiteral("出现错误")) || text.contains(QStringLiteral("错误号"));
}

class FileChangeTest : public WriteRefusalTest,
                       public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {
protected:
    const FileChange& change() const { return file_changes::formulaFileChanges()[std::get<0>(GetParam())]; }
    const Command& command() const { return commands()[std::get<1>(GetParam())]; }

    void SetUp() override
    {
        keepShippedFormulas = true;
        WriteRefusalTest::SetUp();
    }
    // Whether the engine reads the database through a memory map, which a file cut short
    // under it turns into the end of the process.
    bool readThroughMemoryMap()
    {
        bool mapped = false;
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow("PRAGMA mmap_size", {}, [&mapped](const std::vector<FieldValue>& row) {
                mapped = row[0].value_or("0").toLongLong() > 0;
            });
        return mapped;
    }
};

TEST_P(FileChangeTest, TheCommandTellsTheTruthAndTouchesNoOtherFormula)
{
    if (change().cutInPlace && readThroughMemoryMap())
        GTEST_SKIP() << "the database is read through a memory map here";
    if (!startAs(change().unprivileged ? User::Unprivileged : User::Root))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    rs().moveLast();
    ASSERT_EQ(form->binder().read().fuhefeimingcheng, "20-10-10");
    if (command().modifyFirst) {
        form->menus().bianji()[3]->trigger();
        ASSERT_TRUE(form->state().editing) << dialogs->messages().join('|').toStdString();
        form->sheet().fuhefeimingcheng()->setText(kTyped);
    }

    ASSERT_NO_FATAL_FAILURE(change().make(shipped, folder + "/.同步中"));
    const Formulas before = formulasIn(shipped);
    dialogs->asked.clear();
    form->menus().refresh();
    command().run(*form);

    // The true reason in every refusal, and no question before one.
    const QStringList told = dialogs->messages();
    const QString trace = told.join(" | ");
    bool asked = false;
    bool refused = false;
    for (const auto& a : dialogs->asked) {
        if (a.kind != ScriptedDialogs::Asked::Message)
            continue;
        if (a.buttons != MsgButtons::Ok)
            asked = true;
        if (isRefusal(a.text)) {
            refused = true;
            // A cancel's answer is always carried out (the edit ends); what it then fails to
            // read is told after it.
            if (std::string(command().name) != "cancel") {
                EXPECT_FALSE(asked) << "a question before the refusal: " << trace.toStdString();
            }
            const QStringList reasons = QString::fromUtf8(change().reason).split(u'|');
            EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(), [&a](const QString& r) { return a.text.contains(r); }))
                << trace.toStdString();
        }
        if (*change().notReason) {
            EXPECT_FALSE(a.text.contains(QString::fromUtf8(change().notReason))) << trace.toStdString();
        }
    }
    if (command().writesCurrent && !change().writable) {
        EXPECT_TRUE(refused) << trace.toStdString();
    }

    // What was typed stays on the sheet, in edit state, when the save was not made.
    if (command().modifyFirst && std::string(command().name) == "save" && refused) {
        EXPECT_TRUE(form->state().editing);
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), kTyped);
    }

    // No formula but the user's is touched: every other one the file held before the command
    // it holds as it was.
    const Formulas after = formulasIn(shipped);
    for (const auto& [number, record] : before) {
        if (number == "3")
            continue;
        const auto it = after.find(number);
        EXPECT_TRUE(it != after.end() && holdsAsBefore(it->second, record))
            << "formula " << number.toStdString() << ": " << trace.toStdString();
    }

    // The user's formula is the one acted on, wherever the new file holds it.
    const std::string name = command().name;
    if (std::string(change().name) == "sameFormulasAtOtherRows") {
        if (name == "move" || name == "modify") {
            EXPECT_EQ(form->binder().read().fuhefeimingcheng, "20-10-10") << trace.toStdString();
        }
        if (name == "delete") {
            EXPECT_EQ(after.count("3"), 0u) << trace.toStdString();
        }
        if (name == "save") {
            ASSERT_EQ(after.count("3"), 1u);
            EXPECT_EQ(after.at("3").at("复合肥名称"), kTyped) << trace.toStdString();
        }
    }
    // Gone from the new file: the record next to where it would stand in the date order.
    if (std::string(change().name) == "otherFormulasAtOtherRows" && name == "move") {
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, "13-13-13") << trace.toStdString();
        EXPECT_TRUE(trace.contains("最近的记录")) << trace.toStdString();
    }

    // A name that no longer leads to a formula database shows none of the records it led to.
    if (change().holdsNoRecords && !form->state().editing &&
        form->databaseMenus().Data1()->databaseName() == shipped) {
        const Recordset* now = form->databaseMenus().Data1()->recordset();
        EXPECT_TRUE(!now || now->recordCount() == 0) << trace.toStdString();
        EXPECT_TRUE(form->binder().read().fuhefeimingcheng.isEmpty()) << trace.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileChangeTest,
    ::testing::Combine(::testing::Range(std::size_t(0), file_changes::formulaFileChanges().size()),
                       ::testing::Range(std::size_t(0), commands().size())),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return std::string(file_changes::formulaFileChanges()[std::get<0>(info.param)].name) + "_" +
               commands()[std::get<1>(info.param)].name;
    });

}  // namespace
