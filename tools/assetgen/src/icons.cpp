// Shop item pictures (shown at 60 x 60) and achievement badges (shown at 64 x 64), painted at 128 x 128.
#include "assets.h"
#include "paint.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace paint;

namespace {

// The drawing functions use literal coordinates on this 128-unit square, with the centre at (64,
// 64). Changing S alone would resize the canvas without rescaling the artwork painted on it.
constexpr int S = 128;

// Round caps extend a stroke by half its width past both endpoints, and round joins keep sharp
// corners from growing spikes. Allow for both when placing a path near the canvas edge.
QPen roundPen(const QColor &c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A line drawn as a light stroke with a dark outline.
void inkedStroke(QPainter &p, const QPainterPath &path, const QColor &c, qreal w, qreal outline = 4) {
    // The dark stroke must go down first, because the lighter one covers its middle and leaves
    // `outline` units showing on each side. With w = 8 and outline = 4, a 16-unit dark line lies
    // under an 8-unit coloured one.
    p.strokePath(path, roundPen(ink, w + 2 * outline));
    p.strokePath(path, roundPen(c, w));
}

QPainterPath circle(QPointF c, qreal r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

QPainterPath ellipse(QPointF c, qreal rx, qreal ry) {
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

// The gradient runs along the leaf itself, from `dark` at the base to `light` at the tip, so the
// shading follows whatever direction the leaf points in. The body is painted first, then the pale
// rib on top of it.
void plainLeaf(QPainter &p, QPointF base, QPointF tip, qreal width, const QColor &light, const QColor &dark,
               qreal outline) {
    const QPainterPath body = leaf(base, tip, width);
    QLinearGradient g(base, tip);
    g.setColorAt(0, dark);
    g.setColorAt(1, light);
    outlined(p, body, g, outline);
    p.save();
    // The clip keeps the rib's round cap from spilling out of the body at the base. The
    // surrounding save and restore drop the clip again, so later drawing by the caller is not cut
    // to this leaf.
    p.setClipPath(body);
    QPainterPath rib;
    rib.moveTo(base);
    rib.lineTo(base + (tip - base) * 0.8);
    // The rib stops at 80% of the length and scales with the leaf, but never gets thinner than
    // 1.2. A width of 20 gives 2.8, while a small badge leaf of width 6.46 would give about 0.9
    // and is raised to 1.2.
    p.strokePath(rib, roundPen(QColor(255, 255, 255, 150), std::max(1.2, width * 0.14)));
    p.restore();
}

// The note symbol ♪.
QPainterPath eighthNote(QPointF head, qreal size) {
    QPainterPath note;
    QPainterPath h;
    h.addEllipse(QPointF(0, 0), size * 0.42, size * 0.3);
    // Qt applies the last added operation to the points first, so the ellipse is tilted around its
    // own centre and only then moved to `head`. With y pointing down, -22 degrees lifts the right
    // side of the head, where the stem stands.
    note.addPath(QTransform().translate(head.x(), head.y()).rotate(-22).map(h));
    const QPointF top(head.x() + size * 0.36, head.y() - size * 1.45);
    QPainterPath stem;
    stem.addRect(QRectF(head.x() + size * 0.26, top.y(), size * 0.14, head.y() - top.y()));
    note.addPath(stem);
    QPainterPath flag;
    flag.moveTo(top.x() - size * 0.1, top.y());
    flag.cubicTo(top.x() + size * 0.2, top.y() + size * 0.35, top.x() + size * 0.75, top.y() + size * 0.45,
                 top.x() + size * 0.45, top.y() + size * 1.0);
    flag.cubicTo(top.x() + size * 0.55, top.y() + size * 0.6, top.x() + size * 0.2, top.y() + size * 0.5,
                 top.x() - size * 0.1, top.y() + size * 0.42);
    flag.closeSubpath();
    note.addPath(flag);
    // With the default odd-even rule the areas where head, stem and flag overlap would become
    // holes. Winding fill turns them into one solid area, and simplified() then removes the inner
    // edges, so an outline follows only the outer silhouette.
    note.setFillRule(Qt::WindingFill);
    return note.simplified();
}

// ---------------------------------------------------------------- shop items

QImage sprout() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    QPainterPath soil;
    soil.moveTo(12, 114);
    soil.cubicTo(22, 82, 106, 82, 116, 114);
    soil.closeSubpath();
    QLinearGradient sg(0, 86, 0, 114);
    sg.setColorAt(0, QColor(0xa0, 0x6a, 0x35));
    sg.setColorAt(1, QColor(0x5b, 0x37, 0x16));
    outlined(p, soil, sg, 4);
    p.setPen(Qt::NoPen);
    for (const QPointF &pt : {QPointF(40, 104), QPointF(86, 102), QPointF(72, 108), QPointF(54, 98)})
        p.fillPath(ellipse(pt, 3.5, 2.5), QColor(0x3e, 0x24, 0x0c));
    QPainterPath stem;
    stem.moveTo(64, 96);
    // The stem starts at y = 96, below the mound's crest at y = 90, so it appears to come out of
    // the soil. It ends at (63, 56), where the two leaves painted afterwards cover its rounded
    // end.
    stem.cubicTo(62, 82, 58, 70, 63, 56);
    inkedStroke(p, stem, QColor(0x3c, 0xb8, 0x5a), 8, 4);
    plainLeaf(p, QPointF(63, 58), QPointF(16, 36), 17, QColor(0xb6, 0xf5, 0x6e), QColor(0x23, 0x9b, 0x4a), 4);
    plainLeaf(p, QPointF(63, 56), QPointF(114, 24), 20, QColor(0xb6, 0xf5, 0x6e), QColor(0x23, 0x9b, 0x4a), 4);
    p.fillPath(sparkle(QPointF(30, 66), 9), QColor(0xff, 0xf7, 0xb0));
    p.fillPath(sparkle(QPointF(100, 62), 7), QColor(0xff, 0xf7, 0xb0));
    return img;
}

// Both variants share one layout, and `dawn` selects the colours and extras: rays, glow and a
// bright sun, or a corona around a dark disc, a bare tree and cracks. Layers go from back to
// front: sky, sun, ground, road, dashes, rim.
QImage roadTile(bool dawn) {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    const QRectF tile(7, 7, 114, 114);
    QPainterPath frame;
    frame.addRoundedRect(tile, 22, 22);
    // This stroke reaches 5 units to each side of the tile edge, so with the tile at 7 it stops 2
    // units short of the canvas border. Its inner half is later hidden by the clipped scene.
    p.strokePath(frame, roundPen(ink, 10));
    const qreal hy = 64; // horizon
    p.save();
    p.setClipPath(frame);
    QLinearGradient sky(0, tile.top(), 0, hy);
    if (dawn) {
        sky.setColorAt(0, QColor(0x2c, 0x3e, 0x7a));
        sky.setColorAt(0.45, QColor(0xd9, 0x5f, 0x6e));
        sky.setColorAt(0.8, QColor(0xf7, 0xa9, 0x4a));
        sky.setColorAt(1, QColor(0xff, 0xe7, 0x9a));
    } else {
        sky.setColorAt(0, QColor(0x06, 0x02, 0x0c));
        sky.setColorAt(0.6, QColor(0x35, 0x0c, 0x3c));
        sky.setColorAt(1, QColor(0x8a, 0x16, 0x22));
    }
    p.fillRect(QRectF(tile.left(), tile.top(), tile.width(), hy - tile.top()), sky);
    const QPointF sun(64, hy);
    if (dawn) {
        for (int i = 0; i < 9; ++i) {
            // Angles run from -170 to -10 degrees in steps of 20. Since y points down, negative
            // angles lie above the horizon, so the nine rays fan out across the sky only. Their
            // length of 90 overshoots the sky on purpose of the clip, which trims them to the
            // tile.
            const qreal a = (-170 + i * 20) * M_PI / 180;
            QPainterPath ray;
            ray.moveTo(sun);
            ray.lineTo(sun + QPointF(std::cos(a - 0.05), std::sin(a - 0.05)) * 90);
            ray.lineTo(sun + QPointF(std::cos(a + 0.05), std::sin(a + 0.05)) * 90);
            ray.closeSubpath();
            p.fillPath(ray, QColor(255, 240, 190, 90));
        }
        QRadialGradient glow(sun, 46);
        glow.setColorAt(0, QColor(255, 250, 220, 230));
        glow.setColorAt(1, QColor(255, 220, 120, 0));
        // Filling the whole tile is harmless because the gradient's last stop is fully transparent
        // and that colour continues beyond its radius. The half of the glow and sun that falls
        // below the horizon is covered when the ground is painted.
        p.fillRect(tile, glow);
        p.fillPath(circle(sun, 20), QColor(0xff, 0xfb, 0xe6));
    } else {
        QRadialGradient corona(sun, 40);
        // A gradient stop at 0.45 of radius 40 lies 18 units out, and the dark disc drawn next has
        // radius 19. The strongest red therefore begins right at the disc's edge and fades from
        // there, fastest up to 24 units.
        corona.setColorAt(0.45, QColor(255, 80, 60, 255));
        corona.setColorAt(0.6, QColor(220, 40, 50, 150));
        corona.setColorAt(1, QColor(120, 0, 40, 0));
        p.fillRect(tile, corona);
        p.fillPath(circle(sun, 19), QColor(0x0a, 0x02, 0x0a));
        // Bare tree on the left.
        QPainterPath tree;
        // Each moveTo starts a new branch at a point on wood already drawn, so the branches join
        // up without being one continuous line. The trunk's foot is 2 units below the horizon and
        // disappears under the ground painted later.
        tree.moveTo(26, hy + 2);
        tree.lineTo(29, 34);
        tree.moveTo(28, 46);
        tree.lineTo(18, 34);
        tree.moveTo(29, 40);
        tree.lineTo(40, 28);
        tree.moveTo(35, 34);
        tree.lineTo(38, 22);
        p.strokePath(tree, roundPen(QColor(0x05, 0x01, 0x06), 3.5));
    }
    // Ground.
    QLinearGradient ground(0, hy, 0, tile.bottom());
    if (dawn) {
        ground.setColorAt(0, QColor(0x4e, 0x9a, 0x5a));
        ground.setColorAt(1, QColor(0x1e, 0x5a, 0x34));
    } else {
        ground.setColorAt(0, QColor(0x2a, 0x12, 0x2c));
        ground.setColorAt(1, QColor(0x0c, 0x04, 0x0e));
    }
    p.fillRect(QRectF(tile.left(), hy, tile.width(), tile.bottom() - hy), ground);
    // The road, converging on the sun.
    QPainterPath road;
    road.moveTo(60, hy);
    road.lineTo(68, hy);
    // The road widens from 8 units at the horizon to 96 at the bottom. Its lower edge lies 2 units
    // below the tile, so the 2.5-wide edge line along the bottom falls entirely outside the clip
    // and only the two sides are visible.
    road.lineTo(112, tile.bottom() + 2);
    road.lineTo(16, tile.bottom() + 2);
    road.closeSubpath();
    QLinearGradient rg(0, hy, 0, tile.bottom());
    if (dawn) {
        rg.setColorAt(0, QColor(0xc9, 0xb8, 0xa8));
        rg.setColorAt(1, QColor(0x4a, 0x55, 0x63));
    } else {
        rg.setColorAt(0, QColor(0x6a, 0x1a, 0x24));
        rg.setColorAt(1, QColor(0x22, 0x14, 0x24));
    }
    p.fillPath(road, rg);
    p.strokePath(road, QPen(dawn ? QColor(0xf5, 0xf0, 0xe6) : QColor(0x8a, 0x3a, 0x5a), 2.5));
    // Centre dashes in perspective.
    const QColor dash = dawn ? QColor(0xff, 0xe8, 0x7a) : QColor(0xe7, 0x4c, 0x3c);
    // Dashes are evenly spaced in depth z, and both the height below the horizon and the
    // half-width are divided by z, so they shrink together. The first has z from 1 to 1.45: y goes
    // from 121 to about 103.3 and the half-width from 3.2 to about 2.2. The last starts at z =
    // 4.6, at y of about 76.4. Depth starts at 1, so the division is never by zero.
    for (int i = 0; i < 5; ++i) {
        auto yAt = [&](qreal z) { return hy + (tile.bottom() - hy) * (1.0 / z - 0.0); };
        const qreal z0 = 1.0 + i * 0.9, z1 = z0 + 0.45;
        const qreal y0 = yAt(z0), y1 = yAt(z1);
        const qreal w0 = 3.2 / z0, w1 = 3.2 / z1;
        QPainterPath d;
        d.moveTo(64 - w0, y0);
        d.lineTo(64 + w0, y0);
        d.lineTo(64 + w1, y1);
        d.lineTo(64 - w1, y1);
        d.closeSubpath();
        p.fillPath(d, dash);
    }
    if (!dawn) {
        QPainterPath crack;
        crack.moveTo(34, 118);
        crack.lineTo(42, 106);
        crack.lineTo(38, 98);
        crack.lineTo(48, 88);
        crack.moveTo(42, 106);
        crack.lineTo(52, 104);
        crack.moveTo(92, 118);
        crack.lineTo(84, 104);
        crack.lineTo(88, 96);
        p.strokePath(crack, roundPen(QColor(0x05, 0x00, 0x06), 2.5));
    }
    // The clip has to be gone before the rim is stroked, otherwise the outer half of the rim would
    // be cut off. The rim then covers the clipped edge of the scene and leaves 3 units of the
    // earlier dark stroke visible outside it.
    p.restore();
    QLinearGradient rim(tile.topLeft(), tile.bottomRight());
    if (dawn) {
        rim.setColorAt(0, QColor(0xff, 0xec, 0x9a));
        rim.setColorAt(1, QColor(0xd4, 0x9a, 0x0a));
    } else {
        rim.setColorAt(0, QColor(0x9b, 0x3a, 0x7a));
        rim.setColorAt(1, QColor(0x4a, 0x10, 0x30));
    }
    p.strokePath(frame, QPen(QBrush(rim), 4));
    return img;
}

QImage die() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    // C is the near corner where the three visible faces meet. The other six points form the
    // silhouette, which is stroked first so that the faces cover the inner half of that dark line.
    const QPointF T(64, 10), R(114, 37), C(64, 64), L(14, 37), B(64, 120), RB(114, 92), LB(14, 92);
    QPainterPath hull;
    hull.moveTo(T);
    hull.lineTo(R);
    hull.lineTo(RB);
    hull.lineTo(B);
    hull.lineTo(LB);
    hull.lineTo(L);
    hull.closeSubpath();
    p.strokePath(hull, roundPen(ink, 10));
    // A face is a parallelogram given by one corner and its two edge vectors, with the fourth
    // corner computed. For the top face, T + (L - T) + (R - T) = (64, 10) + (-50, 27) + (50, 27) =
    // (64, 64), which is C.
    auto face = [&](QPointF o, QPointF e1, QPointF e2, const QBrush &fill) {
        QPainterPath f;
        f.moveTo(o);
        f.lineTo(o + e1);
        f.lineTo(o + e1 + e2);
        f.lineTo(o + e2);
        f.closeSubpath();
        p.fillPath(f, fill);
        p.strokePath(f, roundPen(ink, 2.5));
    };
    auto pips = [&](QPointF o, QPointF e1, QPointF e2, std::initializer_list<QPointF> uv, const QColor &c) {
        // The matrix maps face coordinates (u, v), each from 0 to 1, to o + u·e1 + v·e2, so round
        // dots are skewed along with the face. The centre pip (0.5, 0.5) of the top face lands at
        // (64, 37). Pass the same corner and edges as in the matching face() call, or the pips
        // leave the face.
        const QTransform t(e1.x(), e1.y(), e2.x(), e2.y(), o.x(), o.y());
        for (const QPointF &q : uv) {
            QPainterPath dot;
            dot.addEllipse(q, 0.105, 0.105);
            p.fillPath(t.map(dot), c);
        }
    };
    QLinearGradient topG(T, C);
    topG.setColorAt(0, QColor(0xff, 0xff, 0xff));
    topG.setColorAt(1, QColor(0xe3, 0xe8, 0xec));
    QLinearGradient leftG(L, B);
    leftG.setColorAt(0, QColor(0x3a, 0x40, 0x48));
    leftG.setColorAt(1, QColor(0x0e, 0x10, 0x14));
    QLinearGradient rightG(C, RB);
    rightG.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    rightG.setColorAt(1, QColor(0xb8, 0xc2, 0xcc));
    face(T, L - T, R - T, topG);
    face(L, C - L, LB - L, leftG);
    face(C, R - C, B - C, rightG);
    const QColor black(0x12, 0x14, 0x18), white(0xf8, 0xf8, 0xf8);
    pips(T, L - T, R - T, {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}}, black);
    pips(L, C - L, LB - L, {{0.27, 0.27}, {0.73, 0.73}}, white);
    pips(C, R - C, B - C, {{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}}, black);
    return img;
}

QImage firstAidKit() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    QPainterPath handle;
    handle.moveTo(44, 40);
    handle.lineTo(44, 28);
    handle.quadTo(44, 20, 52, 20);
    handle.lineTo(76, 20);
    handle.quadTo(84, 20, 84, 28);
    // The handle is painted before the box and its feet end at y = 40, below the box's top edge at
    // 36, so the box hides both rounded ends.
    handle.lineTo(84, 40);
    inkedStroke(p, handle, QColor(0x95, 0xa5, 0xa6), 7, 4);
    QPainterPath box;
    box.addRoundedRect(QRectF(12, 36, 104, 80), 14, 14);
    QLinearGradient g(0, 36, 0, 116);
    g.setColorAt(0, QColor(0xff, 0x74, 0x62));
    g.setColorAt(1, QColor(0xb0, 0x2a, 0x1e));
    outlined(p, box, g, 4.5);
    p.fillRect(QRectF(14, 52, 100, 4), QColor(0x8a, 0x1e, 0x14));
    for (const qreal x : {24.0, 96.0})
        outlined(p, [&] {
            QPainterPath l;
            l.addRoundedRect(QRectF(x - 6, 48, 12, 12), 3, 3);
            return l;
        }(), QColor(0xdf, 0xe6, 0xe9), 2);
    QPainterPath cross;
    cross.addRect(QRectF(54, 62, 20, 48));
    cross.addRect(QRectF(40, 76, 48, 20));
    // The two bars share a 20 × 20 square in the middle, which odd-even filling would leave empty.
    // Winding fill plus simplified() gives a single cross whose outline does not run through its
    // centre.
    cross.setFillRule(Qt::WindingFill);
    cross = cross.simplified();
    outlined(p, cross, QColor(0xff, 0xff, 0xff), 3);
    QPainterPath shine;
    shine.addRoundedRect(QRectF(18, 40, 92, 7), 3.5, 3.5);
    p.fillPath(shine, QColor(255, 255, 255, 70));
    return img;
}

