// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture Arvendo ships: the main window background and the icons.
// Self-contained on purpose (not part of the main build); see README.md.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;
using Stops = std::initializer_list<std::pair<qreal, QColor>>;

// Takes the colour as 0xRRGGBB and shifts each channel down before masking it: 0xe8b53e gives 232,
// 181, 62. Bits above the lowest 24 are ignored, so transparency has to go through the second
// argument.
QColor rgb(unsigned v, int a = 255) {
    return QColor(static_cast<int>((v >> 16) & 255u), static_cast<int>((v >> 8) & 255u),
                  static_cast<int>(v & 255u), a);
}

// Moves from a (t = 0) to b (t = 1) channel by channel, alpha included. The clamp lets callers
// overshoot: d20 asks for 1.14 on its brightest face and gets plain b.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The first point starts the path and the rest are joined by straight lines. Closing is the
// default, since most callers fill the result; the crack in the skull passes false to stay an open
// line.
QPainterPath poly(std::initializer_list<QPointF> pts, bool close = true) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (close) path.closeSubpath();
    return path;
}

// The same for a vector, for outlines whose points are computed or joined together at run time.
QPainterPath polyV(const std::vector<QPointF>& pts, bool close = true) {
    QPainterPath path;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            path.moveTo(pts[i]);
        else
            path.lineTo(pts[i]);
    }
    if (close) path.closeSubpath();
    return path;
}

