#pragma once
// A balloon tooltip attached to one control: a multi-line text under a title with an
// icon, in its own colours and font, shown once the pointer has rested on the control for
// the hover time and kept up for the pop-up time. Create replaces any tip the object had.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

class QTimer;

namespace talvenor {

class BalloonWindow;

class cToolTip : public QObject {
    Q_OBJECT
public:
    cToolTip();
    ~cToolTip() override;

    // The handle of the tip's window (never 0 once made); 0 when refused: no control, a
    // style other than 0, 1, 64 or 65 (bit 128 aside) or an icon other than 0..3.
    quintptr Create(QWidget* parent, const QString& text, int style = 65, bool centered = false, int icon = 0,
                    const QString& title = QString(), std::int32_t foreColor = std::int32_t(0x80000012u),
                    std::int32_t backColor = std::int32_t(0x80000018u), int hoverTime = -1, int popupTime = -1);
    // The tip's font, size held to 8..36; 0 (and nothing stored) without a window.
    quintptr SubstituteFont(const QString& fontName = QStringLiteral("Tahoma"), int fontSize = 9, bool bold = false,
                            bool italic = false);

    std::uint32_t BackCol() const { return back_; }
    bool Centered() const { return centered_; }
    bool FontBold() const { return bold_; }
    bool FontItalic() const { return italic_; }
    QString FontName() const { return fontName_; }
    int FontSize() const { return fontSize_; }
    std::uint32_t ForeCol() const { return fore_; }
    int HoverTime() const { return hover_; }
    int Icon() const { return icon_; }
    QString InitialText() const { return initialText_; }
    QString InitialTitle() const { return initialTitle_; }
    int PopupTime() const { return popup_; }
    int Style() const { return style_ < 0 ? -1 : (closeBit_ | style_); }
    QString Text() const { return text_; }
    QString Title() const { return title_; }

    // The balloon while it is made (shown or not), for the window's own tests.
    QWidget* balloon() const;
    // The owner's rectangle where the pointer shows the tip (owner coordinates).
    QRect toolRect() const { return toolRect_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void destroyWindow();
    void showBalloon();
    void fitBalloon();   // the balloon at its text's size
    void hideBalloon();

    QPointer<BalloonWindow> window_;
    QPointer<QWidget> owner_;
    QTimer* hoverTimer_;
    QTimer* popupTimer_;
    QRect toolRect_;
    int style_ = -1;
    int closeBit_ = 0;
    int icon_ = 0;
    std::uint32_t fore_ = 0;
    std::uint32_t back_ = 0;
    QString title_;
    int hover_ = -1;
    int popup_ = -1;
    QString initialText_;
    QString text_;
    QString initialTitle_;
    QString fontName_;
    int fontSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool centered_ = false;
    bool fontSet_ = false;
};

}  // namespace talvenor