QImage transistor() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    // The body's centre line sits left of the canvas centre to leave the upper right corner for
    // the thought bubble. The legs, body and label are placed relative to it, but the bubble is
    // not and would stay put if cx changed.
    const qreal cx = 48;
    for (int i = -1; i <= 1; ++i) {
        QPainterPath leg;
        leg.moveTo(cx + i * 14, 86);
        leg.lineTo(cx + i * 14, 98);
        // Legs start 14 units apart and spread to 20, so the feet stand at x = 28, 48 and 68.
        // Their tops at y = 86 are covered by the body, which reaches down to 90.
        leg.lineTo(cx + i * 20, 122);
        inkedStroke(p, leg, QColor(0xd5, 0xdb, 0xdf), 5, 3);
    }
    QPainterPath body;
    body.moveTo(cx - 28, 90);
    body.lineTo(cx - 28, 50);
    body.cubicTo(cx - 28, 18, cx + 28, 18, cx + 28, 50);
    body.lineTo(cx + 28, 90);
    body.closeSubpath();
    QLinearGradient g(cx - 28, 0, cx + 28, 0);
    g.setColorAt(0, QColor(0x2b, 0x30, 0x36));
    g.setColorAt(0.35, QColor(0x66, 0x70, 0x7a));
    g.setColorAt(1, QColor(0x16, 0x19, 0x1d));
    outlined(p, body, g, 4.5);
    QPainterPath face;
    face.addRoundedRect(QRectF(cx - 20, 50, 40, 32), 4, 4);
    p.fillPath(face, QColor(0x3b, 0x42, 0x4a));
    const QPainterPath label = textPath(QStringLiteral("TR"), sans(20, true), QPointF(cx, 66));
    p.fillPath(label, QColor(0xd0, 0xd7, 0xdc));
    // Thought bubble.
    outlined(p, circle(QPointF(82, 40), 4), Qt::white, 2.5);
    outlined(p, circle(QPointF(90, 30), 6), Qt::white, 2.5);
    QPainterPath cloud;
    for (const auto &c : {QPointF(100, 18), QPointF(112, 20), QPointF(106, 10), QPointF(95, 12), QPointF(108, 28),
                          QPointF(97, 26)})
        cloud.addEllipse(c, 11, 10);
    // Six overlapping ellipses become one cloud: winding fill keeps the overlaps solid and
    // simplified() drops the arcs inside, which would otherwise be outlined as well.
    cloud.setFillRule(Qt::WindingFill);
    cloud = cloud.simplified();
    outlined(p, cloud, Qt::white, 3);
    const QPainterPath q = textPath(QStringLiteral("?"), sans(26, true), QPointF(103, 19));
    p.fillPath(q, QColor(0x29, 0x80, 0xb9));
    return img;
}

