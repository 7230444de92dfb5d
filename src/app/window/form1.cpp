#include "app/window/form1.h"

#include "display/window_layout.h"
#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>

namespace talvenor {

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Talvenor"));
    state_.programDir = QCoreApplication::applicationDirPath();
    // The window's free area around the sheet. The borderless look is given by name, so
    // the panels inside keep their frames. It is the widget of a scrolling client area: it
    // is never smaller than the sheet, and a window smaller than that scrolls.
    auto* clientArea = new QScrollArea(this);
    clientArea->setObjectName(QStringLiteral("Form1_clientArea"));
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setWidgetResizable(true);
    setCentralWidget(clientArea);
    auto* formBackground = new VbFrame(QString());
    formBackground->setObjectName(QStringLiteral("Form1_client"));
    formBackground->setFlat(true);
    formBackground->setStyleSheet(QStringLiteral("QGroupBox#Form1_client { border: none; margin: 0px; }"));
    clientArea->setWidget(formBackground);

    // The framed background picture behind the sheet; the layout tick moves both.
    auto* Picture1 = new QFrame(formBackground);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Picture1->setLineWidth(2);
    placeTwips(Picture1, 60, 60, layout::kPictureWidth, layout::kPictureHeight);

    auto* waikuang = new VbFrame(QString(), formBackground);
    waikuang->setObjectName(QStringLiteral("waikuang"));
    waikuang->setFlat(true);
    waikuang->setStyleSheet(QStringLiteral("QGroupBox#waikuang { border: none; margin: 0px; }"));
    placeTwips(waikuang, 60, 60, 15705, 10080);
    // The sheet with its frame where the wider client area puts it.
    formBackground->setMinimumSize(twipsToPx(60) + waikuang->width(), twipsToPx(60) + waikuang->height());
    // As designed: the client area as wide as the picture and a little higher.
    resize(twipsToPx(layout::kPictureWidth + 60), twipsToPx(layout::kPictureHeight + 60));
    layout_ = {clientArea, formBackground, Picture1, waikuang};

    // The parts, in the order their controls are made: the stacking and the tab chain
    // follow it.
    makeSheet();
    makePickLists();
    makeSettingsEditors();
    makePasswords();
    makeSheetFormat();
    makeLabPanel();
    makeUndoPanel();
    makeCalculationStrip();
    makeQueryMenus();
    makeDatabaseMenus();
    makeRecordEditing();
    makePresetCommands();
    makeReportCommands();
    makeCombinedQueryCommand();
    makeHelpMenu();
    makeMainMenus();
    makeSheetMouse();
    // A shown pick list lies above every field, label and panel of the sheet.
    pickLists_->raise();
    makeLiveSheet();
    makeLifecycle();

    connectSheetClicks();
}

Form1::~Form1()
{
    // The widgets go while every part is still there: a box that loses the focus or a menu
    // that closes as it is deleted reaches only parts that still stand. Then the parts go,
    // the last made first.
    delete layout_.clientArea;   // the sheet, its panels, lists and labels
    QList<QPointer<QWidget>> owned;   // the menus and the windows the main window owns
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            owned.append(child);
    for (const QPointer<QWidget>& w : owned)
        delete w.data();   // one gone already with another stays null
}

void Form1::connectSheetClicks()
{
    // A click on the window's free area or on the sheet's background closes the pick
    // lists; a double-click on the reviewer's caption shows or hides the deviation lines,
    // on the design caption it fills the design contents.
    connect(layout_.formBackground, &VbFrame::click, this, [this] { pickLists_->Form_Click(); });
    connect(layout_.waikuang, &VbFrame::click, this, [this] { pickLists_->waikuang_Click(); });
    const auto onDoubleClick = [](VbLabel* caption, std::function<void()> react) {
        onEvent(caption, QEvent::MouseButtonDblClick, [react = std::move(react)](QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                react();
        });
    };
    onDoubleClick(sheet_->Label1()[13], [this] { calculation_->toggleDeviations(); });
    onDoubleClick(sheet_->Label1()[30], [this] { presets_->fillDesignContents(); });
}

void Form1::closeEvent(QCloseEvent* e)
{
    // In edit state the window's close command is taken away: the close is refused. The
    // window's flags stay as they are, since changing them makes a new native window, which
    // a window manager sees unmapped and mapped again (it loses its place, its maximised
    // state and the keyboard focus).
    if (state_.editing) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    if (!e->isAccepted())
        return;
    lifecycle_->Form_Unload();
}

void Form1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    lifecycle_->shown();
}

}  // namespace talvenor
