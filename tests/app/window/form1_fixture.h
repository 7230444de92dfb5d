#pragma once
// A main window over a private copy of the built databases, with scripted dialogs.
#include "app/window/form1.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace talvenor::testing {

// The database the build ships as the current one, and the name the tests give a second
// database beside it.
inline const QString kShippedDatabase = QStringLiteral("00-配方表(2026年12月01日)");
inline const QString kSecondDatabase = QStringLiteral("01-配方表(2026年12月02日)");

// Copies the database folder that the build lays beside the executable into a temporary
// program folder, so a test can change records without touching the build's files.
inline bool copyTree(const QString& from, const QString& to)
{
    QDir src(from);
    if (!src.exists()) return false;
    QDir().mkpath(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            if (!copyTree(fi.absoluteFilePath(), target)) return false;
        } else if (!QFile::copy(fi.absoluteFilePath(), target)) {
            return false;
        }
    }
    return true;
}

// The item of a menu's list (databases, labels) that stands for `name`, nullptr for none:
// a caller asserts it is there before triggering it.
inline QAction* itemFor(const std::vector<QAction*>& items, const QString& name)
{
    for (QAction* item : items)
        if (item->data().toString() == name)
            return item;
    return nullptr;
}

// The names of the items of a menu's list, from the item `from` on, that are disabled.
inline QStringList disabledItems(const std::vector<QAction*>& items, std::size_t from)
{
    QStringList out;
    for (std::size_t i = from; i < items.size(); ++i)
        if (!items[i]->isEnabled())
            out << items[i]->data().toString();
    return out;
}

// The window after its start-up: the load, then the start-up step of the first refresh
// pass on the current database, which holds the initial database's one sample formula
// (the sheet's tests are written for it) unless a test keeps the shipped formulas.
class Form1Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", programDir() + "/数据库"));
        // The solver's model files ship beside the program.
        for (const QString& model : QDir(QStringLiteral(TALVENOR_BIN_DIR)).entryList({QStringLiteral("*.lng")}))
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALVENOR_BIN_DIR) + "/" + model, programDir() + "/" + model));
        if (!keepShippedFormulas) {
            const QString folder = programDir() + "/数据库/";
            const QString initial = folder + "初始化和模板数据库及配方表各项名称/配方表初始化数据库";
            for (const QString& name : QDir(folder).entryList(QDir::Files)) {
                ASSERT_TRUE(QFile::remove(folder + name));
                ASSERT_TRUE(QFile::copy(initial, folder + name));
            }
        }
        form = std::make_unique<Form1>();
        form->state().programDir = programDir();
        form->lifecycle().Form_Load();
        // The window as a screen wider than 8000 pixels places it, whatever the size of
        // the test machine's screen.
        form->lifecycle().sizeToScreen(8001, QRect());
        if (runStartUpStep)
            form->lifecycle().chengxukaishi();
    }
    void TearDown() override { form.reset(); }

    // The program ended and started again on the same folder: the load and the start-up
    // step of the first refresh pass, the window not shown.
    void restartForm()
    {
        form.reset();
        form = std::make_unique<Form1>();
        form->state().programDir = programDir();
        form->lifecycle().Form_Load();
        form->lifecycle().chengxukaishi();
    }
    // The start-up step's work again after a test has changed the files: the database
    // menus, then the current database.
    bool reopenCurrentDatabase()
    {
        form->databaseMenus().shujukucaidan();
        return form->databaseMenus().openCurrentDatabase();
    }
    Recordset& rs() { return *form->databaseMenus().Data1()->recordset(); }
    // A column of the settings record, and the current database's name that it holds.
    QString setting(const char* column) { return form->settings().form2()->setting(QString::fromUtf8(column)); }
    QString currentDatabase() { return setting(kSettingsDatabaseName); }
    // Edit state: the data control is off while a record is being edited.
    bool editing() { return !form->databaseMenus().Data1()->isEnabled(); }

    // The program's folder: the temporary folder, or a folder of it a test names.
    QString programDir() const { return dir.path() + programSubfolder; }

    bool keepShippedFormulas = false;
    bool runStartUpStep = true;
    QString programSubfolder;   // "" or "/…"
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
};

// The same window shown in edit state, as the user meets it while typing into the sheet.
class Form1EditFixture : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        form->sheet().nengfoubianji(true);
        form->show();
    }
};

}  // namespace talvenor::testing
