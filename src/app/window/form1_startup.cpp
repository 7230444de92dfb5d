// Start-up of the main window: the load step (window size, title, the data control on
// the initial database, browse state, the start flag, pick lists and display labels) and
// the start-up step that the first refresh pass runs to open the current database.
#include "app/window/form1.h"

#include "app/startup_rules.h"
#include "database/database_files.h"
#include "display/refresh_rules.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "record/byte_limits.h"
#include "record/columns.h"
#include "record/handler_guard.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"

#include <QGuiApplication>
#include <QScreen>

namespace talvenor {

QString Form1::initialDatabasePath() const
{
    return fixedDatabasePath(programDir(), kInitialDatabase);
}

void Form1::buildDataControl()
{
    Data1 = new DataControl(waikuang);
    Data1->setObjectName(QStringLiteral("Data1"));
    placeTwips(Data1, 3480, 8700, 3975, 555);
    Data1->setBackColor(bgr(0xC0FFC0));
    Data1->setForeColor(bgr(0xFF00FF));
    Data1->setFont(designFont(QStringLiteral("宋体"), 12));
    Data1->setCaption(QString::fromUtf8(kReadingDataCaption));
    // A database that cannot be read leaves no record bound and says so in the counter.
    Data1->setFailureCaption(recordCounterErrorText());
    Data1->setTextReadLimit(storedTextReadLimit());

    bindSheetToRecord();
}

bool Form1::openDatabase(const QString& path)
{
    try {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1->refresh();
        return true;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("数据库打开失败:") + path + "\n" + e.message());
        return false;
    }
}

void Form1::sizeToScreen(int screenWidth, const QRect& available)
{
    const StartGeometry g = startGeometry(screenWidth, available);
    setWindowState(Qt::WindowNoState);
    if (g.placed)
        move(g.normal.topLeft());
    // The rectangle is the window's outer size, frame included; where the screen has room,
    // the client area still holds the whole sheet, so no scroll bar stands over its edges.
    QSize size = g.normal.size().expandedTo(formBackground->minimumSize());
    if (!available.isEmpty())
        size = size.boundedTo(available.size());
    resize(size);
    if (g.maximised)
        setWindowState(Qt::WindowMaximized);
}

void Form1::startUp()
{
    // The load reports nothing: a step that fails is skipped.
    skipFailure([&] { Combo2->setCurrentIndex(1); });
    skipFailure([&] { attachOptionTooltips(); });
    state_.Tag = platformTag(kPlatformNtFamily, state_.Tag);
    skipFailure([&] {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            sizeToScreen(int(screen->geometry().width() * screen->devicePixelRatio()), screen->availableGeometry());
    });
    setWindowTitle(titleWithVersion(kProgramVersion));

    // The template and the initial database take no record, whatever names them.
    protectFixedDatabases(programDir());
    // Until the start-up step opens the current database, the sheet shows the initial one.
    const QString path = initialDatabasePath();
    skipFailure([&] { wek_tianjia_shujvku_ziduan(path); });
    skipFailure([&] {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1->refresh();
    });

    state_.options.quzhengshu.fill(1);
    nengfoubianji(false);
    state_.qidongbiaozhi = StartFlag::Pending;
    Frame2->move(Frame1->pos());
    installByteBudgets();
    Timer1->start();
    Timer2->start();
    Timer4->start();
    startSheetInput();
    // Last step of the load: every display label takes its box's text and place.
    placeOverlayLabels();
}

void Form1::run()
{
    // Until the main window shows, a message box may be the only window: its closing must
    // not end the program, which goes on to show the main window.
    if (QGuiApplication::quitOnLastWindowClosed()) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        quitOnLastWindowAfterStart_ = true;
    }
    startUp();
    showStartUpDialog();
}

void Form1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (quitOnLastWindowAfterStart_) {
        quitOnLastWindowAfterStart_ = false;
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
}

void Form1::setCompanyName(const QString& name)
{
    state_.companyName = name;
    showTitle(name);
}

void Form1::chengxukaishi()
{
    // The flag stays "开始" to the end, as the sort's start-up fallback reads it; the
    // running mark keeps a pass that comes while a step waits in a message box out.
    if (!state_.beginStartStep())
        return;
    skipFailure([&] { shujukucaidan(); });
    skipFailure([&] { openCurrentDatabase(); });
    skipFailure([&] {
        const Recordset* rs = Data1->recordset();
        if (!rs)
            throw DbError(dberr::kEngine, QStringLiteral("没有打开的表"));
        Data1->setCaption(startCounterText(rs->absolutePosition(), rs->recordCount()));
    });
    skipFailure([&] {
        // A company name without a value leaves the title as it is.
        if (const Recordset* rs = form2()->Data1->recordset(); rs && form2()->settingsAvailable()) {
            const FieldValue name = rs->value(QString::fromUtf8(kSettingsCompanyName));
            if (name)
                setCompanyName(*name);
        }
    });
    state_.endStartStep();
}

}  // namespace talvenor
