// Backgrounds, the title logo, the program logo and window icon, and the staff-roll emblems.
#include "assets.h"
#include "paint.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace paint;

namespace {

// A horizontal band of light: vertical profile `color` peaking at `y`, fading towards both sides.
void lightBand(QImage &dst, qreal y, qreal halfHeight, const QColor &color, qreal sideFade = 0.5) {
    // The band gets its own layer because the side fade below multiplies what is already there;
    // applied to dst itself it would erase the picture. y and halfHeight are in pixels of dst, so
    // callers working in units multiply them by k.
    QImage layer = canvas(dst.width(), dst.height());
    {
        QPainter p(&layer);
        // Beyond its two ends the gradient repeats the end colours, which have alpha 0, so filling
        // the whole layer still leaves just the band.
        QLinearGradient v(0, y - halfHeight, 0, y + halfHeight);
        v.setColorAt(0, withAlpha(color, 0));
        v.setColorAt(0.5, color);
        v.setColorAt(1, withAlpha(color, 0));
        p.fillRect(layer.rect(), v);
        // DestinationIn keeps the band's colour and scales it by the alpha of what is drawn, so
        // the black of the next gradient does not show.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient h(0, 0, dst.width(), 0);
        // A sideFade of 0.75 gives int(255 × 0.25) = 63, so about a quarter of the light is left
        // at the left and right borders.
        h.setColorAt(0, QColor(0, 0, 0, int(255 * (1 - sideFade))));
        h.setColorAt(0.5, QColor(0, 0, 0, 255));
        h.setColorAt(1, QColor(0, 0, 0, int(255 * (1 - sideFade))));
        p.fillRect(layer.rect(), h);
    }
    // Plus adds the light to the picture, so a band can brighten it but not darken it.
    composite(dst, layer, QPainter::CompositionMode_Plus);
}

// Darkens the borders; soft enough that stretching never shows its shape.
void vignette(QImage &dst, int alpha) {
    QPainter p(&dst);
    const qreal w = dst.width(), h = dst.height();
    // With the origin in the centre and y squashed by h / w, the circular gradient becomes an
    // ellipse with the proportions of the picture.
    p.translate(w / 2, h / 2);
    p.scale(1.0, h / w);
    // The middle of a side lies at 0.5 / 0.75 = 0.67 of the radius and a corner at 0.94. With
    // alpha 150 that darkens the sides by about 39 and the corners by about 131.
    QRadialGradient g(QPointF(0, 0), w * 0.75);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, alpha));
    // The rectangle is given before squashing: 2w high becomes 2h, which covers the picture with
    // room to spare.
    p.fillRect(QRectF(-w, -w, 2 * w, 2 * w), g);
}