QImage morningSun() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    const QPointF c(64, 66);
    QPainterPath rays;
    // Sixteen rays stand 22.5 degrees apart, starting straight up at -90 degrees. Even ones are
    // long and wide (tip 60 units out), odd ones shorter and narrower (46). The first tip is at
    // (64, 6). Their bases sit at radius 32, so the disc of radius 33 painted afterwards hides
    // where they begin.
    for (int i = 0; i < 16; ++i) {
        const qreal a = (i * 22.5 - 90) * M_PI / 180;
        const qreal len = (i % 2) ? 46 : 60;
        const qreal half = (i % 2) ? 0.13 : 0.16;
        QPainterPath ray;
        ray.moveTo(c + QPointF(std::cos(a - half), std::sin(a - half)) * 32);
        ray.lineTo(c + QPointF(std::cos(a), std::sin(a)) * len);
        ray.lineTo(c + QPointF(std::cos(a + half), std::sin(a + half)) * 32);
        ray.closeSubpath();
        rays.addPath(ray);
    }
    rays.setFillRule(Qt::WindingFill);
    rays = rays.simplified();
    // The colour change is confined to the visible part of the rays: the first stop at 0.5 of 60
    // is radius 30, just inside the disc, and the darker orange is reached at the longest tips.
    QRadialGradient rg(c, 60);
    rg.setColorAt(0.5, QColor(0xff, 0xe0, 0x50));
    rg.setColorAt(1, QColor(0xf3, 0x8b, 0x12));
    outlined(p, rays, rg, 3.5);
    QRadialGradient dg(c - QPointF(10, 12), 44);
    dg.setColorAt(0, QColor(0xff, 0xfd, 0xe8));
    dg.setColorAt(0.45, QColor(0xff, 0xd8, 0x3b));
    dg.setColorAt(1, QColor(0xf0, 0x8a, 0x10));
    outlined(p, circle(c, 33), dg, 4);
    p.fillPath(ellipse(c - QPointF(12, 14), 11, 7), QColor(255, 255, 255, 150));
    for (const auto &[pt, r] : {std::pair{QPointF(16, 18), 12.0}, {QPointF(112, 110), 10.0}, {QPointF(108, 16), 8.0}})
        outlined(p, sparkle(pt, r, 0.2), QColor(0xff, 0xff, 0xf0), 2, QColor(0xc0, 0x7a, 0x08));
    return img;
}

