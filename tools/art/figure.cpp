/*
 * Draws the standing girl with cairo and supplies the body measures her shapes are built from.
 * TorsoHalf and the Limb chains give widths and centre lines, which TorsoOutline and Limb::Outline
 * turn into closed point loops. LookForGirl turns an index into a GirlLook, and DrawGirl paints
 * that back to front: body, head, face, base hair, underwear. The order matters because later
 * layers cover earlier ones, such as the chin over the neck. DrawFaceBase reuses the neck, head
 * and face steps for a plain face.
 */
#include "tools/art/figure.h"

#include <algorithm>
#include <cmath>

namespace art {

// Half width of the torso, read from a table with a cosine ease between neighbouring rows. The
// ease is flat at both ends of a span, so the silhouette has no corner at a knot. At y = 570,
// halfway from 540 (80) to 600 (67), t and s are both 0.5 and the result is 73.5.
double TorsoHalf(double y) {
    // Rows must stay sorted by height: the search stops at the first row not above y and blends
    // from the row before it.
    static const double kKnots[][2] = {{398, 28},  {408, 66},  {420, 104}, {446, 100}, {488, 96},
                                       {540, 80},  {600, 67},  {650, 82},  {700, 99},  {770, 98}};
    constexpr size_t n = sizeof(kKnots) / sizeof(kKnots[0]);
    if (y <= kKnots[0][0]) return kKnots[0][1];
    for (size_t i = 1; i < n; ++i) {
        if (y <= kKnots[i][0]) {
            const double t = (y - kKnots[i - 1][0]) / (kKnots[i][0] - kKnots[i - 1][0]);
            const double s = (1 - std::cos(t * M_PI)) / 2;
            return kKnots[i - 1][1] + (kKnots[i][1] - kKnots[i - 1][1]) * s;
        }
    }
    return kKnots[n - 1][1];
}

// Each segment takes an equal share of t, whatever its length. On a three-knot arm t = 0.25 gives
// f = 0.5, so segment 0 at u = 0.5: 121 to the side of kCx at height 522, half width 23.5. The
// chain needs at least two knots, or knots_.size() - 2 wraps round.
LimbPoint Limb::At(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    const double segs = static_cast<double>(knots_.size() - 1);
    const double f = t * segs;
    // At t = 1, f equals the segment count; the min keeps i on the last segment and u becomes 1,
    // which lands on the end knot.
    const size_t i = std::min(static_cast<size_t>(f), knots_.size() - 2);
    const double u = f - static_cast<double>(i);
    const Knot& a = knots_[i];
    const Knot& b = knots_[i + 1];
    // Direction blends across knots so outlines bend smoothly at elbows and knees.
    auto dir = [&](size_t k) {
        // The direction at a knot runs from its previous to its next neighbour, or from or to the
        // knot itself at the chain's ends. Those two points must differ, or l is zero.
        const Knot& p = knots_[k == 0 ? 0 : k - 1];
        const Knot& q = knots_[std::min(k + 1, knots_.size() - 1)];
        const double dx = q.x - p.x, dy = q.y - p.y, l = std::hypot(dx, dy);
        return Pt{dx / l, dy / l};
    };
    const Pt da = dir(i), db = dir(i + 1);
    Pt d{da.x + (db.x - da.x) * u, da.y + (db.y - da.y) * u};
    const double l = std::hypot(d.x, d.y);
    d = {d.x / l, d.y / l};
    // The root's side of the centre line decides which way is out. For a limb pointing straight
    // down, d is (0, 1) and n becomes (side, 0).
    const double side = knots_[0].x < kCx ? -1.0 : 1.0;
    LimbPoint lp;
    lp.p = Pt{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
    lp.n = Pt{d.y * side, -d.x * side};
    lp.hw = a.hw + (b.hw - a.hw) * u;
    return lp;
}

// The outer edge runs forward and the inner one is appended in reverse, so the points go round the
// shape once without crossing; 10 steps give 22 points. steps is a divisor and must be above zero.
// At clamps t, so a range beyond 0..1 does not extend the limb.
std::vector<Pt> Limb::Outline(double t0, double t1, double ease0, double ease1, int steps) const {
    std::vector<Pt> outer, inner;
    for (int i = 0; i <= steps; ++i) {
        const double u = static_cast<double>(i) / steps;
        const LimbPoint lp = At(t0 + (t1 - t0) * u);
        const double hw = lp.hw + ease0 + (ease1 - ease0) * u;
        outer.push_back({lp.p.x + lp.n.x * hw, lp.p.y + lp.n.y * hw});
        inner.push_back({lp.p.x - lp.n.x * hw, lp.p.y - lp.n.y * hw});
    }
    std::vector<Pt> pts(outer);
    pts.insert(pts.end(), inner.rbegin(), inner.rend());
    return pts;
}

// Both arms are built on the first call and live until the program ends, so the reference stays
// valid. The tables mirror each other about kCx and must be changed together.
const Limb& Arm(int side) {
    static const Limb kLeft({{kCx - 104, 432, 28}, {kCx - 138, 612, 19}, {kCx - 156, 788, 13}});
    static const Limb kRight({{kCx + 104, 432, 28}, {kCx + 138, 612, 19}, {kCx + 156, 788, 13}});
    return side < 0 ? kLeft : kRight;
}

const Limb& Leg(int side) {
    static const Limb kLeft(
        {{kCx - 50, 700, 47}, {kCx - 46, 860, 42}, {kCx - 40, 962, 28}, {kCx - 38, 1050, 31}, {kCx - 34, kAnkleY, 16}});
    static const Limb kRight(
        {{kCx + 50, 700, 47}, {kCx + 46, 860, 42}, {kCx + 40, 962, 28}, {kCx + 38, 1050, 31}, {kCx + 34, kAnkleY, 16}});
    return side < 0 ? kLeft : kRight;
}

// Here side is a multiplier, not a sign test as in Arm, so it must be exactly -1 or 1: side -1
// gives (198, 820).
Pt HandCenter(int side) { return Pt{kCx + side * 162, 820}; }
Pt FootCenter(int side) { return Pt{kCx + side * 38, 1206}; }

// Goes down the left side and back up the right to form one loop. Ease slides from y0 to y1:
// DrawGirl passes 0 and -7, so at 748 the half width is about 91 instead of 98.
std::vector<Pt> TorsoOutline(double y0, double y1, double ease_top, double ease_bottom, int steps) {
    std::vector<Pt> left, right;
    for (int i = 0; i <= steps; ++i) {
        const double u = static_cast<double>(i) / steps;
        const double y = y0 + (y1 - y0) * u;
        const double hw = TorsoHalf(y) + ease_top + (ease_bottom - ease_top) * u;
        left.push_back({kCx - hw, y});
        right.push_back({kCx + hw, y});
    }
    std::vector<Pt> pts(left);
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return pts;
}

// Out-of-range indexes are clamped: 9 gives the look of girl 6 and -3 the opponent. kRows and
// kShapes are read with the same i, so they must keep the same order and length, and the clamp's
// bound must match them.
GirlLook LookForGirl(int index) {
    struct Row {
        uint32_t skin, eyes, brows, lips, under, hair;
        bool freckles;
    };
    static const Row kRows[] = {
        {0xf6d2c4, 0x7a3db8, 0x1c1222, 0xa3224f, 0x2b2236, 0x17101f, false},  // opponent
        {0xfcd9c0, 0x2e8b57, 0x8a5a3c, 0xe8788e, 0xf8bbd0, 0x4a3020, false},
        {0xf1c19c, 0x5b3a29, 0x4a2f22, 0xd9657a, 0xb3e5fc, 0x2a1b14, true},
        {0xd9a27a, 0x6b4226, 0x3a2418, 0xc45a6c, 0xe1bee7, 0x1f140e, false},
        {0xb97a53, 0x4b2e1c, 0x2a1a12, 0xb84f63, 0xfff59d, 0x160f0a, false},
        {0x8d5a3b, 0x3b2315, 0x1d120c, 0xa8485c, 0xc8e6c9, 0x0f0a07, false},
        {0xffe3d0, 0x4f6fd0, 0xb58a5a, 0xf08aa0, 0xffccbc, 0x8a6a40, true},
    };
    using F = GirlLook::Face;
    using B = GirlLook::BaseHair;
    static const std::pair<F, B> kShapes[] = {{F::kOval, B::kSleek},     {F::kOval, B::kCrop},    {F::kHeart, B::kCurls},
                                              {F::kRound, B::kOverEars}, {F::kSquare, B::kQuiff}, {F::kLong, B::kSleek},
                                              {F::kHeart, B::kSidePart}};
    const int i = std::clamp(index, 0, 6);
    const Row& r = kRows[i];
    // Filled by position, so this list has to follow the field order in GirlLook; two swapped
    // colours would still compile.
    GirlLook look{Hex(r.skin), Hex(r.eyes), Hex(r.brows), Hex(r.lips), Hex(r.under), Hex(r.hair), r.freckles};
    look.rival = index <= 0;
    look.face = kShapes[i].first;
    look.hair = kShapes[i].second;
    return look;
}

namespace {

void Eye(cairo_t* cr, double cx, int side, Rgb iris) {
    const double cy = kEyeY;
    // White of the eye: an almond, higher at the outer corner.
    auto almond = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - side * kEyeRx, cy + 2);
        cairo_curve_to(cr, cx - side * kEyeRx * 0.6, cy - kEyeRy * 1.25, cx + side * kEyeRx * 0.7, cy - kEyeRy * 1.35,
                       cx + side * kEyeRx, cy - 4);
        cairo_curve_to(cr, cx + side * kEyeRx * 0.6, cy + kEyeRy * 1.2, cx - side * kEyeRx * 0.6, cy + kEyeRy * 1.1,
                       cx - side * kEyeRx, cy + 2);
        cairo_close_path(cr);
    };
    almond();
    SetColor(cr, Hex(0xffffff));
    cairo_fill_preserve(cr);
    // The fill kept the almond path so it can become the clip. The iris needs it: its lowest point
    // is cy + 15.5, while the lower lid passes under the centre at about cy + 14.4.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - 4, 2, cx, cy, 15);
    const Rgb light = Lighter(iris, 0.35), dark = Darker(iris, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy + 1, 14.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Hex(0x1a1010));
    cairo_arc(cr, cx, cy + 1, 6.5, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColor(cr, Hex(0xffffff), 0.95);
    // The glints ignore side, so both eyes catch the light from the same direction.
    cairo_arc(cr, cx - 5, cy - 5, 4.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 5, cy + 6, 2.0, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    // Upper lash line with a flick at the outer corner.
    SetColor(cr, Hex(0x2a1616));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4.5);
    cairo_move_to(cr, cx - side * kEyeRx, cy + 1);
    cairo_curve_to(cr, cx - side * kEyeRx * 0.6, cy - kEyeRy * 1.25, cx + side * kEyeRx * 0.7, cy - kEyeRy * 1.35,
                   cx + side * kEyeRx, cy - 4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    for (int k = 0; k < 3; ++k) {
        const double bx = cx + side * (kEyeRx - 3 - k * 6), by = cy - 10 - (k == 0 ? 2 : 5 - k);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + side * (8 - k), by - 7 + k);
    }
    cairo_stroke(cr);
    SetColor(cr, Hex(0x5a3030), 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, cx - side * kEyeRx * 0.7, cy + kEyeRy * 0.95);
    cairo_curve_to(cr, cx - side * 6, cy + kEyeRy * 1.2, cx + side * 8, cy + kEyeRy * 1.15, cx + side * kEyeRx * 0.85,
                   cy + kEyeRy * 0.6);
    cairo_stroke(cr);
}

// Paints the features at fixed places over a head that is already drawn. With brows_and_mouth
// false it stops after the nose, which leaves the brow and lip areas bare for DrawFaceBase.
void Face(cairo_t* cr, const GirlLook& look, bool brows_and_mouth) {
    // Blush.
    for (int s : {-1, 1}) {
        cairo_pattern_t* g = cairo_pattern_create_radial(kCx + s * 52, 292, 2, kCx + s * 52, 292, 24);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.45, 0.55, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.55, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, kCx + s * 52, 292, 24, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    if (look.freckles) {
        SetColor(cr, Darker(look.skin, 0.35), 0.55);
        for (int s : {-1, 1})
            for (int k = 0; k < 5; ++k) {
                // The remainders scatter the dots without random numbers, so a face comes out the
                // same on each run: 30, 37, 44, 51, 34 to the side for k = 0 to 4.
                cairo_arc(cr, kCx + s * (30 + (k * 7) % 24), 282 + (k * 5) % 11, 1.6, 0, 2 * M_PI);
                cairo_fill(cr);
            }
    }
    for (int s : {-1, 1}) Eye(cr, kCx + s * kEyeDx, s, look.eyes);
    if (look.rival) {
        // Winged liner flicking up from the outer corners, and a beauty mark above the lip.
        SetColor(cr, Hex(0x120a14));
        for (int s : {-1, 1}) {
            const double x = kCx + s * (kEyeDx + kEyeRx);
            cairo_move_to(cr, x - s * 10, kEyeY - 9);
            cairo_line_to(cr, x + s * 17, kEyeY - 17);
            cairo_line_to(cr, x + s * 1, kEyeY - 1);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        SetColor(cr, Darker(look.skin, 0.75));
        cairo_arc(cr, kCx + 30, kMouthY - 16, 3.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Nose: a soft shadow line and a tip.
    SetColor(cr, Darker(look.skin, 0.3), 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, kCx - 6, 290);
    cairo_curve_to(cr, kCx - 2, 294, kCx + 3, 294, kCx + 7, 290);
    cairo_stroke(cr);
    if (!brows_and_mouth) return;
    SetColor(cr, look.brows);
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, kCx + s * 16, kBrowY + 6);
        cairo_curve_to(cr, kCx + s * 30, kBrowY - 6, kCx + s * 48, kBrowY - 6, kCx + s * 60, kBrowY + 2);
        cairo_curve_to(cr, kCx + s * 46, kBrowY - 1, kCx + s * 30, kBrowY + 1, kCx + s * 16, kBrowY + 9);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // A closed smile.
    SetColor(cr, look.lips);
    cairo_move_to(cr, kCx - 20, kMouthY - 2);
    cairo_curve_to(cr, kCx - 8, kMouthY - 7, kCx + 8, kMouthY - 7, kCx + 20, kMouthY - 2);
    cairo_curve_to(cr, kCx + 10, kMouthY + 10, kCx - 10, kMouthY + 10, kCx - 20, kMouthY - 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColor(cr, Darker(look.lips, 0.45));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, kCx - 19, kMouthY - 1);
    cairo_curve_to(cr, kCx - 8, kMouthY + 2, kCx + 8, kMouthY + 2, kCx + 19, kMouthY - 1);
    cairo_stroke(cr);
}

// Only adds to the current path; Piece does the painting. The base ends at 406, 48 to each side,
// within the torso's 62 at that height.
void Neck(cairo_t* c) {
    // The neck flares into the shoulders.
    cairo_move_to(c, kCx - kNeckHalf, kNeckTop);
    cairo_curve_to(c, kCx - kNeckHalf, 370, kCx - kNeckHalf - 4, 392, kCx - kNeckHalf - 22, kNeckBottom + 8);
    cairo_line_to(c, kCx + kNeckHalf + 22, kNeckBottom + 8);
    cairo_curve_to(c, kCx + kNeckHalf + 4, 392, kCx + kNeckHalf, 370, kCx + kNeckHalf, kNeckTop);
    cairo_close_path(c);
}

// The lower face: cheek width at the mouth, jaw width near the chin, and the chin's depth (in head radii).
struct Jaw {
    double cheek, jaw, chin;
};
// Widths are multiples of kHeadRx, and the chin is a multiple of kHeadRy below kHeadY: a long face
// ends at 238 + 102 * 1.14, about 354, a round one at about 337. The oval uses the final return.
Jaw JawFor(GirlLook::Face f) {
    switch (f) {
        case GirlLook::Face::kRound: return {0.94, 0.56, 0.97};
        case GirlLook::Face::kHeart: return {0.72, 0.18, 1.08};
        case GirlLook::Face::kSquare: return {0.92, 0.66, 1.0};
        case GirlLook::Face::kLong: return {0.7, 0.3, 1.14};
        case GirlLook::Face::kOval: break;
    }
    return {0.8, 0.35, 1.04};
}

std::vector<PathFn> HeadParts(GirlLook::Face face = GirlLook::Face::kOval) {
    // Captured by value below, because the returned functions run after this one has ended and its
    // locals are gone.
    const Jaw j = JawFor(face);
    return {
        [](cairo_t* c) { Ellipse(c, kCx - kEarDx, kEarY, 12, 20, 0.15); },
        [](cairo_t* c) { Ellipse(c, kCx + kEarDx, kEarY, 12, 20, -0.15); },
        [j](cairo_t* c) {
            // Head: the crown the same for every girl (hats and hair sit on it), the jaw and chin her own.
            SmoothClosed(c, {{kCx, kHeadY - kHeadRy},
                             {kCx + kHeadRx * 0.78, kHeadY - kHeadRy * 0.68},
                             {kCx + kHeadRx, kHeadY},
                             {kCx + kHeadRx * j.cheek, kHeadY + kHeadRy * 0.6},
                             {kCx + kHeadRx * j.jaw, kHeadY + kHeadRy * (j.chin - 0.07)},
                             {kCx, kHeadY + kHeadRy * j.chin},
                             {kCx - kHeadRx * j.jaw, kHeadY + kHeadRy * (j.chin - 0.07)},
                             {kCx - kHeadRx * j.cheek, kHeadY + kHeadRy * 0.6},
                             {kCx - kHeadRx, kHeadY},
                             {kCx - kHeadRx * 0.78, kHeadY - kHeadRy * 0.68}});
        },
    };
}

// The base hair's outline. Every style stays inside the close cap that even tied-back hair items cover (the
// crown to 12 above the head, the sides to the ears) and leaves the forehead as the crop does, so a hair item
// worn over it hides it whole.
std::vector<Pt> BaseHairOutline(GirlLook::BaseHair style) {
    using B = GirlLook::BaseHair;
    std::vector<Pt> pts;
    const double side_low = style == B::kOverEars ? kHeadY + 26 : kHeadY + 6;
    const double side_out = style == B::kOverEars ? kHeadRx + 5 : (style == B::kCurls ? kHeadRx + 7 : kHeadRx + 3);
    const double crown = style == B::kSleek     ? kHeadRy * 1.0
                         : style == B::kCurls    ? kHeadRy * 1.1
                                                 : kHeadRy * 1.04;
    // Around the crown from the left ear to the right one.
    const int n = 24;
    for (int k = 0; k <= n; ++k) {
        // In cairo y grows downward, so the negative sine carries the points upward: k = 0 is the
        // left side, k = 12 the crown, k = 24 the right side.
        const double t = M_PI * (1 + static_cast<double>(k) / n);  // pi .. 2 pi, over the top
        double rx = side_out, ry = crown;
        // A bell curve centred left of the crown. It adds 10 at its peak and about 3.7 a quarter
        // radian away, so the lift blends in without a step.
        if (style == B::kQuiff) ry += 10 * std::exp(-std::pow((t - M_PI * 1.35) / 0.25, 2));  // a lift over one brow

        if (style == B::kCurls) {
            // Fourteen waves per full turn make seven bumps over this half turn. Both ends fall on
            // a peak, which keeps the left and right sides equal.
            rx += 3 * std::cos(t * 14), ry += 3 * std::cos(t * 14);
        }
        pts.push_back({kCx + rx * std::cos(t), kHeadY + 6 + ry * std::sin(t)});
    }
    // Down the right side to the ear, then the hairline across the forehead back to the left. Hair over the
    // ears keeps outside the face's opening (which reaches 80 either side of her nose).
    const double inner = style == B::kOverEars ? kHeadRx + 1 : kHeadRx - 2;
    pts.push_back({kCx + side_out - 2, side_low});
    pts.push_back({kCx + inner, side_low - 8});
    if (style == B::kOverEars) pts.push_back({kCx + inner, kHeadY - 20});
    // The hairline stays above the highest one a hair item has (a parted fringe, 156 at the parting).
    pts.push_back({kCx + kHeadRx - 3, kHeadY - 50});
    pts.push_back({kCx + 52, kHeadY - 68});
    pts.push_back({kCx + 35, kHeadY - 85});
    pts.push_back({kCx, kHeadY - 86});
    // The left half repeats the right half's points in reverse order, so the loop does not cross
    // itself.
    pts.push_back({kCx - 35, kHeadY - 85});
    pts.push_back({kCx - 52, kHeadY - 68});
    pts.push_back({kCx - kHeadRx + 3, kHeadY - 50});
    if (style == B::kOverEars) pts.push_back({kCx - inner, kHeadY - 20});
    pts.push_back({kCx - inner, side_low - 8});
    pts.push_back({kCx - side_out + 2, side_low});
    return pts;
}

Fabric SkinFabric(Rgb skin) {
    Fabric f;
    f.base = skin;
    f.accent = skin;
    f.shine = 0.15;
    return f;
}

}  // namespace

// Paints in figure coordinates, without clearing or scaling the canvas. The body shapes are
// gathered as path functions and handed to one Piece call; each captures s by value because it
// runs after the loop variable is gone.
void DrawGirl(cairo_t* cr, const GirlLook& look) {
    std::vector<PathFn> parts;
    // The neck belongs to the body so its base has no seam; the chin line is drawn over it.
    parts.push_back(Neck);
    parts.push_back([](cairo_t* c) { SmoothClosed(c, TorsoOutline(396, 748, 0, -7, 14)); });
    for (int s : {-1, 1}) {
        parts.push_back([s](cairo_t* c) { SmoothClosed(c, Arm(s).Outline(0, 1, 0, 0, 10)); });
        parts.push_back([s](cairo_t* c) {
            // The hand starts at 786 and the arm ends at 788, so they overlap at the wrist. The
            // foot does the same at the ankle.
            const Pt h = HandCenter(s);
            SmoothClosed(c, {{h.x - 10, h.y - 34},
                             {h.x + 10, h.y - 34},
                             {h.x + 14, h.y - 8},
                             {h.x + 11, h.y + 20},
                             {h.x + s, h.y + 31},
                             {h.x - 10, h.y + 21},
                             {h.x - 14, h.y - 8}});
        });
        parts.push_back([s](cairo_t* c) {
            const Pt h = HandCenter(s);
            Ellipse(c, h.x - s * 13, h.y - 6, 7, 15, s * 0.35);  // thumb, turned toward the body
        });
        parts.push_back([s](cairo_t* c) { SmoothClosed(c, Leg(s).Outline(0, 1, 0, 0, 12)); });
        parts.push_back([s](cairo_t* c) {
            const Pt f = FootCenter(s);
            SmoothClosed(c, {{f.x - 16, f.y - 42},
                             {f.x + 16, f.y - 42},
                             {f.x + 18 + s * 4, f.y + 10},
                             {f.x + s * 6 + 14, f.y + 32},
                             {f.x + s * 4, f.y + 38},
                             {f.x + s * 2 - 14, f.y + 30},
                             {f.x - 17 + s * 2, f.y + 6}});
        });
    }
    const Fabric skin = SkinFabric(look.skin);
    const Rgb line = Darker(look.skin, 0.3);
    Piece(cr, parts, skin, Box{150, 300, 570, 1250}, 2.5, [&](cairo_t* c) {
        SetColor(c, line, 0.5);
        cairo_set_line_width(c, 2);
        for (int s : {-1, 1}) {
            cairo_move_to(c, kCx + s * 14, 418);
            cairo_curve_to(c, kCx + s * 35, 424, kCx + s * 60, 420, kCx + s * 78, 414);  // collarbone
            const Pt h = HandCenter(s);
            for (int f = -1; f <= 1; ++f) {
                cairo_move_to(c, h.x + f * 6 + s * 2, h.y + 12);
                cairo_line_to(c, h.x + f * 6.5 + s * 2, h.y + 26 - std::abs(f) * 3);
            }
            cairo_move_to(c, kCx + s * 36, 955);
            cairo_curve_to(c, kCx + s * 40, 962, kCx + s * 46, 962, kCx + s * 50, 955);  // knee
        }
        // Collarbones, finger lines and knees are stroked together. The stroke also empties the
        // path, so the fills below cover just their own ellipses.
        cairo_stroke(c);
        Ellipse(c, kCx, 640, 2.5, 4);
        cairo_fill(c);
        // Shade under the chin.
        SetColor(c, Darker(look.skin, 0.25), 0.35);
        // Spans 319 to 351 and is painted before the head, so a round chin at about 337 leaves
        // more of it in view than a long one at 354.
        Ellipse(c, kCx, 335, 36, 16);
        cairo_fill(c);
    });
    Piece(cr, HeadParts(look.face), skin, Box{250, 120, 470, 410}, 2.5, [&](cairo_t* c) {
        SetColor(c, line, 0.35);
        for (int s : {-1, 1}) {
            Ellipse(c, kCx + s * (kEarDx + 1), kEarY, 5, 11);
            cairo_fill(c);
        }
    });
    Face(cr, look, true);
    // Base hair: her own short style, always hidden under a hair item.
    cairo_save(cr);
    cairo_new_path(cr);
    const auto outline = BaseHairOutline(look.hair);
    cairo_move_to(cr, outline.front().x, outline.front().y);
    for (std::size_t k = 1; k < outline.size(); ++k) cairo_line_to(cr, outline[k].x, outline[k].y);
    cairo_close_path(cr);
    SetColor(cr, look.base_hair);
    // One path serves as fill, outline and clip. The preserve calls keep it alive, and cairo_clip
    // consumes it, so the strands start from an empty path.
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(look.base_hair, 0.4));
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // Strands and a shine, so the style reads as hair rather than a band: combed back, parted, or curled.
    cairo_clip(cr);
    SetColor(cr, Lighter(look.base_hair, 0.3), 0.6);
    cairo_set_line_width(cr, 1.6);
    using B = GirlLook::BaseHair;
    if (look.hair == B::kCurls) {
        for (int k = 0; k < 26; ++k) {
            const double a = M_PI * (1.05 + 0.9 * (k % 13) / 12.0), rr = k < 13 ? kHeadRx * 0.95 : kHeadRx * 0.7;
            // Without a new subpath cairo_arc would join this curl to the end of the previous one
            // with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, kCx + rr * std::cos(a), kHeadY + rr * 1.1 * std::sin(a), 7, 0.3, 4.8);
        }
    } else {
        const double part = look.hair == B::kSidePart ? 34 : (look.hair == B::kQuiff ? -20 : 0);
        // Roots are 12 apart and tips 4 apart, so the strands gather toward the part. They run
        // from 156, below the hairline's 152 at the centre, up to 126, above the crown; the clip
        // trims the excess.
        for (int k = -6; k <= 6; ++k) {
            cairo_move_to(cr, kCx + k * 12, kHeadY - 82);
            cairo_curve_to(cr, kCx + k * 14, kHeadY - 90, kCx + k * 10 + part * 0.3, kHeadY - 104,
                           kCx + k * 4 + part, kHeadY - 112);
        }
        for (int sd : {-1, 1}) {
            cairo_move_to(cr, kCx + sd * 74, look.hair == B::kOverEars ? kHeadY + 30 : kHeadY);
            cairo_curve_to(cr, kCx + sd * 76, kHeadY - 40, kCx + sd * 60, kHeadY - 80, kCx + sd * 30, kHeadY - 100);
        }
        if (look.hair == B::kSidePart) {
            SetColor(cr, Darker(look.base_hair, 0.45), 0.9);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, kCx + part, kHeadY - 84);
            cairo_line_to(cr, kCx + part * 0.8, kHeadY - 118);
        }
    }
    cairo_stroke(cr);
    SetColor(cr, Lighter(look.base_hair, 0.5), look.hair == B::kSleek ? 0.55 : 0.35);
    cairo_set_line_width(cr, look.hair == B::kSleek ? 12 : 8);
    cairo_arc(cr, kCx, kHeadY + 8, kHeadRx, M_PI * 1.3, M_PI * 1.55);
    cairo_stroke(cr);
    // Must come before the underwear: with the hair clip still set, nothing below the head would
    // be painted.
    cairo_restore(cr);
    // Underwear: a bandeau top and briefs.
    Fabric under;
    under.base = look.underwear;
    under.accent = Lighter(look.underwear, 0.5);
    under.print = Print::kSolid;
    Piece(cr,
          [](cairo_t* c) {
              // Kept inside the narrowest top so it never peeks out at the sides.
              SmoothClosed(c, {{kCx - 88, 464},
                               {kCx - 48, 456},
                               {kCx, 470},
                               {kCx + 48, 456},
                               {kCx + 88, 464},
                               {kCx + 84, 528},
                               {kCx, 534},
                               {kCx - 84, 528}});
          },
          under, Box{250, 440, 470, 545}, 2.0, [](cairo_t* c) {
              SetColor(c, Hex(0xffffff), 0.5);
              cairo_set_line_width(c, 3);
              cairo_move_to(c, kCx - 90, 522);
              cairo_line_to(c, kCx + 90, 522);
              cairo_stroke(c);
          });
    Piece(cr,
          [](cairo_t* c) {
              // The upper corners take their width from TorsoHalf, about 94 at 682, so they follow
              // any change to the torso table.
              SmoothClosed(c, {{kCx - TorsoHalf(682), 682},
                               {kCx, 688},
                               {kCx + TorsoHalf(682), 682},
                               {kCx + 101, 740},
                               {kCx + 40, 768},
                               {kCx, 786},
                               {kCx - 40, 768},
                               {kCx - 101, 740}});
          },
          under, Box{250, 675, 470, 800}, 2.0);
}

void DrawFaceBase(cairo_t* cr, Rgb skin) {
    Piece(cr, Neck, SkinFabric(skin), Box{250, 300, 470, 420}, 2.5);
    Piece(cr, HeadParts(), SkinFabric(skin), Box{250, 120, 470, 410}, 2.5);
    // Face needs a complete look, so girl 1's is borrowed and its skin replaced. Her row has no
    // freckles and is not the rival, so no such marks appear.
    GirlLook look = LookForGirl(1);
    look.skin = skin;
    Face(cr, look, false);
}

}  // namespace art
