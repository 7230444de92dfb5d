/*
 * Shows a framed balloon tip over an owner widget. Create builds a BalloonWindow child of the
 * owner and makes cToolTip the owner's event filter. Entering or moving over the owner restarts a
 * one-shot hover timer; when it fires, the balloon is shown near the cursor or centred under the
 * tool area, clamped to the screen. A second timer hides the balloon after the popup time, and
 * leaving, hiding or pressing the owner hides it too. destroyWindow stops the timers and drops the
 * window and owner, so each Create starts afresh.
 */
#include "platform/window/ui_tooltip.h"

#include "platform/fonts.h"
#include "platform/tooltip_rules.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace talvenor {

// The balloon: the title with its icon above the text, in the tip's colours, framed.
class BalloonWindow : public QWidget {
public:
    explicit BalloonWindow(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("balloon"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(10, 8, 10, 8);
        box->setSpacing(6);
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        icon = new QLabel(this);
        title = new QLabel(this);
        title->setTextFormat(Qt::PlainText);
        head->addWidget(icon);
        head->addWidget(title, 1);
        box->addLayout(head);
        text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        box->addWidget(text);
    }
    // Takes its text's size: the text at most `width` wide, wider only when the balloon
    // would be higher than `room` (a long tip then stays whole on the screen); unlike
    // adjustSize, not held to two thirds of the screen.
    void fit(int width, const QSize& room)
    {
        // The text's widest line unwrapped; the text takes that width or the limit, and the
        // height its lines take at that width.
        const int natural = QFontMetrics(text->font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text->text()).width() + 1;
        // Widens 40 pixels at a time until the balloon fits the screen's height, the width reaches
        // the screen's, or the text needs no more. With width 300 and a 900-pixel line it tries
        // 300, 340, 380… and stops at 900 at the latest.
        for (int w = width;; w += 40) {
            const int textWidth = std::min(w, natural);
            text->setFixedSize(textWidth, text->heightForWidth(textWidth));
            layout()->activate();
            const QSize s = layout()->totalSizeHint();
            if (s.height() <= room.height() || w >= room.width() || w >= natural) {
                resize(s);
                return;
            }
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background comes from back, set by Create, not from the palette.
        p.fillRect(rect(), back);
        p.setPen(QColor(0, 0, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLabel* icon;
    QLabel* title;
    QLabel* text;
    QColor back;
};

namespace {
QStyle::StandardPixmap iconPixmap(int icon)
{
    switch (icon) {
    case tip::kIconWarning: return QStyle::SP_MessageBoxWarning;
    case tip::kIconError: return QStyle::SP_MessageBoxCritical;
    // Any other icon value, including none, maps to the information icon.
    default: return QStyle::SP_MessageBoxInformation;
    }
}
}  // namespace

cToolTip::cToolTip() : hoverTimer_(new QTimer(this)), popupTimer_(new QTimer(this))
{
    // Both timers fire once per start; start restarts a running timer.
    hoverTimer_->setSingleShot(true);
    popupTimer_->setSingleShot(true);
    connect(hoverTimer_, &QTimer::timeout, this, [this] { showBalloon(); });
    connect(popupTimer_, &QTimer::timeout, this, [this] { hideBalloon(); });
}

cToolTip::~cToolTip() { destroyWindow(); }

void cToolTip::destroyWindow()
{
    hoverTimer_->stop();
    popupTimer_->stop();
    if (owner_)
        owner_->removeEventFilter(this);
    // The window is a child of the owner; deleting it here removes it before the owner, and the
    // guarded pointer is then cleared.
    delete window_.data();
    window_.clear();
    owner_.clear();
    fontSet_ = false;
    style_ = -1;
}

QWidget* cToolTip::balloon() const { return window_.data(); }

quintptr cToolTip::Create(QWidget* parent, const QString& text, int style, bool centered, int icon,
                          const QString& title, std::int32_t foreColor, std::int32_t backColor, int hoverTime,
                          int popupTime)
{
    destroyWindow();
    // The close-button bit is split off and remembered before validation, so it is kept even when
    // the tip is refused.
    const int closeBit = style & tip::kCloseButton;
    const int plain = style & ~tip::kCloseButton;
    closeBit_ = closeBit;
    // A refused tip leaves no window and returns 0.
    if (!parent || !tip::acceptedStyle(plain) || !tip::acceptedIcon(icon))
        return 0;

    owner_ = parent;
    centered_ = centered;
    // The tool is the owner's area as it is now; it does not follow later resizes.
    toolRect_ = parent->rect();
    title_ = title;
    // The first non-empty title (text) is kept as the initial one; later Creates do not replace
    // it.
    if (initialTitle_.isEmpty())
        initialTitle_ = title_;
    text_ = tip::tipText(text);
    if (initialText_.isEmpty())
        initialText_ = text_;
    const tip::Colours c = tip::colours(foreColor, backColor);
    fore_ = c.text;
    back_ = c.back;
    style_ = plain;
    icon_ = icon;
    hover_ = tip::hoverTime(hoverTime);
    popup_ = popupTime;

    window_ = new BalloonWindow(parent);
    // A line break is one line, as the platform's tooltip showed it.
    window_->text->setText(QString(text_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    window_->title->setText(title_);
    window_->title->setVisible(!title_.isEmpty());
    // The icon's space is taken only when an icon is chosen.
    window_->icon->setVisible(icon_ != tip::kIconNone);
    if (icon_ != tip::kIconNone)
        window_->icon->setPixmap(QApplication::style()->standardIcon(iconPixmap(icon_)).pixmap(16, 16));
    // A tooltip window takes the desktop's tooltip colours: the tip's own are set on each
    // of its texts.
    QPalette pal = window_->palette();
    // The tip's text colour goes into every role that a label's text may be drawn with.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ToolTipText, QPalette::Text})
        pal.setColor(role, bgr(fore_));
    window_->setPalette(pal);
    window_->title->setPalette(pal);
    window_->text->setPalette(pal);
    window_->back = bgr(back_);
    window_->hide();
    parent->installEventFilter(this);
    // Each new balloon starts with the default font at size 9, which also sizes the balloon; a
    // later SubstituteFont replaces it.
    SubstituteFont(QStringLiteral("Tahoma"), 9, false, false);
    // The handle is the window's address; 0 means failure.
    return quintptr(window_.data());
}

quintptr cToolTip::SubstituteFont(const QString& fontName, int fontSize, bool bold, bool italic)
{
    if (!window_)
        return 0;
    fontName_ = fontName.trimmed();
    fontSize_ = tip::fontSize(fontSize);
    bold_ = bold;
    italic_ = italic;
    QFont f = designFont(fontName_, fontSize_, bold_);
    f.setItalic(italic_);
    window_->setFont(f);
    QFont head = f;
    head.setBold(true);
    window_->title->setFont(head);
    window_->text->setFont(f);
    fitBalloon();
    fontSet_ = true;
    return quintptr(window_.data());
}

void cToolTip::showBalloon()
{
    if (!window_ || !owner_ || !owner_->isVisible())
        return;
    const QPoint cursor = owner_->mapFromGlobal(QCursor::pos());
    // A hover timer that fires after the pointer has left shows nothing.
    if (!toolRect_.contains(cursor) && !owner_->underMouse())
        return;
    fitBalloon();
    // Centred tips sit under the tool area's bottom edge; others sit 20 pixels below the cursor.
    QPoint at = centered_ ? owner_->mapToGlobal(QPoint(toolRect_.center().x() - window_->width() / 2, toolRect_.bottom()))
                          : QCursor::pos() + QPoint(0, 20);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        // std::max keeps the upper bound at or above the lower one when the balloon is wider
        // (taller) than the screen; it then aligns to the screen's left (top).
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - window_->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - window_->height())));
    }
    window_->move(at);
    window_->show();
    window_->raise();
    // A negative popup time means 5 seconds.
    if (popup_ >= 0)
        popupTimer_->start(popup_);
    else
        popupTimer_->start(5000);
}

void cToolTip::fitBalloon()
{
    // At most a third of the screen wide, as the platform's tips were.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // At least 100 pixels; a 1920-pixel screen gives 640.
    const int third = std::max(100, (screen ? screen->geometry().width() : area.width()) / 3);
    window_->fit(third, area.size());
}

void cToolTip::hideBalloon()
{
    hoverTimer_->stop();
    popupTimer_->stop();
    if (window_)
        window_->hide();
}

bool cToolTip::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == owner_.data()) {
        switch (e->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (window_ && !window_->isVisible())
                hoverTimer_->start(hover_ >= 0 ? hover_ : 500);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
            hideBalloon();
            break;
        default:
            break;
        }
    }
    // The owner's events always pass on; the filter only watches.
    return QObject::eventFilter(watched, e);
}

}  // namespace talvenor