QImage capacitor() {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    // Motion marks and a note: it is dancing.
    for (int i = 0; i < 3; ++i) {
        QPainterPath arc;
        arc.moveTo(18 - i * 2, 40 + i * 16);
        arc.quadTo(10 - i * 2, 48 + i * 16, 18 - i * 2, 56 + i * 16);
        p.strokePath(arc, roundPen(QColor(0x29, 0x80, 0xb9), 3.5));
    }
    const QPainterPath note = eighthNote(QPointF(100, 44), 22);
    outlined(p, note, QColor(0xf1, 0xc4, 0x0f), 3);
    // Moving to (60, 66), rotating and moving back makes that point the pivot, so the figure leans
    // 14 degrees to the left in place. The motion marks and the note were painted before this and
    // stay upright; everything up to the last restore is tilted.
    p.save();
    p.translate(60, 66);
    p.rotate(-14);
    p.translate(-60, -66);
    // Legs: one standing, one kicked out.
    QPainterPath l1, l2;
    l1.moveTo(52, 90);
    l1.lineTo(50, 122);
    l2.moveTo(68, 90);
    l2.lineTo(72, 106);
    l2.lineTo(90, 112);
    inkedStroke(p, l1, QColor(0xd5, 0xdb, 0xdf), 5, 3);
    inkedStroke(p, l2, QColor(0xd5, 0xdb, 0xdf), 5, 3);
    const qreal x0 = 36, x1 = 84, y0 = 24, y1 = 92, ry = 8;
    QPainterPath body;
    body.moveTo(x0, y0);
    body.lineTo(x0, y1);
    // Qt measures arc angles counter-clockwise, so 180 plus a sweep of 180 passes through the
    // bottom and ends on the right side. Each arc starts exactly where the preceding line ended,
    // so no extra connecting line appears. The second arc goes back over the top in the same way.
    body.arcTo(QRectF(x0, y1 - ry, x1 - x0, 2 * ry), 180, 180);
    body.lineTo(x1, y0);
    body.arcTo(QRectF(x0, y0 - ry, x1 - x0, 2 * ry), 0, 180);
    body.closeSubpath();
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, QColor(0x16, 0x3d, 0x78));
    g.setColorAt(0.35, QColor(0x4d, 0x98, 0xe6));
    g.setColorAt(1, QColor(0x10, 0x2e, 0x5e));
    outlined(p, body, g, 4.5);
    p.save();
    // This inner clip makes the stripe follow the curved bottom of the can. Its restore returns to
    // the tilted state, not the upright one, so the lid and vent below still lean with the body.
    p.setClipPath(body);
    p.fillRect(QRectF(x1 - 15, y0 - ry, 11, y1 - y0 + 2 * ry), QColor(0xc7, 0xd6, 0xe6));
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(x1 - 13, y0 + 10 + i * 16, 7, 3), QColor(0x16, 0x2a, 0x48));
    p.restore();
    const QPainterPath top = ellipse(QPointF((x0 + x1) / 2, y0), (x1 - x0) / 2, ry);
    QLinearGradient tg(x0, y0 - ry, x1, y0 + ry);
    tg.setColorAt(0, QColor(0xf4, 0xf6, 0xf7));
    tg.setColorAt(1, QColor(0x95, 0xa5, 0xa6));
    outlined(p, top, tg, 2.5);
    QPainterPath vent;
    vent.moveTo(52, y0);
    vent.lineTo(68, y0);
    vent.moveTo(60, y0 - 5);
    vent.lineTo(60, y0 + 5);
    p.strokePath(vent, roundPen(QColor(0x6c, 0x7a, 0x89), 2));
    p.restore();
    return img;
}