// A smooth wavy line across the picture: sum of a few sines.
QPainterPath wave(qreal width, qreal baseY, const double (*terms)[3], int nTerms, qreal phase, qreal step = 8) {
    QPainterPath path;
    // The line starts 40 units before the picture and runs up to 40 past it, which keeps stroke
    // ends out of sight. With a width of 1920 and a step of 8 the last point falls exactly on
    // width + 40, where the hill outlines carry on.
    for (qreal x = -40; x <= width + 40; x += step) {
        qreal y = baseY;
        // A term is amplitude, number of cycles across the width, and starting angle. The phase is
        // multiplied by i + 1, so a different phase changes the shape of the line and does not
        // merely shift it.
        for (int i = 0; i < nTerms; ++i)
            y += terms[i][0] * std::sin(2 * M_PI * terms[i][1] * x / width + terms[i][2] + phase * (i + 1));
        // The exact comparison holds because x starts as this very value; it picks out the first
        // point, which must open the path.
        if (x == -40)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

// A soft out-of-focus light.
void bokeh(QPainter &p, QPointF c, qreal r, const QColor &color, int alpha) {
    // The alpha rises from 55% in the centre to its full value at 0.86 of the radius and then
    // drops to 0. This gives the brighter rim of an unfocused light with a soft outer edge.
    QRadialGradient g(c, r);
    g.setColorAt(0, withAlpha(color, int(alpha * 0.55)));
    g.setColorAt(0.72, withAlpha(color, int(alpha * 0.7)));
    g.setColorAt(0.86, withAlpha(color, alpha));
    g.setColorAt(1, withAlpha(color, 0));
    // The pen and the brush stay changed on the caller's painter, here as well as in glint.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void glint(QPainter &p, QPointF c, qreal r, const QColor &color) {
    // The tint shows in this halo alone; the two sparkles on top are nearly white, a thin long one
    // and a smaller, fuller one for the core.
    QRadialGradient g(c, r * 0.9);
    g.setColorAt(0, withAlpha(color, 110));
    g.setColorAt(1, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r * 0.9, r * 0.9);
    p.fillPath(sparkle(c, r, 0.12), withAlpha(QColor(255, 255, 240), 230));
    p.fillPath(sparkle(c, r * 0.45, 0.2).translated(0, 0), withAlpha(QColor(255, 255, 255), 255));
}

// A picture of W × H units painted k pixels to the unit.
QImage sized(int W, int H, qreal k) {
    // The pixels are left undefined here, unlike in canvas, so the caller has to cover the whole
    // picture first; both backgrounds do so with their sky.
    return QImage(qRound(W * k), qRound(H * k), QImage::Format_ARGB32_Premultiplied);
}

// Painted `k` pixels to each of its 1920 × 1200 units: the same picture at any resolution.
QImage titleBackground(qreal k) {
    const int W = 1920, H = 1200;
    QImage img = sized(W, H, k);
    {
        // This painter lives in its own scope because lightBand opens another one on the same
        // image, and an image takes one painter at a time.
        QPainter p(&img);
        QLinearGradient sky(0, 0, 0, H);
        sky.setColorAt(0.00, QColor(0x04, 0x0b, 0x14));
        sky.setColorAt(0.30, QColor(0x0a, 0x1e, 0x30));
        sky.setColorAt(0.58, QColor(0x0d, 0x36, 0x44));
        sky.setColorAt(0.76, QColor(0x0f, 0x4a, 0x48));
        sky.setColorAt(0.88, QColor(0x08, 0x26, 0x2a));
        sky.setColorAt(1.00, QColor(0x03, 0x10, 0x14));
        // Scaling also applies to the gradient of the brush, so the sky can be described in units
        // whatever k is.
        p.scale(k, k);
        p.fillRect(QRectF(0, 0, W, H), sky);
    }
    // Warm glow behind the casino floor, a mint one above it.
    lightBand(img, H * 0.74 * k, H * 0.16 * k, QColor(0xd9, 0xa4, 0x2a, 70), 0.75);
    // In pixels: with k = 4/3 the centre is at 992 and the band reaches from 640 to 1344.
    lightBand(img, H * 0.62 * k, H * 0.22 * k, QColor(0x2e, 0xd8, 0xa8, 38), 0.6);

    // Light rays from above the top edge.
    {
        QImage rays = canvas(img.width(), img.height());
        QPainter p(&rays);
        setup(p);
        p.scale(k, k);
        // The common origin is 420 units above the picture, so the rays have already spread apart
        // when they enter it.
        const QPointF o(W * 0.5, -H * 0.35);
        // Each painted section seeds its own generator, so adding or removing a random draw in one
        // of them does not reshuffle the others.
        Rng rng(0x7123);
        const int n = 17;
        for (int i = 0; i < n; ++i) {
            // The 116 degrees are cut into 17 slots of about 6.8 and a ray falls between 0.2 and
            // 0.8 of its slot, so the rays look irregular without bunching up. The angle is
            // measured from straight down, which is why x takes the sine and y the cosine.
            const qreal a = (-58 + 116.0 * (i + rng.range(0.2, 0.8)) / n) * M_PI / 180.0;
            const qreal spread = rng.range(1.2, 3.2) * M_PI / 180.0;
            // A length of 1920 takes a vertical ray from -420 to 1500, well past the bottom edge
            // at 1200.
            const qreal len = H * 1.6;
            QPainterPath wedge;
            wedge.moveTo(o);
            wedge.lineTo(o + QPointF(std::sin(a - spread), std::cos(a - spread)) * len);
            wedge.lineTo(o + QPointF(std::sin(a + spread), std::cos(a + spread)) * len);
            wedge.closeSubpath();
            // Gold goes to rays 1, 4, 7 and so on, 6 of the 17; the others are mint.
            const QColor c = (i % 3 == 1) ? QColor(0xf6, 0xd3, 0x65) : QColor(0x7c, 0xf2, 0xd0);
            // The fade follows the height in the picture and not the ray, so slanted and upright
            // rays die out at the same level, 1020 units down.
            QLinearGradient g(0, 0, 0, H * 0.85);
            g.setColorAt(0, withAlpha(c, int(rng.range(22, 40))));
            g.setColorAt(0.55, withAlpha(c, int(rng.range(8, 16))));
            g.setColorAt(1, withAlpha(c, 0));
            p.fillPath(wedge, g);
        }
        // The painter must be finished before blur, which assigns to the image and rewrites its
        // pixels.
        p.end();
        // Blur works in pixels, so its radius grows with k to keep the same softness: 14 units
        // become 19 pixels at 4/3.
        blur(rays, qRound(14 * k));
        composite(img, rays, QPainter::CompositionMode_Plus);
    }

    // The "rill": a braid of thin flowing streams of light across the lower half.
    {
        QImage lines = canvas(img.width(), img.height());
        QPainter p(&lines);
        setup(p);
        p.scale(k, k);
        Rng rng(0x5712);
        // The streams share these three terms and differ in base height and phase, so they run
        // roughly together yet cross one another, which makes the braid.
        const double terms[3][3] = {{34, 1.0, 0.3}, {18, 2.3, 1.7}, {7, 5.1, 0.9}};
        for (int i = 0; i < 46; ++i) {
            // The base heights lie between 756 and 828 units.
            const qreal base = H * 0.66 + rng.range(-36, 36);
            const QPainterPath path = wave(W, base, terms, 3, rng.range(-0.45, 0.45));
            const bool warm = rng.uniform() < 0.22;
            const QColor c = warm ? QColor(0xf7, 0xd8, 0x7a) : QColor(0x6d, 0xf5, 0xd2);
            p.strokePath(path, QPen(withAlpha(c, int(rng.range(30, 95))), rng.range(0.8, 2.4)));
        }
        p.end();
        // The copy shares its pixels until blur writes to it, so lines stays sharp for the last
        // step.
        QImage glow = lines;
        blur(glow, qRound(12 * k));
        composite(img, glow, QPainter::CompositionMode_Plus, 1.0);
        // Opacity cannot go above 1, so a second pass brings the glow to 1.8 times its strength.
        // The sharp lines are then added over it.
        composite(img, glow, QPainter::CompositionMode_Plus, 0.8);
        composite(img, lines, QPainter::CompositionMode_Plus);
    }

    // Silhouettes of a row of slot cabinets on the casino floor.
    {
        // The dark bodies cover what is behind them while the lights are added to it. These are
        // different composition modes, so they need two layers.
        QImage floor = canvas(img.width(), img.height());
        QImage lights = canvas(img.width(), img.height());
        QPainter p(&floor), q(&lights);
        setup(p);
        p.scale(k, k);
        setup(q);
        q.scale(k, k);
        Rng rng(0xCAB1);
        // The row starts left of the picture and goes on past its right edge, so cabinets are cut
        // off there instead of the row ending in view.
        qreal x = -60;
        const QColor marquee[] = {QColor(0xe7, 0x4c, 0x3c), QColor(0xf1, 0xc4, 0x0f), QColor(0x2e, 0xcc, 0x71),
                                  QColor(0x3e, 0xe8, 0xb5)};
        while (x < W + 60) {
            const qreal w = rng.range(96, 132);
            const qreal h = rng.range(150, 200);
            // The height h makes top fall between 960 and 1010 units, while the body runs on to 20
            // units below the picture.
            const qreal top = H - h - 40;
            // Cabinet with an arched crown and a pull lever on its right side.
            QPainterPath cab;
            cab.moveTo(x, H + 20);
            cab.lineTo(x, top + 24);
            // The curve passes halfway between its ends and its control point: (top + 24 + top -
            // 26) / 2 puts the highest point of the crown at top - 1.
            cab.quadTo(x + w / 2, top - 26, x + w, top + 24);
            cab.lineTo(x + w, H + 20);
            cab.closeSubpath();
            QPainterPath ledge;
            ledge.addRoundedRect(QRectF(x - 8, top + 128, w + 16, 14), 5, 5);
            cab.addPath(ledge);
            p.fillPath(cab, QColor(0x02, 0x0a, 0x0e));
            // The argument must match the number of marquee colours.
            const QColor m = marquee[rng.below(4)];
            // About 60% of the cabinets get a lever. Its arm is dark and goes with the bodies,
            // while the knob goes to the lights layer and so gets a halo.
            if (rng.uniform() < 0.6) {
                QPainterPath lever;
                lever.moveTo(x + w, top + 110);
                lever.lineTo(x + w + 14, top + 104);
                lever.lineTo(x + w + 16, top + 52);
                p.strokePath(lever, QPen(QColor(0x02, 0x0a, 0x0e), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                QPainterPath knob;
                knob.addEllipse(QPointF(x + w + 16, top + 48), 8, 8);
                q.fillPath(knob, withAlpha(QColor(0xe7, 0x4c, 0x3c), 120));
            }
            // Marquee light on top, the reel window below it.
            q.fillRect(QRectF(x + 16, top + 12, w - 32, 12), withAlpha(m, 90));
            const QRectF win(x + 16, top + 46, w - 32, 50);
            // Three dim reels: for a cabinet 100 wide the window is 68, a third is 22.7, and the
            // margins of 3 on both sides leave bars of 16.7.
            for (int r = 0; r < 3; ++r)
                q.fillRect(QRectF(win.x() + r * win.width() / 3 + 3, win.y(), win.width() / 3 - 6, win.height()),
                           withAlpha(QColor(0xfd, 0xf2, 0xc8), 20));
            q.fillRect(QRectF(x + 22, top + 118, w - 44, 6), withAlpha(m, 60));
            // A lever knob reaches 24 units past its cabinet and the next ledge starts 8 before
            // its own, so the smallest gap of 34 still keeps them apart.
            x += w + rng.range(34, 56);
        }
        p.end();
        q.end();
        QImage halo = lights;
        blur(halo, qRound(16 * k));
        // The bodies come first so that they do not cover the lights. At 0.85 a little of the
        // streams behind still shines through them.
        composite(img, floor, QPainter::CompositionMode_SourceOver, 0.85);
        composite(img, halo, QPainter::CompositionMode_Plus);
        composite(img, lights, QPainter::CompositionMode_Plus, 0.7);
    }

    // Bokeh lights and sparkles.
    {
        QImage dots = canvas(img.width(), img.height());
        QPainter p(&dots);
        setup(p);
        p.scale(k, k);
        // Inside the layer too the dots add up, so overlapping ones get brighter instead of hiding
        // each other.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        Rng rng(0xB0E7);
        const QColor colors[] = {QColor(0xf6, 0xd3, 0x65), QColor(0x7c, 0xf2, 0xd0), QColor(0xff, 0xf4, 0xdc),
                                 QColor(0x4c, 0xc9, 0xf0), QColor(0xe7, 0x6f, 0x5c)};
        for (int i = 0; i < 150; ++i) {
            // Heights run from 5% to 83% of the picture; the exponent below 1 moves the dots
            // somewhat towards the lower part.
            const qreal y = H * (0.05 + 0.78 * std::pow(rng.uniform(), 0.8));
            const qreal xx = rng.range(0, W);
            // The exponent favours small dots: a random value of 0.5 gives a radius of about 7.6
            // units, although the largest come close to 24.
            const qreal r = 3 + 21 * std::pow(rng.uniform(), 2.2);
            // Gold gets 42% and mint 0.58 × 0.7, about 41%. The remaining 17% is shared evenly by
            // the last three colours, which is where 2 + below(3) points.
            const int ci = rng.uniform() < 0.42 ? 0 : (rng.uniform() < 0.7 ? 1 : 2 + rng.below(3));
            bokeh(p, QPointF(xx, y), r, colors[ci], int(rng.range(24, 70)));
        }
        p.end();
        blur(dots, qRound(2 * k));
        composite(img, dots, QPainter::CompositionMode_Plus);

        // The glints go straight onto the picture after the dots were blurred, so their points
        // stay crisp.
        QPainter s(&img);
        setup(s);
        s.scale(k, k);
        s.setCompositionMode(QPainter::CompositionMode_Plus);
        for (int i = 0; i < 34; ++i) {
            const QPointF c(rng.range(30, W - 30), rng.range(H * 0.04, H * 0.72));
            glint(s, c, rng.range(5, 15), rng.uniform() < 0.5 ? QColor(0xf6, 0xd3, 0x65) : QColor(0x9d, 0xf7, 0xe0));
        }
    }
    // The vignette comes last so that it darkens the lights near the borders as well as the sky.
    vignette(img, 150);
    return img;
}

// Painted `k` pixels to each of its 1920 × 1200 units.
QImage endBackground(qreal k) {
    const int W = 1920, H = 1200;
    QImage img = sized(W, H, k);
    {
        QPainter p(&img);
        QLinearGradient sky(0, 0, 0, H);
        sky.setColorAt(0.00, QColor(0x05, 0x08, 0x12));
        sky.setColorAt(0.45, QColor(0x0b, 0x17, 0x28));
        sky.setColorAt(0.70, QColor(0x10, 0x26, 0x36));
        sky.setColorAt(1.00, QColor(0x07, 0x12, 0x1a));
        p.scale(k, k);
        p.fillRect(QRectF(0, 0, W, H), sky);
    }
    // Stars.
    {
        QPainter p(&img);
        setup(p);
        p.scale(k, k);
        Rng rng(0x57A2);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 520; ++i) {
            // Stars fill the upper 72% and gather towards the top: a random value of 0.5 lands at
            // about 351 of 864 units.
            const QPointF c(rng.range(0, W), H * 0.72 * std::pow(rng.uniform(), 1.3));
            // Cubing keeps most stars tiny; a random value of 0.5 gives a radius of 0.66, and the
            // upper limit is 1.8.
            const qreal r = 0.5 + 1.3 * std::pow(rng.uniform(), 3);
            const int a = int(rng.range(50, 190));
            const QColor col = rng.uniform() < 0.2 ? QColor(0xff, 0xe9, 0xb0) : QColor(0xdc, 0xf2, 0xff);
            p.setBrush(withAlpha(col, a));
            p.drawEllipse(c, r, r);
        }
    }
    // Aurora: wide blurred ribbons of mint and teal.
    {
        QImage aur = canvas(img.width(), img.height());
        QPainter p(&aur);
        setup(p);
        p.scale(k, k);
        const double t1[3][3] = {{70, 0.7, 0.2}, {30, 1.6, 2.0}, {12, 3.1, 0.4}};
        const double t2[3][3] = {{55, 0.9, 1.9}, {26, 1.9, 0.6}, {10, 3.7, 2.2}};
        // The ribbons are plain waves drawn with very broad, faint pens; the large blur below
        // hides the hard edges of the strokes.
        p.strokePath(wave(W, H * 0.22, t1, 3, 0), QPen(QColor(0x3e, 0xe8, 0xb5, 48), 120, Qt::SolidLine, Qt::RoundCap));
        p.strokePath(wave(W, H * 0.30, t2, 3, 0.5), QPen(QColor(0x2a, 0x9d, 0xc8, 40), 90, Qt::SolidLine, Qt::RoundCap));
        // This narrow, paler ribbon reuses the first table with another phase, so it drifts across
        // the first one without copying its course.
        p.strokePath(wave(W, H * 0.25, t1, 3, 1.2), QPen(QColor(0x9b, 0xf7, 0xc8, 26), 36, Qt::SolidLine, Qt::RoundCap));
        p.end();
        blur(aur, qRound(46 * k));
        composite(img, aur, QPainter::CompositionMode_Plus);
    }
    // The glow is centred at 0.74 of the height, the base line of the far hills. They are painted
    // later and cover its lower half, so it seems to come from behind them.
    lightBand(img, H * 0.74 * k, H * 0.1 * k, QColor(0xd9, 0xa4, 0x2a, 30), 0.7);
    // Hills in two layers, and a river of soft light winding towards the viewer.
    {
        QPainter p(&img);
        setup(p);
        p.scale(k, k);
        const double far[3][3] = {{26, 1.2, 0.5}, {14, 2.9, 1.1}, {6, 6.3, 0.2}};
        QPainterPath back = wave(W, H * 0.74, far, 3, 0);
        // The outline goes on from the last wave point down and around below the picture, so the
        // closing sides lie 40 units outside the visible area.
        back.lineTo(W + 40, H + 10);
        back.lineTo(-40, H + 10);
        back.closeSubpath();
        p.fillPath(back, QColor(0x0b, 0x1a, 0x26));

        QPainterPath river;
        // The river is about 19 units wide at the horizon and about 614 where it leaves the
        // picture at the bottom, which gives the impression of depth. The left bank is traced back
        // upwards after the right one.
        river.moveTo(W * 0.49, H * 0.775);
        river.cubicTo(W * 0.56, H * 0.82, W * 0.36, H * 0.86, W * 0.44, H * 0.93);
        river.cubicTo(W * 0.50, H * 0.98, W * 0.58, H * 1.0, W * 0.62, H * 1.02);
        river.lineTo(W * 0.30, H * 1.02);
        river.cubicTo(W * 0.33, H * 0.98, W * 0.30, H * 0.94, W * 0.37, H * 0.90);
        river.cubicTo(W * 0.46, H * 0.85, W * 0.49, H * 0.81, W * 0.48, H * 0.775);
        river.closeSubpath();
        QLinearGradient rg(0, H * 0.77, 0, H);
        rg.setColorAt(0, QColor(0x9e, 0xe8, 0xd4, 120));
        rg.setColorAt(1, QColor(0x2c, 0x6e, 0x78, 90));
        // shapeGlow paints in pixels without a scale, so the river is first mapped from units to
        // pixels.
        QImage glow = shapeGlow(img.size(), QTransform::fromScale(k, k).map(river), QColor(0x3e, 0xe8, 0xb5, 60),
                                qRound(30 * k));
        p.save();
        // The glow already has the size of the picture; under the scale of k it would be enlarged
        // a second time. The restore below brings the units back for the next shapes.
        p.resetTransform();
        p.drawImage(0, 0, glow);
        p.restore();
        const double near[3][3] = {{20, 0.8, 2.5}, {12, 2.2, 0.3}, {5, 5.5, 1.4}};
        QPainterPath front = wave(W, H * 0.86, near, 3, 0);
        front.lineTo(W + 40, H + 10);
        front.lineTo(-40, H + 10);
        front.closeSubpath();
        // The water is painted on a layer of its own so that a small blur can soften its banks
        // without touching the hills behind it.
        QImage water = canvas(img.width(), img.height());
        {
            QPainter q(&water);
            setup(q);
            q.scale(k, k);
            q.fillPath(river, rg);
        }
        blur(water, qRound(3 * k));
        p.save();
        p.resetTransform();
        p.drawImage(0, 0, water);
        p.restore();
        // The river is cut out of the front hills, which would otherwise hide the water painted
        // before them. Outside the cut they cover the glow, so it shows mainly above them.
        p.fillPath(front.subtracted(river), QColor(0x06, 0x10, 0x18));
    }
    vignette(img, 170);
    return img;
}

// "Rillmint" lettering with its outline and gold fill, centred on `c`.
void goldLettering(QPainter &p, const QSize &size, const QString &text, const QFont &font, QPointF c,
                   qreal outline, qreal letterSpacing) {
    // This one outline serves for shadow, halo, strokes, fill and gloss, which keeps them in
    // register. The painter must be unscaled and size must be that of its image, since the glows
    // are drawn from the top left corner.
    const QPainterPath word = textPath(text, font, c, letterSpacing);
    const QRectF box = word.boundingRect();
    // Drop shadow and a mint halo.
    p.drawImage(0, 0, shapeGlow(size, word.translated(0, outline * 0.8), QColor(0, 0, 0, 200), int(outline * 1.2),
                                outline * 2.6));
    // Drawn after the shadow, so the mint light lies over the dark and is not dulled by it.
    p.drawImage(0, 0, shapeGlow(size, word, QColor(0x3e, 0xe8, 0xb5, 150), int(outline * 2.2), outline * 2.2));
    // Three strokes from wide to narrow leave nested borders. With an outline of 9 they reach
    // 10.8, 4.95 and about 2 units beyond the letters: dark, mint, dark. The gold fill then covers
    // their inner halves.
    p.strokePath(word, QPen(QColor(0x0a, 0x1f, 0x2b), outline * 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(word, QPen(QColor(0x2e, 0xe0, 0xae), outline * 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(word, QPen(QColor(0x0a, 0x3a, 0x36), outline * 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0.00, QColor(0xff, 0xfb, 0xe0));
    g.setColorAt(0.30, QColor(0xff, 0xe0, 0x6a));
    // The two stops at 0.52 and 0.56 are close together, so the gold darkens almost at once; this
    // edge across the letters makes them look like polished metal.
    g.setColorAt(0.52, QColor(0xf1, 0xc4, 0x0f));
    g.setColorAt(0.56, QColor(0xd4, 0x9a, 0x0a));
    g.setColorAt(1.00, QColor(0xfa, 0xd8, 0x5a));
    p.fillPath(word, g);
    // Glossy upper half.
    p.save();
    // The gloss is a plain rectangle, so the clip is what keeps it on the letters.
    p.setClipPath(word);
    QLinearGradient gloss(0, box.top(), 0, box.top() + box.height() * 0.5);
    gloss.setColorAt(0, QColor(255, 255, 255, 120));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.5), gloss);
    p.restore();
}

QImage titleLogo() {
    // Wide and low, so that at 800 px wide it leaves the title screen room for its buttons and sliders
    // in a 1100 × 700 window.
    const int W = 1600, H = 540;
    QImage img = canvas(W, H);
    QPainter p(&img);
    setup(p);
    // The font, centre and spacing given to goldLettering are repeated for the path below, from
    // which the sprig and glints take their places. A change to one call must be made in the
    // other.
    const QFont f = serif(310, true);
    goldLettering(p, img.size(), QStringLiteral("Rillmint"), f, QPointF(W * 0.5, H * 0.43), 9, 6);

    // Mint sprig at the upper right of the word.
    const QPainterPath word = textPath(QStringLiteral("Rillmint"), f, QPointF(W * 0.5, H * 0.43), 6);
    const QRectF box = word.boundingRect();
    // Placed relative to the box of the word, so the sprig follows when the font or the size
    // changes.
    const QPointF root(box.right() - 10, box.top() + 40);
    {
        QPainterPath stem;
        stem.moveTo(root);
        stem.quadTo(root + QPointF(24, -30), root + QPointF(30, -70));
        p.drawImage(0, 0, shapeGlow(img.size(), stem, QColor(0, 0, 0, 160), 10, 16));
        // A dark stroke of 14 under a green one of 6 leaves a rim of 4 on both sides of the stem.
        p.strokePath(stem, QPen(ink, 14, Qt::SolidLine, Qt::RoundCap));
        p.strokePath(stem, QPen(QColor(0x2e, 0xb8, 0x72), 6, Qt::SolidLine, Qt::RoundCap));
        // The leaves start close to the stem and are painted after it, so their bodies cover the
        // points where they join it.
        mintLeaf(p, root + QPointF(26, -52), root + QPointF(-64, -112), 26, 5);
        mintLeaf(p, root + QPointF(29, -60), root + QPointF(118, -116), 30, 5);
        mintLeaf(p, root + QPointF(30, -68), root + QPointF(42, -160), 20, 5);
    }

    // Katakana on a dark ribbon.
    const QRectF band(W * 0.5 - 330, H * 0.73, 660, 132);
    QPainterPath ribbon;
    // The corner radius of 66 is half of the height of 132, so both ends are full half circles.
    ribbon.addRoundedRect(band, 66, 66);
    p.drawImage(0, 0, shapeGlow(img.size(), ribbon.translated(0, 8), QColor(0, 0, 0, 170), 14));
    QLinearGradient rg(0, band.top(), 0, band.bottom());
    rg.setColorAt(0, QColor(0x1b, 0x3a, 0x4e));
    rg.setColorAt(1, QColor(0x0c, 0x1d, 0x2a));
    p.fillPath(ribbon, rg);
    QLinearGradient rim(band.topLeft(), band.bottomRight());
    rim.setColorAt(0, QColor(0xff, 0xe8, 0x8a));
    rim.setColorAt(0.5, QColor(0xc9, 0x93, 0x0c));
    rim.setColorAt(1, QColor(0xff, 0xe0, 0x6a));
    // The gold rim is 7 wide, and the translucent mint line of 2 that follows runs along its
    // middle.
    p.strokePath(ribbon, QPen(QBrush(rim), 7));
    p.strokePath(QPainterPath(ribbon).translated(0, 0),
                 QPen(QColor(0x3e, 0xe8, 0xb5, 90), 2));
    // The wide spacing spreads the five characters along the ribbon; textPath still centres them
    // by their outlines.
    const QPainterPath kana = textPath(QStringLiteral("リルミント"), sans(88, true), band.center(), 22);
    p.strokePath(kana, QPen(QColor(0x06, 0x14, 0x1c), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient kg(0, band.top(), 0, band.bottom());
    kg.setColorAt(0, QColor(0xd8, 0xff, 0xf0));
    kg.setColorAt(1, QColor(0x3e, 0xe8, 0xb5));
    p.fillPath(kana, kg);
    // Little diamonds at both ends of the ribbon.
    for (int side = -1; side <= 1; side += 2) {
        // The diamonds sit 278 units to the left and right of the centre, 52 in from the ends of
        // the ribbon.
        const QPointF c(band.center().x() + side * (band.width() / 2 - 52), band.center().y());
        p.fillPath(star(c, 16, 6, 4, -90), QColor(0xf1, 0xc4, 0x0f));
    }

    // Sparkles.
    const QPointF glints[] = {{box.left() + 30, box.top() + 20}, {box.left() + 520, box.top() + 6},
                              {box.right() - 260, box.bottom() - 14}, {W * 0.5 + 380, H * 0.9}};
    const qreal sizes[] = {34, 22, 28, 20};
    // The count must match both arrays, glints and sizes.
    for (int i = 0; i < 4; ++i) {
        // The glow uses the default waist of 0.18 and the sparkle itself 0.14, so the light is a
        // little fuller than the shape above it.
        p.drawImage(0, 0, shapeGlow(img.size(), sparkle(glints[i], sizes[i]), QColor(255, 240, 180, 200), 8));
        p.fillPath(sparkle(glints[i], sizes[i], 0.14), QColor(255, 255, 245));
    }
    return img;
}

// The emblem used by the program logo and the window icon: a mint leaf on a gold-rimmed coin.
void emblem(QPainter &p, QPointF c, qreal r, bool small) {
    QPainterPath coin;
    coin.addEllipse(c, r, r);
    QLinearGradient rim(c - QPointF(r, r), c + QPointF(r, r));
    rim.setColorAt(0, QColor(0xff, 0xf0, 0xa0));
    rim.setColorAt(0.45, QColor(0xf1, 0xc4, 0x0f));
    rim.setColorAt(1, QColor(0x9a, 0x6b, 0x05));
    outlined(p, coin, rim, r * 0.04, ink);
    // The small form has a smaller face and so a broader gold rim, which remains visible when the
    // icon is scaled down.
    const qreal ri = r * (small ? 0.80 : 0.84);
    QPainterPath face;
    face.addEllipse(c, ri, ri);
    // The bright spot lies up and to the left of the centre, matching the rim, whose gradient is
    // also lightest at the upper left.
    QRadialGradient fg(c - QPointF(ri * 0.3, ri * 0.4), ri * 1.4);
    fg.setColorAt(0, QColor(0x1f, 0x5a, 0x66));
    fg.setColorAt(1, QColor(0x0b, 0x22, 0x30));
    p.fillPath(face, fg);
    // Ticks and sparkle are left out of the small form, where they would be about a pixel wide or
    // less.
    if (!small) {
        p.strokePath(face, QPen(QColor(0x8a, 0x62, 0x08), r * 0.025));
        // Coin milling: short ticks around the rim.
        for (int i = 0; i < 48; ++i) {
            const qreal a = i * 2 * M_PI / 48;
            const QPointF d(std::cos(a), std::sin(a));
            p.setPen(QPen(QColor(0x9a, 0x6b, 0x05, 150), r * 0.018, Qt::SolidLine, Qt::RoundCap));
            // The ticks run from 0.875 to 0.95 of the radius, between the face at 0.84 and the
            // edge of the coin.
            p.drawLine(c + d * r * 0.875, c + d * r * 0.95);
        }
    }
    // The lower bound matters for small coins: at 48 pixels r is 22.56, and 0.035 of that would be
    // an outline of 0.79.
    const qreal o = std::max(1.0, r * 0.035);
    mintLeaf(p, c + QPointF(-r * 0.05, r * 0.55), c + QPointF(-r * 0.52, -r * 0.28), r * 0.26, o);
    mintLeaf(p, c + QPointF(0, r * 0.58), c + QPointF(r * 0.30, -r * 0.62), r * 0.32, o);
    if (!small) {
        p.fillPath(sparkle(c + QPointF(r * 0.48, r * 0.22), r * 0.16), QColor(0xff, 0xf4, 0xc0));
    }
}

QImage programLogo() {
    const int W = 800, H = 300;
    QImage img = canvas(W, H);
    QPainter p(&img);
    setup(p);
    const qreal r = 118;
    const QPointF c(20 + r, H / 2.0);
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    p.drawImage(0, 0, shapeGlow(img.size(), disc.translated(0, 6), QColor(0, 0, 0, 150), 12));
    emblem(p, c, r, false);
    // The emblem spans 20 to 256, so the lettering starts at 286 and has 492 units up to the right
    // margin of 22.
    const qreal textLeft = c.x() + r + 30;
    // Largest lettering that fits the space right of the emblem.
    QFont f = serif(150, true);
    QPainterPath probe = textPath(QStringLiteral("Rillmint"), f, QPointF(0, 0), 2);
    const qreal room = W - textLeft - 22;
    if (probe.boundingRect().width() > room) {
        // Width grows roughly in proportion to the font size, so one division is enough. The path
        // is measured again because the centre below depends on the final width.
        f = serif(150 * room / probe.boundingRect().width(), true);
        probe = textPath(QStringLiteral("Rillmint"), f, QPointF(0, 0), 2);
    }
    // textPath takes a centre, so half the width is added to put the left edge at textLeft. The
    // word sits 16 above the middle to make room for the second line.
    const QPointF tc(textLeft + probe.boundingRect().width() / 2, H / 2.0 - 16);
    goldLettering(p, img.size(), QStringLiteral("Rillmint"), f, tc, 5, 2);
    const QPainterPath kana = textPath(QStringLiteral("リルミント"), sans(44, true), QPointF(tc.x(), H - 44), 14);
    p.strokePath(kana, QPen(QColor(0x06, 0x14, 0x1c), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(kana, QColor(0x8c, 0xf5, 0xd6));
    return img;
}

QImage iconImage(int size) {
    // Sizes below 48 are painted at 64 and scaled down, which averages the fine edges; 48 and 256
    // are painted directly.
    const int S = size >= 48 ? size : 64;
    QImage img = canvas(S, S);
    {
        QPainter p(&img);
        setup(p);
        // A radius of 0.47 leaves room for the outline: at 256 the coin is about 7.7 pixels from
        // the border and its outline takes 4.8. Below 128 the simple form is chosen.
        emblem(p, QPointF(S / 2.0, S / 2.0), S * 0.47, S < 128);
    }
    if (S != size)
        img = img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

// ---- Staff-roll emblems: an emblem over the name, on a 600 x 360 canvas.

QImage nameplate(const QString &name, const std::function<void(QPainter &, QPointF)> &emblemPainter,
                 const QColor &accent) {
    const int W = 600, H = 360;
    QImage img = canvas(W, H);
    QPainter p(&img);
    setup(p);
    // The emblem is centred at 128, above the name at 306. An emblem painter may leave pen and
    // brush changed, but has to undo clips and transforms because the name is drawn with the same
    // painter.
    emblemPainter(p, QPointF(W / 2.0, 128));
    QFont f = sans(58, true);
    QPainterPath text = textPath(name, f, QPointF(W / 2.0, 306), 1);
    // A name wider than 576 is set again in a proportionally smaller font rather than squeezed, so
    // its letters keep their shape.
    if (text.boundingRect().width() > W - 24) {
        const qreal s = (W - 24) / text.boundingRect().width();
        f = sans(58 * s, true);
        text = textPath(name, f, QPointF(W / 2.0, 306), 1);
    }
    p.strokePath(text, QPen(QColor(0x06, 0x10, 0x18, 220), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(text, paper);
    // An accent line under the name.
    const QRectF tb = text.boundingRect();
    // The line takes its ends from the final text box, so it is as wide as the name after
    // shrinking and fades out at both sides.
    QLinearGradient lg(tb.left(), 0, tb.right(), 0);
    lg.setColorAt(0, withAlpha(accent, 0));
    lg.setColorAt(0.5, accent);
    lg.setColorAt(1, withAlpha(accent, 0));
    p.fillRect(QRectF(tb.left(), tb.bottom() + 12, tb.width(), 5), lg);
    return img;
}

void mintreelEmblem(QPainter &p, QPointF c) {
    // A film-style reel wheel in teal with a mint leaf at its hub.
    const qreal r = 110;
    QPainterPath wheel;
    wheel.addEllipse(c, r, r);
    QPainterPath holes;
    for (int i = 0; i < 6; ++i) {
        // Six holes, 60 degrees apart, with the first at the top.
        const qreal a = (i * 60 - 90) * M_PI / 180;
        // The holes cover 46.2 to 90.2 units from the centre, clear of the hub with its radius of
        // 39.6 and of the edge at 110.
        holes.addEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.62, r * 0.2, r * 0.2);
    }
    QRadialGradient g(c - QPointF(30, 40), r * 1.4);
    g.setColorAt(0, QColor(0x5e, 0xf0, 0xc8));
    g.setColorAt(1, QColor(0x12, 0x8a, 0x78));
    // Subtracting makes the holes truly transparent, and the outline then also follows their
    // edges.
    outlined(p, wheel.subtracted(holes), g, 5);
    QPainterPath hub;
    hub.addEllipse(c, r * 0.36, r * 0.36);
    outlined(p, hub, QColor(0x0c, 0x2b, 0x35), 4);
    mintLeaf(p, c + QPointF(-8, 26), c + QPointF(10, -30), 17, 3);
    // A strip of film running off the reel.
    QPainterPath strip;
    strip.moveTo(c + QPointF(r * 0.7, r * 0.7));
    strip.cubicTo(c + QPointF(r * 1.2, r * 1.0), c + QPointF(r * 1.6, r * 0.5), c + QPointF(r * 1.75, r * 0.95));
    // Three strokes on one curve make the film: 34 dark and 24 gold leave a border of 5, and the
    // dashed line looks like perforation.
    p.strokePath(strip, QPen(ink, 34, Qt::SolidLine, Qt::FlatCap));
    p.strokePath(strip, QPen(QColor(0xf1, 0xc4, 0x0f), 24, Qt::SolidLine, Qt::FlatCap));
    p.strokePath(strip, QPen(ink, 8, Qt::DashLine, Qt::FlatCap));
}

void riverlampEmblem(QPainter &p, QPointF c) {
    // A hanging lamp glowing over three river waves, inside a rounded square.
    const QRectF box(c.x() - 108, c.y() - 108, 216, 216);
    QPainterPath frame;
    frame.addRoundedRect(box, 40, 40);
    QLinearGradient bg(box.topLeft(), box.bottomLeft());
    bg.setColorAt(0, QColor(0x1d, 0x35, 0x57));
    bg.setColorAt(1, QColor(0x0c, 0x18, 0x2a));
    outlined(p, frame, bg, 5);
    p.strokePath(frame, QPen(QColor(0xf5, 0xb0, 0x41), 4));
    p.save();
    // The clip holds the glow and the ends of the waves within the rounded corners; it is lifted
    // before the lamp is drawn.
    p.setClipPath(frame);
    const QPointF lamp(c.x(), c.y() - 22);
    QRadialGradient glow(lamp, 110);
    glow.setColorAt(0, QColor(0xff, 0xd2, 0x70, 170));
    glow.setColorAt(1, QColor(0xff, 0xd2, 0x70, 0));
    p.fillRect(box, glow);
    for (int i = 0; i < 3; ++i) {
        QPainterPath w;
        const qreal y = c.y() + 48 + i * 20;
        w.moveTo(box.left(), y);
        for (int k = 0; k < 4; ++k)
            w.quadTo(box.left() + k * 54 + 27, y + (k % 2 ? 9 : -9), box.left() + (k + 1) * 54, y);
        // Alpha falls from 230 over 180 to 130, so the lower waves look fainter.
        p.strokePath(w, QPen(QColor(0x5d, 0xc8, 0xe6, 230 - i * 50), 7, Qt::SolidLine, Qt::RoundCap));
    }
    p.restore();
    // Lamp body.
    p.setPen(QPen(ink, 5));
    // The cord ends 2 units below the upper edge of the cap, which is drawn next and hides the
    // joint.
    p.drawLine(QPointF(c.x(), box.top() + 4), QPointF(c.x(), lamp.y() - 48));
    QPainterPath cap;
    cap.moveTo(lamp + QPointF(-26, -34));
    cap.lineTo(lamp + QPointF(26, -34));
    cap.lineTo(lamp + QPointF(14, -50));
    cap.lineTo(lamp + QPointF(-14, -50));
    cap.closeSubpath();
    outlined(p, cap, QColor(0x3b, 0x2a, 0x1a), 3);
    QPainterPath glass;
    glass.moveTo(lamp + QPointF(-24, -34));
    glass.cubicTo(lamp + QPointF(-40, -6), lamp + QPointF(-30, 24), lamp + QPointF(-16, 34));
    glass.lineTo(lamp + QPointF(16, 34));
    glass.cubicTo(lamp + QPointF(30, 24), lamp + QPointF(40, -6), lamp + QPointF(24, -34));
    glass.closeSubpath();
    QRadialGradient gg(lamp, 40);
    gg.setColorAt(0, QColor(0xff, 0xfb, 0xe0));
    gg.setColorAt(0.6, QColor(0xff, 0xc8, 0x4a));
    gg.setColorAt(1, QColor(0xe0, 0x82, 0x1a));
    outlined(p, glass, gg, 3);
    QPainterPath base;
    // The foot starts 2 units above the bottom of the glass and is drawn over it, so no gap shows.
    base.addRoundedRect(QRectF(lamp.x() - 22, lamp.y() + 32, 44, 12), 4, 4);
    outlined(p, base, QColor(0x3b, 0x2a, 0x1a), 3);
}

void zolEmblem(QPainter &p, QPointF c) {
    // A red arcade marquee with a gold ZOL coin and stars.
    const QRectF box(c.x() - 150, c.y() - 62, 300, 124);
    QPainterPath plate;
    plate.addRoundedRect(box, 30, 30);
    QLinearGradient bg(box.topLeft(), box.bottomLeft());
    bg.setColorAt(0, QColor(0xf0, 0x62, 0x50));
    bg.setColorAt(1, QColor(0xa9, 0x25, 0x1a));
    outlined(p, plate, bg, 5);
    // Marquee bulbs.
    for (int i = 0; i < 13; ++i) {
        // The 13 bulbs have 12 gaps of (300 - 44) / 12 = 21.3 between them, which puts the first
        // and the last 22 from the sides.
        const qreal x = box.left() + 22 + i * (box.width() - 44) / 12;
        for (const qreal y : {box.top() + 13, box.bottom() - 13}) {
            QPainterPath b;
            b.addEllipse(QPointF(x, y), 5, 5);
            p.fillPath(b, QColor(0xff, 0xf1, 0xb0));
        }
    }
    // The coin is 192 high on a plate of 124, so it stands out above and below and covers the
    // bulbs in the middle.
    const qreal r = 96;
    const QPointF cc(c.x(), c.y() - 12);
    QPainterPath coin;
    coin.addEllipse(cc, r, r);
    QLinearGradient cg(cc - QPointF(r, r), cc + QPointF(r, r));
    cg.setColorAt(0, QColor(0xff, 0xf3, 0xa8));
    cg.setColorAt(0.5, QColor(0xf1, 0xc4, 0x0f));
    cg.setColorAt(1, QColor(0xa8, 0x74, 0x06));
    // The size must equal the canvas of nameplate; the glow is drawn from the top left corner and
    // would otherwise be cut off.
    p.drawImage(0, 0, shapeGlow(QSize(600, 360), coin.translated(0, 6), QColor(0, 0, 0, 150), 10));
    outlined(p, coin, cg, 5);
    QPainterPath inner;
    inner.addEllipse(cc, r * 0.8, r * 0.8);
    p.strokePath(inner, QPen(QColor(0x9a, 0x6b, 0x05), 5));
    const QPainterPath z = textPath(QStringLiteral("ZOL"), sans(70, true), cc, 0);
    p.strokePath(z, QPen(QColor(0x7a, 0x4a, 0x02), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(z, QColor(0xff, 0xfb, 0xe6));
    // The stars come after the coin because they overlap it: their centres are 100 from the middle
    // with a radius of 26, and the coin reaches 96.
    p.fillPath(star(QPointF(box.left() + 50, c.y()), 26, 11, 5), QColor(0xff, 0xe0, 0x6a));
    p.fillPath(star(QPointF(box.right() - 50, c.y()), 26, 11, 5), QColor(0xff, 0xe0, 0x6a));
}

void archiveEmblem(QPainter &p, QPointF c) {
    // A shield holding an open book and a drop of water.
    QPainterPath shield;
    shield.moveTo(c + QPointF(0, -110));
    // The right half is drawn downwards and the left half back up with mirrored points, so a
    // change on one side needs the same change on the other.
    shield.cubicTo(c + QPointF(60, -96), c + QPointF(88, -100), c + QPointF(100, -108));
    shield.cubicTo(c + QPointF(108, -20), c + QPointF(80, 60), c + QPointF(0, 112));
    shield.cubicTo(c + QPointF(-80, 60), c + QPointF(-108, -20), c + QPointF(-100, -108));
    shield.cubicTo(c + QPointF(-88, -100), c + QPointF(-60, -96), c + QPointF(0, -110));
    shield.closeSubpath();
    QLinearGradient sg(c + QPointF(0, -110), c + QPointF(0, 112));
    sg.setColorAt(0, QColor(0x34, 0x73, 0xb8));
    sg.setColorAt(1, QColor(0x17, 0x35, 0x63));
    outlined(p, shield, sg, 5);
    p.strokePath(shield, QPen(QColor(0xd8, 0xc0, 0x7a), 4));
    // Book.
    const QPointF b(c.x(), c.y() + 18);
    // Multiplying x by side mirrors the page; both pages share the spine at b.
    for (int side = -1; side <= 1; side += 2) {
        QPainterPath page;
        page.moveTo(b);
        page.cubicTo(b + QPointF(side * 26, -14), b + QPointF(side * 52, -12), b + QPointF(side * 70, -4));
        page.lineTo(b + QPointF(side * 70, 46));
        page.cubicTo(b + QPointF(side * 52, 38), b + QPointF(side * 26, 38), b + QPointF(0, 50));
        page.closeSubpath();
        outlined(p, page, QColor(0xfb, 0xf3, 0xdc), 4);
        for (int l = 0; l < 3; ++l) {
            QPainterPath line;
            const qreal y = 8 + l * 12;
            line.moveTo(b + QPointF(side * 14, y));
            // The text lines bend upwards in the middle, following the curve of the page, and stay
            // between 14 and 58 of its 70 units.
            line.quadTo(b + QPointF(side * 36, y - 6), b + QPointF(side * 58, y - 2));
            p.strokePath(line, QPen(QColor(0x9c, 0x8a, 0x6a), 3, Qt::SolidLine, Qt::RoundCap));
        }
    }
    // Drop.
    QPainterPath drop;
    // The drop spans 86 to 6 units above the centre, so it floats over the book, whose spine
    // starts 18 below it.
    const QPointF d(c.x(), c.y() - 40);
    drop.moveTo(d + QPointF(0, -46));
    drop.cubicTo(d + QPointF(10, -28), d + QPointF(28, -8), d + QPointF(28, 8));
    drop.cubicTo(d + QPointF(28, 26), d + QPointF(14, 34), d + QPointF(0, 34));
    drop.cubicTo(d + QPointF(-14, 34), d + QPointF(-28, 26), d + QPointF(-28, 8));
    drop.cubicTo(d + QPointF(-28, -8), d + QPointF(-10, -28), d + QPointF(0, -46));
    QLinearGradient dg(d + QPointF(0, -46), d + QPointF(0, 34));
    dg.setColorAt(0, QColor(0xc8, 0xf6, 0xff));
    dg.setColorAt(1, QColor(0x3e, 0xb8, 0xe8));
    outlined(p, drop, dg, 4);
    p.fillPath(sparkle(d + QPointF(-9, 6), 8), QColor(255, 255, 255, 230));
}

// Painted large for detail, stored at the size the game needs: smaller files decode faster at start-up.
QImage storedAt(const QImage &painted, int width, int height) {
    // The proportions are not protected here, so callers must pass a size of the same shape: 1600
    // × 540 becomes 800 × 270, and 600 × 360 becomes 400 × 240.
    return painted.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void makePictures(const QString &root) {
    const QString dir = root + "/images/";
    std::printf("pictures\n");
    // The backgrounds are stretched over the whole window: 2560 × 1600 covers the first window (1100 × 700)
    // at device pixel ratio 2 and a maximised window on a 1920 × 1080 screen or on a 2560 × 1600 screen at
    // ratio 2. JPEG, so that the game decodes the title's straight to a reduced size on an ordinary screen,
    // near the 1100 × 700 its first paint needs.
    saveJpeg(titleBackground(4.0 / 3), dir + "Rillmint_title_image.jpg");
    saveJpeg(endBackground(4.0 / 3), dir + "Rillmint_end.jpg");
    // Shown 800 px wide whatever the window's size; the larger form (Qt's name@2x) for screens of device
    // pixel ratio 2, so that an ordinary screen decodes no more than it shows.
    const QImage logo = titleLogo();
    // The logo is painted once and stored twice, so both files show the same picture at half and
    // at full size.
    saveQuickPng(storedAt(logo, 800, 270), dir + "REZavod_title.png");
    saveQuickPng(logo, dir + "REZavod_title@2x.png");
    savePng(programLogo(), dir + "Rillmintlogo.png");
    // The two small images use the simplified emblem scaled down from 64, 48 uses it unscaled, and
    // 256 shows the full detail.
    saveIco({iconImage(16), iconImage(32), iconImage(48), iconImage(256)}, dir + "Rillmintlogo.ico");
    savePng(storedAt(nameplate(QStringLiteral("Mintreel Lab"), mintreelEmblem, QColor(0x3e, 0xe8, 0xb5)), 400, 240),
            dir + "team_mintreel.png");
    savePng(storedAt(nameplate(QStringLiteral("Riverlamp Works"), riverlampEmblem, QColor(0xf5, 0xb0, 0x41)), 400, 240),
            dir + "team_riverlamp.png");
    savePng(storedAt(nameplate(QStringLiteral("ZOL Arcade"), zolEmblem, QColor(0xe7, 0x4c, 0x3c)), 400, 240),
            dir + "brand_zol_arcade.png");
    savePng(storedAt(nameplate(QStringLiteral("Rill Archive Guild"), archiveEmblem, QColor(0x5d, 0xa9, 0xe9)), 400, 240),
            dir + "partner_rill_archive.png");
}
