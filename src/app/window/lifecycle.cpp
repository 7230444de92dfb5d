// The main window's life: the load step (window size, title, the data control on the
// initial database, browse state, the start flag, pick lists and display labels), the
// start-up step that the first refresh pass runs to open the current database, the first
// show, and the end of the program with the main window.
#include "app/window/lifecycle.h"

#include "app/startup_rules.h"
#include "app/window/form1.h"
#include "database/database_files.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace talvenor {

Lifecycle::Lifecycle(Form1& window) : window_(window) {}

Lifecycle::~Lifecycle() = default;

QString Lifecycle::initialDatabasePath() const
{
    return fixedDatabasePath(window_.state().programDir, kInitialDatabase);
}

void Lifecycle::sizeToScreen(int screenWidth, const QRect& available)
{
    const StartGeometry g = startGeometry(screenWidth, available);
    window_.setWindowState(Qt::WindowNoState);
    if (g.placed)
        window_.move(g.normal.topLeft());
    // The rectangle is the window's outer size, frame included; where the screen has room,
    // the client area still holds the whole sheet, so no scroll bar stands over its edges.
    QSize size = g.normal.size().expandedTo(window_.layout().formBackground->minimumSize());
    if (!available.isEmpty())
        size = size.boundedTo(available.size());
    window_.resize(size);
    if (g.maximised)
        window_.setWindowState(Qt::WindowMaximized);
}

void Lifecycle::Form_Load()
{
    AppState& state = window_.state();
    Sheet& sheet = window_.sheet();
    talvenor::LiveSheet& live = window_.liveSheet();
    // The load reports nothing: a step that fails is skipped.
    window_.calculation().atLoad();
    state.Tag = platformTag(kPlatformNtFamily, state.Tag);
    skipFailure([&] {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            sizeToScreen(int(screen->geometry().width() * screen->devicePixelRatio()), screen->availableGeometry());
    });
    window_.setWindowTitle(titleWithVersion(kProgramVersion));

    // The template and the initial database take no record, whatever names them.
    protectFixedDatabases(state.programDir);
    // Until the start-up step opens the current database, the sheet shows the initial one.
    window_.databaseMenus().showInitialDatabase(initialDatabasePath());

    state.options.quzhengshu.fill(1);
    sheet.nengfoubianji(false);
    state.qidongbiaozhi = StartFlag::Pending;
    sheet.moveRemarksTo(window_.labPanel().place());
    sheet.installByteBudgets();
    live.startRefresh();
    window_.sheetMouse().start();
    live.startMirror();
    sheet.connectKeyRules();
    window_.pickLists().connectLists();
    window_.settings().loadAtStartUp();
    // Last step of the load: every display label takes its box's text and place.
    live.placeOverlayLabels();
}

void Lifecycle::run()
{
    // Until the main window shows, a message box may be the only window: its closing must
    // not end the program, which goes on to show the main window.
    if (QGuiApplication::quitOnLastWindowClosed()) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        quitOnLastWindowAfterStart_ = true;
    }
    Form_Load();
    window_.passwords().showStartUpDialog();
}

void Lifecycle::chengxukaishi()
{
    AppState& state = window_.state();
    DatabaseMenus& databases = window_.databaseMenus();
    // The flag stays "开始" to the end, as the sort's start-up fallback reads it; the
    // running mark keeps a pass that comes while a step waits in a message box out.
    if (!state.beginStartStep())
        return;
    skipFailure([&] { databases.shujukucaidan(); });
    skipFailure([&] { databases.openCurrentDatabase(); });
    skipFailure([&] { databases.showStartCounter(); });
    skipFailure([&] {
        // A company name without a value leaves the title as it is.
        const std::optional<FieldValue> name =
            window_.settings().form2()->storedSetting(QString::fromUtf8(kSettingsCompanyName));
        if (name && *name)
            window_.sheet().setCompanyName(**name);
    });
    state.endStartStep();
}

void Lifecycle::shown()
{
    if (quitOnLastWindowAfterStart_) {
        quitOnLastWindowAfterStart_ = false;
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
}

void Lifecycle::tuichu_Click()
{
    window_.pickLists().Form_Click();
    if (dialogs().message(QStringLiteral("确实要_退出_吗?"), MsgButtons::YesNo) != MsgResult::No)
        window_.close();
}

void Lifecycle::Form_Unload()
{
    // Unloading the main window ends the program: the tips go, and every other window
    // (the report window, the combined query, the dialogs, whoever made them) closes with
    // it, so none is left running without the main window.
    window_.calculation().clearTips();
    window_.reports().closeReportWindow();
    window_.combinedQuery().closeQueryWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window_ && w->isWindow() && w->isVisible() && !w->close())
            w->hide();
    QCoreApplication::quit();
}

}  // namespace talvenor
