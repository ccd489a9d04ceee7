#pragma once

#include <QRect>

namespace rillmint {

namespace window_layout {
inline constexpr int kWindowX = 100;
inline constexpr int kWindowY = 100;
inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 700;
// Room kept around the window, on a small screen, for the window manager's frame: it is not known before
// the window is first shown. The title bar is on top.
inline constexpr int kFrameTitlePx = 40;
inline constexpr int kFrameBorderPx = 8;
} // namespace window_layout

// Where the main window goes on a screen whose free area is `available`: where the game asks for it when
// it fits there with the window manager's frame around it, otherwise moved as little as it takes, and made
// smaller only where the free area is smaller than the window. On a 1366 × 768 laptop screen the window
// asked for at (100, 100) would end below the screen's bottom edge.
QRect fit_on_screen(const QRect &wanted, const QRect &available);

} // namespace rillmint
