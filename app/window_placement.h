#pragma once

#include <QRect>

namespace rillmint {

// Where the main window goes on a screen whose free area is `available`: where the game asks for it when
// it fits there with the window manager's frame around it, otherwise moved as little as it takes, and made
// smaller only where the free area is smaller than the window. On a 1366 × 768 laptop screen the window
// asked for at (100, 100) would end below the screen's bottom edge.
QRect fit_on_screen(const QRect &wanted, const QRect &available);

} // namespace rillmint
