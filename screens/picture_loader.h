#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace rillmint {

// Runs `task` on the start-up worker, a thread that takes the work handed to it in order while the main
// thread builds the window.
void start_up_in_background(std::function<void()> task);

// Decodes the large pictures on the start-up worker while the main window is being built, so that
// start-up does not wait for them one after another.
namespace pictures {

// Starts decoding the picture at `path`; with a `width` above 0 it is also scaled smoothly to that width,
// keeping its aspect ratio.
void preload(const QString &path, int width = 0);

// The picture, from its preload when one was started (waiting for it if it is still running), otherwise
// loaded now. A picture that cannot be loaded gives a null pixmap.
QPixmap take(const QString &path, int width = 0);

} // namespace pictures

} // namespace rillmint