QPainterPath ellipse(QPointF c, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPainterPath rounded(QRectF r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The colours change along the line from a to b and stay constant at right angles to it, so
// callers that want a horizontal run may leave y at 0. Points are in the painter's current
// coordinates, not relative to the shape, and beyond both ends the end colours continue.
QLinearGradient lin(QPointF a, QPointF b, Stops stops) {
    QLinearGradient g(a, b);
    for (const auto& s : stops) g.setColorAt(s.first, s.second);
    return g;
}

// The focus is where the first stop sits. Moving it off the centre shifts the highlight without
// moving the outer circle.
QRadialGradient rad(QPointF c, qreal r, QPointF focus, Stops stops) {
    QRadialGradient g(c, r, focus);
    for (const auto& s : stops) g.setColorAt(s.first, s.second);
    return g;
}

// Fills the path and outlines it with round joins. The pen is centred on the path, so half of
// width lies outside it. The painter keeps this pen and brush afterwards, which is why code that
// draws directly sets its own first.
void shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line,
           qreal width) {
    // Qt draws a pen of width 0 as a one-pixel line, so "no outline" needs NoPen. Callers pass an
    // empty QColor along with width 0, as the colour is not used then.
    if (width > 0)
        p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& c, qreal width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush must be cleared, or drawPath would fill the area under an open curve with whatever
    // brush was set last.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// Builds 2 * points corners, 180 / points degrees apart, with even ones on the outer radius and
// odd ones on the inner. Since y grows downwards, -90 puts the first tip at the top. For four
// points the corners lie at -90 (outer), -45 (inner), 0 (outer) and so on.
QPainterPath star(QPointF c, qreal outer, qreal inner, int points, qreal rotDeg = -90) {
    std::vector<QPointF> pts;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = (rotDeg + 180.0 * i / points) * M_PI / 180.0;
        pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return polyV(pts);
}

// Heater shield inside r: flat top with a slight arch, sides curving to a point.
QPainterPath heater(QRectF r) {
    // The outline is given in fractions of the rectangle, so the icons' shields and the large
    // crest share one form.
    const qreal x0 = r.left(), x1 = r.right(), y0 = r.top(), w = r.width(), h = r.height();
    const qreal cx = r.center().x();
    QPainterPath s;
    s.moveTo(x0, y0 + h * 0.02);
    // The control point lies 5% of the height above the top, the corners 2% below it. The curve
    // therefore peaks 1.5% above the rectangle, about 2 units for the crest's 134, and callers
    // need that little room.
    s.quadTo(cx, y0 - h * 0.05, x1, y0 + h * 0.02);
    s.lineTo(x1, y0 + h * 0.42);
    s.cubicTo(x1, y0 + h * 0.75, cx + w * 0.22, y0 + h * 0.9, cx, y0 + h);
    // Mirrors the right side with its control points in reverse order, since the path now runs
    // upwards from the tip. A change to one side must be made to the other as well.
    s.cubicTo(cx - w * 0.22, y0 + h * 0.9, x0, y0 + h * 0.75, x0, y0 + h * 0.42);
    s.closeSubpath();
    return s;
}

// Four tones that the gradient helpers below spread over a part: highlight, body, shadow and
// outline. Wood, leather, bone and skin use it just as the metals do.
struct Metal {
    QColor hi, mid, lo, line;
};
const Metal kSteel{rgb(0xffffff), rgb(0xc6ced6), rgb(0x76828f), rgb(0x22272d)};
const Metal kGold{rgb(0xfff4b8), rgb(0xe8b53e), rgb(0x9a6810), rgb(0x452a00)};
const Metal kWood{rgb(0xd8a265), rgb(0xa0672f), rgb(0x5e3815), rgb(0x2c1806)};
const Metal kLeather{rgb(0x94603c), rgb(0x643822), rgb(0x3a1d0f), rgb(0x1c0c04)};
const Metal kBone{rgb(0xfffcef), rgb(0xeadfc0), rgb(0xb9a77c), rgb(0x3b2f1c)};

// Round bar lit from the left: x0..x1 across the bar.
QLinearGradient across(qreal x0, qreal x1, const Metal& m) {
    return lin({x0, 0}, {x1, 0}, {{0, m.mid}, {0.32, m.hi}, {0.7, m.mid}, {1, m.lo}});
}

// The same idea lit from above, for parts that lie crosswise such as guards, clasps and collars.
QLinearGradient down(qreal y0, qreal y1, const Metal& m) {
    return lin({0, y0}, {0, y1}, {{0, m.hi}, {0.45, m.mid}, {1, m.lo}});
}

// Draws the light to the upper left by moving the focus there. The gradient's radius is 15% larger
// than the ball, so the rim stops a little short of the darkest tone. For r = 10 the focus is 4
// left and 4.5 above the centre, inside the gradient's radius of 11.5.
QRadialGradient ball(QPointF c, qreal r, const Metal& m) {
    return rad(c, r * 1.15, {c.x() - r * 0.4, c.y() - r * 0.45},
               {{0, m.hi}, {0.45, m.mid}, {1, m.lo}});
}

// ---------------------------------------------------------------- weapons

// Sword pointing up, centred near the origin, about 40 units long.
void sword(QPainter& p, const Metal& hilt = kGold, qreal bladeLen = 26, qreal bw = 5.0) {
    // The tip stays at -19 and the guard's position g follows from the blade length, so a longer
    // blade pushes the hilt down. With the default 26, g is 7, the pommel's centre 18.5 and its
    // lower edge 20.9, which gives the 40 units.
    const qreal top = -19, g = top + bladeLen;
    QPainterPath blade =
        poly({{0, top}, {bw / 2, top + 4.5}, {bw / 2, g}, {-bw / 2, g}, {-bw / 2, top + 4.5}});
    // Stops at 0.47 and 0.53 lie so close that light turns to shadow almost at once, which reads
    // as the ridge along the middle of the blade.
    shape(
        p, blade,
        lin({-bw / 2, 0}, {bw / 2, 0},
            {{0, rgb(0xdfe6ed)}, {0.47, rgb(0xffffff)}, {0.53, rgb(0xa2aebb)}, {1, rgb(0x6f7b88)}}),
        kSteel.line, 1.0);
    QPainterPath grip = rounded({-1.7, g + 2.5, 3.4, 7}, 0.8);
    shape(p, grip, across(-1.7, 1.7, kLeather), kLeather.line, 1.0);
    // Three slanted windings, at 4.4, 6.1 and 7.8 below the guard. They are drawn before guard and
    // pommel, which then cover both ends of the grip.
    for (qreal y = g + 4.4; y < g + 9.4; y += 1.7)
        line(p, {-1.5, y}, {1.5, y - 0.8}, rgb(0x1c0c04, 170), 0.5);
    shape(p, rounded({-7.5, g, 15, 3}, 1.4), down(g, g + 3, hilt), hilt.line, 1.0);
    const QPointF pc(0, g + 2.5 + 7 + 2.0);
    shape(p, ellipse(pc, 2.4, 2.4), ball(pc, 2.4, hilt), hilt.line, 1.0);
}

// The painter applies the last transform to the points first: the sword is nudged up, then turned
// about its own origin, then moved to the middle of the 32-unit icon. Positive angles turn
// clockwise on screen, so the tip ends at the upper right.
void iconSword(QPainter& p) {
    p.translate(16, 16);
    p.rotate(45);
    p.translate(0, -0.5);
    sword(p);
}

void iconCrossedSwords(QPainter& p) {
    // The gold-hilted sword leaning left comes first, so the steel one crosses over it. save and
    // restore keep the second sword from inheriting the first one's transform.
    for (int side : {-1, 1}) {
        p.save();
        p.translate(16, 16.5);
        p.rotate(side * 42);
        p.scale(0.86, 0.86);
        p.translate(0, -1);
        sword(p, side < 0 ? kGold : kSteel);
        p.restore();
    }
}

void iconAxe(QPainter& p) {
    p.translate(18, 18.5);
    p.rotate(25);
    p.scale(0.9, 0.9);
    // haft
    shape(p, rounded({-1.7, -13, 3.4, 27}, 1.5), across(-1.7, 1.7, kWood), kWood.line, 1.0);
    shape(p, rounded({-2.0, 7.5, 4.0, 6.5}, 1.0), across(-2, 2, kLeather), kLeather.line, 0.9);
    // back spike
    shape(p, poly({{1.5, -10.5}, {7.5, -7.5}, {1.5, -4.5}}),
          lin({0, -10}, {0, -4}, {{0, kSteel.hi}, {1, kSteel.lo}}), kSteel.line, 1.0);
    // crescent blade
    QPainterPath blade;
    // The cutting edge is the curve between (-10, -15.5) and (-10, 4.5), which bulges to about x =
    // -13.4. The fill's gradient starts at -13.5, so its white part up to 0.2 (x = -11.2) falls on
    // that edge like a ground bevel.
    blade.moveTo(-2, -11);
    blade.cubicTo(-5, -11.5, -8, -13, -10, -15.5);
    blade.cubicTo(-14.5, -10, -14.5, -1, -10, 4.5);
    blade.cubicTo(-8, 2, -5, 0.5, -2, 0);
    blade.closeSubpath();
    shape(
        p, blade,
        lin({-13.5, 0}, {-2, 0},
            {{0, rgb(0xffffff)}, {0.2, rgb(0xf0f4f7)}, {0.26, rgb(0xaab5c0)}, {1, rgb(0x66717e)}}),
        kSteel.line, 1.0);
    // socket with a rivet
    shape(p, rounded({-2.6, -12.5, 5.2, 13.5}, 1.2), across(-2.6, 2.6, kSteel), kSteel.line, 1.0);
    shape(p, ellipse({0, -5.8}, 1.0, 1.0), ball({0, -5.8}, 1.0, kGold), kGold.line, 0.6);
}

void iconMace(QPainter& p) {
    p.translate(16, 17);
    p.rotate(40);
    p.scale(0.88, 0.88);
    shape(p, rounded({-1.6, -6, 3.2, 20}, 1.2), across(-1.6, 1.6, kWood), kWood.line, 1.0);
    shape(p, rounded({-2.0, 8, 4.0, 7}, 1.0), across(-2, 2, kLeather), kLeather.line, 0.9);
    shape(p, ellipse({0, 17}, 2.2, 1.8), ball({0, 17}, 2.2, kGold), kGold.line, 0.9);
    const QPointF hc(0, -10.5);
    // flanges
    for (int i = 0; i < 8; ++i) {
        // Each flange is drawn pointing up and turned into place. Its base is 4 units from the
        // centre and its tip 10, so the ball of radius 6 painted afterwards hides the bases and
        // leaves the tips. The half step of 22.5 degrees puts the haft between two flanges.
        p.save();
        p.translate(hc);
        p.rotate(i * 45 + 22.5);
        shape(p, poly({{-2.2, -4}, {0, -10}, {2.2, -4}}),
              lin({-2, 0}, {2, 0}, {{0, kSteel.hi}, {1, kSteel.lo}}), kSteel.line, 0.9);
        p.restore();
    }
    shape(p, ellipse(hc, 6, 6), ball(hc, 6, kSteel), kSteel.line, 1.0);
    shape(p, ellipse(hc, 2.0, 2.0), ball(hc, 2.0, kGold), kGold.line, 0.8);
    shape(p, rounded({-2.6, -5, 5.2, 2.6}, 1.0), down(-5, -2.4, kSteel), kSteel.line, 0.9);
}

void iconArrow(QPainter& p) {
    p.translate(16, 16);
    p.rotate(45);
    p.scale(0.88, 0.88);
    // fletching
    for (int s : {-1, 1}) {
        // The factor s mirrors one vane to the other side of the shaft. The vanes start at 0.8
        // from the axis, just inside the shaft's half width of 0.9, so the shaft drawn next covers
        // their roots.
        QPainterPath vane = poly({{s * 0.8, 9}, {s * 4.6, 13.5}, {s * 4.6, 19.5}, {s * 0.8, 16.5}});
        shape(p, vane, lin({0, 9}, {0, 19}, {{0, rgb(0xff5a4a)}, {1, rgb(0xa3100a)}}),
              rgb(0x3d0500), 0.9);
        line(p, {s * 1.2, 11}, {s * 4.0, 14.5}, rgb(0xffffff, 120), 0.5);
    }
    shape(p, rounded({-0.9, -12, 1.8, 32}, 0.8), across(-0.9, 0.9, kWood), kWood.line, 0.9);
    shape(p, rounded({-1.3, 17.5, 2.6, 2.6}, 0.6), QBrush(rgb(0xf3e6c8)), rgb(0x3b2f1c), 0.8);
    QPainterPath head =
        poly({{0, -20}, {3.6, -10}, {0.8, -11.5}, {0, -10.8}, {-0.8, -11.5}, {-3.6, -10}});
    shape(
        p, head,
        lin({-3, 0}, {3, 0},
            {{0, rgb(0xf4f7fa)}, {0.49, rgb(0xffffff)}, {0.51, rgb(0x9aa6b3)}, {1, rgb(0x66727f)}}),
        kSteel.line, 1.0);
}

void iconSpear(QPainter& p) {
    p.translate(16, 16);
    p.rotate(-45);
    shape(p, rounded({-1.15, -8, 2.3, 28}, 1.0), across(-1.15, 1.15, kWood), kWood.line, 1.0);
    shape(p, rounded({-1.5, 17, 3.0, 3.5}, 0.8), across(-1.5, 1.5, kSteel), kSteel.line, 0.8);
    // tassel under the head
    // tassel hangs straight down on screen: local (-1, 1) direction
    for (int i = 0; i < 4; ++i) {
        QPainterPath t;
        t.moveTo(-0.6 + i * 0.4, -7.5 + i * 0.3);
        t.cubicTo(-2.0, -6.0 + i * 0.5, -3.2 + i * 0.5, -4.6 + i * 0.7, -5.2 + i * 0.9,
                  -3.2 + i * 1.1);
        stroke(p, t, rgb(0x5a0000), 2.0);
    }
    // Repeats the strands of the loop above with a thinner pen. The dark lines of width 2 are
    // finished for all strands before colour goes on; done strand by strand, a later outline would
    // cut across an earlier colour. Both loops must keep the same curve.
    for (int i = 0; i < 4; ++i) {
        QPainterPath t;
        t.moveTo(-0.6 + i * 0.4, -7.5 + i * 0.3);
        t.cubicTo(-2.0, -6.0 + i * 0.5, -3.2 + i * 0.5, -4.6 + i * 0.7, -5.2 + i * 0.9,
                  -3.2 + i * 1.1);
        stroke(p, t, i % 2 ? rgb(0xff4a3a) : rgb(0xc8161a), 1.0);
    }
    QPainterPath head;
    head.moveTo(0, -21);
    head.cubicTo(3.8, -16.5, 3.8, -12, 1.0, -9);
    head.lineTo(-1.0, -9);
    head.cubicTo(-3.8, -12, -3.8, -16.5, 0, -21);
    head.closeSubpath();
    shape(
        p, head,
        lin({-3, 0}, {3, 0},
            {{0, rgb(0xeef2f6)}, {0.49, rgb(0xffffff)}, {0.51, rgb(0x9ba7b4)}, {1, rgb(0x66727f)}}),
        kSteel.line, 1.0);
    shape(p, rounded({-1.6, -9.5, 3.2, 3}, 0.8), across(-1.6, 1.6, kGold), kGold.line, 0.8);
}

void iconFlail(QPainter& p) {
    // handle, lower left
    p.save();
    p.translate(9, 23);
    p.rotate(45);
    shape(p, rounded({-1.7, -6, 3.4, 13}, 1.3), across(-1.7, 1.7, kWood), kWood.line, 1.0);
    shape(p, rounded({-2.1, 1.5, 4.2, 5}, 1.0), across(-2.1, 2.1, kLeather), kLeather.line, 0.9);
    shape(p, rounded({-2.3, -7.2, 4.6, 2.2}, 0.8), across(-2.3, 2.3, kSteel), kSteel.line, 0.8);
    p.restore();
    // chain along a sagging curve
    QPainterPath chain;
    chain.moveTo(13.5, 17.5);
    chain.quadTo(19, 20.5, 19.8, 14.6);
    const int links = 5;
    for (int i = 0; i < links; ++i) {
        // Takes the middle of each fifth of the curve, 0.1, 0.3 up to 0.9, so the links are spread
        // along it with half a step free at either end.
        const qreal t = (i + 0.5) / links;
        const QPointF c = chain.pointAtPercent(t);
        const qreal ang = chain.angleAtPercent(t);
        p.save();
        p.translate(c);
        // angleAtPercent counts counter-clockwise while rotate turns clockwise, hence the minus
        // sign.
        p.rotate(-ang);
        // Links alternate between a ring seen from the front and a bar seen from the side, as in a
        // real chain. Each is a dark stroke with a thinner light one on top.
        if (i % 2 == 0) {
            stroke(p, ellipse({0, 0}, 1.6, 1.0), kSteel.line, 1.5);
            stroke(p, ellipse({0, 0}, 1.6, 1.0), rgb(0xc6ced6), 0.6);
        } else {
            line(p, {-1.6, 0}, {1.6, 0}, kSteel.line, 1.6);
            line(p, {-1.5, 0}, {1.5, 0}, rgb(0xc6ced6), 0.6);
        }
        p.restore();
    }
    // spiked ball
    const QPointF bc(22, 10);
    // Ten spikes, 36 degrees apart. As on the mace, their bases lie inside the ball (4.2 against a
    // radius of 5) and disappear when it is painted over them.
    for (int i = 0; i < 10; ++i) {
        p.save();
        p.translate(bc);
        p.rotate(i * 36 + 10);
        shape(p, poly({{-1.5, -4.2}, {0, -7.6}, {1.5, -4.2}}),
              lin({-1.5, 0}, {1.5, 0}, {{0, kSteel.hi}, {1, kSteel.lo}}), kSteel.line, 0.8);
        p.restore();
    }
    shape(p, ellipse(bc, 5.0, 5.0), ball(bc, 5.0, kSteel), kSteel.line, 1.0);
    shape(p, ellipse({bc.x() - 1.8, bc.y() - 1.9}, 1.3, 0.9), QBrush(rgb(0xffffff, 200)), QColor(),
          0);
}

// Drawn lying on its side, with the arrow pointing to negative x; the turn by 45 degrees sends the
// arrow to the upper left. The string goes down first, then limb, grip and tips, and the arrow
// last across them.
void iconBow(QPainter& p) {
    p.translate(16, 16);
    p.rotate(45);
    p.scale(0.72, 0.72);
    QPainterPath limb;
    limb.moveTo(4.5, -20);
    limb.cubicTo(2.5, -19, 1.5, -18.5, 0, -15);
    limb.cubicTo(-3, -9, -5, -4, -5, 0);
    limb.cubicTo(-5, 4, -3, 9, 0, 15);
    limb.cubicTo(1.5, 18.5, 2.5, 19, 4.5, 20);
    // string from tip to tip
    line(p, {1.2, -17.3}, {1.2, 17.3}, rgb(0x3a3020), 1.4);
    line(p, {1.2, -17.3}, {1.2, 17.3}, rgb(0xf6f0dc), 0.7);
    // A dark stroke of 3.4 under a wooden one of 2.0 leaves an outline of 0.7 on both sides of the
    // open curve, which has no area that shape could fill and outline.
    stroke(p, limb, kWood.line, 3.4);
    // The pen is set by hand because stroke takes a plain colour and this one needs a gradient
    // brush.
    p.setPen(QPen(QBrush(across(-5, -3, kWood)), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(limb);
    p.setPen(QPen(rgb(0xf0c890, 200), 0.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath hl;
    hl.moveTo(-0.6, -13.5);
    hl.cubicTo(-3.4, -8, -4.9, -4, -4.9, 0);
    p.drawPath(hl);
    // grip and tips
    shape(p, rounded({-6.7, -3.2, 3.4, 6.4}, 1.0), across(-6.7, -3.3, kLeather), kLeather.line,
          0.9);
    line(p, {-6.5, -1.2}, {-3.5, -1.8}, rgb(0x1c0c04, 160), 0.5);
    line(p, {-6.5, 1.0}, {-3.5, 0.4}, rgb(0x1c0c04, 160), 0.5);
    for (int s : {-1, 1})
        shape(p, ellipse({4.4, s * 19.9}, 1.2, 1.2), ball({4.4, s * 19.9}, 1.2, kGold), kGold.line,
              0.7);
    // nocked arrow
    for (int s : {-1, 1})
        shape(p, poly({{3.2, 0}, {4.6, s * 2.6}, {0.2, s * 2.6}, {-1.2, 0}}), QBrush(rgb(0xd8261c)),
              rgb(0x3d0500), 0.8);
    // The shaft runs from x = -15 to 4, so it covers the inner edges of the fletching, and the
    // head painted next hides its front end.
    shape(p, rounded({-15, -0.8, 19, 1.6}, 0.7),
          lin({0, -0.8}, {0, 0.8}, {{0, kWood.hi}, {1, kWood.lo}}), kWood.line, 0.8);
    shape(p, poly({{-20, 0}, {-14, -2.8}, {-15, 0}, {-14, 2.8}}),
          lin({0, -2.8}, {0, 2.8}, {{0, rgb(0xffffff)}, {0.5, rgb(0xc6ced6)}, {1, rgb(0x6f7b88)}}),
          kSteel.line, 0.9);
}

// ------------------------------------------------------- injuries, armour

void iconCrackedShield(QPainter& p) {
    const QRectF r(5, 3, 22, 27);
    const QPainterPath outer = heater(r);
    const QPainterPath inner = heater(r.adjusted(2.4, 2.6, -2.4, -3.2));
    // The break line from top to bottom. Both cutting outlines are built from these same points,
    // so the two halves fit together without overlap or gap until they are moved apart.
    std::vector<QPointF> crack{{17, 1},    {15, 7},    {18.2, 11}, {14.2, 16},
                               {17.4, 20}, {15.2, 25}, {16.4, 32}};
    std::vector<QPointF> leftPoly{{0, 0}, {17, 0}};
    leftPoly.insert(leftPoly.end(), crack.begin(), crack.end());
    leftPoly.push_back({0, 32});
    std::vector<QPointF> rightPoly{{17, 0}, {32, 0}, {32, 32}};
    // The left outline walks down the crack and closes along the left border. The right one goes
    // round the other three corners first and so must take the crack from the bottom up; in the
    // same order its outline would cross itself.
    for (auto it = crack.rbegin(); it != crack.rend(); ++it) rightPoly.push_back(*it);
    const QPainterPath leftCut = polyV(leftPoly), rightCut = polyV(rightPoly);
    // Cuts shield and field in their unmoved position and lets the painter's transform, a turn
    // about the icon's centre plus a shift, act on the finished pieces. Transforming the cuts as
    // well would move the break line within the shield.
    auto piece = [&](const QPainterPath& cut, QPointF shift, qreal rot) {
        p.save();
        p.translate(16 + shift.x(), 16 + shift.y());
        p.rotate(rot);
        p.translate(-16, -16);
        const QPainterPath o = outer.intersected(cut);
        const QPainterPath i = inner.intersected(cut);
        shape(p, o, lin({5, 3}, {27, 30}, {{0, kSteel.hi}, {0.5, kSteel.mid}, {1, kSteel.lo}}),
              kSteel.line, 1.0);
        shape(
            p, i,
            lin({7, 5}, {25, 27}, {{0, rgb(0xe0443a)}, {0.55, rgb(0xb01a14)}, {1, rgb(0x6a0805)}}),
            rgb(0x3a0402), 0.8);
        // golden bend across the field
        QPainterPath bend = poly({{6, 8}, {9, 5}, {27, 23}, {24, 26}});
        // Intersecting with the field's piece keeps the gold band off the steel rim and ends it at
        // the crack.
        shape(p, bend.intersected(i), down(5, 26, kGold), kGold.line, 0.7);
        p.restore();
    };
    // The opposite turns open the crack towards the top. Around 15 units above the centre they add
    // some 2.3 to the shift of 2.6, so the gap is about 5 wide there, while near the bottom they
    // almost cancel it.
    piece(leftCut, {-1.3, 0.6}, -5);
    piece(rightCut, {1.3, 0}, 4);
    // splinter chips
    shape(p, poly({{16.2, 27.5}, {17.6, 28.5}, {16.4, 30}}), QBrush(kSteel.mid), kSteel.line, 0.6);
}

void iconSkull(QPainter& p) {
    QPainterPath head = ellipse({16, 12.5}, 10.5, 10);
    // Uniting cranium and cheeks first gives one outline. Drawn separately, the edge of one would
    // show across the other.
    head = head.united(rounded({9, 15, 14, 8.5}, 3.5));
    const QPainterPath jaw = rounded({10.5, 21, 11, 8}, 3);
    // One brush for jaw and head: as the gradient is fixed to icon coordinates, the light runs on
    // across the joint.
    const QBrush bone(
        rad({16, 12}, 15, {12.5, 8}, {{0, kBone.hi}, {0.55, kBone.mid}, {1, kBone.lo}}));
    shape(p, jaw, bone, kBone.line, 1.0);
    shape(p, head, bone, kBone.line, 1.0);
    // temple shading
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 100, 60, 60));
    p.drawEllipse(QPointF(7.5, 15.5), 1.6, 3.0);
    p.drawEllipse(QPointF(24.5, 15.5), 1.6, 3.0);
    // eyes
    for (int s : {-1, 1}) {
        QPainterPath eye;
        // The sockets stand 4.6 to either side of x = 16, and s flips the horizontal offsets, so
        // the second eye is an exact mirror image of the first.
        const qreal cx = 16 + s * 4.6;
        eye.moveTo(cx - s * 3.2, 13.5);
        eye.cubicTo(cx - s * 2.5, 11.2, cx + s * 2.5, 11.6, cx + s * 3.0, 14.2);
        eye.cubicTo(cx + s * 3.2, 17.5, cx - s * 0.5, 19.5, cx - s * 2.4, 17.6);
        eye.cubicTo(cx - s * 3.4, 16.6, cx - s * 3.5, 15, cx - s * 3.2, 13.5);
        shape(p, eye, rad({cx, 15}, 3.5, {cx, 15}, {{0, rgb(0x0a0604)}, {1, rgb(0x3a2a1c)}}),
              kBone.line, 0.8);
    }
    shape(p, poly({{16, 18.2}, {17.7, 21.6}, {16, 21.0}, {14.3, 21.6}}), QBrush(rgb(0x1a120c)),
          kBone.line, 0.7);
    // teeth
    p.setPen(QPen(kBone.line, 0.7));
    p.drawLine(QPointF(11.6, 25), QPointF(20.4, 25));
    for (qreal x : {13.4, 15.1, 16.9, 18.6}) {
        p.drawLine(QPointF(x, 23.2), QPointF(x, 26.8));
    }
    // hairline crack
    QPainterPath crack = poly({{9.5, 5.6}, {11.2, 7.4}, {10.6, 8.8}, {12.4, 10.2}}, false);
    stroke(p, crack, rgb(0x3b2f1c, 200), 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(13, 6.4), 3.0, 1.4);
}

// The total height is len + r. With tip (14, 2), r = 9.2 and len = 17.5, the belly's centre is
// (14, 19.5) and the lowest point is at y = 28.7.
QPainterPath dropPath(QPointF tip, qreal r, qreal len) {
    // teardrop: tip at the top, round belly of radius r centred len below it
    const QPointF c(tip.x(), tip.y() + len);
    QPainterPath d;
    d.moveTo(tip);
    d.cubicTo(tip.x() + r * 0.3, tip.y() + len * 0.35, c.x() + r, c.y() - r * 0.9, c.x() + r,
              c.y());
    // Handles of 0.56 r make a cubic curve follow a quarter circle closely, so the lower half is
    // nearly a true semicircle. Both quarters need the same factor to meet smoothly at the bottom.
    d.cubicTo(c.x() + r, c.y() + r * 0.56, c.x() + r * 0.56, c.y() + r, c.x(), c.y() + r);
    d.cubicTo(c.x() - r * 0.56, c.y() + r, c.x() - r, c.y() + r * 0.56, c.x() - r, c.y());
    d.cubicTo(c.x() - r, c.y() - r * 0.9, tip.x() - r * 0.3, tip.y() + len * 0.35, tip.x(),
              tip.y());
    d.closeSubpath();
    return d;
}

void bloodDrop(QPainter& p, QPointF tip, qreal r, qreal len) {
    const QPainterPath d = dropPath(tip, r, len);
    const QPointF c(tip.x(), tip.y() + len);
    // The outline grows with the drop but stays at least 0.7 wide: 0.92 for a radius of 9.2, 0.7
    // for a radius of 3. Otherwise the small drops would lose their edge.
    shape(p, d,
          rad({c.x() - r * 0.2, c.y() - r * 0.2}, r * 1.5, {c.x() - r * 0.45, c.y() - r * 0.4},
              {{0, rgb(0xff6060)}, {0.4, rgb(0xd0101c)}, {1, rgb(0x640008)}}),
          rgb(0x330004), std::max(0.7, r * 0.1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    // The reflection is tilted by turning the painter, which is put back so that the caller's next
    // drop is not turned too.
    p.save();
    p.translate(c.x() - r * 0.45, c.y() - r * 0.3);
    p.rotate(-25);
    p.drawEllipse(QPointF(0, 0), r * 0.18, r * 0.38);
    p.restore();
}

void iconBloodDrop(QPainter& p) {
    bloodDrop(p, {14, 2}, 9.2, 17.5);
    bloodDrop(p, {26, 16}, 3.0, 6.0);
    shape(p, ellipse({25, 29.5}, 1.6, 1.3), QBrush(rgb(0xb00a14)), rgb(0x330004), 0.7);
}

void iconBrokenBone(QPainter& p) {
    // one half: knuckle end at x=-14, jagged break near x=0
    auto half = [&](int side) {
        QPainterPath knobs =
            ellipse({-13.2, -2.7}, 3.1, 3.1).united(ellipse({-13.2, 2.7}, 3.1, 3.1));
        std::vector<QPointF> shaft{{-13, -2.1}};
        if (side < 0) {
            shaft.insert(shaft.end(),
                         {{-1.2, -2.1}, {-2.4, -0.8}, {-0.4, 0.2}, {-1.8, 1.2}, {-0.8, 2.1}});
        } else {
            shaft.insert(shaft.end(),
                         {{-0.8, -2.1}, {0.4, -0.8}, {-1.6, 0.2}, {-0.2, 1.2}, {-1.2, 2.1}});
        }
        shaft.push_back({-13, 2.1});
        // Knuckles and shaft are merged into one path, so no outline runs across the bone where
        // they join.
        QPainterPath bone = knobs.united(polyV(shaft));
        shape(p, bone, lin({0, -5.5}, {0, 5.5}, {{0, kBone.hi}, {0.5, kBone.mid}, {1, kBone.lo}}),
              kBone.line, 1.0);
        line(p, {-11, -0.9}, {-3.5, -0.9}, QColor(255, 255, 255, 170), 0.6);
    };
    p.translate(16, 16);
    p.rotate(-38);
    p.save();
    p.translate(-1.6, 0.4);
    p.rotate(-7);
    half(-1);
    p.restore();
    p.save();
    p.translate(1.6, -0.4);
    p.rotate(-7);
    // Flips left and right only. The shading runs from top to bottom, so both halves stay lit from
    // the same side.
    p.scale(-1, 1);
    half(1);
    p.restore();
    // bone chips in the gap
    shape(p, poly({{-0.3, -3.8}, {0.9, -4.8}, {0.8, -3.4}}), QBrush(kBone.mid), kBone.line, 0.6);
    shape(p, poly({{0.3, 3.6}, {-0.9, 4.6}, {-1.0, 3.4}}), QBrush(kBone.mid), kBone.line, 0.6);
}

void iconHelmet(QPainter& p) {
    // crest plume
    QPainterPath plume;
    // The plume is painted before the helmet, whose dome then covers its root.
    plume.moveTo(14.2, 7.5);
    plume.cubicTo(12.5, 2.5, 18, 0, 26, 2.2);
    plume.cubicTo(22.5, 2.8, 20.5, 4.2, 19.5, 6.5);
    plume.cubicTo(21, 6, 22.5, 6.2, 24, 7);
    plume.cubicTo(21.5, 7.2, 19.5, 8.4, 18.2, 10);
    plume.closeSubpath();
    shape(p, plume, lin({14, 0}, {26, 8}, {{0, rgb(0xff4a3a)}, {1, rgb(0x8e0c06)}}), rgb(0x3a0402),
          0.9);
    QPainterPath helm;
    helm.moveTo(6, 29.5);
    helm.lineTo(6.3, 16);
    helm.cubicTo(6.3, 9.5, 10.5, 6, 16, 6);
    helm.cubicTo(21.5, 6, 25.7, 9.5, 25.7, 16);
    helm.lineTo(26, 29.5);
    helm.cubicTo(23, 30.5, 20.5, 30, 19.5, 28);
    helm.lineTo(19, 25);
    helm.lineTo(13, 25);
    helm.lineTo(12.5, 28);
    helm.cubicTo(11.5, 30, 9, 30.5, 6, 29.5);
    helm.closeSubpath();
    shape(
        p, helm,
        lin({6, 0}, {26, 0},
            {{0, rgb(0x8a96a3)}, {0.3, rgb(0xffffff)}, {0.55, rgb(0xbcc6d0)}, {1, rgb(0x59636e)}}),
        kSteel.line, 1.0);
    // T-shaped opening
    QPainterPath slot = rounded({9, 14, 14, 3.4}, 1.4).united(rounded({14.3, 14, 3.4, 12}, 1.4));
    shape(p, slot, lin({0, 14}, {0, 26}, {{0, rgb(0x05070a)}, {1, rgb(0x2a3038)}}), kSteel.line,
          0.8);
    // ridge and brow band
    line(p, {16, 6.5}, {16, 13.2}, QColor(255, 255, 255, 200), 0.9);
    QPainterPath band;
    band.moveTo(6.4, 12.6);
    band.cubicTo(11, 11.0, 21, 11.0, 25.6, 12.6);
    // Two strokes of the same curve again: the darker, wider one becomes the edge of the gold
    // band.
    stroke(p, band, rgb(0x6b4a10), 1.9);
    stroke(p, band, rgb(0xe8b53e), 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x3a3f45));
    for (QPointF r : {QPointF(8.3, 21), QPointF(8.3, 25.5), QPointF(23.7, 21), QPointF(23.7, 25.5)})
        p.drawEllipse(r, 0.8, 0.8);
}

void iconBandage(QPainter& p) {
    // Paints one plaster in its own frame, centred on the origin. Strip, holes, pad and stain are
    // layered in that order, and the pad ends at 5.5, clear of the innermost holes at 9.5.
    auto strip = [&](qreal angle, bool stain) {
        p.save();
        p.translate(16, 16);
        p.rotate(angle);
        const QRectF r(-14, -4.2, 28, 8.4);
        shape(p, rounded(r, 4.0),
              lin({0, -4.2}, {0, 4.2},
                  {{0, rgb(0xf8e4c4)}, {0.5, rgb(0xe9c897)}, {1, rgb(0xbf9560)}}),
              rgb(0x5a3a18), 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0x9a7040, 150));
        for (qreal x : {-11.5, -9.5, 9.5, 11.5})
            for (qreal y : {-1.8, 0.0, 1.8}) p.drawEllipse(QPointF(x, y), 0.45, 0.45);
        const QRectF pad(-5.5, -3.4, 11, 6.8);
        shape(p, rounded(pad, 1.4),
              lin({0, -3.4}, {0, 3.4}, {{0, rgb(0xffffff)}, {1, rgb(0xdcd6cc)}}), rgb(0x8a7a60),
              0.7);
        if (stain) {
            QPainterPath s;
            s.moveTo(-2.8, -0.6);
            s.cubicTo(-3.2, -2.8, 0.4, -3.0, 1.2, -1.8);
            s.cubicTo(3.4, -2.2, 3.6, 0.8, 2.0, 1.4);
            s.cubicTo(1.6, 3.0, -1.4, 2.8, -1.6, 1.6);
            s.cubicTo(-3.4, 1.8, -3.8, 0.2, -2.8, -0.6);
            shape(p, s, rad({0, 0}, 3.6, {-0.6, -0.6}, {{0, rgb(0xd81a20)}, {1, rgb(0x7a0008)}}),
                  QColor(), 0);
        }
        p.restore();
    };
    // The stained strip comes second. Its pad covers the middle of the first one, where a stain
    // would be hidden.
    strip(-45, false);
    strip(45, true);
}

void iconFlame(QPainter& p) {
    // Three closed tongues are painted from the outside in, all resting near y = 30. Their
    // gradients start at the bottom, so stop 0 is the hot base and stop 1 the cooler tip.
    QPainterPath outer;
    outer.moveTo(16, 30.8);
    outer.cubicTo(9, 30.8, 4.6, 26.2, 4.8, 20);
    outer.cubicTo(5, 15, 8, 12, 8.8, 7);
    outer.cubicTo(11.2, 9.8, 12.2, 12.6, 12.4, 15);
    outer.cubicTo(12.4, 9, 15, 5, 17.6, 1);
    outer.cubicTo(19.2, 6, 22.2, 9, 21.8, 14);
    outer.cubicTo(23.2, 12.4, 24, 10.8, 24.2, 8.2);
    outer.cubicTo(27, 12.6, 27.6, 16.8, 27.2, 21);
    outer.cubicTo(26.8, 26.8, 22.4, 30.8, 16, 30.8);
    outer.closeSubpath();
    shape(p, outer,
          lin({0, 31}, {0, 1}, {{0, rgb(0xff7a00)}, {0.5, rgb(0xf04a00)}, {1, rgb(0xb81800)}}),
          rgb(0x5a1000), 1.0);
    QPainterPath mid;
    mid.moveTo(16, 30);
    mid.cubicTo(11, 30, 8.6, 26.6, 9.2, 22.4);
    mid.cubicTo(9.7, 19.4, 11.8, 18.4, 12.8, 16);
    mid.cubicTo(14, 18.6, 14.8, 19.6, 15.4, 21);
    mid.cubicTo(15.4, 15.8, 16.8, 12, 18.4, 9);
    mid.cubicTo(19.6, 13, 23.2, 16.6, 23.2, 22);
    mid.cubicTo(23.2, 27, 20.2, 30, 16, 30);
    mid.closeSubpath();
    shape(p, mid, lin({0, 30}, {0, 9}, {{0, rgb(0xffd21a)}, {1, rgb(0xff9000)}}), QColor(), 0);
    QPainterPath core;
    core.moveTo(16, 30);
    core.cubicTo(13, 30, 11.8, 28, 12, 25.4);
    core.cubicTo(12.2, 23, 14, 21.6, 15, 19.4);
    core.cubicTo(16, 21.4, 16.8, 20.4, 17.6, 18);
    core.cubicTo(19.2, 20.6, 20.2, 23, 20.2, 25.4);
    core.cubicTo(20.2, 28.2, 18.4, 30, 16, 30);
    core.closeSubpath();
    shape(p, core, lin({0, 30}, {0, 18}, {{0, rgb(0xffffe8)}, {1, rgb(0xffe870)}}), QColor(), 0);
}

void iconStarBurst(QPainter& p) {
    std::vector<QPointF> pts;
    const int n = 12;
    // One radius per spike, uneven on purpose so that the burst does not look like a gear. The
    // loop below reads index i / 2 up to 11, so the table needs n entries.
    const qreal outer[] = {15.2, 12.6, 14.6, 13.2, 15.4, 12.4, 14.8, 13.0, 15.0, 12.8, 14.4, 13.4};
    for (int i = 0; i < n * 2; ++i) {
        // Notches are turned 3 degrees further than the even spacing, which makes the spikes lean.
        // For i = 1 the angle is -90 + 15 + 3 = -72, at the inner radius 6.6.
        const qreal a = (-90 + 180.0 * i / n + (i % 2 ? 3 : 0)) * M_PI / 180.0;
        const qreal r = (i % 2 == 0) ? outer[i / 2] : 6.6;
        pts.emplace_back(16 + r * std::cos(a), 16 + r * std::sin(a));
    }
    shape(p, polyV(pts),
          rad({16, 16}, 15, {16, 16},
              {{0, rgb(0xffffff)}, {0.3, rgb(0xfff07a)}, {0.6, rgb(0xffa51e)}, {1, rgb(0xe0300a)}}),
          rgb(0x6a1200), 1.0);
    shape(
        p, star({16, 16}, 8.2, 3.6, 8, -78),
        rad({16, 16}, 8, {16, 16}, {{0, rgb(0xffffff)}, {0.6, rgb(0xfffbd8)}, {1, rgb(0xffe060)}}),
        QColor(), 0);
}

// Symmetrical about x = 16, for instance 2.8 on the left against 29.2 on the right, with the notch
// at (16, 8) and the point at (16, 29).
QPainterPath heartPath() {
    QPainterPath h;
    h.moveTo(16, 29);
    h.cubicTo(7, 22, 2.8, 16.6, 2.8, 10.8);
    h.cubicTo(2.8, 6.2, 6.4, 3.4, 9.8, 3.4);
    h.cubicTo(12.8, 3.4, 15, 5.4, 16, 8);
    h.cubicTo(17, 5.4, 19.2, 3.4, 22.2, 3.4);
    h.cubicTo(25.6, 3.4, 29.2, 6.2, 29.2, 10.8);
    h.cubicTo(29.2, 16.6, 25, 22, 16, 29);
    h.closeSubpath();
    return h;
}

void iconBrokenHeart(QPainter& p) {
    const QPainterPath heart = heartPath();
    std::vector<QPointF> crack{{16, 6},      {14.4, 11.4}, {17.6, 15},
                               {14.6, 19.2}, {17.0, 23},   {16, 31}};
    // Same construction as the cracked shield: one crack, walked downwards for the left piece and
    // upwards for the right.
    std::vector<QPointF> l{{0, 0}, {16, 0}};
    l.insert(l.end(), crack.begin(), crack.end());
    l.push_back({0, 32});
    std::vector<QPointF> r{{16, 0}, {32, 0}, {32, 32}};
    for (auto it = crack.rbegin(); it != crack.rend(); ++it) r.push_back(*it);
    const QBrush fill(rad({16, 14}, 17, {10, 9},
                          {{0, rgb(0xff7070)}, {0.45, rgb(0xe01428)}, {1, rgb(0x70000c)}}));
    auto piece = [&](const std::vector<QPointF>& cut, qreal dx, qreal rot) {
        p.save();
        // The pivot lies low in the heart, at y = 22, so turning the halves apart opens mostly the
        // top. At the notch, 14 units above, the gap comes to about 5; at the point, 7 below, it
        // is close to half a unit.
        p.translate(16 + dx, 22);
        p.rotate(rot);
        p.translate(-16, -22);
        shape(p, heart.intersected(polyV(cut)), fill, rgb(0x3a0006), 1.0);
        p.restore();
    };
    piece(l, -1.0, -6);
    piece(r, 1.0, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.save();
    p.translate(8.2, 8.6);
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), 2.4, 1.3);
    p.restore();
}

void iconFist(QPainter& p) {
    // The fist is lit from the left like the bars, but with its own stops, so the tones are used
    // one by one instead of through across.
    const Metal skin{rgb(0xffe0c0), rgb(0xeab58a), rgb(0xb07548), rgb(0x4a2810)};
    // bracer
    shape(p, rounded({9.5, 23, 14, 8.5}, 1.5), across(9.5, 23.5, kLeather), kLeather.line, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold.mid);
    for (qreal x : {12.0, 16.5, 21.0}) p.drawEllipse(QPointF(x, 27.5), 0.9, 0.9);
    // back of the hand
    shape(p, rounded({7.5, 11, 18.5, 14}, 4),
          lin({7, 0}, {26, 0}, {{0, skin.mid}, {0.4, skin.hi}, {1, skin.lo}}), skin.line, 1.0);
    // curled fingers, knuckles up
    for (int i = 0; i < 4; ++i) {
        // Fingers are 4.7 wide at a spacing of 4.5, so each overlaps its neighbour by 0.2 and
        // their outlines merge. The two middle knuckles stand 1.2 higher than the outer ones.
        const qreal x = 7.6 + i * 4.5;
        const qreal top = (i == 0 || i == 3) ? 7.4 : 6.2;
        shape(p, rounded({x, top, 4.7, 10.4}, 2.3),
              lin({x, 0}, {x + 4.7, 0}, {{0, skin.mid}, {0.35, skin.hi}, {1, skin.lo}}), skin.line,
              0.9);
        line(p, {x + 1.2, top + 6.2}, {x + 3.5, top + 6.2}, rgb(0x7a4a28, 170), 0.55);
    }
    // thumb across the front
    QPainterPath thumb;
    // The thumb is drawn after the fingers because it lies in front of them.
    thumb.moveTo(6.6, 14.5);
    thumb.cubicTo(6.4, 19.5, 9, 21.6, 13, 21.6);
    thumb.lineTo(18.6, 21.4);
    thumb.cubicTo(21, 21.3, 21, 17.0, 18.6, 17.0);
    thumb.lineTo(13.6, 17.0);
    thumb.cubicTo(11.5, 17.0, 11.0, 14.5, 9.5, 13.2);
    thumb.closeSubpath();
    shape(p, thumb, lin({0, 16}, {0, 22}, {{0, skin.hi}, {1, skin.lo}}), skin.line, 0.9);
    shape(p, rounded({16.6, 17.8, 2.8, 2.6}, 1.0), QBrush(rgb(0xffe8d8)), rgb(0x9a6a48), 0.5);
}

void iconClawMarks(QPainter& p) {
    // Makes a crescent from two curves that share their ends and bulge by different amounts along
    // the normal n. A quadratic curve reaches half way to its control point, so the middle is
    // (1.25 + 0.55) / 2 = 0.9 w wide. The ends must differ, since the length is a divisor.
    auto slash = [&](QPointF a, QPointF b, qreal w) {
        const QPointF d = b - a;
        const qreal len = std::hypot(d.x(), d.y());
        const QPointF n(-d.y() / len, d.x() / len);
        const QPointF m = (a + b) / 2;
        QPainterPath s;
        s.moveTo(a);
        s.quadTo(m + n * w * 1.25, b);
        s.quadTo(m - n * w * 0.55, a);
        s.closeSubpath();
        shape(p, s, lin(a, b, {{0, rgb(0x8a0010)}, {0.5, rgb(0xe01424)}, {1, rgb(0x8a0010)}}),
              rgb(0x2e0004), 0.9);
        QPainterPath in;
        in.moveTo(a + d * 0.18 + n * w * 0.3);
        in.quadTo(m + n * w * 0.55, b - d * 0.18 + n * w * 0.3);
        stroke(p, in, QColor(255, 170, 170, 170), 0.6);
    };
    slash({10, 2.5}, {2.5, 23}, 2.4);
    slash({18, 3.5}, {8.5, 28}, 2.7);
    slash({26, 5}, {15.5, 29.5}, 2.6);
    bloodDrop(p, {26.5, 19}, 2.3, 4.6);
}

// ------------------------------------------------------------ d20 and dice

// Icosahedron seen face-on: hexagon outline, central face, nine side faces.
void d20(QPainter& p, QPointF c, qreal r, QColor light, QColor dark, QColor edge, qreal edgeW,
         const QColor& lineColor, qreal lineW, const QString& number = QString(),
         const QColor& numberColor = QColor()) {
    // Polar coordinates round the die's centre. As y grows downwards, angles run clockwise from
    // the right, so -90 is the top and 30 the lower right.
    auto at = [&](qreal deg, qreal rr) {
        const qreal a = deg * M_PI / 180.0;
        return QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    };
    QPointF H[6];
    // The outline's corners run clockwise from the top; the face table and the side numbers below
    // depend on this numbering.
    for (int i = 0; i < 6; ++i) H[i] = at(-90 + 60 * i, r);  // 0 top, 1 upper right, ...
    // The corners of the central face, pointing up: T0 at the top, T1 lower right, T2 lower left.
    const QPointF T0 = at(-90, r * 0.5), T1 = at(30, r * 0.56), T2 = at(150, r * 0.56);
    struct Face {
        QPointF a, b, c;
        qreal shade;
    };
    // Each face is a triangle with its brightness. They tile the hexagon without overlapping, so
    // their order does not matter, but a corner index changed here would open a hole down to the
    // dark base.
    const Face faces[] = {
        {T0, T1, T2, 1.0},      {H[0], H[5], T0, 0.82}, {H[0], T0, H[1], 0.7},
        {H[5], T2, T0, 0.74},   {H[1], T0, T1, 0.55},   {H[5], H[4], T2, 0.6},
        {H[1], H[2], T1, 0.38}, {H[4], H[3], T2, 0.48}, {H[2], T1, H[3], 0.3},
        {T2, T1, H[3], 0.62},
    };
    std::vector<QPointF> hex(H, H + 6);
    shape(p, polyV(hex), QBrush(dark), edge, edgeW);
    for (const Face& f : faces) {
        QPainterPath fp = poly({f.a, f.b, f.c});
        p.setPen(QPen(lineColor, lineW, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF fc = (f.a + f.b + f.c) / 3;
        // The power deepens the dim faces more than the bright ones, and the two offsets give each
        // face a slight run of light. Shade 0.3 becomes 0.19 and runs from 0.33 to 0.09, while
        // shade 1.0 asks for 1.14, which mix cuts to 1, and 0.9.
        p.setBrush(lin(fc - QPointF(r * 0.25, r * 0.3), fc + QPointF(r * 0.25, r * 0.3),
                       {{0, mix(dark, light, std::pow(f.shade, 1.4) + 0.14)},
                        {1, mix(dark, light, std::pow(f.shade, 1.4) - 0.1)}}));
        p.drawPath(fp);
    }
    // gloss over the upper left, filling the die's outline (a path rather than a
    // clip, so that the SVG output keeps it inside the die too)
    const QPointF gc(c.x() - r * 0.35, c.y() - r * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(
        rad(gc, r * 0.75, gc, {{0, QColor(255, 255, 255, 80)}, {1, QColor(255, 255, 255, 0)}}));
    p.drawPath(polyV(hex));
    // The outline is drawn a second time because the face lines and the gloss have been painted
    // over the first.
    shape(p, polyV(hex), Qt::NoBrush, edge, edgeW);
    if (!number.isEmpty()) {
        QFont f("DejaVu Serif");
        f.setBold(true);
        // A font's pixel size must be above 0, so tiny dice are held at 1. A radius of 60 gives 25
        // pixels.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(r * 0.42))));
        QPainterPath tp;
        tp.addText(0, 0, f, number);
        // Centres the glyphs' actual outline on the face, not the font's line box, whose room for
        // descenders would push digits upwards. Turning text into a path also lets shape give it
        // an edge.
        const QRectF br = tp.boundingRect();
        const QPointF fc = (T0 + T1 + T2) / 3;
        tp.translate(fc - br.center() + QPointF(0, r * 0.03));
        shape(p, tp, QBrush(numberColor), mix(numberColor, Qt::black, 0.6), r * 0.02);
        // The side numbers would be illegible on small dice. The crest's die has a radius of 20.5
        // and goes without; the background's with 60 and the video's with 44 get them.
        if (r > 30) {
            // the neighbouring faces, their numbers turned away from the centre face
            struct Side {
                QPointF e0, e1, outer;
                const char* text;
            };
            // Each entry holds the edge shared with the central face, then the outline corner the
            // side face points to.
            const Side sides[] = {{T2, T0, H[5], "8"}, {T0, T1, H[1], "14"}, {T1, T2, H[3], "2"}};
            QFont sf = f;
            sf.setPixelSize(static_cast<int>(std::lround(r * 0.2)));
            for (const Side& sd : sides) {
                const QPointF mid = (sd.e0 + sd.e1) / 2;
                const QPointF up = sd.outer - mid;
                const QPointF centre = (sd.e0 + sd.e1 + sd.outer) / 3;
                QPainterPath np;
                np.addText(0, 0, sf, sd.text);
                const QRectF nb = np.boundingRect();
                np.translate(-nb.center());
                p.save();
                p.translate(centre);
                // Turns the number so that its top points away from the central face. Unrotated
                // text points up, which is -90 degrees here, hence the + 90. For the face below,
                // the direction is straight down, 90 degrees, and the number is turned by 180.
                p.rotate(std::atan2(up.y(), up.x()) * 180 / M_PI + 90);
                // Applied within the rotated frame, so it squeezes the digits along their own
                // height, as if the face tilted away.
                p.scale(1.0, 0.8);
                shape(p, np, QBrush(mix(numberColor, Qt::black, 0.25)), QColor(), 0);
                p.restore();
            }
        }
    }
}

// Shield, blue field and die in a 32-unit square. The bold form keeps the geometry apart from a
// slightly larger die and thickens the lines, so they survive scaling down. The die carries no
// number.
void appIcon(QPainter& p, bool bold) {
    const QRectF r(3, 1.5, 26, 29);
    const QPainterPath outer = heater(r);
    shape(p, outer, lin({3, 2}, {29, 30}, {{0, kGold.hi}, {0.45, kGold.mid}, {1, kGold.lo}}),
          kGold.line, bold ? 1.3 : 1.0);
    const QPainterPath field = heater(r.adjusted(2.4, 2.6, -2.4, -3.4));
    shape(p, field,
          lin({5, 4}, {27, 27}, {{0, rgb(0x2f5fc4)}, {0.55, rgb(0x16308a)}, {1, rgb(0x0a1648)}}),
          rgb(0x5a3a00), 0.8);
    d20(p, {16, 14.8}, bold ? 10.2 : 9.6, rgb(0xff6070), rgb(0x300004), rgb(0x1a0002),
        bold ? 1.3 : 1.0, rgb(0xffe08a), bold ? 0.8 : 0.6);
    // sheen
    QPainterPath sheen =
        heater(r.adjusted(2.4, 2.6, -2.4, -3.4)).intersected(poly({{0, 0}, {32, 0}, {0, 20}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawPath(sheen);
}

void icon113(QPainter& p) { appIcon(p, false); }
void icon135(QPainter& p) { appIcon(p, true); }

// Cube in isometric view; F is the near bottom corner, a the edge length.
void die(QPainter& p, QPointF F, qreal a, QColor body, QColor pip, int top, int left, int right) {
    // The three edge directions on screen, each a long: right, left and up. 0.866 and 0.5 are
    // cosine and sine of 30 degrees. From F the cube therefore reaches 2a upwards and 0.866a to
    // either side.
    const QPointF ux(a * 0.866, -a * 0.5), uz(-a * 0.866, -a * 0.5), uy(0, -a);
    const QPointF T = F + uy;
    const QColor line = mix(body, Qt::black, 0.75);
    struct FaceDef {
        QPointF o, u, v;
        qreal light;
        int value;
    };
    // Each face is an origin corner and two edge vectors. The three must cover the silhouette
    // exactly, or the darker base shows through.
    const FaceDef faces[] = {
        {T + uz, ux, -uz, 1.1, top},     // top: from the far-left corner
        {T + uz, -uz, -uy, 0.86, left},  // left face
        {T, ux, -uy, 0.66, right},       // right face
    };
    // silhouette first so the rounded joins leave no gaps
    QPainterPath sil = poly({F, F + ux, F + ux + uy, T + ux + uz, T + uz, F + uz + 0.0 * uy});
    sil = poly({F, F + ux, T + ux, T + ux + uz, T + uz, F + uz});
    shape(p, sil, QBrush(mix(body, Qt::black, 0.3)), line, 1.3);
    for (const FaceDef& f : faces) {
        p.save();
        // Maps the unit square on to the face: (0, 0) goes to o, (1, 0) to o + u and (0, 1) to o +
        // v. Tile and pips can then be given once in 0..1 and come out skewed correctly. The
        // argument true keeps the icon's own scale and position in force.
        p.setTransform(QTransform(f.u.x(), f.u.y(), f.v.x(), f.v.y(), f.o.x(), f.o.y()), true);
        // Light above 1 blends towards white and light below 1 towards black: 1.1 is one tenth
        // white, 0.66 is about one third black.
        const QColor fc =
            f.light > 1.0 ? mix(body, Qt::white, f.light - 1.0) : mix(Qt::black, body, f.light);
        p.setPen(Qt::NoPen);
        p.setBrush(lin({0, 0}, {1, 1}, {{0, mix(fc, Qt::white, 0.25)}, {1, fc}}));
        p.drawPath(rounded({0.04, 0.04, 0.92, 0.92}, 0.14));
        // Indexed directly by the face value, so the value must be 0 to 6; entry 0 is an empty
        // face. Being static, the table is built once and shared by all dice.
        static const std::vector<std::vector<QPointF>> pips = {
            {},
            {{0.5, 0.5}},
            {{0.27, 0.27}, {0.73, 0.73}},
            {{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}},
            {{0.27, 0.27}, {0.73, 0.27}, {0.27, 0.73}, {0.73, 0.73}},
            {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}},
            {{0.27, 0.22}, {0.73, 0.22}, {0.27, 0.5}, {0.73, 0.5}, {0.27, 0.78}, {0.73, 0.78}},
        };
        const qreal pr = f.value == 1 ? 0.18 : f.value > 3 ? 0.115 : 0.13;
        // The single pip turns red on dice with the standard dark pips. A die with white pips
        // keeps white.
        p.setBrush(f.value == 1 && pip == rgb(0x101010) ? rgb(0xc8101c) : pip);
        for (const QPointF& pt : pips[static_cast<std::size_t>(f.value)]) p.drawEllipse(pt, pr, pr);
        p.restore();
    }
    // crisp edges
    p.setPen(QPen(line, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sil);
    p.setPen(QPen(mix(body, Qt::black, 0.55), 0.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(T, F);
    p.drawLine(T, T + ux);
    p.drawLine(T, T + uz);
}

void iconDice(QPainter& p) {
    // With edge 9.2 a die is 18.4 high, so this one spans y = 0.1 to 18.5. The red one spans 12.2
    // to 30.6 and is drawn second, in front.
    die(p, {10.5, 18.5}, 9.2, rgb(0xf6f1e4), rgb(0x101010), 4, 2, 1);
    die(p, {21.5, 30.6}, 9.2, rgb(0xd8202c), rgb(0xffffff), 5, 3, 1);
}

// -------------------------------------------------------- scroll and books

void iconScroll(QPainter& p) {
    const QColor parchLine = rgb(0x6b4a22);
    // sheet
    QPainterPath sheet;
    // Both sides of the sheet bend the same way, so it looks curled instead of pinched. Its cut
    // ends at the top and bottom vanish under the rolls.
    sheet.moveTo(6.5, 5.5);
    sheet.lineTo(22.5, 5.5);
    sheet.cubicTo(21.8, 11, 23.4, 19, 22.5, 26.5);
    sheet.lineTo(6.5, 26.5);
    sheet.cubicTo(7.4, 19, 5.8, 11, 6.5, 5.5);
    sheet.closeSubpath();
    shape(p, sheet,
          lin({6, 0}, {23, 0}, {{0, rgb(0xe7cf98)}, {0.35, rgb(0xfbf0d0)}, {1, rgb(0xd9bb7c)}}),
          parchLine, 0.9);
    // rolled ends
    for (qreal y : {3.2, 24.4}) {
        shape(p, rounded({4.2, y, 20.6, 4.4}, 2.2),
              lin({0, y}, {0, y + 4.4},
                  {{0, rgb(0xfff4d6)}, {0.5, rgb(0xe2c588)}, {1, rgb(0x9c7a42)}}),
              parchLine, 0.9);
        shape(p, ellipse({4.8, y + 2.2}, 1.3, 2.0), QBrush(rgb(0xb8975a)), parchLine, 0.7);
    }
    // writing
    p.setPen(QPen(rgb(0x5a3a1a, 200), 0.8, Qt::SolidLine, Qt::RoundCap));
    // Each row is its height followed by its right end; the ragged ends suggest writing.
    const qreal rows[][2] = {{9.5, 19}, {12, 17}, {14.5, 19.5}, {17, 15}};
    for (const auto& r : rows) p.drawLine(QPointF(9.3, r[0]), QPointF(r[1], r[0]));
    // rune seal
    shape(p, ellipse({12.5, 21}, 2.4, 2.4),
          rad({12.5, 21}, 2.6, {11.8, 20.3}, {{0, rgb(0xff4040)}, {1, rgb(0x8a0008)}}),
          rgb(0x3a0004), 0.7);
    shape(p, star({12.5, 21}, 1.4, 0.55, 4, -90), QBrush(rgb(0xffd0a0)), QColor(), 0);
    // quill
    p.save();
    // The quill gets its own frame with the tip on the negative y side, tilted to the right. It is
    // drawn last and covers the ends of the writing.
    p.translate(22.5, 14.5);
    p.rotate(28);
    QPainterPath vane;
    vane.moveTo(0, -13.5);
    vane.cubicTo(4.2, -10, 4.0, -2, 1.2, 5);
    vane.lineTo(-0.4, 5);
    vane.cubicTo(-3.6, 0, -3.2, -9, 0, -13.5);
    vane.closeSubpath();
    shape(p, vane,
          lin({-3, 0}, {4, 0}, {{0, rgb(0xffffff)}, {0.6, rgb(0xe6ecf2)}, {1, rgb(0x9aa8b8)}}),
          rgb(0x2e3440), 0.9);
    p.setPen(QPen(rgb(0x8090a0, 200), 0.45));
    for (qreal y = -10; y < 3; y += 2.6) {
        p.drawLine(QPointF(0.2, y), QPointF(2.6, y - 1.6));
        p.drawLine(QPointF(0, y + 1.2), QPointF(-2.2, y - 0.2));
    }
    line(p, {0, -12.5}, {0.2, 10.5}, rgb(0x6a5a40), 0.8);
    shape(p, poly({{-0.6, 9}, {1.0, 9}, {0.2, 13.5}}), QBrush(rgb(0x1c1c28)), rgb(0x0c0c14), 0.6);
    p.restore();
}

// Stacks a closed book from back to front: back board, pages, front board, then fittings. Cover is
// the front board; the thickness adds depth to the right and 0.7 depth below, so the caller must
// leave that much room.
void tome(QPainter& p, QRectF cover, qreal depth, QColor leather, bool clasp) {
    const QPointF off(depth, depth * 0.7);
    // back board and page block
    shape(p, rounded(cover.translated(off), 1.4), QBrush(mix(leather, Qt::black, 0.5)),
          mix(leather, Qt::black, 0.8), 1.0);
    QPainterPath pages =
        poly({cover.topRight() + QPointF(-1, 1), cover.topRight() + off + QPointF(-1, 1),
              cover.bottomRight() + off + QPointF(-1, -1),
              cover.bottomLeft() + off + QPointF(1, -1), cover.bottomLeft() + QPointF(1, -1)});
    shape(
        p, pages,
        lin(cover.topRight(), cover.bottomRight() + off, {{0, rgb(0xfff8e4)}, {1, rgb(0xcdb98a)}}),
        rgb(0x6b5530), 0.7);
    p.setPen(QPen(rgb(0xa08a60, 160), 0.4));
    // Three lines at 0.3, 0.6 and 0.9 of the thickness stand for the edges of the leaves.
    for (qreal t = 0.3; t < 1; t += 0.3)
        p.drawLine(cover.topRight() + off * t + QPointF(-1, 1.5),
                   cover.bottomRight() + off * t + QPointF(-1, -1.5));
    // front board
    shape(p, rounded(cover, 1.4),
          lin(cover.topLeft(), cover.bottomRight(),
              {{0, mix(leather, Qt::white, 0.25)},
               {0.5, leather},
               {1, mix(leather, Qt::black, 0.45)}}),
          mix(leather, Qt::black, 0.8), 1.0);
    // spine band
    const QRectF spine(cover.left(), cover.top(), cover.width() * 0.16, cover.height());
    shape(p, rounded(spine, 1.2), QBrush(mix(leather, Qt::black, 0.35)),
          mix(leather, Qt::black, 0.8), 0.8);
    // gold corners
    const qreal k = cover.width() * 0.26;
    // The signs name the side on which the corner lies, and the legs run the opposite way, into
    // the cover. (1, -1) is the upper right, so they go left and down. The left corners have no
    // fitting because the spine is there.
    auto corner = [&](QPointF c, qreal sx, qreal sy) {
        shape(p, poly({c, c + QPointF(-sx * k, 0), c + QPointF(0, -sy * k)}),
              down(c.y() - k, c.y() + k, kGold), kGold.line, 0.7);
    };
    corner(cover.topRight() + QPointF(-0.3, 0.3), 1, -1);
    corner(cover.bottomRight() + QPointF(-0.3, -0.3), 1, 1);
    // emblem: ring with an eight-point star
    const QPointF ec(cover.center().x() + spine.width() / 2, cover.center().y());
    const qreal er = cover.width() * 0.27;
    stroke(p, ellipse(ec, er, er), kGold.line, er * 0.36);
    stroke(p, ellipse(ec, er, er), kGold.mid, er * 0.18);
    shape(p, star(ec, er * 0.78, er * 0.3, 8, -90), ball(ec, er, kGold), kGold.line, 0.5);
    if (clasp) {
        const QRectF cl(cover.right() - 1.5, ec.y() - 2, 3.5, 4);
        shape(p, rounded(cl, 0.8), down(cl.top(), cl.bottom(), kGold), kGold.line, 0.7);
    }
}

void iconSpellBook(QPainter& p) {
    tome(p, {5, 3, 19, 24.5}, 3.2, rgb(0x6a1e7a), true);
    // ribbon bookmark
    QPainterPath rib = poly({{13.5, 27.5}, {16, 27.5}, {16, 31}, {14.75, 29.8}, {13.5, 31}});
    shape(p, rib, QBrush(rgb(0xd0202a)), rgb(0x4a0006), 0.6);
}

// --------------------------------------------------------- tree images, 16

void treeHat(QPainter& p, bool selected) {
    const QColor hi = selected ? rgb(0x7fb2ff) : rgb(0x5a78d8);
    const QColor lo = selected ? rgb(0x1f4fc8) : rgb(0x1c2a78);
    const QColor edge = selected ? rgb(0x0a1c60) : rgb(0x0c1238);
    shape(p, ellipse({8, 13.2}, 7.2, 2.3), lin({0, 11}, {0, 15.5}, {{0, hi}, {1, lo}}), edge, 0.8);
    QPainterPath cone;
    cone.moveTo(3.6, 13.0);
    cone.cubicTo(5.2, 10, 6.4, 6.2, 8.0, 3.2);
    cone.cubicTo(9.2, 1.2, 11.6, 0.8, 14.2, 2.2);
    cone.cubicTo(11.8, 2.4, 10.6, 3.6, 10.4, 5.4);
    cone.cubicTo(10.6, 8.4, 11.6, 11, 12.4, 13.0);
    cone.cubicTo(9.6, 14.0, 6.4, 14.0, 3.6, 13.0);
    cone.closeSubpath();
    shape(p, cone, lin({4, 0}, {12, 0}, {{0, hi}, {1, lo}}), edge, 0.8);
    QPainterPath band;
    band.moveTo(4.6, 11.2);
    band.cubicTo(7, 12.0, 9.4, 12.0, 11.6, 11.2);
    stroke(p, band, selected ? rgb(0x8a5a00) : rgb(0x6a4a00), 2.0);
    stroke(p, band, selected ? rgb(0xffe24a) : rgb(0xe8b53e), 1.1);
    shape(p, star({8.2, 7.4}, 1.6, 0.5, 4), QBrush(selected ? rgb(0xffffff) : rgb(0xffe070)),
          QColor(), 0);
    if (selected) {
        shape(p, star({13.4, 6.0}, 2.6, 0.7, 4), QBrush(rgb(0xfff4a0)), rgb(0x8a5a00), 0.5);
        shape(p, star({2.6, 4.2}, 1.8, 0.5, 4), QBrush(rgb(0xfff4a0)), rgb(0x8a5a00), 0.4);
    }
}

void treeFolder(QPainter& p, bool open) {
    const QColor edge = rgb(0x7a5508);
    QPainterPath back =
        poly({{1.5, 2.5}, {6, 2.5}, {7.5, 4}, {14.5, 4}, {14.5, 13.5}, {1.5, 13.5}});
    shape(p, back, lin({0, 2}, {0, 14}, {{0, rgb(0xf2c24a)}, {1, rgb(0xc8901c)}}), edge, 1.0);
    // Both states share the back panel. The open one slips a sheet in between and then tilts the
    // front panel over its lower part, so the sheet must be drawn before that panel.
    if (!open) {
        shape(p, poly({{1.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}}),
              lin({0, 5.5}, {0, 13.5}, {{0, rgb(0xffe9a0)}, {1, rgb(0xf0bc40)}}), edge, 1.0);
        line(p, {2.5, 6.6}, {13.5, 6.6}, QColor(255, 255, 255, 190), 0.8);
    } else {
        shape(p, poly({{3.5, 3}, {12.5, 3}, {12.5, 10}, {3.5, 10}}), QBrush(rgb(0xffffff)),
              rgb(0x7a7a7a), 0.8);
        p.setPen(QPen(rgb(0x9098a8), 0.6));
        for (qreal y : {5.0, 6.8}) p.drawLine(QPointF(5, y), QPointF(11, y));
        shape(p, poly({{4.2, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}),
              lin({0, 7.5}, {0, 13.5}, {{0, rgb(0xfff2be)}, {1, rgb(0xf4c44c)}}), edge, 1.0);
    }
}

void treePage(QPainter& p, bool selected) {
    const QColor edge = selected ? rgb(0x1a4a9a) : rgb(0x6b5530);
    QPainterPath page = poly({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
    shape(p, page,
          selected ? QBrush(lin({3, 0}, {13, 0}, {{0, rgb(0xe8f2ff)}, {1, rgb(0xa8c8f4)}}))
                   : QBrush(lin({3, 0}, {13, 0}, {{0, rgb(0xfffbec)}, {1, rgb(0xe6d6aa)}})),
          edge, 1.0);
    shape(p, poly({{10, 1.5}, {10, 4.5}, {13, 4.5}}),
          QBrush(selected ? rgb(0x86aee8) : rgb(0xcdb47a)), edge, 0.8);
    p.setPen(QPen(selected ? rgb(0x1a4a9a) : rgb(0x8a7048), 1.0, Qt::SolidLine, Qt::FlatCap));
    // The middle line is cut short at 9.5 so that the rows look like text.
    for (qreal y : {6.5, 8.5, 10.5}) p.drawLine(QPointF(5, y), QPointF(y == 8.5 ? 9.5 : 11, y));
    shape(p, star({6.5, 12.6}, 1.5, 0.5, 4), QBrush(selected ? rgb(0xd01a20) : rgb(0x8a2a8a)),
          QColor(), 0);
    if (selected)
        shape(p, star({12.6, 11.6}, 3.0, 0.9, 4), QBrush(rgb(0xfff080)), rgb(0x8a5a00), 0.6);
}

// ------------------------------------------------------------ background

std::uint32_t hash2(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth random surface between 0 and 1: each grid point has a fixed hashed value, and a position
// in between blends its four neighbours, first along x, then along y. floor keeps the cell right
// for negative coordinates, where a plain cast would round towards zero.
double valueNoise(double x, double y, int seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    auto v = [&](int dx, int dy) { return (hash2(xi + dx, yi + dy, seed) & 0xffffu) / 65535.0; };
    // Eases the fraction so that the slope is zero at the grid points and no creases show. A
    // fraction of 0.25 becomes about 0.16, while 0 and 1 stay put.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    const double b = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return a + (b - a) * sy;
}

// Adds layers of ever finer and weaker noise. Dividing by the sum of the weights, 0.9375 for four
// layers, brings the result back to 0..1. At least one octave is needed, as the divisor would
// otherwise be zero.
double fbm(double x, double y, int seed, int octaves = 4) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + i * 17);
        norm += amp;
        // Slightly more than double, so the grids of successive layers do not line up and show as
        // a pattern.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// Averages along rows, then along columns, in place; several passes of this plain mean come close
// to a Gaussian blur. Pixels are read as 32-bit values, and the colour channels should be
// premultiplied, or transparent pixels would bleed their hidden colour into the edges.
void boxBlur(QImage& img, int radius, int passes = 3) {
    const int w = img.width(), h = img.height();
    std::vector<std::uint32_t> tmp(static_cast<std::size_t>(std::max(w, h)));
    for (int pass = 0; pass < passes; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int n = dir == 0 ? w : h, lines = dir == 0 ? h : w;
            for (int l = 0; l < lines; ++l) {
                // Hides the direction: i runs along the current line, whether that is a row or a
                // column.
                auto px = [&](int i) -> QRgb& {
                    return dir == 0 ? reinterpret_cast<QRgb*>(img.scanLine(l))[i]
                                    : reinterpret_cast<QRgb*>(img.scanLine(i))[l];
                };
                int acc[4] = {0, 0, 0, 0};
                auto add = [&](QRgb c, int s) {
                    acc[0] += s * qAlpha(c);
                    acc[1] += s * qRed(c);
                    acc[2] += s * qGreen(c);
                    acc[3] += s * qBlue(c);
                };
                // Fills the window for the first pixel. Positions outside the line repeat the
                // border pixel: with radius 3 it is counted four times in a window of seven.
                for (int i = -radius; i <= radius; ++i) add(px(std::clamp(i, 0, n - 1)), 1);
                const int span = 2 * radius + 1;
                for (int i = 0; i < n; ++i) {
                    // The result goes to a buffer because the window still has to subtract
                    // original pixels it passed earlier. Written straight back, they would already
                    // be blurred and the sums would drift.
                    tmp[static_cast<std::size_t>(i)] =
                        qRgba(acc[1] / span, acc[2] / span, acc[3] / span, acc[0] / span);
                    // Moving on by one pixel drops the oldest value and takes in the next, so the
                    // cost does not grow with the radius. The clamping has to match the initial
                    // fill for the sums to balance.
                    add(px(std::clamp(i - radius, 0, n - 1)), -1);
                    add(px(std::clamp(i + radius + 1, 0, n - 1)), 1);
                }
                for (int i = 0; i < n; ++i) px(i) = tmp[static_cast<std::size_t>(i)];
            }
        }
    }
}

// Paints d with a soft drop shadow under it.
void withShadow(QPainter& dst, QSize size, const Draw& d, QPointF offset, int blur, int alpha) {
    // The layer is as large as the target and is drawn at its origin, so d can use the target's
    // coordinates. Size must therefore be that of the whole picture.
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the layer is copied and drawn.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        d(lp);
    }
    QImage shadow = layer.copy();
    // Keeps only the coverage and makes it black, weakened by alpha / 255: with 200, an opaque
    // pixel gets 200 and one at 128 gets 100. Black at any alpha is a valid premultiplied value.
    for (int y = 0; y < shadow.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x)
            row[x] = qRgba(0, 0, 0, qAlpha(row[x]) * alpha / 255);
    }
    boxBlur(shadow, blur);
    // Shadow first, then the drawing itself, so the shadow shows just where it sticks out.
    dst.drawImage(offset, shadow);
    dst.drawImage(QPointF(0, 0), layer);
}

void woodBackdrop(QImage& img) {
    const int w = img.width(), h = img.height();
    // Upper edges of the planks in pixels. The index k stops at 3, so the last entry is not used
    // as a plank of its own. In the 240-pixel video picture just the first three planks are in
    // view.
    const int seams[] = {0, 84, 170, 262, 361};
    const QColor dark = rgb(0x1a0c05), mid = rgb(0x4e2a14), light = rgb(0x7a4524);
    for (int y = 0; y < h; ++y) {
        int k = 0;
        while (k < 3 && y >= seams[k + 1]) ++k;
        // Neighbouring planks differ slightly in brightness: 0.92, 0.98, 1.04, then 0.92 again.
        const double tint = 0.92 + 0.06 * (k % 3);
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Distances along x are divided by much more than those along y, which stretches the
            // noise sideways and makes the grain run along the planks. The terms with k give each
            // plank a grain of its own.
            const double n = fbm(x / 150.0 + k * 7.3, y / 22.0, 11 + k);
            // A sine across the plank forms the rings, and the noise inside it bends them so they
            // do not appear as straight stripes.
            const double grain =
                std::sin((y + n * 30.0 + k * 37) * 0.42 + fbm(x / 40.0, y / 5.0, 5) * 2.2);
            const double fiber = valueNoise(x / 3.0, y / 0.8 + k * 100, 99);
            double v = 0.42 + 0.2 * grain + 0.16 * (fiber - 0.5) + 0.35 * (n - 0.5);
            v = std::clamp(v * tint, 0.0, 1.0);
            // Two ramps joined at 0.5: 0.25 is half way from dark to mid, 0.75 half way from mid
            // to light.
            QColor c = v < 0.5 ? mix(dark, mid, v * 2) : mix(mid, light, (v - 0.5) * 2);
            // seams between planks
            for (int s = 1; s < 4; ++s) {
                // At the seam at 84, rows 83 and 84 become the dark gap, row 82 is shaded and row
                // 85 slightly lit, as on a bevelled edge.
                const int dy = y - seams[s];
                if (dy == -1 || dy == 0) c = rgb(0x0a0402);
                if (dy == 1) c = mix(c, Qt::white, 0.08);
                if (dy == -2) c = mix(c, Qt::black, 0.35);
            }
            // vignette
            const double vx = (x - w * 0.5) / (w * 0.62), vy = (y - h * 0.42) / (h * 0.7);
            // Darkens with the squared distance from a point a little above the middle. The lower
            // limit of 0.25 keeps the corners from going black.
            const double vig = std::clamp(1.0 - 0.55 * (vx * vx + vy * vy), 0.25, 1.0);
            row[x] = qRgb(static_cast<int>(c.red() * vig), static_cast<int>(c.green() * vig),
                          static_cast<int>(c.blue() * vig));
        }
    }
}

void goldFrame(QPainter& p, QRectF r) {
    const QBrush gold(
        lin(r.topLeft(), r.bottomRight(),
            {{0, kGold.hi}, {0.25, kGold.mid}, {0.5, kGold.hi}, {0.75, kGold.mid}, {1, kGold.lo}}));
    // A wide, half-transparent black line goes under the gold one and shows on both sides of it as
    // a soft edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(0x000000, 150), 4.0));
    p.drawRect(r);
    p.setPen(QPen(gold, 2.2));
    p.drawRect(r);
    p.setPen(QPen(QBrush(gold), 0.9));
    p.drawRect(r.adjusted(5, 5, -5, -5));
    // corner fleurons
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        shape(p, star(c, 9, 3, 4, -90), ball(c, 9, kGold), kGold.line, 1.0);
        shape(p, ellipse(c, 2.2, 2.2),
              ball(c, 2.2, {rgb(0xff9090), rgb(0xc0101c), rgb(0x600008), rgb(0x300004)}),
              kGold.line, 0.6);
    }
    // small diamonds at the middle of each side
    for (QPointF c : {QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()),
                      QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())})
        shape(p,
              poly({c + QPointF(0, -4.5), c + QPointF(6, 0), c + QPointF(0, 4.5),
                    c + QPointF(-6, 0)}),
              ball(c, 5, kGold), kGold.line, 0.8);
}

// Centres the text horizontally but places it by its baseline, so words with and without
// descenders stand at the same height.
QPainterPath textPath(const QString& s, const QFont& f, QPointF baselineCentre) {
    QPainterPath tp;
    tp.addText(0, 0, f, s);
    const QRectF br = tp.boundingRect();
    tp.translate(baselineCentre.x() - br.center().x(), baselineCentre.y());
    return tp;
}

void title(QPainter& p, QSize size) {
    QFont big("Liberation Serif");
    big.setBold(true);
    big.setItalic(true);
    big.setPixelSize(76);
    QFont rest = big;
    rest.setPixelSize(57);
    rest.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QPainterPath a;
    a.addText(0, 0, big, "A");
    QPainterPath r;
    r.addText(0, 0, rest, "rvendo");
    const qreal aw = a.boundingRect().right();
    // The smaller letters are pulled 6 units back under the slant of the large italic A. The two
    // are united after that, so the overlap shows no inner outline.
    r.translate(aw - 6, 0);
    QPainterPath word = a.united(r);
    const QRectF br = word.boundingRect();
    // 255 is half of the background's width of 510; the baseline ends up at y = 82.
    word.translate(255 - br.center().x(), 82);
    const QRectF wb = word.boundingRect();

    // flourish under the word
    QPainterPath swash;
    swash.moveTo(wb.left() + 30, 95);
    swash.cubicTo(wb.left() + 120, 86, wb.right() - 120, 104, wb.right() - 4, 90);
    // Turns the curved line into an outline with an area, so it can be edged and filled with gold
    // in the same way as the letters.
    QPainterPathStroker st;
    st.setWidth(3.2);
    st.setCapStyle(Qt::RoundCap);
    QPainterPath swashShape = st.createStroke(swash);

    const QBrush goldText(lin({0, wb.top()}, {0, wb.bottom() + 10},
                              {{0, rgb(0xfffbe0)},
                               {0.35, rgb(0xffd85a)},
                               {0.55, rgb(0xd99a1c)},
                               {0.6, rgb(0xf5c443)},
                               {1, rgb(0x8a5408)}}));
    withShadow(
        p, size,
        [&](QPainter& q) {
            // The dark stroke of 5 goes on first for both word and flourish, and the gold fill
            // then hides its inner half, leaving an edge of 2.5. Mixing the order would let the
            // flourish's edge run across finished letters.
            q.setPen(QPen(rgb(0x2a1402), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.setBrush(Qt::NoBrush);
            q.drawPath(word);
            q.drawPath(swashShape);
            q.setPen(Qt::NoPen);
            q.setBrush(goldText);
            q.drawPath(word);
            q.drawPath(swashShape);
            q.setPen(QPen(QColor(255, 255, 240, 110), 0.8));
            q.setBrush(Qt::NoBrush);
            q.drawPath(word.translated(-0.6, -0.6));
        },
        {3, 4}, 3, 200);
    // glints
    for (QPointF g :
         {QPointF(wb.left() + 38, wb.top() + 14), QPointF(wb.right() - 30, wb.top() + 30)}) {
        shape(p, star(g, 7, 1.2, 4, -90), QBrush(QColor(255, 255, 235, 230)), QColor(), 0);
    }

    // subtitle with side rules
    QFont sub("Liberation Serif");
    sub.setPixelSize(22);
    sub.setBold(true);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    const QPainterPath subPath = textPath("Tools for AD&D", sub, {255, 124});
    const QRectF sb = subPath.boundingRect();
    // A second call with a smaller, tighter shadow, so the small lettering is not smudged by the
    // larger one of the title.
    withShadow(
        p, size,
        [&](QPainter& q) {
            q.setPen(QPen(rgb(0x1a0a02), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.setBrush(Qt::NoBrush);
            q.drawPath(subPath);
            q.setPen(Qt::NoPen);
            q.setBrush(
                lin({0, sb.top()}, {0, sb.bottom()}, {{0, rgb(0xfff6dc)}, {1, rgb(0xe6c98a)}}));
            q.drawPath(subPath);
            // Mirrors the ornament to both sides of the subtitle: a rule that starts 14 units from
            // the text and tapers to a point at 96, with a diamond near its thick end and a bead
            // on its tip.
            for (int s : {-1, 1}) {
                const qreal x0 = s < 0 ? sb.left() - 14 : sb.right() + 14;
                const qreal x1 = s < 0 ? sb.left() - 96 : sb.right() + 96;
                const qreal y = sb.center().y() + 1;
                QPainterPath rule = poly({{x0, y - 1.2}, {x1, y}, {x0, y + 1.2}});
                shape(q, rule, QBrush(kGold.mid), rgb(0x2a1402), 1.0);
                const QPointF dc(x0 + s * 5, y);
                shape(q,
                      poly({dc + QPointF(0, -4), dc + QPointF(4, 0), dc + QPointF(0, 4),
                            dc + QPointF(-4, 0)}),
                      ball(dc, 4, kGold), rgb(0x2a1402), 1.0);
                const QPointF ec(x1, y);
                shape(q, ellipse(ec, 2.2, 2.2), ball(ec, 2.2, kGold), rgb(0x2a1402), 0.8);
            }
        },
        {2, 2}, 2, 180);
}

void crest(QPainter& p) {
    const QRectF r(199, 164, 112, 134);
    const QPointF c(255, 238);
    // The swords hang upside down behind the shield. Turned by roughly 180 degrees and shifted by
    // 12.5, the tip lies 23 units from c, under the shield, and the pommel 126 units away, above
    // the rim. They have to be drawn before the shield.
    for (int side : {-1, 1}) {
        p.save();
        p.translate(c);
        p.rotate(180 + side * 39);
        p.scale(3.6, 3.6);
        p.translate(0, 12.5);
        sword(p, kGold, 30, 5.0);
        p.restore();
    }
    const QPainterPath outer = heater(r);
    shape(p, outer,
          lin(r.topLeft(), r.bottomRight(),
              {{0, kGold.hi}, {0.4, kGold.mid}, {0.7, kGold.hi}, {1, kGold.lo}}),
          kGold.line, 2.0);
    const QRectF ir = r.adjusted(9, 10, -9, -13);
    const QPainterPath field = heater(ir);
    // The point where the four quarters meet, above the middle because the shield narrows towards
    // the bottom. The roundel is centred on it too.
    const QPointF fc(ir.center().x(), ir.top() + ir.height() * 0.42);
    // The upper left and lower right quarters, cut from the field by two rectangles touching at
    // fc. The second is far larger than needed, so that it reaches past the shield. The other two
    // quarters are simply what remains.
    const QPainterPath q1 =
        field.intersected(rounded(QRectF(0, 0, fc.x(), fc.y()), 0)
                              .united(rounded(QRectF(fc.x(), fc.y(), 600, 600), 0)));
    const QPainterPath q2 = field.subtracted(q1);
    shape(p, q1, lin(ir.topLeft(), ir.bottomRight(), {{0, rgb(0x3a6cd0)}, {1, rgb(0x0c1a5a)}}),
          QColor(), 0);
    shape(p, q2, lin(ir.topLeft(), ir.bottomRight(), {{0, rgb(0xe03a30)}, {1, rgb(0x6a0806)}}),
          QColor(), 0);
    // fine diaper pattern on the field
    p.save();
    p.setClipPath(field);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    // The lines start well outside both borders, so the diagonals fill the field to its corners in
    // both directions.
    for (int i = -200; i < 200; i += 9) {
        p.drawLine(QPointF(ir.left() + i, ir.top()), QPointF(ir.left() + i + 160, ir.top() + 160));
        p.drawLine(QPointF(ir.right() - i, ir.top()),
                   QPointF(ir.right() - i - 160, ir.top() + 160));
    }
    p.restore();
    p.setPen(QPen(rgb(0x3a2400), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(field);
    // over all: a roundel bearing a d20
    const qreal rr = 25;
    shape(p, ellipse(fc, rr + 4, rr + 4), ball(fc, rr + 4, kGold), kGold.line, 1.6);
    shape(p, ellipse(fc, rr, rr), rad(fc, rr, fc, {{0, rgb(0xfff8e8)}, {1, rgb(0xd8c8a0)}}),
          kGold.line, 1.2);
    d20(p, fc, rr * 0.82, rgb(0xff5060), rgb(0x300004), rgb(0x1a0002), 1.4, rgb(0xf0c040), 0.9,
        "20", kGold.hi);
    // highlight on the shield rim
    QPainterPath sheen =
        outer.subtracted(field).intersected(poly({{190, 140}, {330, 140}, {190, 260}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawPath(sheen);
    // ribbon under the point
    const qreal ry = 302;
    QPainterPath ribbon;
    ribbon.moveTo(208, ry - 12);
    ribbon.cubicTo(235, ry - 2, 275, ry - 2, 302, ry - 12);
    ribbon.lineTo(306, ry + 2);
    ribbon.cubicTo(278, ry + 12, 232, ry + 12, 204, ry + 2);
    ribbon.closeSubpath();
    // The tails are drawn before the ribbon, which covers their inner ends and seems to lie in
    // front.
    for (int s : {-1, 1}) {
        const qreal x = s < 0 ? 208 : 302;
        QPainterPath tail = poly({{x, ry - 10},
                                  {x + s * 24, ry - 14},
                                  {x + s * 16, ry - 3},
                                  {x + s * 26, ry + 8},
                                  {x - s * 2, ry + 3}});
        shape(p, tail, QBrush(rgb(0x8a1010)), rgb(0x2a0402), 1.2);
    }
    shape(p, ribbon, lin({0, ry - 12}, {0, ry + 12}, {{0, rgb(0xe8403a)}, {1, rgb(0x901010)}}),
          rgb(0x2a0402), 1.2);
    QFont motto("Liberation Serif");
    motto.setPixelSize(11);
    motto.setBold(true);
    motto.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    QPainterPath mp = textPath("FORTUNA AUDACES", motto, {255, ry + 4});
    shape(p, mp, QBrush(kGold.hi), QColor(), 0);
}

void openBook(QPainter& p) {
    // sx is the x of the spine, and L and R are the page edges, 78 units to either side. The
    // drawing below relies on that symmetry.
    const qreal sx = 100, top = 214, bottom = 306;
    const qreal L = 22, R = 178;
    // cover
    QPainterPath cover;
    cover.moveTo(L - 6, top - 1);
    cover.quadTo((L + sx) / 2, top - 16, sx, top + 4);
    cover.quadTo((R + sx) / 2, top - 16, R + 6, top - 1);
    cover.lineTo(R + 9, bottom + 3);
    cover.quadTo((R + sx) / 2, bottom - 6, sx, bottom + 10);
    cover.quadTo((L + sx) / 2, bottom - 6, L - 9, bottom + 3);
    cover.closeSubpath();
    shape(p, cover, lin({0, top}, {0, bottom}, {{0, rgb(0x7a2a18)}, {1, rgb(0x3a1008)}}),
          rgb(0x140402), 1.4);
    // page block edges
    for (int k = 3; k >= 0; --k) {
        // Leaves are painted from the lowest, 5.4 units down, to the top one at 0, so the lower
        // ones peep out at the bottom. They are also slightly wider and darker.
        const qreal d = k * 1.8;
        for (int s : {-1, 1}) {
            const qreal outerX = s < 0 ? L - d * 0.6 : R + d * 0.6;
            QPainterPath pg;
            pg.moveTo(sx, top + 4 + d);
            pg.quadTo((outerX + sx) / 2, top - 12 + d, outerX, top + d);
            pg.lineTo(outerX, bottom - 2 + d);
            pg.quadTo((outerX + sx) / 2, bottom - 10 + d, sx, bottom + 4 + d);
            pg.closeSubpath();
            const QColor base = k == 0 ? rgb(0xf6e8c2) : mix(rgb(0xd8c290), rgb(0x8a7448), k / 3.0);
            // Both pages must darken towards the spine, but the spine is at the end of the left
            // gradient and at the start of the right one, hence the two sets of stops.
            QLinearGradient g = s < 0 ? lin({outerX, 0}, {sx, 0},
                                            {{0, mix(base, Qt::black, 0.05)},
                                             {0.75, base},
                                             {1, mix(base, Qt::black, 0.35)}})
                                      : lin({sx, 0}, {outerX, 0},
                                            {{0, mix(base, Qt::black, 0.35)},
                                             {0.25, base},
                                             {1, mix(base, Qt::black, 0.1)}});
            shape(p, pg, g, rgb(0x5a4020), 0.8);
        }
    }
    // writing on the left page: rows of words that follow the page's curve
    auto pageY = [&](qreal x, qreal t, int s) {
        const qreal outerX = s < 0 ? L : R;
        const qreal u = (x - outerX) / (sx - outerX);  // 0 at the outer edge, 1 at the spine
        const qreal topY = top - 12 * (1 - (2 * u - 1) * (2 * u - 1)) * 0.5 + 4 * u * u;
        const qreal botY = bottom - 2 - 4 * (1 - (2 * u - 1) * (2 * u - 1)) + 6 * u * u;
        return topY + (botY - topY) * t;
    };
    // A fixed start value makes the word lengths, and so the shipped picture, the same on each
    // run. Both pages draw from this one sequence, so another row on the left changes the words on
    // the right.
    std::uint32_t rnd = 12345;
    auto next = [&]() {
        rnd = rnd * 1103515245u + 12345u;
        return ((rnd >> 16) & 0x7fff) / 32767.0;
    };
    p.setPen(QPen(rgb(0x5a3a1a, 170), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 10; ++row) {
        const qreal t = 0.14 + row * 0.075;
        // The first two rows begin further in, to leave room for the red initial, and the last one
        // stops early like the end of a paragraph.
        qreal x = row < 2 ? L + 26 : L + 10;
        const qreal end = row == 9 ? L + 50 : sx - 12;
        while (x < end) {
            const qreal wlen = 4 + next() * 12;
            // Words are 4 to 16 units long and are cut at the margin. The gap of 3.5 moves x on
            // each time, so the loop ends.
            const qreal x1 = std::min(x + wlen, end);
            QPainterPath wpath;
            wpath.moveTo(x, pageY(x, t, -1));
            wpath.lineTo(x1, pageY(x1, t, -1));
            p.drawPath(wpath);
            x = x1 + 3.5;
        }
    }
    // red initial
    QFont ini("Liberation Serif");
    ini.setPixelSize(18);
    ini.setBold(true);
    QPainterPath ip;
    ip.addText(L + 8, pageY(L + 8, 0.12, -1) + 6, ini, "A");
    // keep the rows clear of the initial
    shape(p, ip, QBrush(rgb(0xa01010)), QColor(), 0);
    // magic circle on the right page
    const QPointF mc((sx + R) / 2 + 2, pageY((sx + R) / 2, 0.42, 1));
    p.save();
    p.translate(mc);
    // The circle is flattened because the page is seen at an angle; the stars and marks inside
    // share this frame.
    p.scale(1.0, 0.86);
    p.rotate(-4);
    stroke(p, ellipse({0, 0}, 27, 27), rgb(0x7a1010, 210), 1.5);
    stroke(p, ellipse({0, 0}, 21, 21), rgb(0x7a1010, 190), 1.0);
    stroke(p, star({0, 0}, 21, 8.5, 6, -90), rgb(0x1a3a8a, 200), 1.2);
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * 30 * M_PI / 180;
        const QPointF q(24 * std::cos(a), 24 * std::sin(a));
        line(p, q + QPointF(-1.5, -1.5), q + QPointF(1.5, 1.5), rgb(0x5a2a1a, 200), 0.9);
        line(p, q + QPointF(1.5, -1.5), q + QPointF(0, 0), rgb(0x5a2a1a, 200), 0.9);
    }
    shape(p, ellipse({0, 0}, 4.5, 4.5),
          rad({0, 0}, 5, {-1, -1}, {{0, rgb(0xffe080)}, {1, rgb(0xc07010)}}), rgb(0x5a2a00), 0.8);
    p.restore();
    // The pen of the left page's rows has to be set again, since the helpers used in between left
    // theirs on the painter.
    p.setPen(QPen(rgb(0x5a3a1a, 170), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 2; ++row) {
        const qreal t = 0.8 + row * 0.075;
        qreal x = sx + 12;
        // The second row ends 34 units earlier than the first.
        const qreal end = R - 10 - row * 34;
        while (x < end) {
            const qreal x1 = std::min(x + 4 + next() * 12, end);
            QPainterPath wpath;
            wpath.moveTo(x, pageY(x, t, 1));
            wpath.lineTo(x1, pageY(x1, t, 1));
            p.drawPath(wpath);
            x = x1 + 3.5;
        }
    }
    // ribbon bookmark from the spine
    QPainterPath rib = poly({{sx - 3, bottom + 2},
                             {sx + 3, bottom + 2},
                             {sx + 8, bottom + 20},
                             {sx + 3, bottom + 15},
                             {sx - 1, bottom + 21}});
    shape(p, rib, lin({sx - 3, 0}, {sx + 8, 0}, {{0, rgb(0xe02a2a)}, {1, rgb(0x8a0a0a)}}),
          rgb(0x2a0402), 1.0);
    // spine shadow line
    line(p, {sx, top + 4}, {sx, bottom + 4}, rgb(0x5a4020, 200), 1.0);
}

void bigD20(QPainter& p) {
    const QPointF c(412, 250);
    // contact shadow
    p.setPen(Qt::NoPen);
    // A round gradient inside a flat ellipse: it fades out along the width, while the ellipse
    // limits it above and below. It comes before the die, which stands on it.
    p.setBrush(rad({c.x() + 6, c.y() + 58}, 60, {c.x() + 6, c.y() + 58},
                   {{0, QColor(0, 0, 0, 170)}, {1, QColor(0, 0, 0, 0)}}));
    p.drawEllipse(QPointF(c.x() + 6, c.y() + 58), 62, 14);
    d20(p, c, 60, rgb(0xff5060), rgb(0x300004), rgb(0x1a0002), 2.2, rgb(0xf0c040), 1.3, "20",
        kGold.hi);
    // a small companion d6
    die(p, {356, 318}, 22, rgb(0xf6f1e4), rgb(0x101010), 4, 1, 2);
}

QImage background() {
    QImage img(510, 361, QImage::Format_ARGB32_Premultiplied);
    // Writes the pixels directly, so it comes before the painter is opened on the image.
    woodBackdrop(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // warm candle light behind the crest
    p.setPen(Qt::NoPen);
    p.setBrush(rad({255, 190}, 250, {255, 190},
                   {{0, QColor(255, 190, 110, 80)}, {1, QColor(255, 190, 110, 0)}}));
    p.drawRect(img.rect());
    goldFrame(p, QRectF(8.5, 8.5, 493, 318));
    // From here on the order is the depth: book, crest and dice overlap the earlier ones, and the
    // title ends up on top. The shadow settings differ with how far each seems to stand off the
    // table.
    withShadow(
        p, img.size(), [](QPainter& q) { openBook(q); }, {4, 6}, 4, 190);
    withShadow(
        p, img.size(), [](QPainter& q) { crest(q); }, {5, 7}, 5, 200);
    withShadow(
        p, img.size(), [](QPainter& q) { bigD20(q); }, {4, 5}, 3, 120);
    title(p, img.size());
    p.end();
    // The wood has made each pixel opaque, so the alpha channel can be dropped.
    return img.convertToFormat(QImage::Format_RGB32);
}

// ------------------------------------------------------- About box video

// The About box's video: the d20 of the background rolls in over the wooden
// table, tumbles, settles on 20, and the title rises above it in gold.
constexpr int kVideoWidth = 320, kVideoHeight = 240, kVideoFps = 15, kVideoFrames = 75;

QImage videoBackdrop() {
    QImage img(kVideoWidth, kVideoHeight, QImage::Format_ARGB32_Premultiplied);
    woodBackdrop(img);
    // a softer table than the main window's: the grain would cost the JPEG frames dearly
    boxBlur(img, 1, 2);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rad({160, 150}, 190, {160, 150},
                   {{0, QColor(255, 190, 110, 90)}, {1, QColor(255, 190, 110, 0)}}));
    p.drawRect(img.rect());
    goldFrame(p, QRectF(7.5, 7.5, 305, 225));
    return img;
}

// Rises from 0 at edge0 to 1 at edge1 with a gentle start and stop, and stays level outside.
// smooth(2.7, 3.4, 3.05) is 0.5. The edges must differ because their distance is a divisor.
qreal smooth(qreal edge0, qreal edge1, qreal x) {
    const qreal t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Computes the picture from the frame number alone, with no state carried over, so frames can be
// drawn singly or in any order. The backdrop is copied and stays untouched.
QImage videoFrame(const QImage& backdrop, int frame) {
    const qreal t = static_cast<qreal>(frame) / kVideoFps;  // seconds
    constexpr qreal kRollEnd = 2.8, radius = 44, groundY = 168;
    const qreal u = std::clamp(t / kRollEnd, 0.0, 1.0);
    // Fast at first, then slowing down: half way through the roll, the die has covered 87.5% of
    // its path.
    const qreal ease = 1 - std::pow(1 - u, 3);
    // The die starts one radius outside the left edge and stops at x = 160. The bounces start 90
    // units high and fade, and the factor (1 - u) makes the last height exactly 0, so the die
    // rests on the ground line.
    const QPointF centre(
        -radius + (160 + radius) * ease,
        groundY - 90 * std::exp(-1.6 * t) * std::abs(std::cos(M_PI * t * 1.45)) * (1 - u));
    // Exactly one full turn, tied to the same easing, so the die stands upright when it stops.
    const qreal angle = 360 * ease;

    QImage img = backdrop.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // the golden glow that rises behind the die once it has settled
    const qreal glow = smooth(2.7, 3.4, t);
    if (glow > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(rad(centre, 110, centre,
                       {{0, QColor(255, 220, 120, static_cast<int>(150 * glow))},
                        {1, QColor(255, 200, 90, 0)}}));
        p.drawEllipse(centre, 110, 110);
    }

    // contact shadow on the table, smaller and fainter while the die is in the air
    const qreal lift = std::clamp((groundY - centre.y()) / 80, 0.0, 1.0);
    p.setPen(Qt::NoPen);
    const QPointF sc(centre.x() + 5, groundY + radius * 0.92);
    p.setBrush(rad(
        sc, 50, sc,
        {{0, QColor(0, 0, 0, static_cast<int>(170 * (1 - 0.6 * lift)))}, {1, QColor(0, 0, 0, 0)}}));
    p.drawEllipse(sc, 50 * (1 - 0.35 * lift), 11 * (1 - 0.35 * lift));

    // the die, its top face showing a new number at each tumble until it rests on 20
    static const char* const tumble[] = {"7", "13", "2",  "18", "11", "5",  "16",
                                         "9", "3",  "14", "19", "6",  "12", "17"};
    // A new number about six times a second. The index is wrapped to the table's length, which the
    // roll does outrun: at 2.6 seconds step is 16, which reads entry 2.
    const int step = static_cast<int>(t / 0.16);
    // The 20 appears shortly before the roll ends, from frame 40 on. By then the easing has left
    // less than a fifth of a degree of turning, so the change is not seen as a jump.
    const QString number =
        u >= 0.93 ? QStringLiteral("20") : QString::fromLatin1(tumble[step % std::size(tumble)]);
    p.save();
    p.translate(centre);
    // Turns die, face lines and numbers together, about the die's centre.
    p.rotate(angle);
    d20(p, {0, 0}, radius, rgb(0xff5060), rgb(0x300004), rgb(0x1a0002), 2.0, rgb(0xf0c040), 1.2,
        number, kGold.hi);
    p.restore();

    // glints on the die once it shows 20
    const qreal twinkle = smooth(3.0, 3.3, t) * (0.6 + 0.4 * std::sin(t * 9));
    if (twinkle > 0) {
        for (QPointF g : {QPointF(centre.x() - 22, centre.y() - 28),
                          QPointF(centre.x() + 26, centre.y() - 6)}) {
            shape(p, star(g, 9 * twinkle, 1.4, 4, -90),
                  QBrush(QColor(255, 255, 235, static_cast<int>(230 * twinkle))), QColor(), 0);
        }
    }

    // the title fades in and rises a little
    const qreal show = smooth(3.1, 4.0, t);
    if (show > 0) {
        QFont f("Liberation Serif");
        f.setBold(true);
        f.setItalic(true);
        f.setPixelSize(48);
        // The baseline moves from 72 up to 64 while the opacity grows with the same value.
        const QPainterPath word = textPath("Arvendo", f, {160, 72 - 8 * show});
        const QRectF wb = word.boundingRect();
        p.setOpacity(show);
        p.setPen(QPen(rgb(0x2a1402), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The shifted copy is a cast shadow, then follows the dark edge, then the gold fill over
        // the inner half of that edge.
        p.drawPath(word.translated(2, 3));
        p.drawPath(word);
        p.setPen(Qt::NoPen);
        p.setBrush(lin({0, wb.top()}, {0, wb.bottom()},
                       {{0, rgb(0xfffbe0)},
                        {0.35, rgb(0xffd85a)},
                        {0.55, rgb(0xd99a1c)},
                        {0.6, rgb(0xf5c443)},
                        {1, rgb(0x8a5408)}}));
        p.drawPath(word);
        QFont sub("Liberation Serif");
        sub.setPixelSize(15);
        sub.setBold(true);
        sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
        const QPainterPath subPath = textPath("Tools for AD&D", sub, {160, 98 - 8 * show});
        p.setPen(QPen(rgb(0x1a0a02), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(subPath);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xfff0d0));
        p.drawPath(subPath);
        p.setOpacity(1);
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

// Writes the video's frames as frame000.jpg, frame001.jpg, ... into dir.
bool writeVideoFrames(const QString& dir) {
    if (!QDir().mkpath(dir)) return false;
    // Built once for all frames, since the wood is computed pixel by pixel and does not change.
    const QImage backdrop = videoBackdrop();
    for (int f = 0; f < kVideoFrames; ++f) {
        const QString path = QDir(dir).filePath(QString::asprintf("frame%03d.jpg", f));
        if (!videoFrame(backdrop, f).save(path, "JPG", 76)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    std::printf("%d frames of %dx%d at %d fps written to %s\n", kVideoFrames, kVideoWidth,
                kVideoHeight, kVideoFps, qPrintable(dir));
    return true;
}

// The application icon as SVG, for the icon theme's scalable size.
bool writeScalableIcon(const QString& file) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle("Arvendo");
    svg.setDescription("Arvendo's application icon: a gold-rimmed shield bearing a red d20");
    QPainter p;
    if (!p.begin(&svg)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn in 32 units, and 32 * 8 fills the 256-unit view box.
    p.scale(8, 8);
    icon113(p);
    return p.end();
}

// ------------------------------------------------------------------ output

QImage render(int px, qreal units, const Draw& d) {
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px / units, px / units);
    d(p);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// A finished picture and the file name under which main saves it in the output directory.
struct Picture {
    std::string name;
    QImage image;
};

// Renders everything in memory before main writes a single file: 42 pictures, 41 icons and the
// background. The names carry the ids, so renaming or dropping one changes the set of files
// produced.
std::vector<Picture> allPictures() {
    std::vector<Picture> out;
    // Adds the 32-pixel icon and, if big is set, a second one with _64 in its name, drawn anew at
    // that size.
    auto icon = [&](const std::string& id, const Draw& d, bool big) {
        out.push_back({"icon" + id + ".png", render(32, 32, d)});
        if (big) out.push_back({"icon" + id + "_64.png", render(64, 32, d)});
    };
    icon("113", icon113, true);
    // The application icon at the other sizes the desktop's icon theme asks for;
    // the small ones with the bolder lines that stay readable at 16 px.
    for (int px : {16, 22, 24, 48, 128, 256})
        out.push_back({"icon113_" + std::to_string(px) + ".png",
                       render(px, 32, px <= 24 ? Draw(icon135) : Draw(icon113))});
    icon("135", icon135, true);
    icon("144", iconDice, true);
    icon("145", iconScroll, true);
    icon("160", iconSpellBook, true);
    const std::pair<const char*, Draw> critical[] = {
        {"120", iconSword},         {"121", iconAxe},       {"122", iconMace},
        {"123", iconArrow},         {"124", iconSpear},     {"125", iconCrackedShield},
        {"126", iconSkull},         {"127", iconBloodDrop}, {"128", iconBrokenBone},
        {"129", iconHelmet},        {"130", iconFlail},     {"131", iconBandage},
        {"132", iconFlame},         {"133", iconStarBurst}, {"134", iconBrokenHeart},
        {"136", iconFist},          {"137", iconClawMarks}, {"138", iconBow},
        {"139", iconCrossedSwords},
    };
    for (const auto& c : critical) icon(c.first, c.second, false);
    auto tree = [&](const std::string& id, const Draw& d) {
        out.push_back({"icon" + id + ".png", render(16, 16, d)});
    };
    // The lambdas fix the flag, as a Draw takes the painter alone. The ids 153 to 155 are the
    // plain forms; 156 to 158 are the selected or open ones in the same order.
    tree("153", [](QPainter& p) { treeHat(p, false); });
    tree("154", [](QPainter& p) { treeFolder(p, false); });
    tree("155", [](QPainter& p) { treePage(p, false); });
    tree("156", [](QPainter& p) { treeHat(p, true); });
    tree("157", [](QPainter& p) { treeFolder(p, true); });
    tree("158", [](QPainter& p) { treePage(p, true); });
    out.push_back({"bitmap110.png", background()});
    return out;
}

// All icons at 4x (pixels kept hard) and at real size, on grey and on the button face.
QImage contactSheet(const std::vector<Picture>& pics) {
    const int cell = 4 * 64 / 2 + 24, cols = 6;
    std::vector<const Picture*> icons;
    // Leaves out the pictures wider than 64 pixels: the 128 and 256 icons and the background. The
    // sheet keeps pointers into pics, so that vector must not change meanwhile.
    for (const auto& p : pics)
        if (p.image.width() <= 64) icons.push_back(&p);
    // Rounds up, so a partly filled last row gets its space: 39 icons in 6 columns need 7 rows.
    const int rows = static_cast<int>((icons.size() + cols - 1) / cols);
    QImage sheet(cols * cell, rows * (cell + 90) + 20, QImage::Format_RGB32);
    sheet.fill(rgb(0x9a9a9a));
    QPainter p(&sheet);
    p.setFont(QFont("DejaVu Sans", 9));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const QImage& img = icons[i]->image;
        const int x = static_cast<int>(i % cols) * cell + 10,
                  y = static_cast<int>(i / cols) * (cell + 90) + 10;
        // Brings 32 and 64 pixel icons to the same 128 pixels. No smoothing hint is set on the
        // painter, which keeps the enlarged pixels square.
        const int scale = img.width() == 64 ? 2 : 4;
        p.drawImage(QRect(x, y, img.width() * scale, img.height() * scale), img);
        p.setPen(Qt::black);
        p.drawText(x, y + 140, QString::fromStdString(icons[i]->name));
        p.fillRect(x, y + 146, 80, 70, rgb(0xf0f0f0));
        p.drawImage(QPoint(x + 4, y + 150), img);
        p.fillRect(x + 80, y + 146, 60, 70, rgb(0x202a36));
        p.drawImage(QPoint(x + 84, y + 150), img);
        // The larger icons are also shown reduced to 16 pixels on both backgrounds, to judge
        // whether they stay readable.
        if (img.width() >= 32) {
            const QImage small =
                img.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            p.drawImage(QPoint(x + 4, y + 196), small);
            p.drawImage(QPoint(x + 84, y + 196), small);
        }
    }
    p.end();
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before the application object is created, which picks the platform. It lets
    // the tool run without a display, while a value set by the user is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed although no window opens, because the fonts used for the lettering depend on it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString outDir = "resources/pictures";
    QString sheetFile, framesDir, svgFile;
    for (int i = 1; i < args.size(); ++i) {
        // An option takes the argument after it, and ++i steps over that value. Anything else is
        // the output directory, and the last one given wins.
        if (args[i] == "--sheet" && i + 1 < args.size())
            sheetFile = args[++i];
        else if (args[i] == "--frames" && i + 1 < args.size())
            framesDir = args[++i];
        else if (args[i] == "--svg" && i + 1 < args.size())
            svgFile = args[++i];
        else
            outDir = args[i];
    }
    // Only the video's frames: the pictures stay as they are.
    if (!framesDir.isEmpty()) return writeVideoFrames(framesDir) ? 0 : 1;
    // Unlike the frames, the SVG is written in addition to the pictures, and a failure here ends
    // the run before they are made.
    if (!svgFile.isEmpty() && !writeScalableIcon(svgFile)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svgFile));
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    const std::vector<Picture> pics = allPictures();
    // Stops at the first file that cannot be written, with exit code 1; files saved before it
    // remain.
    for (const Picture& pic : pics) {
        const QString path = QDir(outDir).filePath(QString::fromStdString(pic.name));
        if (!pic.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The sheet's path is used as given, not placed inside the output directory.
    if (!sheetFile.isEmpty() && !contactSheet(pics).save(sheetFile, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetFile));
        return 1;
    }
    std::printf("%zu pictures written to %s\n", pics.size(), qPrintable(outDir));
    return 0;
}