// ---------------------------------------------------------------- achievement badges

QImage medal(const QColor &light, const QColor &dark, const std::function<void(QPainter &)> &pictogram) {
    QImage img = canvas(S, S);
    QPainter p(&img);
    setup(p);
    const QPointF c(64, 64);
    p.drawImage(0, 0, shapeGlow(img.size(), circle(c + QPointF(0, 2.5), 60), QColor(0, 0, 0, 120), 3));
    QLinearGradient rim(4, 4, 124, 124);
    rim.setColorAt(0, QColor(0xff, 0xf2, 0xa8));
    rim.setColorAt(0.45, QColor(0xf1, 0xc4, 0x0f));
    rim.setColorAt(1, QColor(0x9a, 0x68, 0x04));
    outlined(p, circle(c, 60), rim, 2.5);
    // One notch every 10 degrees, from radius 53.5 to 58, so they stay between the inner ring at
    // 51 and the rim's edge at 60.
    for (int i = 0; i < 36; ++i) {
        const qreal a = i * 2 * M_PI / 36;
        const QPointF d(std::cos(a), std::sin(a));
        p.setPen(roundPen(QColor(0x9a, 0x68, 0x04, 170), 2.2));
        p.drawLine(c + d * 53.5, c + d * 58);
    }
    // The ring's gradient runs opposite to the rim's, from the lower right to the upper left.
    // Reversing light and dark makes the disc look sunk into the medal. Only 3 units of the ring
    // stay visible once the disc of radius 48 covers it.
    QLinearGradient ring(124, 124, 4, 4);
    ring.setColorAt(0, QColor(0xff, 0xf2, 0xa8));
    ring.setColorAt(1, QColor(0x9a, 0x68, 0x04));
    p.fillPath(circle(c, 51), ring);
    QRadialGradient disc(c - QPointF(14, 18), 62);
    disc.setColorAt(0, light);
    disc.setColorAt(1, dark);
    p.fillPath(circle(c, 48), disc);
    p.save();
    p.setClipPath(circle(c, 48));
    QLinearGradient gloss(0, 16, 0, 64);
    gloss.setColorAt(0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(ellipse(QPointF(64, 30), 48, 30), gloss);
    // The gloss clip ends here, before the pictogram, so a pictogram can paint over the ring and
    // rim. One that must stay inside the disc has to set its own clip, as the "ending" badge does.
    p.restore();
    pictogram(p);
    return img;
}

// `c` is the centre of the upper face, not of the whole coin: the edge extends `thick` + `ry`
// below it. The edge is painted first so the face covers its open top. Stacks are built by calling
// this from the lowest coin upwards.
void coin(QPainter &p, QPointF c, qreal rx, qreal ry, qreal thick) {
    QPainterPath side;
    side.moveTo(c.x() - rx, c.y());
    side.lineTo(c.x() - rx, c.y() + thick);
    side.arcTo(QRectF(c.x() - rx, c.y() + thick - ry, 2 * rx, 2 * ry), 180, 180);
    side.lineTo(c.x() + rx, c.y());
    side.closeSubpath();
    outlined(p, side, QColor(0xc9, 0x8a, 0x06), 3);
    QLinearGradient g(c.x() - rx, c.y() - ry, c.x() + rx, c.y() + ry);
    g.setColorAt(0, QColor(0xff, 0xf3, 0xa8));
    g.setColorAt(1, QColor(0xf1, 0xc4, 0x0f));
    outlined(p, ellipse(c, rx, ry), g, 3);
    p.strokePath(ellipse(c, rx * 0.7, ry * 0.62), QPen(QColor(0xc9, 0x8a, 0x06), 2));
}

// Draws an arc from `startDeg` through `spanDeg` with an arrowhead at its end; a positive span
// runs counter-clockwise and a negative one clockwise. The tip reaches 1.5 × w beyond the arc's
// end, which has to be counted when spacing arrows.
void curvedArrow(QPainter &p, QPointF c, qreal r, qreal startDeg, qreal spanDeg, const QColor &col, qreal w) {
    QPainterPath arc;
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg);
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg, spanDeg);
    const QPointF end = arc.currentPosition();
    const qreal a = (startDeg + spanDeg) * M_PI / 180; // Qt angles: counter-clockwise, y up
    const QPointF radial(std::cos(a), -std::sin(a));
    const qreal dir = spanDeg > 0 ? 1 : -1;
    // This is the direction of travel at the end of the arc, with the sine negated for radial
    // because y points down. For start 100 and span 150, a is 250 degrees: the end is near (52.4,
    // 95.9) for radius 34 around (64, 64), and the tangent of about (0.94, 0.34) points right and
    // slightly down.
    const QPointF tangent(-std::sin(a) * dir, -std::cos(a) * dir);
    QPainterPath head;
    head.moveTo(end + tangent * w * 1.5);
    head.lineTo(end + radial * w * 1.3 - tangent * w * 0.3);
    head.lineTo(end - radial * w * 1.3 - tangent * w * 0.3);
    head.closeSubpath();
    // Both dark strokes come before both coloured parts, otherwise the head's outline would cut a
    // dark line across the shaft. The head also starts 0.3 × w behind the arc's end, so the flat
    // cap leaves no gap.
    p.strokePath(arc, QPen(ink, w + 6, Qt::SolidLine, Qt::FlatCap));
    p.strokePath(head, roundPen(ink, 6));
    p.strokePath(arc, QPen(col, w, Qt::SolidLine, Qt::FlatCap));
    p.fillPath(head, col);
}

