/*
 * Builds sheet labels and captions from layout rows, setting font, colours, name and alignment
 * before fitting the text.
 */
#include "record/window/sheet_controls.h"

#include "platform/fonts.h"
#include "platform/twips.h"

namespace talvenor {

VbLabel* makeLabel(QWidget* parent, const QString& text, const Place& at, const Look& look)
{
    auto* l = new VbLabel(text, parent);
    // Zero points keeps the parent's font.
    if (look.points > 0) l->setFont(designFont(kSongti, look.points, look.bold));
    if (look.fore) setForeColor(l, bgr(*look.fore));
    if (look.back) setBackColor(l, bgr(*look.back));
    placeTwips(l, at.left, at.top, at.width, at.height);
    return l;
}

VbLabel* makeCaption(QWidget* parent, const Caption& c)
{
    VbLabel* l = makeLabel(parent, QString::fromUtf8(c.text), {c.left, c.top, c.width, c.height}, {c.points, c.bold, c.fore});
    // A negative index keeps the default name.
    if (c.index >= 0) l->setObjectName(QStringLiteral("Label1(%1)").arg(c.index));
    if (c.centred) l->setAlignment(Qt::AlignCenter);
    // Fitting runs last, after font and alignment are set.
    fitToLabel(l);
    return l;
}

}  // namespace talvenor
