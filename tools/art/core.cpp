/*
 * Draws vector pictures with cairo and turns the finished pixels into PNG files. A text seed feeds
 * a random stream, from which the Pick functions choose a fabric; the path helpers append shapes
 * to the context's current path without filling or stroking them. Piece ties these together: it
 * runs path callbacks to get an outline and a mask, then lays the painted fabric through that
 * mask. Randomness lives in the Rng passed by the caller, so the same seed and the same order of
 * draws give the same picture. The cairo context is the other shared state, and since cairo_save
 * does not cover the current path, the order of path and paint calls matters.
 */
#include "tools/art/core.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

// Takes 0xRRGGBB and scales each byte to 0..1; bits above the low 24 are ignored. 0xff5c8a gives r
// = 1.0, g = 92/255 = 0.361 and b = 138/255 = 0.541.
Rgb Hex(uint32_t rgb) {
    return Rgb{static_cast<double>((rgb >> 16) & 0xff) / 255.0, static_cast<double>((rgb >> 8) & 0xff) / 255.0,
               static_cast<double>(rgb & 0xff) / 255.0};
}

// Linear per channel: t = 0 gives a, t = 1 gives b. t is not clamped, so a value outside 0..1 can
// leave the colour range.
Rgb Mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The weights add up to 1, so black gives 0 and white gives 1. PickAccent's contrast test and the
// shading in PaintFabric both rely on this 0..1 range.
double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Xors in one byte and then multiplies, with overflow wrapping modulo 2^64. The constants are part
// of the output: changing one reseeds the streams and so changes the pictures drawn from them.
uint64_t HashText(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    // Reading as unsigned char keeps bytes above 0x7f from being sign-extended, so non-ASCII names
    // hash alike whether plain char is signed or not.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

Rng::Rng(std::string_view seed) : state_(HashText(seed)) {}

// The state is a plain counter stepped by an odd constant, so it runs through all 2^64 values
// before repeating; the shifts and multiplies below scramble a copy of it. No seed gets stuck, not
// even zero.
uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Both ends are included: Int(1, 15) has span 15 and yields 1 to 15. An empty or reversed range
// returns lo without taking a draw, so the stream does not advance in that case.
int Rng::Int(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}

double Rng::Real(double lo, double hi) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, giving a
    // fraction from 0 up to but not including 1.
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) / 9007199254740992.0);
}

// Takes one draw whatever p is. As the fraction stays below 1, p = 1 always succeeds and p = 0
// never does.
bool Rng::Chance(double p) { return Real(0, 1) < p; }

namespace {

// Appends one Bezier per pair of neighbouring points. The current point must already be at p[0],
// because each curve starts where the last one ended; both callers move there first.
void CatmullSegments(cairo_t* cr, const std::vector<Pt>& p, bool closed) {
    const size_t n = p.size();
    // Neighbours beyond the ends wrap round on a closed curve and repeat the end point on an open
    // one. The index is signed because i - 1 starts at -1, and the second modulo makes that
    // positive: with 4 points, ((-1 % 4) + 4) % 4 = 3.
    auto at = [&](long i) -> const Pt& {
        const long m = static_cast<long>(n);
        if (closed) return p[static_cast<size_t>(((i % m) + m) % m)];
        return p[static_cast<size_t>(std::clamp(i, 0L, m - 1))];
    };
    const long segs = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segs; ++i) {
        const Pt& p0 = at(i - 1);
        const Pt& p1 = at(i);
        const Pt& p2 = at(i + 1);
        const Pt& p3 = at(i + 2);
        // The tangent at a point is half the distance between its neighbours, and a Bezier handle
        // is a third of the tangent, hence the 6. With x values 0, 6, 12, 18 the handles between 6
        // and 12 fall at 6 + 12/6 = 8 and 12 - 12/6 = 10.
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6.0, p1.y + (p2.y - p0.y) / 6.0, p2.x - (p3.x - p1.x) / 6.0,
                       p2.y - (p3.y - p1.y) / 6.0, p2.x, p2.y);
    }
}

}  // namespace

// Fewer than three points add nothing to the path.
void SmoothClosed(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.size() < 3) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    CatmullSegments(cr, pts, true);
    cairo_close_path(cr);
}

// Fewer than two points add nothing. The path stays open, so a caller who fills it gets a straight
// edge from the last point back to the first.
void SmoothOpen(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.size() < 2) return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    CatmullSegments(cr, pts, false);
}

void Polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: w = 40,
    // h = 10, r = 8 gives r = 5, a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from the current point to the arc's
    // start. Between the four arcs that same joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled and turned matrix. rx and ry must not be zero, as cairo puts
// the context into an error state for a matrix it cannot invert.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring the matrix leaves the path in place, so a later stroke has an even pen width
    // instead of one stretched by rx and ry.
    cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first tip straight up when rot is 0. Tips and
        // notches alternate: 5 points make 10 corners, 36 degrees apart.
        const double a = rot - M_PI / 2 + M_PI * i / points;
        const double r = (i % 2 == 0) ? r_out : r_in;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, goes up the left side to the notch and comes back down the
    // mirrored right side. For s = 10 the tip is 9 below cy and the notch 4 above it.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.4);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void Flower(cairo_t* cr, double cx, double cy, double r, int petals, double rot) {
    for (int i = 0; i < petals; ++i) {
        const double a = rot + 2 * M_PI * i / petals;
        // Each petal is its own sub-path with its long axis pointing outwards. It spans from 0.05r
        // to 1.05r off the centre, so the flower reaches slightly past r.
        Ellipse(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.5, r * 0.32, a);
    }
}

// Takes one draw and uses it modulo the 40 entries. Adding, removing or reordering colours
// therefore changes what existing seeds produce.
Rgb PickFashionColor(Rng& rng) {
    static const std::vector<uint32_t> kColors = {
        0xff5c8a, 0xff8fb1, 0xf7b5ca, 0xe83f6f, 0xc2185b, 0x8e24aa, 0xb39ddb, 0x7e57c2, 0x5c6bc0, 0x3f51b5,
        0x42a5f5, 0x81d4fa, 0x26c6da, 0x009688, 0x4db6ac, 0x66bb6a, 0xaed581, 0x9ccc65, 0xffee58, 0xffca28,
        0xffa726, 0xff7043, 0xef5350, 0xd32f2f, 0x8d6e63, 0xd7b899, 0xf5e6c8, 0xfafafa, 0x424242, 0x263238,
        0x1a237e, 0x880e4f, 0xffd1dc, 0xc5e1a5, 0xb2ebf2, 0xffe0b2, 0x6d4c41, 0xa1887f, 0xe1bee7, 0x00bfa5,
    };
    return Hex(rng.Pick(kColors));
}

// The result differs from base by more than 0.22 in luma in all cases, so a print stays visible.
// The number of draws varies: a neutral try takes one, a palette try takes two.
Rgb PickAccent(Rng& rng, Rgb base) {
    for (int tries = 0; tries < 6; ++tries) {
        // The neutral colours pass the test at once: the dark one has luma 0.185 against a base
        // above 0.6, and white has 1 against a base of at most 0.6.
        const Rgb c = rng.Chance(0.35) ? (Luma(base) > 0.6 ? Hex(0x263238) : Hex(0xffffff)) : PickFashionColor(rng);
        if (std::fabs(Luma(c) - Luma(base)) > 0.22) return c;
    }
    // Reached after six palette colours too close to base. Dark slate (luma 0.26) or cream (0.97)
    // is then far enough from base on its side of 0.55.
    return Luma(base) > 0.55 ? Hex(0x37474f) : Hex(0xfff8e1);
}

// The order of the draws is part of the result; moving or inserting one changes the later fields
// for a given seed.
Fabric PickFabric(Rng& rng, double print_chance) {
    Fabric f;
    f.base = PickFashionColor(rng);
    f.accent = PickAccent(rng, f.base);
    // Starting at 1 leaves out kSolid, so print_chance is the true share of printed fabrics.
    // Ending at kCount - 1 lets a new print join the choice without a change here.
    if (rng.Chance(print_chance)) f.print = static_cast<Print>(rng.Int(1, static_cast<int>(Print::kCount) - 1));
    f.scale = rng.Real(0.8, 1.4);
    f.shine = rng.Chance(0.2) ? rng.Real(0.4, 0.9) : rng.Real(0.0, 0.25);
    return f;
}

// The table is indexed by the enum value, so it must keep the order of Print. kCount has no entry
// and must not be passed.
const char* PrintName(Print p) {
    static const char* kNames[] = {"solid", "stripes", "pinstripes", "diagonal", "dots",   "gingham",
                                   "plaid", "flowers", "hearts",     "stars",    "ombre",  "leopard",
                                   "chevron", "denim", "knit",       "sequin"};
    return kNames[static_cast<int>(p)];
}