void shoppingBag(QPainter &p, QRectF r, const QColor &fill) {
    QPainterPath handle;
    // The handle's feet end 4 units below the top of the bag, which is painted afterwards and
    // hides them.
    handle.moveTo(r.left() + r.width() * 0.3, r.top() + 4);
    handle.cubicTo(r.left() + r.width() * 0.3, r.top() - r.height() * 0.45, r.right() - r.width() * 0.3,
                   r.top() - r.height() * 0.45, r.right() - r.width() * 0.3, r.top() + 4);
    inkedStroke(p, handle, fill, 5, 3.5);
    QPainterPath bag;
    bag.moveTo(r.left() + 4, r.top());
    bag.lineTo(r.right() - 4, r.top());
    bag.lineTo(r.right(), r.bottom());
    bag.lineTo(r.left(), r.bottom());
    bag.closeSubpath();
    outlined(p, bag, fill, 4);
}

// Every measure is a fraction of `h`, so the plant scales as a whole. The right leaf tip is 0.6 +
// 0.4 = 1.0 × h above `base`, which makes h the total height. With base (56, 78) and h = 50 that
// tip is at (82, 28).
void sproutGlyph(QPainter &p, QPointF base, qreal h) {
    QPainterPath stem;
    stem.moveTo(base);
    stem.lineTo(base + QPointF(0, -h * 0.62));
    inkedStroke(p, stem, QColor(0x3c, 0xb8, 0x5a), h * 0.12, h * 0.08);
    const QPointF top = base + QPointF(0, -h * 0.6);
    plainLeaf(p, top, top + QPointF(-h * 0.5, -h * 0.28), h * 0.17, QColor(0xc8, 0xf7, 0x8a), QColor(0x27, 0xa0, 0x4e),
              h * 0.07);
    plainLeaf(p, top, top + QPointF(h * 0.52, -h * 0.4), h * 0.19, QColor(0xc8, 0xf7, 0x8a), QColor(0x27, 0xa0, 0x4e),
              h * 0.07);
}

void curtainSide(QPainter &p, int side) {
    // side -1: the left drape, +1: the right one; each is gathered towards its own edge at the bottom.
    const qreal outer = 64 + side * 50;
    QPainterPath drape;
    drape.moveTo(outer, 18);
    drape.lineTo(64 + side * 12, 18);
    drape.cubicTo(64 + side * 14, 46, 64 + side * 26, 76, 64 + side * 38, 110);
    drape.lineTo(outer, 112);
    drape.closeSubpath();
    QLinearGradient g(outer, 0, 64, 0);
    g.setColorAt(0, QColor(0x7b, 0x10, 0x18));
    g.setColorAt(0.5, QColor(0xe7, 0x4c, 0x3c));
    g.setColorAt(1, QColor(0x9b, 0x1c, 0x22));
    outlined(p, drape, g, 3.5);
    for (int k = 1; k <= 2; ++k) {
        QPainterPath fold;
        const qreal fx = outer + (64 - outer) * 0.3 * k;
        fold.moveTo(fx, 22);
        fold.quadTo(fx, 60, fx + side * 8, 104);
        p.strokePath(fold, roundPen(QColor(0x6a, 0x0c, 0x12, 190), 2.5));
    }
}

