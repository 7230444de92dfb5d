// The print preview on the small screens a plant's office has: it opens large enough to show
// its whole toolbar, the print button last, none of it behind the toolbar's "»".
#include "child_half.h"
#include "platform/report_painter.h"
#include "platform/window/ui_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

class PreviewChildHalf : public ::testing::Test {};

// Runs on the screen the parent gives it: the preview's toolbar shows every action, and its
// extension button "»" is hidden.
TEST_F(PreviewChildHalf, TheWholeToolbarShows)
{
    report::ReportGrid grid;
    grid.op114_newReport(3, 3);
    grid.op87_text(1, 1, QStringLiteral("配方单"));
    QStringList hidden;
    bool extension = true;
    QSize size;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        auto* bar = preview->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        // The toolbar lays itself out once the window has its size.
        extension = !QTest::qWaitFor([more] { return !more->isVisible(); }, 5000);
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QWidget* button = bar->widgetForAction(a);
            if (!button || !button->isVisible()) hidden << (a->text().isEmpty() ? a->objectName() : a->text());
        }
        size = preview->size();
        preview->reject();
    });
    QtDialogs().preview(grid.page(), [&grid](QPagedPaintDevice& d) { report::renderPages(d, grid); }, {});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_FALSE(extension) << "the toolbar shows its \"»\" at " << size.width() << " pixels on a screen "
                            << screen.width() << " wide";
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u',').toStdString();
    EXPECT_LE(size.width(), screen.width());
    EXPECT_LE(size.height(), screen.height());
}

TEST(PrintPreview, ShowsItsWholeToolbarOnScreensOf1024x768And1366x768)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screens.json"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(screen.width())
                    .arg(screen.height())
                    .toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        testing::expectChildHalfPasses("PreviewChildHalf.TheWholeToolbarShows", env);
    }
}

}  // namespace
}  // namespace talvenor
