#include "screens/picture_loader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace rillmint {

namespace {

// One thread for the work that start-up hands off, taken in order: beside the main thread it keeps both of
// a two-core machine's cores busy, where a thread per task would have them take turns with the main thread.
QThreadPool &startup_worker() {
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

} // namespace

void start_up_in_background(std::function<void()> task) {
    startup_worker().start(std::move(task));
}

namespace pictures {

namespace {

std::mutex pending_mutex;
std::map<QString, std::future<QImage>> pending;

// Forms a picture may be kept in beside the name that the game asks for, under the same stem: the large
// backgrounds ship as JPEG, which decodes straight to a reduced size.
const QStringList kQuickerForms = {QStringLiteral("jpg")};

// The file that holds the picture asked for as `path`: that file when present, otherwise a quicker form
// beside it ("images/title.png" → "images/title.jpg").
QString file_of(const QString &path) {
    if (QFileInfo::exists(path)) {
        return path;
    }
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
    for (const QString &suffix : kQuickerForms) {
        const QString quicker = stem + QLatin1Char('.') + suffix;
        if (QFileInfo::exists(quicker)) {
            return quicker;
        }
    }
    return path;
}

// "images/logo.png" → "images/logo@2x.png"
QString larger_form(const QString &path) {
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/'))) {
        return path + QStringLiteral("@2x");
    }
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

bool smaller_than(QSize size, QSize other) {
    return size.width() < other.width() || size.height() < other.height();
}

} // namespace

QSize device_size(QSize logical, qreal ratio) {
    // Rounded up, so a fractional ratio never leaves a screen pixel without a picture pixel of its own.
    return QSize(static_cast<int>(std::ceil(logical.width() * ratio - 1e-6)),
                 static_cast<int>(std::ceil(logical.height() * ratio - 1e-6)));
}

QImage decode(const QString &path, QSize box, Qt::AspectRatioMode mode) {
    const QString file = file_of(path);
    QImageReader reader(file);
    QSize whole = reader.size();
    auto wanted_of = [&box, mode](QSize from) { return box.isValid() ? from.scaled(box, mode) : from; };
    QSize wanted = wanted_of(whole);
    if (whole.isValid() && (!box.isValid() || smaller_than(whole, wanted))) {
        const QString larger = larger_form(file);
        if (QFileInfo::exists(larger)) {
            QImageReader larger_reader(larger);
            const QSize larger_whole = larger_reader.size();
            if (larger_whole.isValid() && smaller_than(whole, larger_whole)) {
                reader.setFileName(larger);
                whole = larger_whole;
                wanted = wanted_of(whole);
            }
        }
    }
    // JPEG shrinks while it decodes (by halves, the rest smoothly); other formats are scaled below, from the
    // pixels a pixmap keeps, as a pixmap's own scaling does.
    if (whole.isValid() && wanted.isValid() && wanted != whole && !smaller_than(whole, wanted) &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return image;
    }
    // The format a pixmap keeps, so that making the pixmap converts nothing.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (!whole.isValid()) {
        wanted = wanted_of(image.size());
    }
    if (wanted.isValid() && image.size() != wanted) {
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

void preload(const QString &path, QSize box, Qt::AspectRatioMode mode) {
    std::lock_guard<std::mutex> lock(pending_mutex);
    if (pending.count(path) != 0) {
        return;
    }
    auto task =
        std::make_shared<std::packaged_task<QImage()>>([path, box, mode] { return decode(path, box, mode); });
    pending.emplace(path, task->get_future());
    start_up_in_background([task] { (*task)(); });
}

QImage take(const QString &path, QSize box, Qt::AspectRatioMode mode) {
    std::future<QImage> started;
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        const auto it = pending.find(path);
        if (it != pending.end()) {
            started = std::move(it->second);
            pending.erase(it);
        }
    }
    return started.valid() ? started.get() : decode(path, box, mode);
}

QPixmap for_label(const QString &path, QSize logical_box, qreal ratio) {
    QImage image = take(path, device_size(logical_box, ratio), Qt::KeepAspectRatio);
    if (image.isNull()) {
        return QPixmap();
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void Stretched::draw(QPainter &painter, const QWidget &widget, QPixmap &decoded) {
    const qreal ratio = widget.devicePixelRatioF();
    const QSize needed = device_size(widget.size(), ratio);
    if (decoded.isNull() || needed.isEmpty()) {
        return;
    }
    if (file_key_ != 0 && decoded.cacheKey() == file_key_ && smaller_than(decoded.size(), needed)) {
        // Once: from then on every size up to the file's own is scaled down from the whole picture.
        file_key_ = 0;
        QImage whole = decode(path_);
        if (smaller_than(decoded.size(), whole.size())) {
            decoded = QPixmap::fromImage(std::move(whole));
        }
    }
    if (smaller_than(decoded.size(), needed)) {
        // A picture with fewer pixels than the widget covers is stretched as it is, while painting.
        shown_ = decoded;
        shown_source_ = decoded.cacheKey();
        painter.drawPixmap(widget.rect(), decoded);
        return;
    }
    if (shown_.size() != needed || shown_.devicePixelRatio() != ratio ||
        shown_source_ != decoded.cacheKey()) {
        if (decoded.size() == needed) {
            // Drawn as it is: the ratio goes on the decoded picture itself, which is not copied.
            const bool from_file = decoded.cacheKey() == file_key_;
            decoded.setDevicePixelRatio(ratio);
            if (from_file) {
                file_key_ = decoded.cacheKey();
            }
            shown_ = decoded;
        } else {
            shown_ = decoded.scaled(needed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            shown_.setDevicePixelRatio(ratio);
        }
        shown_source_ = decoded.cacheKey();
    }
    painter.drawPixmap(widget.rect(), shown_);
}

} // namespace pictures

} // namespace rillmint