// Maps an achievement key to its finished medal. Each branch supplies two disc colours and a
// pictogram, and returns at once. A new key needs a branch here as well as an entry in the list in
// makeIcons().
QImage badge(const QString &key) {
    const QColor white(0xff, 0xff, 0xff), cream(0xff, 0xf8, 0xe6);
    if (key == "first_success")
        return medal(QColor(0x6f, 0xe0, 0x9a), QColor(0x1b, 0x7a, 0x43), [&](QPainter &p) {
            QPainterPath check;
            check.moveTo(38, 64);
            check.lineTo(56, 84);
            check.lineTo(90, 44);
            inkedStroke(p, check, white, 13, 5);
            outlined(p, sparkle(QPointF(90, 80), 9), QColor(0xff, 0xf1, 0x9a), 2);
        });
    if (key == "first_fail")
        return medal(QColor(0xf0, 0x80, 0x70), QColor(0x9b, 0x2a, 0x1e), [&](QPainter &p) {
            QPainterPath fall;
            fall.moveTo(32, 42);
            fall.lineTo(52, 62);
            fall.lineTo(64, 50);
            fall.lineTo(84, 76);
            QPainterPath head;
            head.moveTo(96, 92);
            head.lineTo(72, 84);
            head.lineTo(92, 66);
            head.closeSubpath();
            // The head's dark outline goes under the falling line and its white fill over it. The
            // line ends inside the triangle, so the two white shapes merge without a dark seam
            // between them.
            p.strokePath(head, roundPen(ink, 10));
            inkedStroke(p, fall, white, 11, 5);
            p.fillPath(head, white);
            QPainterPath base;
            base.moveTo(34, 98);
            base.lineTo(70, 98);
            inkedStroke(p, base, QColor(0xff, 0xd0, 0xc8), 5, 3);
        });
    if (key == "money_small")
        return medal(QColor(0x7c, 0xc4, 0xf0), QColor(0x1d, 0x5f, 0x8f), [&](QPainter &p) {
            coin(p, QPointF(64, 82), 26, 9, 8);
            coin(p, QPointF(62, 68), 26, 9, 8);
            coin(p, QPointF(66, 54), 26, 9, 8);
            p.fillPath(textPath(QStringLiteral("Z"), sans(14, true), QPointF(66, 54)), QColor(0xb0, 0x74, 0x04));
        });
    if (key == "money_big")
        return medal(QColor(0xc3, 0x9b, 0xe0), QColor(0x5b, 0x2c, 0x83), [&](QPainter &p) {
            coin(p, QPointF(36, 92), 14, 5, 5);
            coin(p, QPointF(94, 94), 14, 5, 5);
            coin(p, QPointF(92, 84), 14, 5, 5);
            QPainterPath bag;
            bag.moveTo(54, 40);
            bag.cubicTo(30, 54, 26, 98, 64, 98);
            bag.cubicTo(102, 98, 98, 54, 74, 40);
            bag.closeSubpath();
            QLinearGradient g(40, 40, 90, 100);
            g.setColorAt(0, QColor(0xf7, 0xe3, 0xb5));
            g.setColorAt(1, QColor(0xc9, 0x9a, 0x4e));
            outlined(p, bag, g, 4);
            QPainterPath top;
            top.moveTo(52, 40);
            top.lineTo(46, 26);
            top.quadTo(64, 34, 82, 26);
            top.lineTo(76, 40);
            top.closeSubpath();
            outlined(p, top, g, 4);
            // The tie covers y = 38 to 45, hiding the seam at y = 40 where the sack and its
            // gathered neck meet. Both of those use the same gradient in canvas coordinates, so
            // their shading continues across it.
            QPainterPath tie;
            tie.addRoundedRect(QRectF(50, 38, 28, 7), 3, 3);
            outlined(p, tie, QColor(0xe7, 0x4c, 0x3c), 2.5);
            const QPainterPath z = textPath(QStringLiteral("Z"), sans(34, true), QPointF(64, 72));
            p.strokePath(z, roundPen(QColor(0x7a, 0x4a, 0x02), 5));
            p.fillPath(z, QColor(0xf1, 0xc4, 0x0f));
        });
    if (key == "jackpot")
        return medal(QColor(0xff, 0xb9, 0x5e), QColor(0xc0, 0x56, 0x1a), [&](QPainter &p) {
            QRadialGradient burst(QPointF(64, 64), 44);
            burst.setColorAt(0, QColor(0xff, 0xfb, 0xd0));
            burst.setColorAt(1, QColor(0xf1, 0xc4, 0x0f));
            outlined(p, star(QPointF(64, 64), 44, 30, 14), burst, 3);
            // Pay lines fanning out behind the number.
            const QColor lines[] = {QColor(0xe7, 0x4c, 0x3c), QColor(0x29, 0x80, 0xb9), QColor(0x27, 0xae, 0x60)};
            // All three lines cross at (64, 64): the first falls from y = 50 to 78, the second
            // stays at 64 and the third rises from 78 to 50. The text painted later covers the
            // crossing.
            for (int i = 0; i < 3; ++i) {
                QPainterPath l;
                l.moveTo(30, 50 + i * 14);
                l.lineTo(98, 78 - i * 14);
                inkedStroke(p, l, lines[i], 4, 1.6);
            }
            const QPainterPath ten = textPath(QStringLiteral("10+"), sans(36, true), QPointF(64, 65), -1);
            p.strokePath(ten, roundPen(ink, 9));
            p.fillPath(ten, white);
        });
    if (key == "first_purchase")
        return medal(QColor(0x5f, 0xdc, 0xcb), QColor(0x0f, 0x6f, 0x63), [&](QPainter &p) {
            shoppingBag(p, QRectF(38, 50, 52, 44), cream);
            outlined(p, star(QPointF(64, 74), 13, 5.5, 5), QColor(0xf1, 0xc4, 0x0f), 2);
        });
    if (key == "shopaholic")
        return medal(QColor(0xf4, 0x9a, 0xc1), QColor(0xa3, 0x30, 0x6a), [&](QPainter &p) {
            QPainterPath cart;
            cart.moveTo(26, 44);
            cart.lineTo(36, 44);
            cart.lineTo(46, 80);
            cart.lineTo(88, 80);
            cart.lineTo(96, 54);
            cart.lineTo(40, 54);
            inkedStroke(p, cart, cream, 5, 3.5);
            QPainterPath basket;
            basket.moveTo(41, 56);
            basket.lineTo(94, 56);
            basket.lineTo(87, 78);
            basket.lineTo(47, 78);
            basket.closeSubpath();
            p.fillPath(basket, QColor(255, 255, 255, 90));
            // Goods piled in the basket.
            QPainterPath box1, box2;
            box1.addRoundedRect(QRectF(50, 40, 18, 16), 3, 3);
            box2.addRoundedRect(QRectF(68, 34, 18, 22), 3, 3);
            outlined(p, box2, QColor(0x5d, 0xad, 0xe2), 2.5);
            outlined(p, box1, QColor(0xf1, 0xc4, 0x0f), 2.5);
            outlined(p, circle(QPointF(52, 90), 6), cream, 3);
            outlined(p, circle(QPointF(84, 90), 6), cream, 3);
            QPainterPath heart;
            heart.moveTo(96, 46);
            heart.cubicTo(82, 36, 84, 22, 92, 22);
            heart.cubicTo(95, 22, 96, 25, 96, 27);
            heart.cubicTo(96, 25, 97, 22, 100, 22);
            heart.cubicTo(108, 22, 110, 36, 96, 46);
            heart.closeSubpath();
            outlined(p, heart, QColor(0xff, 0x5e, 0x8a), 2.5);
        });
    if (key == "music_user")
        return medal(QColor(0x8d, 0x9b, 0xff), QColor(0x2f, 0x3a, 0x9e), [&](QPainter &p) {
            outlined(p, eighthNote(QPointF(54, 84), 40), cream, 4);
            outlined(p, sparkle(QPointF(90, 40), 9), QColor(0xff, 0xf1, 0x9a), 2);
            outlined(p, sparkle(QPointF(36, 44), 6), QColor(0xff, 0xf1, 0x9a), 2);
        });
    if (key == "seven_user")
        return medal(QColor(0xff, 0xfd, 0xf6), QColor(0xd8, 0xcc, 0xb8), [&](QPainter &p) {
            const QPainterPath seven = textPath(QStringLiteral("7"), serif(88, true), QPointF(64, 66));
            // Strokes are centred on the glyph's edge, so half of each width shows outside it: the
            // white one reaches 2.5 units and the dark one 6, leaving a 3.5-unit dark band. The
            // gradient fill comes last to cover the inner halves.
            p.strokePath(seven, roundPen(ink, 12));
            p.strokePath(seven, roundPen(QColor(0xff, 0xff, 0xff), 5));
            QLinearGradient g(0, 30, 0, 100);
            g.setColorAt(0, QColor(0xff, 0x7a, 0x66));
            g.setColorAt(1, QColor(0xb0, 0x1e, 0x14));
            p.fillPath(seven, g);
        });
    if (key == "future_investment")
        return medal(QColor(0x8f, 0xf0, 0xd0), QColor(0x12, 0x7a, 0x5c), [&](QPainter &p) {
            QPainterPath box;
            box.moveTo(24, 80);
            box.lineTo(104, 80);
            box.lineTo(98, 98);
            box.lineTo(30, 98);
            box.closeSubpath();
            // Five sprouts stand 16 units apart from x = 32 to 96, with heights alternating
            // between 38 and 46. They are rooted at y = 82, just below the planter's rim at 80, so
            // the planter must be painted after them.
            for (int i = 0; i < 5; ++i)
                sproutGlyph(p, QPointF(32 + i * 16, 82), 38 + (i % 2) * 8);
            outlined(p, box, QColor(0xa0, 0x6a, 0x35), 3.5);
            p.fillRect(QRectF(28, 84, 72, 3), QColor(0x7a, 0x4a, 0x1e));
        });
    if (key == "investment_fund")
        return medal(QColor(0xc6, 0xe0, 0x6a), QColor(0x4e, 0x6b, 0x0f), [&](QPainter &p) {
            coin(p, QPointF(56, 90), 28, 8, 7);
            coin(p, QPointF(56, 78), 28, 8, 7);
            sproutGlyph(p, QPointF(56, 78), 50);
            QPainterPath up;
            up.moveTo(94, 92);
            up.lineTo(94, 50);
            inkedStroke(p, up, cream, 6, 3.5);
            QPainterPath head;
            head.moveTo(94, 34);
            head.lineTo(106, 54);
            head.lineTo(82, 54);
            head.closeSubpath();
            outlined(p, head, cream, 3.5);
        });
    if (key == "ending")
        return medal(QColor(0x4b, 0x3a, 0x8a), QColor(0x14, 0x10, 0x2e), [&](QPainter &p) {
            p.save();
            // The clip radius of 47 lies just inside the disc, so the square-cornered curtains and
            // valance never reach the ring.
            p.setClipPath(circle(QPointF(64, 64), 47));
            QRadialGradient spot(QPointF(64, 70), 34);
            spot.setColorAt(0, QColor(0xff, 0xf0, 0xb0, 120));
            spot.setColorAt(1, QColor(0xff, 0xf0, 0xb0, 0));
            p.fillRect(QRectF(20, 30, 88, 80), spot);
            outlined(p, star(QPointF(64, 62), 17, 7.5, 5), QColor(0xff, 0xe0, 0x6a), 3);
            const QPainterPath fin = textPath(QStringLiteral("FIN"), serif(18, true), QPointF(64, 92), 1);
            p.fillPath(fin, QColor(0xff, 0xf4, 0xd0));
            curtainSide(p, -1);
            curtainSide(p, 1);
            QPainterPath valance;
            valance.moveTo(14, 14);
            valance.lineTo(114, 14);
            valance.lineTo(114, 28);
            // Each step adds a scallop 20 units wide, moving from right to left: the first goes
            // from x = 114 to 94 and the fifth ends at 14. The control point is 10 below the edge,
            // so the cloth dips 5 units, to y = 33. The valance comes after the drapes to cover
            // their upper edges.
            for (int i = 0; i < 5; ++i)
                valance.quadTo(104 - i * 20, 38, 94 - i * 20, 28);
            valance.closeSubpath();
            outlined(p, valance, QColor(0xc0, 0x2a, 0x2a), 3);
            p.restore();
        });
    if (key.startsWith("spins_")) {
        // The rank is the key's last character, so "spins_c" gives 'C'. Only C and B have their
        // own colours; another ending would take the red palette used for A while still showing
        // its own letter.
        const QChar rank = key.back().toUpper();
        QColor light, dark;
        if (rank == 'C') {
            light = QColor(0xe2, 0xa8, 0x76);
            dark = QColor(0x7b, 0x45, 0x1c);
        } else if (rank == 'B') {
            light = QColor(0xee, 0xf2, 0xf5);
            dark = QColor(0x6c, 0x7a, 0x89);
        } else {
            light = QColor(0xff, 0x7a, 0x8a);
            dark = QColor(0x8e, 0x10, 0x28);
        }
        return medal(light, dark, [rank](QPainter &p) {
            // The arrows cover 100 to 250 and 280 to 430 degrees, half a turn apart. The 30-degree
            // gaps between them leave room for the heads, which extend past the end of each arc.
            curvedArrow(p, QPointF(64, 64), 34, 100, 150, QColor(0xff, 0xf8, 0xe6), 5);
            curvedArrow(p, QPointF(64, 64), 34, 280, 150, QColor(0xff, 0xf8, 0xe6), 5);
            const QPainterPath letter = textPath(QString(rank), sans(50, true), QPointF(64, 64));
            p.strokePath(letter, roundPen(ink, 9));
            QLinearGradient g(0, 44, 0, 84);
            g.setColorAt(0, QColor(0xff, 0xfb, 0xe0));
            g.setColorAt(1, rank == 'A' ? QColor(0xf1, 0xc4, 0x0f) : QColor(0xdf, 0xe6, 0xe9));
            p.fillPath(letter, g);
        });
    }
    // An unknown key ends the whole program instead of returning an empty picture, so a typo in
    // the key list is noticed. Files written before that point stay on disk.
    std::fprintf(stderr, "assetgen: no badge for %s\n", qPrintable(key));
    std::exit(1);
}

} // namespace

