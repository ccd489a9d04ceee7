/*
 * Paints into premultiplied 32-bit images and encodes finished pictures as PNG, JPEG or ICO files.
 * Drawing code fills a transparent layer, may blur it through three rounds of row and column
 * averaging, and then merges it into the picture. Shapes and text are built as paths first, so one
 * outline can serve for the shadow, the stroke, the fill and the clip. Every save routine encodes
 * completely in memory and hands the bytes to one writer, which creates the folder and prints the
 * size. An encoding or writing failure ends the program with status 1.
 */
#include "paint.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace paint {

QColor mix(const QColor &a, const QColor &b, double t) {
    // A t of 0 gives a and 1 gives b; t is not clamped, so it has to stay in that range. Halfway
    // between channels 44 and 231 is 137.5, which lround makes 138.
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                  m(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill garbage would be merged in with
    // the layer.
    img.fill(Qt::transparent);
    return img;
}

void setup(QPainter &p) {
    // Hints belong to the painter and not to the image, so a further QPainter on the same image
    // needs this call again.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

// One horizontal box blur pass over 4 interleaved channels, with clamped edges.
static void boxPass(std::vector<std::uint32_t> &src, std::vector<std::uint32_t> &dst, int w, int h, int r,
                    bool horizontal) {
    // The flag decides whether a line is a row or a column; the rest of the pass is the same for
    // both directions.
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const int win = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> std::uint32_t & {
            // Positions outside the line read its edge pixel, so the window holds win samples even
            // at the border and edges do not darken.
            i = std::clamp(i, 0, len - 1);
            return horizontal ? src[size_t(line) * w + i] : src[size_t(i) * w + line];
        };
        // Start with the window centred on pixel 0; from there it is only slid, so the cost per
        // pixel does not grow with r.
        long sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i) {
            std::uint32_t v = at(i);
            for (int c = 0; c < 4; ++c)
                sum[c] += (v >> (8 * c)) & 0xff;
        }
        for (int i = 0; i < len; ++i) {
            std::uint32_t out = 0;
            // Adding win / 2 rounds to nearest: with r = 1 a sum of 200 gives (200 + 1) / 3 = 67
            // instead of 66.
            for (int c = 0; c < 4; ++c)
                out |= std::uint32_t((sum[c] + win / 2) / win) << (8 * c);
            if (horizontal)
                dst[size_t(line) * w + i] = out;
            else
                dst[size_t(i) * w + line] = out;
            // Move the window from i to i + 1: the sample at i + r + 1 enters and the one at i - r
            // leaves.
            std::uint32_t add = at(i + r + 1), sub = at(i - r);
            for (int c = 0; c < 4; ++c)
                sum[c] += long((add >> (8 * c)) & 0xff) - long((sub >> (8 * c)) & 0xff);
        }
    }
}

void blur(QImage &img, int radius) {
    if (radius < 1)
        return;
    // Averaging needs premultiplied colour, otherwise the hidden colour of transparent pixels
    // would bleed into the edges.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    std::vector<std::uint32_t> a(size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t *>(img.constScanLine(y)), w, a.begin() + size_t(y) * w);
    // For radius 14 this gives r = 8, a window of 17. Three such boxes have a variance of 3 × (17²
    // - 1) / 12 = 72, a sigma of about 8.5.
    const int r = std::max(1, int(std::lround(radius / 1.7)));
    // Rows go from a to b and columns from b back to a, so the result is in a after each round.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, w, h, r, true);
        boxPass(b, a, w, h, r, false);
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(a.begin() + size_t(y) * w, w, reinterpret_cast<std::uint32_t *>(img.scanLine(y)));
}

QImage shapeGlow(const QSize &size, const QPainterPath &path, const QColor &color, int radius, qreal strokeWidth) {
    QImage img = canvas(size.width(), size.height());
    {
        // The inner scope ends the painter before blur replaces the pixels of the image.
        QPainter p(&img);
        setup(p);
        // The stroke widens the silhouette by half of strokeWidth. With a translucent colour its
        // inner half is painted twice, once here and once by the fill.
        if (strokeWidth > 0)
            p.strokePath(path, QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, color);
    }
    blur(img, radius);
    return img;
}

static QFont cjk(const char *family, qreal px, bool bold) {
    QFont f(QString::fromLatin1(family));
    // Pixel sizes are whole numbers and must be above zero, hence the rounding and the lower bound
    // of 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    return f;
}

QFont sans(qreal px, bool bold) { return cjk("Noto Sans CJK JP", px, bold); }
QFont serif(qreal px, bool bold) { return cjk("Noto Serif CJK JP", px, bold); }