// Keeps 45% of the base and then moves 30% towards a dark plum, so an outline keeps a hint of the
// fabric's hue and is not pure black even on black cloth.
Rgb OutlineOf(Rgb base) { return Mix(Darker(base, 0.55), Hex(0x3a2030), 0.3); }

// Paints in three layers: base colour, print, light. cairo_paint covers the whole clip region, and
// the box just places the print and the gradients, so the caller has to clip or mask. The current
// path must be empty on entry, since the print loops append to it.
void PaintFabric(cairo_t* cr, const Fabric& f, Box b) {
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    // The unit for most prints: 22 at scale 1 and 30.8 at scale 1.4.
    const double s = 22.0 * f.scale;
    SetColor(cr, f.base);
    cairo_paint(cr);
    // Line widths and the miter join set by a print are undone by the restore below, so they don't
    // leak into the details that Piece draws next.
    cairo_save(cr);
    switch (f.print) {
        case Print::kSolid:
            break;
        case Print::kStripesH:
            SetColor(cr, f.accent, 0.9);
            for (double y = b.y0; y < b.y1; y += s * 1.6) cairo_rectangle(cr, b.x0, y, w, s * 0.55);
            cairo_fill(cr);
            break;
        case Print::kStripesV:
            SetColor(cr, f.accent, 0.85);
            for (double x = b.x0; x < b.x1; x += s * 0.9) cairo_rectangle(cr, x, b.y0, s * 0.16, h);
            cairo_fill(cr);
            break;
        case Print::kStripesD:
            SetColor(cr, f.accent, 0.85);
            cairo_set_line_width(cr, s * 0.5);
            // Each stripe leans right by the full height h, so the first one starts h to the left
            // of the box; starting at x0 would leave the upper left corner bare.
            for (double x = b.x0 - h; x < b.x1; x += s * 1.5) {
                cairo_move_to(cr, x, b.y1);
                cairo_line_to(cr, x + h, b.y0);
            }
            cairo_stroke(cr);
            break;
        case Print::kDots:
            SetColor(cr, f.accent);
            // Odd rows shift by half a step to stagger the pattern. row is a double because it
            // shares its declaration with y, hence the cast before the modulo.
            for (double y = b.y0, row = 0; y < b.y1; y += s, ++row)
                for (double x = b.x0 + (static_cast<int>(row) % 2) * s * 0.5; x < b.x1; x += s) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, s * 0.2, 0, 2 * M_PI);
                }
            cairo_fill(cr);
            break;
        case Print::kGingham:
            SetColor(cr, f.accent, 0.45);
            for (double x = b.x0; x < b.x1; x += s * 1.2) cairo_rectangle(cr, x, b.y0, s * 0.6, h);
            // Columns and rows are filled separately so that crossings get two coats: 1 - 0.55 *
            // 0.55 = about 0.70 opacity against 0.45 elsewhere. One joint fill would lose the
            // darker squares.
            cairo_fill(cr);
            for (double y = b.y0; y < b.y1; y += s * 1.2) cairo_rectangle(cr, b.x0, y, w, s * 0.6);
            cairo_fill(cr);
            break;
        case Print::kPlaid:
            SetColor(cr, f.accent, 0.35);
            for (double x = b.x0; x < b.x1; x += s * 2.4) cairo_rectangle(cr, x, b.y0, s * 0.9, h);
            for (double y = b.y0; y < b.y1; y += s * 2.4) cairo_rectangle(cr, b.x0, y, w, s * 0.9);
            // Here one fill covers both directions, so crossings stay at the same 0.35 as the
            // bands.
            cairo_fill(cr);
            SetColor(cr, Darker(f.base, 0.5), 0.7);
            cairo_set_line_width(cr, 2);
            for (double x = b.x0 + s * 1.6; x < b.x1; x += s * 2.4) {
                cairo_move_to(cr, x, b.y0);
                cairo_line_to(cr, x, b.y1);
            }
            for (double y = b.y0 + s * 1.6; y < b.y1; y += s * 2.4) {
                cairo_move_to(cr, b.x0, y);
                cairo_line_to(cr, b.x1, y);
            }
            cairo_stroke(cr);
            break;
        case Print::kFlowers:
            for (double y = b.y0, row = 0; y < b.y1; y += s * 2, ++row)
                for (double x = b.x0 + (static_cast<int>(row) % 2) * s; x < b.x1; x += s * 2) {
                    SetColor(cr, f.accent);
                    Flower(cr, x, y, s * 0.7, 5, row * 0.5);
                    // Filled flower by flower because petals and centre differ in colour, and each
                    // fill also empties the path for the next shape.
                    cairo_fill(cr);
                    SetColor(cr, Hex(0xffd54f));
                    cairo_arc(cr, x, y, s * 0.16, 0, 2 * M_PI);
                    cairo_fill(cr);
                }
            break;
        case Print::kHearts:
            SetColor(cr, f.accent);
            for (double y = b.y0, row = 0; y < b.y1; y += s * 1.6, ++row)
                for (double x = b.x0 + (static_cast<int>(row) % 2) * s * 0.8; x < b.x1; x += s * 1.6)
                    Heart(cr, x, y, s * 0.32);
            cairo_fill(cr);
            break;
        case Print::kStars:
            SetColor(cr, f.accent);
            for (double y = b.y0, row = 0; y < b.y1; y += s * 1.8, ++row)
                for (double x = b.x0 + (static_cast<int>(row) % 2) * s * 0.9; x < b.x1; x += s * 1.8)
                    Star(cr, x, y, s * 0.42, s * 0.18, 5);
            cairo_fill(cr);
            break;
        case Print::kOmbre: {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y0, 0, b.y1);
            // Starts as base colour at zero alpha, so the top shows the plain fabric and the
            // accent grows to full strength at the bottom.
            cairo_pattern_add_color_stop_rgba(g, 0, f.base.r, f.base.g, f.base.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 1, f.accent.r, f.accent.g, f.accent.b, 1);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case Print::kLeopard: {
            // A fixed seed gives the same spots on each repaint and takes nothing from the
            // caller's stream.
            Rng rng("leopard");
            for (double y = b.y0; y < b.y1; y += s * 1.3)
                for (double x = b.x0; x < b.x1; x += s * 1.3) {
                    const double px = x + rng.Real(-4, 4), py = y + rng.Real(-4, 4);
                    SetColor(cr, Darker(f.accent, 0.1));
                    Ellipse(cr, px, py, s * 0.38, s * 0.28, rng.Real(0, 3));
                    cairo_set_line_width(cr, s * 0.14);
                    cairo_stroke(cr);
                }
            break;
        }
        case Print::kChevron:
            SetColor(cr, f.accent, 0.9);
            cairo_set_line_width(cr, s * 0.35);
            // Piece sets round joins for its outline; mitred ones keep the zigzag tips sharp. The
            // loops run s past the box so that no row or stroke end shows inside it.
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            for (double y = b.y0; y < b.y1 + s; y += s * 1.3) {
                cairo_move_to(cr, b.x0 - s, y);
                for (double x = b.x0 - s, k = 0; x < b.x1 + s; x += s * 0.7, ++k)
                    cairo_line_to(cr, x, y + ((static_cast<int>(k) % 2) ? -s * 0.45 : 0));
                cairo_stroke(cr);
            }
            break;
        // This print and the knit and sequin ones step by fixed distances, so f.scale has no
        // effect on them.
        case Print::kDenim:
            SetColor(cr, Lighter(f.base, 0.25), 0.35);
            cairo_set_line_width(cr, 1.2);
            for (double x = b.x0 - h; x < b.x1; x += 5) {
                cairo_move_to(cr, x, b.y1);
                cairo_line_to(cr, x + h * 0.4, b.y0);
            }
            cairo_stroke(cr);
            break;
        case Print::kKnit:
            SetColor(cr, Darker(f.base, 0.25), 0.6);
            cairo_set_line_width(cr, 2.2);
            for (double x = b.x0; x < b.x1; x += 12) {
                for (double y = b.y0; y < b.y1; y += 10) {
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + 5, y + 8);
                    cairo_line_to(cr, x + 10, y);
                }
            }
            cairo_stroke(cr);
            break;
        case Print::kSequin: {
            Rng rng("sequin");
            for (double y = b.y0; y < b.y1; y += 9)
                for (double x = b.x0 + (static_cast<int>((y - b.y0) / 9) % 2) * 4.5; x < b.x1; x += 9) {
                    SetColor(cr, rng.Chance(0.5) ? Lighter(f.base, 0.5) : f.accent, rng.Real(0.3, 0.9));
                    cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
                    cairo_fill(cr);
                }
            break;
        }
        case Print::kCount:
            break;
    }
    cairo_restore(cr);
    // Soft light from the upper left, a sheen left of the middle, shade on the right: one smooth curve of
    // brightness over the whole width, laid as one overlay (white where it lightens, plum where it darkens,
    // each scaled to the fabric's own brightness so both sides fall at the same rate). Ramps meeting at a
    // bend read as a seam down her middle; one rounding keeps the light from banding.
    const double base = std::clamp(Luma(f.base), 0.08, 0.92);
    auto levels = [&](double t) {  // change of brightness at t, in 0..1 units
        // Without shine this falls from +0.05 at the left edge to -0.12 at the right, crossing
        // zero near t = 0.365. The shine term adds a bump of up to 0.06 centred at t = 0.35.
        return 0.05 * (1 + std::cos(M_PI * t)) / 2 + 0.06 * f.shine * std::exp(-std::pow((t - 0.35) / 0.25, 2)) -
               0.12 * (1 - std::cos(M_PI * t)) / 2;
    };
    constexpr int kStops = 32;
    cairo_pattern_t* g = cairo_pattern_create_linear(b.x0, 0, b.x1, 0);
    double prev = levels(0);
    for (int k = 0; k <= kStops; ++k) {
        const double t = static_cast<double>(k) / kStops, d = levels(t);
        if ((prev > 0) != (d > 0) && k > 0) {  // where light turns to shade, both meet at no change at all
            // Linear interpolation to the zero crossing: prev = 0.01 and d = -0.03 give d / (d -
            // prev) = 0.75, so t0 lies three quarters of a step before t. The two stops there
            // switch from white to plum while both are fully transparent, which hides the change.
            const double t0 = t - (1.0 / kStops) * d / (d - prev);
            cairo_pattern_add_color_stop_rgba(g, t0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(g, t0, 0.1, 0, 0.1, 0);
        }
        if (d > 0)
            cairo_pattern_add_color_stop_rgba(g, t, 1, 1, 1, std::min(0.6, d / (1 - base)));
        else
            cairo_pattern_add_color_stop_rgba(g, t, 0.1, 0, 0.1, std::min(0.6, -d / base));
        prev = d;
    }
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Runs each path callback up to three times, for extents, outline and mask, so a callback must add
// the same path on every call. An empty parts list leaves the extents inverted and returns early.
// The current path is cleared on the way out.
void Piece(cairo_t* cr, const std::vector<PathFn>& parts, const Fabric& fabric, Box box, double outline_width,
           const std::function<void(cairo_t*)>& details) {
    cairo_save(cr);
    // Clip to what the parts cover, so the groups below stay small; the box still places the print.
    double ex0 = 1e9, ey0 = 1e9, ex1 = -1e9, ey1 = -1e9;
    for (const auto& p : parts) {
        cairo_new_path(cr);
        p(cr);
        double a, b, c, d;
        cairo_path_extents(cr, &a, &b, &c, &d);
        ex0 = std::min(ex0, a), ey0 = std::min(ey0, b), ex1 = std::max(ex1, c), ey1 = std::max(ey1, d);
    }
    cairo_new_path(cr);
    const double pad = outline_width + 2;
    // Grows the extents by the outline but keeps them within 20 units of the box. A part from 100
    // to 200 with outline 3 and a box from 90 to 210 gives 95 to 205; parts further out are cut
    // off.
    ex0 = std::max(ex0 - pad, box.x0 - 20), ey0 = std::max(ey0 - pad, box.y0 - 20);
    ex1 = std::min(ex1 + pad, box.x1 + 20), ey1 = std::min(ey1 + pad, box.y1 + 20);
    if (ex1 <= ex0 || ey1 <= ey0) {
        cairo_restore(cr);
        return;
    }
    // The extra 1 makes up for floor moving the left and top edges outwards by less than a unit.
    cairo_rectangle(cr, std::floor(ex0), std::floor(ey0), std::ceil(ex1 - ex0) + 1, std::ceil(ey1 - ey0) + 1);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (outline_width > 0) {
        SetColor(cr, OutlineOf(fabric.base));
        // Stroked at double width because the inner half is later covered by the fabric. All
        // strokes come before the fill, which is what hides outlines inside overlaps.
        cairo_set_line_width(cr, outline_width * 2);
        for (const auto& p : parts) {
            cairo_new_path(cr);
            p(cr);
            cairo_stroke(cr);
        }
    }
    // Collects the union of the parts as an alpha mask. Opaque black over opaque black stays
    // opaque, so overlaps do not show.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (const auto& p : parts) {
        cairo_new_path(cr);
        p(cr);
        cairo_fill(cr);
    }
    cairo_pattern_t* mask = cairo_pop_group(cr);
    // Fabric and details go into a second group and reach the target through the mask in one step,
    // so neither can spill over the shape.
    cairo_push_group(cr);
    PaintFabric(cr, fabric, box);
    if (details) {
        cairo_save(cr);
        cairo_new_path(cr);
        details(cr);
        cairo_restore(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    cairo_new_path(cr);
}

void Piece(cairo_t* cr, const PathFn& part, const Fabric& fabric, Box box, double outline_width,
           const std::function<void(cairo_t*)>& details) {
    Piece(cr, std::vector<PathFn>{part}, fabric, box, outline_width, details);
}

// Adds to whatever path is current, so callers should arrive with an empty one. The centring uses
// the ink box of the given string, so text with descenders sits on a different baseline than text
// without.
void Text(cairo_t* cr, std::string_view text, double cx, double cy, double size, Rgb fill, double max_width,
          Rgb outline, double outline_width, bool bold) {
    // cairo needs a terminated C string, which a string_view does not promise.
    const std::string s(text);
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    if (ext.width > max_width && ext.width > 0) {
        // Width 300 with a limit of 200 turns size 40 into 26.7. The text is measured again
        // because the centring below needs the new extents.
        size *= max_width / ext.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &ext);
    }
    // The bearings run from the text origin to the ink. With cx = 200, width 100 and x_bearing 2
    // the origin is 148, so the ink spans 150 to 250.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.y_bearing - ext.height / 2);
    cairo_text_path(cr, s.c_str());
    if (outline_width > 0) {
        SetColor(cr, outline);
        // Doubled because the fill drawn afterwards covers the half of the stroke that lies inside
        // the letters.
        cairo_set_line_width(cr, outline_width * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A new image surface starts out fully transparent, which AlphaBounds depends on to tell drawn
// pixels from empty ones.
SurfacePtr NewSurface(int w, int h) { return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)); }

// The context holds its own reference to the surface, so the two owning pointers may be released
// in either order.
ContextPtr NewContext(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    return ContextPtr(cr);
}

// Converts cairo's premultiplied native-endian pixels to straight RGBA row by row. The target is
// truncated on opening, so a failure later on leaves an incomplete file at path.
bool WritePng(cairo_surface_t* s, const std::string& path) {
    // Pending drawing must be flushed before the pixel memory is read directly.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then takes the cleanup branch
    // and returns false. The writing calls must therefore stay below it.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    // Run-length deflate with the Sub filter: flat-coloured art still packs well, and writing is
    // several times faster than the default settings, which dominated the whole run.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, not by w * 4, since cairo may pad them.
        const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = px[x];
            const uint32_t a = v >> 24;
            unsigned char* o = &row[static_cast<size_t>(x) * 4];
            // Handled apart because undoing the premultiplication divides by alpha.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            if (a == 255) {
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o[3] = 255;
                continue;
            }
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // The cap keeps a channel larger than its alpha from wrapping round in the byte.
            auto un = [a](uint32_t c) { return static_cast<unsigned char>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
            o[0] = un((v >> 16) & 0xff);
            o[1] = un((v >> 8) & 0xff);
            o[2] = un(v & 0xff);
            o[3] = static_cast<unsigned char>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on close, so a failing close counts as a failed
    // write.
    return std::fclose(fp) == 0;
}

Box AlphaBounds(cairo_surface_t* s, int threshold) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Starts inverted, so the first matching pixel sets all four sides, and x1 still at -1 means
    // that none was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if (static_cast<int>(px[x] >> 24) > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return Box{0, 0, 0, 0};
    // The far edges are exclusive: a single pixel at (5, 7) gives the box 5, 7, 6, 8, whose width
    // and height are 1.
    return Box{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 + 1),
               static_cast<double>(y1 + 1)};
}

}  // namespace art
