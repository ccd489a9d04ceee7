// Small painting helpers shared by all pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <vector>

// Deterministic pseudo random numbers (xorshift64*), so every run paints the same pixels.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(uniform() * n); }

private:
    std::uint64_t s;
};

namespace paint {

// Game colours.
inline const QColor navy(0x2c, 0x3e, 0x50);
inline const QColor red(0xe7, 0x4c, 0x3c);
inline const QColor gold(0xf1, 0xc4, 0x0f);
inline const QColor green(0x2e, 0xcc, 0x71);
inline const QColor mint(0x3e, 0xe8, 0xb5);
inline const QColor ink(0x15, 0x20, 0x2b); // outline colour of icons
inline const QColor paper(0xec, 0xf0, 0xf1);

QColor mix(const QColor &a, const QColor &b, double t);
QColor withAlpha(QColor c, int alpha);

// Transparent ARGB32 premultiplied canvas.
QImage canvas(int w, int h);
// A painter with antialiasing switched on.
void setup(QPainter &p);

// Separable three-pass box blur (close to a gaussian with sigma ~ radius / 1.7).
void blur(QImage &img, int radius);
// Returns a blurred, tinted copy of the shape of `path`: a glow or a drop shadow.
QImage shapeGlow(const QSize &size, const QPainterPath &path, const QColor &color, int radius,
                 qreal strokeWidth = 0);

// Fonts that fonts-noto-cjk provides.
QFont sans(qreal pixelSize, bool bold = true);
QFont serif(qreal pixelSize, bool bold = true);
// Outline of a text, its box centred on `center`.
QPainterPath textPath(const QString &text, const QFont &font, QPointF center, qreal letterSpacing = 0);

// Sticker style: a dark outline around the shape, then the fill.
void outlined(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal outline = 5,
              const QColor &outlineColor = ink);

// A four pointed sparkle.
QPainterPath sparkle(QPointF c, qreal r, qreal waist = 0.18);
// A regular star with `points` points.
QPainterPath star(QPointF c, qreal outer, qreal inner, int points, qreal rotationDeg = -90);

// A leaf from `base` to `tip`, `width` being its half width at the widest point.
QPainterPath leaf(QPointF base, QPointF tip, qreal width);
// The midrib and side veins of such a leaf.
QPainterPath leafVeins(QPointF base, QPointF tip, qreal width, int pairs = 3);
// Paints a mint leaf: gradient body, dark outline and light veins.
void mintLeaf(QPainter &p, QPointF base, QPointF tip, qreal width, qreal outline, const QColor &outlineColor = ink);

// Composites `layer` over `dst` with the given mode.
void composite(QImage &dst, const QImage &layer, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver,
               qreal opacity = 1.0);

// Writes a PNG; `opaque` stores RGB without alpha.
void savePng(const QImage &img, const QString &path, bool opaque = false);
// A PNG that decodes faster, for the pictures that the game needs before its window is first drawn.
void saveQuickPng(const QImage &img, const QString &path, bool opaque = false);
// An opaque picture as a JPEG (quality 92): the game decodes it straight to a half or a quarter of its
// size when the screen needs no more, which is quicker than decoding a PNG of that smaller size.
void saveJpeg(const QImage &img, const QString &path);
// Writes a Windows icon holding the given images as embedded PNG data.
void saveIco(const std::vector<QImage> &images, const QString &path);

} // namespace paint
