/*
 * Turns the six-caption table into rectangles and highlight states. labelRect places a caption and
 * highlightBehind places the highlight around it. The mouse handlers change a Highlight only when
 * its state really changes, and return true so the window knows to repaint. popupPoint adds the
 * sheet frame's current position to place a caption's menu, and rightButtonFailureText maps a
 * control name to its failure message.
 */
#include "display/menu_bar.h"

namespace talvenor::menubar {

const std::array<MenuLabel, kMenuLabels> kMenuLabelTable{{
    {"文件(&F)", "wenjian", 120},
    {"编辑(&E)", "bianjijilu", 960},
    {"查询(&U)", "chakan", 1800},
    {"计算(&C)", "jisuan", 2640},
    {"工具(&G)", "gongju", 3480},
    {"帮助(&H)", "bangzhu", 4320},
}};

TwipsRect labelRect(std::size_t i)
{
    // at() throws std::out_of_range for i of 6 or more.
    return {kMenuLabelTable.at(i).left, kLabelTop, kLabelWidth, kLabelHeight};
}

TwipsRect highlightBehind(const TwipsRect& label)
{
    // Caption 0 at (120, 60, 855, 195) gives the highlight (70, 30, 855, 250).
    return {label.left - 50, label.top - 30, label.width, label.height + 55};
}

bool moveOverLabel(Highlight& h, const TwipsRect& label)
{
    // Already behind this caption: the positions were single-precision numbers.
    if (h.visible && float(h.rect.left) == float(label.left - 50))
        return false;
    h.rect = highlightBehind(label);
    h.fill = kHoverColour;
    h.visible = true;
    return true;
}

bool releaseOverLabel(Highlight& h, const TwipsRect& label, int button)
{
    // Any button but the left leaves the highlight as it is.
    if (button != 1)
        return false;
    h.rect = highlightBehind(label);
    h.fill = kPressedColour;
    h.visible = true;
    return true;
}

bool moveOffBar(Highlight& h)
{
    if (!h.visible)
        return false;
    h.visible = false;
    return true;
}

TwipsXY popupPoint(const TwipsRect& label, TwipsXY frame)
{
    // Caption 1 at (960, 60, 855, 195) with the frame at (0, 0) opens its menu at (900, 285).
    return {label.left - 60 + frame.x, label.top + label.height + 30 + frame.y};
}

QString rightButtonFailureText(const QString& control)
{
    if (control == QLatin1String("Form1") || control == QLatin1String("waikuang"))
        return QStringLiteral("Form_MouseUp错误,错误号:");
    // A row label carries its row: "Lab_h2o(3)".
    const QString name = control.section(QLatin1Char('('), 0, 0);
    if (name == QLatin1String("Lab_h2o"))
        return QStringLiteral("h2o_MouseUp错误,错误号:");
    if (name == QLatin1String("Lab_lvlizi"))
        return QStringLiteral("lvlizi_MouseUp错误,错误号:");
    if (name == QLatin1String("Lab_qitayangfen"))
        return QStringLiteral("qitayangfen_MouseUp错误,错误号:");
    return QStringLiteral("Label1_MouseUp错误,错误号:");
}

}  // namespace talvenor::menubar
