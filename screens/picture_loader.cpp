#include "screens/picture_loader.h"

#include <QImage>

#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace rillmint::pictures {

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
    if (pending.count(key) == 0) {
        pending.emplace(key, std::async(std::launch::async, decode, path, width));
    }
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

} // namespace rillmint::pictures
