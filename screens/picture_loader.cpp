#include "screens/picture_loader.h"

#include <QFontDatabase>
#include <QImage>
#include <QThreadPool>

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

using Key = std::pair<QString, int>;

std::mutex pending_mutex;
std::map<Key, std::future<QImage>> pending;

QImage decode(const QString &path, int width) {
    QImage image(path);
    if (image.isNull()) {
        return image;
    }
    // The format a pixmap keeps, so the scaled result is the one a pixmap's own scaling gives.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (width > 0) {
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

void preload(const QString &path, int width) {
    std::lock_guard<std::mutex> lock(pending_mutex);
    const Key key{path, width};
    if (pending.count(key) != 0) {
        return;
    }
    auto task = std::make_shared<std::packaged_task<QImage()>>([path, width] { return decode(path, width); });
    pending.emplace(key, task->get_future());
    start_up_in_background([task] { (*task)(); });
}

QPixmap take(const QString &path, int width) {
    std::future<QImage> started;
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        const auto it = pending.find(Key{path, width});
        if (it != pending.end()) {
            started = std::move(it->second);
            pending.erase(it);
        }
    }
    QImage image = started.valid() ? started.get() : decode(path, width);
    return QPixmap::fromImage(std::move(image));
}

} // namespace pictures

} // namespace rillmint