// `root` is the directory that holds images/, and the separator is added here. The pictures are
// painted and saved one after another, so an early exit leaves only part of the set written.
void makeIcons(const QString &root) {
    const QString dir = root + "/images/";
    std::printf("shop items\n");
    savePng(sprout(), dir + QStringLiteral("始まった生命.png"));
    savePng(roadTile(true), dir + QStringLiteral("暁の途.png"));
    savePng(die(), dir + QStringLiteral("白黒サイコロ.png"));
    savePng(firstAidKit(), dir + QStringLiteral("救急安定キット.png"));
    savePng(transistor(), dir + QStringLiteral("シンキングトランジスタ.png"));
    savePng(morningSun(), dir + QStringLiteral("煌めく朝の日.png"));
    savePng(capacitor(), dir + QStringLiteral("ダンシングコンデンサ.png"));
    savePng(roadTile(false), dir + QStringLiteral("堕落の途.png"));
    std::printf("achievement badges\n");
    // Each key serves both as the selector for badge() and as the file name, so "jackpot" becomes
    // achievements/jackpot.png. Renaming a key therefore changes the output file too.
    for (const char *key : {"first_success", "first_fail", "money_small", "money_big", "jackpot", "first_purchase",
                            "shopaholic", "music_user", "seven_user", "future_investment", "investment_fund", "ending",
                            "spins_c", "spins_b", "spins_a"})
        savePng(badge(QString::fromLatin1(key)), dir + "achievements/" + key + ".png");
}
