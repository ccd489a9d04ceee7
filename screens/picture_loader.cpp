#include "screens/picture_loader.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

qint64 pixels(QSize size) {
    return qint64(size.width()) * size.height();
}

// The most pixels that the files of a picture shown within `largest_shown` may hold.
qint64 most_file_pixels(QSize largest_shown) {
    return kMostFilePixelsPerShownPixel *
           pixels(device_size(largest_shown.boundedTo(kLargestWindow), kLargestRatio));
}

// The picture that `reader` reads, in the format a pixmap keeps, so that making the pixmap converts nothing.
QImage read_for_pixmap(QImageReader &reader) {
    QImage image = reader.read();
    if (!image.isNull()) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    return image;
}

const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// Where each picture of an ICO file lies: its directory after a six-byte header, sixteen bytes a picture.
struct IcoEntry {
    qint64 offset = 0;
    qint64 length = 0;
};

std::vector<IcoEntry> ico_directory(QFile &file) {
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 reserved = 0;
    quint16 type = 0;
    quint16 count = 0;
    in >> reserved >> type >> count;
    std::vector<IcoEntry> entries;
    for (quint16 index = 0; index < count && in.status() == QDataStream::Ok; ++index) {
        // Width, height, colours, reserved, planes, bits per pixel: the sizes Qt's reader tells.
        in.skipRawData(8);
        quint32 length = 0;
        quint32 offset = 0;
        in >> length >> offset;
        if (in.status() == QDataStream::Ok) {
            entries.push_back({qint64(offset), qint64(length)});
        }
    }
    return entries;
}

} // namespace

QSize device_size(QSize logical, qreal ratio) {
    // Rounded up, so a fractional ratio never leaves a screen pixel without a picture pixel of its own.
    return QSize(static_cast<int>(std::ceil(logical.width() * ratio - 1e-6)),
                 static_cast<int>(std::ceil(logical.height() * ratio - 1e-6)));
}

bool within_limit(QSize file_size, QSize largest_shown) {
    return file_size.isValid() && !file_size.isEmpty() &&
           pixels(file_size) <= most_file_pixels(largest_shown);
}

bool refused(const QString &path, QSize largest_shown) {
    const QString file = file_of(path);
    return QFileInfo::exists(file) && !within_limit(QImageReader(file).size(), largest_shown);
}

QImage decode(const QString &path, QSize largest_shown, QSize box, Qt::AspectRatioMode mode) {
    const QString file = file_of(path);
    QImageReader reader(file);
    QSize whole = reader.size();
    if (!within_limit(whole, largest_shown)) {
        return QImage();
    }
    auto wanted_of = [&box, mode](QSize from) { return box.isValid() ? from.scaled(box, mode) : from; };
    QSize wanted = wanted_of(whole);
    if (!box.isValid() || smaller_than(whole, wanted)) {
        const QString larger = larger_form(file);
        if (QFileInfo::exists(larger)) {
            QImageReader larger_reader(larger);
            const QSize larger_whole = larger_reader.size();
            if (within_limit(larger_whole, largest_shown) && smaller_than(whole, larger_whole)) {
                reader.setFileName(larger);
                whole = larger_whole;
                wanted = wanted_of(whole);
            }
        }
    }
    // JPEG shrinks while it decodes (by halves, the rest smoothly); other formats are scaled below, from the
    // pixels a pixmap keeps, as a pixmap's own scaling does.
    if (wanted.isValid() && wanted != whole && !smaller_than(whole, wanted) &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(wanted);
    }
    QImage image = read_for_pixmap(reader);
    if (!image.isNull() && wanted.isValid() && image.size() != wanted) {
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

void preload(const QString &path, QSize largest_shown, QSize box, Qt::AspectRatioMode mode) {
    std::lock_guard<std::mutex> lock(pending_mutex);
    if (pending.count(path) != 0) {
        return;
    }
    auto task = std::make_shared<std::packaged_task<QImage()>>(
        [path, largest_shown, box, mode] { return decode(path, largest_shown, box, mode); });
    pending.emplace(path, task->get_future());
    start_up_in_background([task] { (*task)(); });
}

QImage take(const QString &path, QSize largest_shown, QSize box, Qt::AspectRatioMode mode) {
    std::future<QImage> started;
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        const auto it = pending.find(path);
        if (it != pending.end()) {
            started = std::move(it->second);
            pending.erase(it);
        }
    }
    return started.valid() ? started.get() : decode(path, largest_shown, box, mode);
}

QPixmap for_label(const QString &path, QSize logical_box, qreal ratio) {
    QImage image = take(path, logical_box, device_size(logical_box, ratio), Qt::KeepAspectRatio);
    if (image.isNull()) {
        return QPixmap();
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon icon(const QString &path, QSize largest_shown) {
    QIcon result;
    qint64 left = most_file_pixels(largest_shown);
    // Takes the picture that `reader` tells of when it fits in what is left.
    auto take_fitting = [&result, &left](QImageReader &reader) {
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty() || pixels(size) > left) {
            return;
        }
        const QImage image = read_for_pixmap(reader);
        if (!image.isNull()) {
            left -= pixels(size);
            result.addPixmap(QPixmap::fromImage(image));
        }
    };
    QImageReader reader(path);
    if (reader.format() != QByteArrayLiteral("ico")) {
        do {
            take_fitting(reader);
        } while (left > 0 && reader.jumpToNextImage());
        return result;
    }
    // Qt's icon reader tells each picture's size from the file's directory, which a PNG picture inside may
    // contradict: a PNG picture is read from its own bytes, whose header tells its real size. The other
    // pictures are stored uncompressed, so the file's own length bounds the work of decoding them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return result;
    }
    const std::vector<IcoEntry> entries = ico_directory(file);
    for (std::size_t index = 0; index < entries.size() && left > 0; ++index) {
        const IcoEntry &entry = entries[index];
        if (!file.seek(entry.offset)) {
            continue;
        }
        if (file.peek(kPngSignature.size()) == kPngSignature) {
            QByteArray bytes = file.read(std::min(entry.length, file.size() - entry.offset));
            QBuffer buffer(&bytes);
            QImageReader png(&buffer, QByteArrayLiteral("png"));
            take_fitting(png);
        } else if (reader.jumpToImage(int(index))) {
            take_fitting(reader);
        }
    }
    return result;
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
        QImage whole = decode(path_, kLargestWindow);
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
