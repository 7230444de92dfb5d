// The window tests leave the user's home folder alone: a file dialog keeps its history and
// its recent places in the toolkit's configuration, which lies in the test program's own
// home folder, never in the user's.
#include "own_home.h"
#include "platform/window/ui_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

class OwnHomeChildHalf : public ::testing::Test {};

// A file chosen in the program's open dialog: the toolkit writes the folder into the
// dialog's history as the dialog goes.
TEST_F(OwnHomeChildHalf, AFileDialogWritesItsHistory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("配方单.rpxe"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(file);
        static_cast<QDialog*>(dlg)->accept();   // as its 打开 button does
    });
    const auto chosen = QtDialogs().openFile({QStringLiteral("打开"), {QStringLiteral("报表文件|*.rpxe")}, 1, QString(), dir.path()});
    ASSERT_TRUE(chosen.has_value());
    // Written, and where the test program's own configuration lies.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(QFile::exists(config + QStringLiteral("/QtProject.conf"))) << config.toStdString();
}

TEST(OwnHome, AFileDialogLeavesTheUsersHomeFolderAlone)
{
    testing::expectHomeUntouchedBy("OwnHomeChildHalf.AFileDialogWritesItsHistory");
}

}  // namespace
}  // namespace talvenor
