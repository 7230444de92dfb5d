#include "platform/window_placement.h"

#include <algorithm>

namespace talvenor {

namespace {
// `r` moved the least to lie on `screen`; a frame larger than the screen keeps its top
// left corner on it, where its title bar is.
QRect keptOn(QRect r, const QRect& screen)
{
    r.moveLeft(std::max(screen.left(), std::min(r.left(), screen.right() + 1 - r.width())));
    r.moveTop(std::max(screen.top(), std::min(r.top(), screen.bottom() + 1 - r.height())));
    return r;
}
}  // namespace

QRect placeBesideMain(const QSize& frame, const QRect& main, const QRect& keepClear, const QRect& screen)
{
    QRect centred(QPoint(), frame);
    centred.moveCenter(main.center());
    centred = keptOn(centred, screen);
    if (keepClear.isEmpty() || !centred.intersects(keepClear)) return centred;

    QRect below = centred;
    below.moveTop(keepClear.bottom() + 1);
    if (screen.contains(below)) return below;
    QRect right = centred;
    right.moveLeft(keepClear.right() + 1);
    if (screen.contains(right)) return right;
    return centred;
}

QSize previewSize(const QSize& wanted, const QRect& screen)
{
    const auto side = [](int want, int room) { return std::min(std::max(want, room * 4 / 5), room); };
    return {side(wanted.width(), screen.width()), side(wanted.height(), screen.height())};
}

}  // namespace talvenor
