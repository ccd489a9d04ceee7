#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace rillmint {

// Runs `task` on the start-up worker, a thread that takes the work handed to it in order while the main
// thread builds the window.
void start_up_in_background(std::function<void()> task);

// Pictures are decoded at the size that the screen shows them in, counted in device pixels: a picture
// shown 60 px wide on a screen of device pixel ratio 2 covers 120 pixels and is decoded to 120, and its
// pixmap carries the ratio, so it is drawn one source pixel to one screen pixel. A file with fewer pixels
// than needed is looked for in its larger form beside it, Qt's name@2x.png; JPEG files are decoded
// straight to a reduced size, which is quicker than decoding them whole. A picture is asked for by its PNG
// name; when no file has that name, a JPEG under the same stem beside it ("name.jpg") is read instead.
//
// Every file's header is read before its picture is decoded. A file that tells no size, or that claims more
// pixels than kMostFilePixelsPerShownPixel times the most the game ever shows of that picture at device
// pixel ratio kLargestRatio, is refused as a file that cannot be loaded is: a file of a megabyte can claim a
// picture of 20000 × 20000 whose rows take many seconds to inflate, even when the picture is decoded small.
namespace pictures {

constexpr qreal kLargestRatio = 2.0;
constexpr int kMostFilePixelsPerShownPixel = 4;
// The most logical pixels that the game shows any picture in: the window maximised on a 4K screen at 200 %.
// The backgrounds are stretched over the window; a larger window stretches the pictures that it has.
constexpr QSize kLargestWindow(1920, 1080);

// The device pixels that `logical` covers at `ratio`.
QSize device_size(QSize logical, qreal ratio);

// Whether a file that holds a picture of `file_size` pixels may be decoded for a picture that the game shows
// within `largest_shown` logical pixels at most.
bool within_limit(QSize file_size, QSize largest_shown);

// Whether the file at `path` is there but would be refused for a picture shown within `largest_shown`: it
// tells no size, or it claims too many pixels. A missing file is not refused; it is missing.
bool refused(const QString &path, QSize largest_shown);

// Decodes the picture at `path`, shown within `largest_shown` logical pixels at most, to fit `box` (device
// pixels) with `mode`, never beyond what its files hold; an invalid `box` decodes the largest form whole. A
// picture that cannot be loaded, or whose file is refused, gives a null image.
QImage decode(const QString &path, QSize largest_shown, QSize box = QSize(),
              Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// Starts decoding on the start-up worker, for the matching `take`.
void preload(const QString &path, QSize largest_shown, QSize box = QSize(),
             Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The picture from its preload when one was started (waiting for it if it is still running, whatever
// box it was started for), otherwise decoded now.
QImage take(const QString &path, QSize largest_shown, QSize box = QSize(),
            Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// A pixmap for a label that shows the picture within `logical_box` on a screen of `ratio`: decoded to the
// pixels that it covers there, with that ratio. Null when the picture cannot be loaded.
QPixmap for_label(const QString &path, QSize logical_box, qreal ratio);

// The window's icon from every picture in the file at `path` (an icon file holds several sizes), shown
// within `largest_shown` logical pixels at most. The pictures together may hold as many pixels as one picture
// may. Empty when none can be loaded.
QIcon icon(const QString &path, QSize largest_shown);

// A picture stretched over a whole widget. What is drawn is the picture at the widget's size in device
// pixels, scaled down smoothly once per size and kept. When the widget needs more pixels than were decoded
// from the file (a larger or maximised window), the file is decoded again, whole. It is shown within
// kLargestWindow at most.
class Stretched {
public:
    explicit Stretched(QString path) : path_(std::move(path)) {}

    // `decoded` was decoded from the file, perhaps reduced.
    void decoded_from_file(const QPixmap &decoded) { file_key_ = decoded.cacheKey(); }
    // Draws `decoded` over `widget` (which must be painting).
    void draw(QPainter &painter, const QWidget &widget, QPixmap &decoded);
    // The pixmap last drawn, with its device pixel ratio.
    const QPixmap &shown() const { return shown_; }

private:
    QString path_;
    QPixmap shown_;
    qint64 shown_source_ = 0;
    qint64 file_key_ = 0; // the decoded picture, while the file may hold more of it
};

} // namespace pictures

} // namespace rillmint
