/*
 * Shrinks the wanted rectangle to the room left inside the frame's margins, then shifts it back in
 * edge by edge.
 */
#include "app/window_placement.h"

#include <QMargins>

namespace rillmint {

QRect fit_on_screen(const QRect &wanted, const QRect &available) {
    const QRect room =
        available.marginsRemoved(QMargins(window_layout::kFrameBorderPx, window_layout::kFrameTitlePx,
                                          window_layout::kFrameBorderPx, window_layout::kFrameBorderPx));
    QRect placed(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    if (placed.right() > room.right()) {
        placed.moveRight(room.right());
    }
    // With 1366 × 768 all free, the room spans y 40 to 759: 700 pixels from y 100 end at 799, so
    // the top moves to 60.
    if (placed.bottom() > room.bottom()) {
        placed.moveBottom(room.bottom());
    }
    if (placed.left() < room.left()) {
        placed.moveLeft(room.left());
    }
    if (placed.top() < room.top()) {
        placed.moveTop(room.top());
    }
    return placed;
}

} // namespace rillmint