QPainterPath textPath(const QString &text, const QFont &font, QPointF center, qreal letterSpacing) {
    QPainterPath path;
    // Without spacing the text is laid out as a whole. With spacing each QChar is placed alone, so
    // pair kerning is lost and a character must fit in one UTF-16 unit.
    if (letterSpacing == 0) {
        path.addText(0, 0, font, text);
    } else {
        QFontMetricsF fm(font);
        qreal x = 0;
        for (const QChar ch : text) {
            path.addText(x, 0, font, QString(ch));
            x += fm.horizontalAdvance(ch) + letterSpacing;
        }
    }
    // Centring uses the box of the drawn outlines, so the spacing added after the last letter does
    // not push the text off centre.
    const QRectF box = path.boundingRect();
    path.translate(center - box.center());
    return path;
}

void outlined(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal outline, const QColor &outlineColor) {
    // A stroke lies half inside the path and the fill then covers that half, so the pen is twice
    // as wide as the border that shows.
    if (outline > 0)
        p.strokePath(path, QPen(outlineColor, outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, fill);
}

QPainterPath sparkle(QPointF c, qreal r, qreal waist) {
    QPainterPath s;
    // The control points lie w from the centre on both axes, so a smaller waist bends the sides
    // further inwards and makes thinner rays.
    const qreal w = r * waist;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
    s.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
    s.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
    s.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
    s.closeSubpath();
    return s;
}

QPainterPath star(QPointF c, qreal outer, qreal inner, int points, qreal rotationDeg) {
    QPainterPath s;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at steps of 180 / points degrees, 36 for five points. As y
        // grows downwards, a rotation of -90 puts the first tip at the top.
        const qreal a = (rotationDeg + i * 180.0 / points) * M_PI / 180.0;
        const qreal r = (i % 2) ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    return s;
}

QPainterPath leaf(QPointF base, QPointF tip, qreal width) {
    const QPointF axis = tip - base;
    const qreal len = std::hypot(axis.x(), axis.y());
    // d runs along the leaf and n across it, both of length 1. The division needs base and tip to
    // be different points.
    const QPointF d = axis / len, n(-d.y(), d.x());
    QPainterPath p;
    p.moveTo(base);
    // Halfway along this curve the offset from the axis is 0.375 × (1.25 + 0.95) = 0.825 of width;
    // the second curve mirrors it.
    p.cubicTo(base + d * len * 0.22 + n * width * 1.25, base + d * len * 0.72 + n * width * 0.95, tip);
    p.cubicTo(base + d * len * 0.72 - n * width * 0.95, base + d * len * 0.22 - n * width * 1.25, base);
    p.closeSubpath();
    return p;
}

QPainterPath leafVeins(QPointF base, QPointF tip, qreal width, int pairs) {
    const QPointF axis = tip - base;
    const qreal len = std::hypot(axis.x(), axis.y());
    const QPointF d = axis / len, n(-d.y(), d.x());
    QPainterPath v;
    v.moveTo(base + d * len * 0.04);
    v.lineTo(base + d * len * 0.86);
    for (int i = 0; i < pairs; ++i) {
        // Three pairs start at 0.2, 0.45 and 0.7 of the length. A single pair takes 0.4, which
        // avoids dividing by zero.
        const qreal t = pairs > 1 ? 0.2 + 0.5 * i / (pairs - 1) : 0.4;
        const QPointF on = base + d * len * t;
        const qreal reach = width * (0.85 - 0.35 * i / std::max(1, pairs));
        for (int side = -1; side <= 1; side += 2) {
            v.moveTo(on);
            v.quadTo(on + n * side * reach * 0.5 + d * len * 0.03, on + n * side * reach + d * len * 0.12);
        }
    }
    return v;
}

void mintLeaf(QPainter &p, QPointF base, QPointF tip, qreal width, qreal outline, const QColor &outlineColor) {
    const QPainterPath body = leaf(base, tip, width);
    QLinearGradient g(base, tip);
    g.setColorAt(0, QColor(0x1e, 0x9e, 0x6a));
    g.setColorAt(0.55, QColor(0x3e, 0xe0, 0x9a));
    g.setColorAt(1, QColor(0x9b, 0xf7, 0xc8));
    outlined(p, body, g, outline, outlineColor);
    p.save();
    // The clip keeps the round vein ends inside the body; restore brings back the clip the caller
    // had.
    p.setClipPath(body);
    p.strokePath(leafVeins(base, tip, width), QPen(QColor(0xe8, 0xff, 0xf2, 170), std::max(1.0, width * 0.09),
                                                   Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

void composite(QImage &dst, const QImage &layer, QPainter::CompositionMode mode, qreal opacity) {
    QPainter p(&dst);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    // The layer is drawn pixel for pixel from the top left corner, so it should have the size of
    // dst.
    p.drawImage(0, 0, layer);
}

static void ensureDir(const QString &path) { QDir().mkpath(QFileInfo(path).absolutePath()); }

static QByteArray pngBytes(const QImage &img, bool opaque) {
    // PNG stores colour that is not multiplied by alpha, hence ARGB32 and not the premultiplied
    // format used for painting.
    QImage out = opaque ? img.convertToFormat(QImage::Format_RGB888) : img.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "png");
    if (!writer.write(out)) {
        std::fprintf(stderr, "assetgen: PNG encoding failed: %s\n", qPrintable(writer.errorString()));
        std::exit(1);
    }
    return bytes;
}

static void writeFile(const QString &path, const QByteArray &bytes) {
    ensureDir(path);
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("  %s (%lld bytes)\n", qPrintable(QDir::current().relativeFilePath(path)),
                static_cast<long long>(bytes.size()));
}

void savePng(const QImage &img, const QString &path, bool opaque) { writeFile(path, pngBytes(img, opaque)); }

void saveJpeg(const QImage &img, const QString &path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.setOptimizedWrite(true); // smaller, decodes as fast; not progressive, which decodes slower
    if (!writer.write(img.convertToFormat(QImage::Format_RGB32))) {
        std::fprintf(stderr, "cannot encode %s\n", qPrintable(path));
        std::exit(1);
    }
    writeFile(path, bytes);
}

static void putBig32(QByteArray &b, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xff));
}

static quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void putChunk(QByteArray &png, const char *type, const QByteArray &data) {
    // The length counts the data alone, while the checksum also covers the four type letters.
    putBig32(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    putBig32(png, crc32(typed));
}

void saveQuickPng(const QImage &img, const QString &path, bool opaque) {
    // Every row filtered against the one above ("up"): undoing that is a plain byte sum, where the
    // encoder's usual choice (Paeth) costs the game a third more time to decode the picture.
    const QImage out = opaque ? img.convertToFormat(QImage::Format_RGB888) : img.convertToFormat(QImage::Format_RGBA8888);
    const int rowBytes = out.width() * (opaque ? 3 : 4);
    QByteArray filtered;
    filtered.reserve((rowBytes + 1) * out.height());
    for (int y = 0; y < out.height(); ++y) {
        // Rows are fetched one by one because QImage pads RGB888 rows to multiples of four bytes,
        // and the padding must not get into the file.
        const uchar *row = out.constScanLine(y);
        const uchar *above = y > 0 ? out.constScanLine(y - 1) : nullptr;
        filtered.append(char(y > 0 ? 2 : 0));
        // Differences wrap at 256: 10 below 250 is stored as 16, and the decoder gets 16 + 250 =
        // 266, which is 10 again.
        for (int x = 0; x < rowBytes; ++x)
            filtered.append(char(above ? uchar(row[x] - above[x]) : row[x]));
    }
    QByteArray header;
    putBig32(header, quint32(out.width()));
    putBig32(header, quint32(out.height()));
    header.append(char(8));                 // bits per channel
    header.append(char(opaque ? 2 : 6));    // RGB or RGBA
    header.append(char(0)).append(char(0)).append(char(0)); // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", qCompress(filtered, 9).mid(4)); // qCompress puts the length before the zlib stream
    putChunk(png, "IEND", QByteArray());
    writeFile(path, png);
}

static void put16(QByteArray &b, unsigned v) {
    // Icon files put the low byte first, the opposite of the order in PNG chunks.
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
static void put32(QByteArray &b, unsigned v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

void saveIco(const std::vector<QImage> &images, const QString &path) {
    // ICONDIR, one ICONDIRENTRY per image, then the PNG streams.
    std::vector<QByteArray> pngs;
    // Encode first, because the directory entries need the final size of each stream.
    for (const QImage &img : images)
        pngs.push_back(pngBytes(img, false));
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, unsigned(images.size()));
    // The first stream follows the 6 byte header and 16 bytes per entry, at 70 for four images.
    // Streams must be appended in entry order for the offsets to hold.
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int w = images[i].width(), h = images[i].height();
        // The size field is one byte, in which 0 stands for 256.
        out.append(char(w >= 256 ? 0 : w));
        out.append(char(h >= 256 ? 0 : h));
        out.append(char(0)); // no palette
        out.append(char(0));
        put16(out, 1);  // colour planes
        put16(out, 32); // bits per pixel
        put32(out, unsigned(pngs[i].size()));
        put32(out, offset);
        offset += unsigned(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out.append(png);
    writeFile(path, out);
}

} // namespace paint
