// Hair, hats, glasses, earrings and make-up: everything drawn on and around the head.
#include <algorithm>
#include <cmath>

#include "tools/art/figure.h"
#include "tools/art/wear.h"

namespace art {
namespace {

// Draws randomised hair, hats, glasses, earrings and make-up onto the caller's cairo context. Each
// Draw function takes its choices from the passed Rng in code order, so adding or moving a draw
// changes what later picks receive. Shapes are path callbacks, either handed to Piece with a
// Fabric or filled and stroked directly. Coordinates are fixed around kCx with y growing downward,
// and a sign s of -1 or 1 mirrors a shape to the other side. Later paint covers earlier paint, so
// the order of calls inside a function is the layering.
constexpr Box kHeadBox{60, 0, 660, 760};
// Declared early because DrawHat calls it, while its body sits in the reopened unnamed namespace
// further down.
void HatBow(cairo_t* cr, Rgb color, Rng& rng);

// One Chance draw selects the palette (78% natural), and then just the chosen palette is picked
// from, so a call uses two random choices either way.
Rgb PickHairColor(Rng& rng) {
    static const std::vector<uint32_t> kNatural = {0x1c1410, 0x3b2418, 0x5a3520, 0x7a4a2a, 0x9a4424,
                                                   0xc0622a, 0xc8954f, 0xe3c27a, 0xf0e2bf, 0xb8b0a8};
    static const std::vector<uint32_t> kFun = {0xf48fb1, 0xb39ddb, 0x64b5f6, 0x80cbc4, 0xe53935, 0xce93d8};
    return Hex(rng.Chance(0.78) ? rng.Pick(kNatural) : rng.Pick(kFun));
}

// The order matters: DrawHair casts a random 0 to 3 straight to this type, so a new value also
// needs that range widened.
enum class Fringe { kParted, kFull, kSide, kCurtain };

// Returns the upper edge of the face opening from left to right. FaceWindow appends the rest of
// the outline clockwise, so the points must keep this direction. part_side is -1 or 1.
std::vector<Pt> Hairline(Fringe f, int part_side) {
    switch (f) {
        case Fringe::kFull:
            return {{kCx - 80, 246}, {kCx - 72, 212}, {kCx, 208}, {kCx + 72, 212}, {kCx + 80, 246}};
        case Fringe::kSide:
            // The hairline is higher on the parting side: with part_side 1 the left point is at y
            // 218 and the right one at 190.
            return {{kCx - 80, 250}, {kCx - 70, 204.0 + part_side * 14}, {kCx, 196}, {kCx + 70, 204.0 - part_side * 14},
                    {kCx + 80, 250}};
        case Fringe::kCurtain:
            return {{kCx - 80, 258}, {kCx - 60, 222}, {kCx - 14, 182}, {kCx, 176}, {kCx + 14, 182}, {kCx + 60, 222},
                    {kCx + 80, 258}};
        case Fringe::kParted:
            break;
    }
    // The parted style leaves the switch to get here. Its peak sits 22 units off centre, towards
    // the parting, at the same offset from which HairStrands fans its strokes.
    const double px = kCx + part_side * 22;
    return {{kCx - 80, 262}, {kCx - 66, 196}, {px - 12, 160}, {px, 156}, {px + 12, 160}, {kCx + 66, 196},
            {kCx + 80, 262}};
}

// The face, neck and chest that hair must leave open.
void FaceWindow(cairo_t* c, Fringe f, int part_side, double length) {
    // Continues the hairline down the right cheek, in at the neck, out over the chest and back up
    // the left side. The path is left current on c, because DrawHair both erases with it and
    // strokes it.
    std::vector<Pt> pts = Hairline(f, part_side);
    pts.push_back({kCx + 76, 300});
    pts.push_back({kCx + 54, 334});
    // The opening runs far below any hair so no lock ever crosses the neck or chest.
    const double low = std::max(length + 60, 800.0);
    // The 800 floor decides for lengths up to 740, which covers the longest style here at 680;
    // beyond that the bottom follows length + 60.
    pts.push_back({kCx + 70, 360});
    pts.push_back({kCx + 100, low});
    pts.push_back({kCx - 100, low});
    pts.push_back({kCx - 70, 360});
    pts.push_back({kCx - 54, 334});
    pts.push_back({kCx - 76, 300});
    cairo_new_path(c);
    SmoothClosed(c, pts);
}

// Builds the outer edge of loose hair clockwise from the crown as 13 points. vol is how far the
// hair stands off the skull, and length is the y of the hem rather than a distance.
std::vector<Pt> LooseSilhouette(double vol, double length, int texture, Rng& rng) {
    std::vector<Pt> pts;
    const double top = kHeadY - kHeadRy - vol;
    const double side = kHeadRx + vol;
    // Up to length 430 the max yields side, so the hair drops straight from its widest point.
    // Longer hair uses side - 10 but never less than 128, so a slim style still spreads at the
    // hem.
    const double fall = std::max(side - 10, length > 430 ? 128.0 : side);
    auto add = [&](double x, double y) { pts.push_back({x, y}); };
    add(kCx, top);
    add(kCx + side * 0.75, top + vol * 0.6 + 26);
    add(kCx + side, kHeadY);
    add(kCx + (side + fall) / 2 + 4, (kHeadY + length) / 2);
    add(kCx + fall, length - 10);
    add(kCx + fall - 26, length + 8);
    add(kCx + 40, length);
    add(kCx - 40, length);
    add(kCx - fall + 26, length + 8);
    add(kCx - fall, length - 10);
    add(kCx - (side + fall) / 2 - 4, (kHeadY + length) / 2);
    add(kCx - side, kHeadY);
    add(kCx - side * 0.75, top + vol * 0.6 + 26);
    if (texture == 0) return pts;
    // Waves and curls: densify, then push points in and out.
    std::vector<Pt> out;
    // Each edge, including the closing one from last point to first, is cut into n equal parts.
    // Waves turn 13 points into 26; the even total keeps the in-and-out alternation intact across
    // the seam.
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        const int n = texture == 2 ? 4 : 2;
        for (int k = 0; k < n; ++k) {
            const double u = static_cast<double>(k) / n;
            Pt p{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
            const double dx = p.x - kCx, dy = p.y - kHeadY;
            // The lower bound of 1 avoids dividing by zero for a point on the head's centre.
            const double l = std::max(1.0, std::hypot(dx, dy));
            // Even points move outward and odd ones inward, for waves by 5 give or take 1. The
            // random part is drawn even for points that stay put, so the number of draws depends
            // only on the point count.
            const double amp = (texture == 2 ? 9.0 : 5.0) * (((out.size() % 2) == 0) ? 1 : -1) + rng.Real(-1, 1);
            // Waves start just above the head's centre line, which leaves the crown smooth.
            if (p.y > kHeadY - 20 || texture == 2) p = {p.x + dx / l * amp, p.y + dy / l * amp};
            out.push_back(p);
        }
    }
    return out;
}

// Paints detail over the hair mass: eleven strands fanning out from the parting down to y =
// length, then two highlight arcs.
void HairStrands(cairo_t* c, Rgb color, double length, int part_side) {
    SetColor(c, Darker(color, 0.35), 0.55);
    cairo_set_line_width(c, 2.2);
    // All strands form one path with a single stroke, so the translucent colour does not build up
    // where they bunch together at the parting.
    for (int k = -5; k <= 5; ++k) {
        const double x0 = kCx + part_side * 22 + k * 3;
        cairo_move_to(c, x0, 160);
        cairo_curve_to(c, kCx + k * 22, 150, kCx + k * 26, 230, kCx + k * 24 + (k < 0 ? -30 : 30), length);
    }
    cairo_stroke(c);
    // Shine band.
    SetColor(c, Lighter(color, 0.55), 0.45);
    cairo_set_line_width(c, 9);
    // Angles run clockwise from the right, so 1.5 pi is the top of the head. The two arcs mirror
    // each other around it and leave a gap of 0.16 pi at the crown.
    cairo_arc(c, kCx, kHeadY + 10, kHeadRx + 4, M_PI * 1.18, M_PI * 1.42);
    cairo_stroke(c);
    cairo_arc(c, kCx, kHeadY + 10, kHeadRx + 4, M_PI * 1.58, M_PI * 1.82);
    cairo_stroke(c);
}

// Draws the locks that fall over the forehead. They lie inside the area FaceWindow erases, so this
// has to run after that cut. A parted style has none.
void Bangs(cairo_t* cr, Fringe f, int part_side, const Fabric& fab) {
    if (f == Fringe::kParted) return;
    Piece(cr,
          [=](cairo_t* c) {
              if (f == Fringe::kFull) {
                  std::vector<Pt> pts = {{kCx - 86, 252}, {kCx - 82, 168}, {kCx, 130}, {kCx + 82, 168}, {kCx + 86, 252},
                                         {kCx + 74, 216}};
                  // Runs right to left to continue the outline from the right temple, alternating
                  // y 198 and 214 for a jagged hem. The test is != 0 because a negative odd k
                  // gives -1: for k = -3 the remainder is -1 and y is 198.
                  for (int k = 6; k >= -6; --k) pts.push_back({kCx + k * 11.5, 208.0 + ((k % 2) != 0 ? -10 : 6)});
                  pts.push_back({kCx - 74, 216});
                  SmoothClosed(c, pts);
              } else if (f == Fringe::kSide) {
                  // s mirrors the sweep: the short end stays on the parting side, and the long
                  // lock reaches down to y 268 on the other.
                  const double s = part_side;
                  SmoothClosed(c, {{kCx + s * 40, 140},
                                   {kCx + s * 88, 200},
                                   {kCx + s * 84, 250},
                                   {kCx + s * 50, 206},
                                   {kCx, 200},
                                   {kCx - s * 60, 218},
                                   {kCx - s * 86, 268},
                                   {kCx - s * 86, 180},
                                   {kCx - s * 30, 134}});
              } else {
                  // Two mirrored panels whose inner edges start 4 units either side of the centre,
                  // leaving the middle of the forehead open.
                  for (int s : {-1, 1})
                      SmoothClosed(c, {{kCx + s * 4, 150},
                                       {kCx + s * 50, 166},
                                       {kCx + s * 88, 240},
                                       {kCx + s * 70, 262},
                                       {kCx + s * 54, 214},
                                       {kCx + s * 16, 186}});
              }
          },
          fab, kHeadBox, 2.5, [&](cairo_t* c) {
              SetColor(c, Darker(fab.base, 0.35), 0.5);
              cairo_set_line_width(c, 2);
              for (int k = -4; k <= 4; ++k) {
                  cairo_move_to(c, kCx + k * 8, 140);
                  cairo_curve_to(c, kCx + k * 14, 160, kCx + k * 18, 190, kCx + k * 19, 214);
              }
              cairo_stroke(c);
          });
}

// The box extends 4 units past the ellipse's radii on each side, which leaves room for the
// outline.
void HairTie(cairo_t* cr, double x, double y, Rgb color) {
    Fabric f{color, color, Print::kSolid, 1, 0.4};
    Piece(cr, [=](cairo_t* c) { Ellipse(c, x, y, 16, 10); }, f, Box{x - 20, y - 14, x + 20, y + 14}, 2);
}

}  // namespace

// Paints in layers: tails, buns or braids first, then the main mass with the face cut out of it,
// then the fringe, ties and an occasional clip. The same part sign drives the hairline, strands,
// fringe, ponytail side and clip, which keeps them consistent.
void DrawHair(cairo_t* cr, Rng& rng) {
    Fabric fab;
    fab.base = PickHairColor(rng);
    fab.accent = rng.Chance(0.15) ? PickFashionColor(rng) : Lighter(fab.base, 0.2);
    fab.print = rng.Chance(0.15) ? Print::kOmbre : Print::kSolid;
    fab.shine = 0.6;
    const int style = rng.Int(0, 9);  // 0-3 loose, 4 ponytail, 5 bun, 6 two buns, 7 pigtails, 8 braids, 9 afro
    // An afro is always curly and skips this draw, as it does the volume draw below, so its later
    // picks come from earlier positions in the random sequence.
    const int texture = style == 9 ? 2 : rng.Int(0, 2);
    static const std::vector<double> kLengths = {340, 440, 560, 680};
    // Styles 0 to 3 index the table directly, so the loose range and the table size must change
    // together. Other styles get 300, which for them bounds details and not the outline.
    const double length = style <= 3 ? kLengths[static_cast<size_t>(style)] : 300;
    const double vol = style == 9 ? 70 : rng.Real(12, 34);
    const Fringe fringe = static_cast<Fringe>(rng.Int(0, 3));
    const int part = rng.Chance(0.5) ? -1 : 1;
    const Rgb tie = PickFashionColor(rng);

    // Hair behind the head's outline goes first: tails and buns.
    std::vector<PathFn> extra;
    // These shapes are painted straight onto cr, outside the group used below, so the face cut
    // cannot remove a tail or braid that hangs beside the neck.
    if (style == 4) {
        const double s = part;
        extra.push_back([s](cairo_t* c) {
            SmoothClosed(c, {{kCx + s * 60, 150},
                             {kCx + s * 130, 190},
                             {kCx + s * 150, 300},
                             {kCx + s * 140, 460},
                             {kCx + s * 118, 520},
                             {kCx + s * 112, 400},
                             {kCx + s * 96, 250}});
        });
    } else if (style == 5) {
        extra.push_back([](cairo_t* c) { Ellipse(c, kCx, 104, 54, 44); });
    } else if (style == 6) {
        for (int s : {-1, 1}) extra.push_back([s](cairo_t* c) { Ellipse(c, kCx + s * 72, 138, 40, 38); });
    } else if (style == 7) {
        for (int s : {-1, 1})
            extra.push_back([s](cairo_t* c) {
                SmoothClosed(c, {{kCx + s * 84, 226},
                                 {kCx + s * 124, 250},
                                 {kCx + s * 140, 360},
                                 {kCx + s * 128, 500},
                                 {kCx + s * 108, 420},
                                 {kCx + s * 96, 300}});
            });
    } else if (style == 8) {
        // Each braid is eight ellipses 34 apart and about 44 tall, so neighbours overlap. They
        // shrink and drift outward: the last has centre offset 107, y 538 and half-width 15.8, and
        // ends near y 560, where its tie is drawn.
        for (int s : {-1, 1})
            for (int k = 0; k < 8; ++k)
                extra.push_back([s, k](cairo_t* c) {
                    Ellipse(c, kCx + s * (86 + k * 3.0), 300 + k * 34.0, 20 - k * 0.6, 22, s * 0.2);
                });
    }
    if (!extra.empty())
        Piece(cr, extra, fab, kHeadBox, 2.5, [&](cairo_t* c) {
            SetColor(c, Lighter(fab.base, 0.5), 0.35);
            cairo_set_line_width(c, 6);
            cairo_arc(c, kCx, 104, 36, M_PI * 1.1, M_PI * 1.5);
            cairo_stroke(c);
        });

    // The mass goes to a temporary transparent layer. Erasing the face opening directly on cr
    // would also wipe out the face and body already painted there.
    cairo_push_group(cr);
    std::vector<PathFn> mass;
    if (style <= 3 || style == 9) {
        // Curly hair asks for the plain outline, because the circles added below supply its bumps;
        // only waves use the displaced points. The afro passes its own hem of 400.
        const auto outline = LooseSilhouette(vol, style == 9 ? 400 : length, texture == 2 ? 0 : texture, rng);
        mass.push_back([outline](cairo_t* c) { SmoothClosed(c, outline); });
        if (texture == 2) {
            // Curls: a ring of small round locks along the outline.
            for (size_t i = 0; i < outline.size(); ++i) {
                const Pt a = outline[i], b = outline[(i + 1) % outline.size()];
                // Places a lock about every 26 units or more, and at least one on a short edge. An
                // edge of 100 gives 3 locks 33 apart, close enough for radii of 15 to 21 to touch
                // or nearly touch.
                const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 26));
                for (int k = 0; k < n; ++k) {
                    const double u = static_cast<double>(k) / n;
                    // The radius is drawn here and captured by value, not drawn inside the
                    // callback, so the callback yields the same circle however often it runs.
                    const double r = rng.Real(15, 21);
                    const Pt p{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
                    mass.push_back([p, r](cairo_t* c) { Ellipse(c, p.x, p.y, r, r); });
                }
            }
        }
    } else {
        // Tied-back hair: a close cap down to the ears.
        mass.push_back([](cairo_t* c) {
            // Ends 40 below the head's centre, so hair seen lower down comes only from the tails
            // or braids painted earlier.
            SmoothClosed(c, {{kCx, kHeadY - kHeadRy - 12},
                             {kCx + kHeadRx + 6, kHeadY - 50},
                             {kCx + kHeadRx + 10, kHeadY + 20},
                             {kCx + kHeadRx - 2, kHeadY + 40},
                             {kCx - kHeadRx + 2, kHeadY + 40},
                             {kCx - kHeadRx - 10, kHeadY + 20},
                             {kCx - kHeadRx - 6, kHeadY - 50}});
        });
    }
    Piece(cr, mass, fab, kHeadBox, 2.5, [&](cairo_t* c) {
        // Strands on a cap or an afro stop at 280 instead of following the loose length.
        HairStrands(c, fab.base, style <= 3 ? length : 280, part);
        if (texture != 2) return;
        SetColor(c, Darker(fab.base, 0.3), 0.5);
        cairo_set_line_width(c, 2);
        // A separate generator places the curl marks, so these 80 values take nothing from rng and
        // cannot shift later choices such as the clip.
        Rng curls("curls");
        for (int k = 0; k < 40; ++k) {
            const double x = kCx + curls.Real(-150, 150), y = curls.Real(130, style == 9 ? 420 : length);
            // Starts a fresh sub-path so that no line joins the previous point to the arc. The arc
            // covers about two thirds of a circle, which leaves the curl open.
            cairo_new_sub_path(c);
            cairo_arc(c, x, y, 8, 0.3, 4.5);
            cairo_stroke(c);
        }
    });
    // DEST_OUT removes the layer's pixels wherever the source is opaque. Only the source's alpha
    // counts, so the black set below is never seen.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    FaceWindow(cr, fringe, part, style <= 3 ? length : 300);
    SetColor(cr, Rgb{0, 0, 0});
    cairo_fill_preserve(cr);
    // ATOP paints only where hair remains in the layer. The outline therefore shows on the hair
    // side alone, roughly half of its 5 units, and nothing is drawn across the bare neck or chest.
    // The path is still there because the fill preserved it.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    SetColor(cr, OutlineOf(fab.base));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    Bangs(cr, fringe, part, fab);
    // The ties go on last so they cover the place where a tail meets the head; each position
    // matches the tail or braid built above.
    if (style == 4) HairTie(cr, kCx + part * 112, 196, tie);
    if (style == 7)
        for (int s : {-1, 1}) HairTie(cr, kCx + s * 112, 250, tie);
    if (style == 8)
        for (int s : {-1, 1}) HairTie(cr, kCx + s * 108, 560, tie);
    if (rng.Chance(0.2)) {
        // A clip.
        Fabric clip{PickMetal(rng), Hex(0xffffff), Print::kSolid, 1, 0.8};
        // The clip sits on the side away from the parting.
        const double x = kCx - part * 58;
        Piece(cr, [=](cairo_t* c) { Star(c, x, 186, 14, 6, 5); }, clip, Box{x - 20, 160, x + 20, 210}, 1.5);
    }
}

// Picks one of twelve hats and builds it from back to front, so crowns overlap brims and bands
// overlap crowns. Kinds differ in how many random values they use.
void DrawHat(cairo_t* cr, Rng& rng) {
    const int kind = rng.Int(0, 11);
    Fabric f = PickFabric(rng, 0.2);
    // Only the two brimmed summer shapes, sun hat and bucket, may turn to straw. This must come
    // before the accent pick below, which depends on the final base colour.
    if (kind == 3 || kind == 5) {
        if (rng.Chance(0.6)) {
            f.base = Hex(0xe8cf8f);  // straw
            f.print = Print::kKnit;
        }
    }
    if (kind == 4) f.print = Print::kKnit;
    const Rgb band = PickAccent(rng, f.base);
    Fabric bandf{band, band, Print::kSolid, 1, 0.3};
    const Box box{0, 0, 720, 300};
    // Captures f by reference, so it uses the fabric after the straw and knit changes above.
    auto brim = [&](double rx, double ry, double y) {
        Piece(cr, [=](cairo_t* c) { Ellipse(c, kCx, y, rx, ry); }, f, box, 3);
    };
    switch (kind) {
        case 0:  // beret
            // A soft crown tilted to one side, seated on a rim that hugs the head above the brows.
            Piece(cr, [](cairo_t* c) { Ellipse(c, kCx + 14, 148, 104, 44, -0.12); }, f, box, 3, [](cairo_t* c) {
                // Shades the underside of the crown, where it meets the rim drawn next.
                SetColor(c, Hex(0x000000), 0.15);
                Ellipse(c, kCx + 10, 170, 92, 16, -0.12);
                cairo_fill(c);
            });
            Piece(cr,
                  [](cairo_t* c) {
                      SmoothClosed(c, {{kCx - 88, 204}, {kCx - 60, 170}, {kCx, 160}, {kCx + 60, 170}, {kCx + 88, 204},
                                       {kCx + 80, 214}, {kCx + 50, 186}, {kCx, 178}, {kCx - 50, 186}, {kCx - 80, 214}});
                  },
                  Fabric{Darker(f.base, 0.2), Darker(f.base, 0.2), Print::kSolid, 1, 0.2}, box, 2.5);
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx + 18, 92, 10, 18, 4); }, f, box, 2);
            break;
        case 1:  // cap
            Piece(cr,
                  [](cairo_t* c) {
                      SmoothClosed(c, {{kCx - 104, 184}, {kCx - 90, 110}, {kCx, 76}, {kCx + 90, 110}, {kCx + 104, 184}});
                  },
                  f, box, 3, [&](cairo_t* c) {
                      SetColor(c, band);
                      cairo_arc(c, kCx, 130, 20, 0, 2 * M_PI);
                      cairo_fill(c);
                      SetColor(c, OutlineOf(f.base), 0.5);
                      cairo_set_line_width(c, 2);
                      // The centre seam is drawn after the round badge, so it crosses the badge at
                      // half strength.
                      cairo_move_to(c, kCx, 80);
                      cairo_line_to(c, kCx, 180);
                      cairo_stroke(c);
                  });
            // The peak spans y 166 to 210 and is drawn second, which hides the crown's lower edge
            // at 184.
            Piece(cr, [](cairo_t* c) { Ellipse(c, kCx, 188, 118, 22); }, Fabric{band, band, Print::kSolid, 1, 0.2}, box, 3);
            break;
        case 2:  // fedora
        case 7:  // cowboy
            // The two kinds share crown and band and differ only in the brim: the cowboy's curls
            // up to y 150 at the tips, while the fedora's is a flat ellipse.
            if (kind == 7) {
                Piece(cr,
                      [](cairo_t* c) {
                          SmoothClosed(c, {{kCx - 190, 150}, {kCx - 110, 196}, {kCx, 204}, {kCx + 110, 196}, {kCx + 190, 150},
                                           {kCx + 120, 178}, {kCx, 180}, {kCx - 120, 178}});
                      },
                      f, box, 3);
            } else {
                brim(176, 28, 180);
            }
            Piece(cr,
                  [](cairo_t* c) {
                      SmoothClosed(c, {{kCx - 80, 180}, {kCx - 70, 90}, {kCx - 20, 78}, {kCx, 92}, {kCx + 20, 78},
                                       {kCx + 70, 90}, {kCx + 80, 180}});
                  },
                  f, box, 3);
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 80, 148, 160, 24, 6); }, bandf, box, 2);
            break;
        case 3:  // sun hat
            brim(206, 42, 178);
            Piece(cr, [](cairo_t* c) { Ellipse(c, kCx, 150, 96, 66); }, f, box, 3);
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 94, 150, 188, 22, 8); }, bandf, box, 2);
            HatBow(cr, band, rng);
            break;
        case 4:  // beanie
            Piece(cr,
                  [](cairo_t* c) {
                      SmoothClosed(c, {{kCx - 106, 200}, {kCx - 96, 110}, {kCx, 70}, {kCx + 96, 110}, {kCx + 106, 200}});
                  },
                  f, box, 3);
            // The cuff runs from y 166 to 210, past the crown's edge at 200, so it covers that
            // edge completely.
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 110, 166, 220, 44, 16); }, Fabric{Darker(f.base, 0.12), band, Print::kStripesV, 0.6, 0}, box, 3);
            Piece(cr, [](cairo_t* c) { Ellipse(c, kCx, 64, 32, 30); }, Fabric{band, band, Print::kKnit, 1, 0}, box, 3);
            break;
        case 5:  // bucket
            Piece(cr,
                  [](cairo_t* c) {
                      Polygon(c, {{kCx - 150, 208}, {kCx - 96, 156}, {kCx + 96, 156}, {kCx + 150, 208}});
                  },
                  f, box, 3);
            // The crown's base at y 160 reaches 4 units below the brim's top at 156, so no gap
            // opens between them.
            Piece(cr, [](cairo_t* c) { SmoothClosed(c, {{kCx - 96, 160}, {kCx - 84, 92}, {kCx, 80}, {kCx + 84, 92}, {kCx + 96, 160}}); },
                  f, box, 3);
            break;
        case 6:  // top hat
            brim(150, 24, 182);
            // The height of 152 from y 30 puts the base at 182, exactly the centre of the brim.
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 70, 30, 140, 152, 10); }, f, box, 3);
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 70, 140, 140, 26, 4); }, bandf, box, 2);
            break;
        case 8: {  // headband with a bow
            Fabric hb{band, band, Print::kSolid, 1, 0.5};
            Piece(cr,
                  [](cairo_t* c) {
                      // Draws the outer arc left to right and the inner one back again, giving a
                      // closed strip 18 units thick. The second arc must be the negative form,
                      // since cairo_arc would go the long way round under the head.
                      cairo_arc(c, kCx, 250, 118, M_PI * 1.12, M_PI * 1.88);
                      cairo_arc_negative(c, kCx, 250, 100, M_PI * 1.88, M_PI * 1.12);
                      cairo_close_path(c);
                  },
                  hb, box, 2.5);
            HatBow(cr, f.base, rng);
            break;
        }
        case 9: {  // tiara
            Fabric gold{PickMetal(rng), Hex(0xffffff), Print::kSolid, 1, 0.9};
            Piece(cr,
                  [](cairo_t* c) {
                      std::vector<Pt> pts = {{kCx - 90, 170}};
                      // Even k are tips and odd k are valleys at y 140. Tips sink with distance
                      // from the middle: 100 at k = 0, 120 at 2 and 140 at 4, so the outermost are
                      // level with the valleys.
                      for (int k = -4; k <= 4; ++k)
                          pts.push_back({kCx + k * 20, (k % 2 == 0) ? 100.0 + std::abs(k) * 10 : 140.0});
                      pts.push_back({kCx + 90, 170});
                      pts.push_back({kCx, 160});
                      Polygon(c, pts);
                  },
                  gold, box, 2.5);
            const Rgb gem = PickGem(rng);
            // Steps by 2 to land on the tips, with each gem centred 16 units below its own tip.
            for (int k = -4; k <= 4; k += 2) {
                SetColor(cr, gem);
                cairo_arc(cr, kCx + k * 20, 116 + std::abs(k) * 10, 8, 0, 2 * M_PI);
                cairo_fill(cr);
                SetColor(cr, Hex(0xffffff), 0.8);
                cairo_arc(cr, kCx + k * 20 - 3, 113 + std::abs(k) * 10, 2.5, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        }
        case 10: {  // cat ears
            Fabric hb{f.base, f.base, Print::kSolid, 1, 0.4};
            Piece(cr,
                  {[](cairo_t* c) {
                       cairo_arc(c, kCx, 250, 116, M_PI * 1.12, M_PI * 1.88);
                       cairo_arc_negative(c, kCx, 250, 102, M_PI * 1.88, M_PI * 1.12);
                       cairo_close_path(c);
                   },
                   [](cairo_t* c) { Polygon(c, {{kCx - 96, 170}, {kCx - 96, 78}, {kCx - 36, 140}}); },
                   [](cairo_t* c) { Polygon(c, {{kCx + 96, 170}, {kCx + 96, 78}, {kCx + 36, 140}}); }},
                  hb, box, 3, [&](cairo_t* c) {
                      // The inner ears are inset triangles, 10 units in from the outer edge, and
                      // both are filled at once.
                      SetColor(c, Hex(0xf8bbd0));
                      Polygon(c, {{kCx - 86, 156}, {kCx - 86, 100}, {kCx - 50, 140}});
                      Polygon(c, {{kCx + 86, 156}, {kCx + 86, 100}, {kCx + 50, 140}});
                      cairo_fill(c);
                  });
            break;
        }
        default:  // cloche with a flower
            Piece(cr, [](cairo_t* c) { SmoothClosed(c, {{kCx - 124, 206}, {kCx - 100, 110}, {kCx, 72}, {kCx + 100, 110}, {kCx + 124, 206}, {kCx, 190}}); },
                  f, box, 3);
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - 106, 160, 212, 20, 8); }, bandf, box, 2);
            // The flower takes the band's colour and is painted over its right end, with a
            // contrasting centre on top.
            SetColor(cr, band);
            Flower(cr, kCx + 80, 164, 30, 6);
            cairo_fill(cr);
            SetColor(cr, Hex(0xffe082));
            cairo_arc(cr, kCx + 80, 164, 8, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
}

namespace {
// Draws two triangles that meet at a knot, with the knot last in the list. The side is drawn here,
// so only hats with a bow use that extra random value.
void HatBow(cairo_t* cr, Rgb color, Rng& rng) {
    const double x = kCx + (rng.Chance(0.5) ? -70 : 70), y = 156;
    Fabric f{color, color, Print::kSolid, 1, 0.4};
    Piece(cr,
          {[=](cairo_t* c) { Polygon(c, {{x, y}, {x - 34, y - 22}, {x - 36, y + 22}}); },
           [=](cairo_t* c) { Polygon(c, {{x, y}, {x + 34, y - 22}, {x + 36, y + 22}}); },
           [=](cairo_t* c) { Ellipse(c, x, y, 9, 11); }},
          f, Box{x - 50, y - 40, x + 50, y + 40}, 2);
}

}  // namespace

// Chooses one frame, tint and thickness for the pair, then paints each lens in full before adding
// the bridge and side arms.
void DrawGlasses(cairo_t* cr, Rng& rng) {
    const int shape = rng.Int(0, 6);
    static const std::vector<uint32_t> kFrames = {0x1b1b1b, 0x6d3b1f, 0xd4af37, 0xe91e63, 0xffffff, 0x1e88e5, 0xc62828, 0x8e24aa};
    const Rgb frame = Hex(rng.Pick(kFrames));
    const bool sun = rng.Chance(0.55);
    // Sunglasses mix a near-black with at most half of a fashion colour, so they stay dark; clear
    // lenses use a fixed pale tint and no further draws.
    const Rgb tint = sun ? Mix(Hex(0x101018), PickFashionColor(rng), rng.Real(0, 0.5)) : Hex(0xdff4ff);
    const double thick = rng.Real(4, 8);
    // Only builds the lens path; the loop below paints it. Offsets multiplied by s flip the uneven
    // shapes, so a cat-eye's raised corner (28 up against 8) points outward on both sides.
    auto lens = [&](cairo_t* c, int s) {
        const double cx = kCx + s * (kEyeDx + 2), cy = kEyeY;
        switch (shape) {
            case 0: Ellipse(c, cx, cy, 31, 29); break;
            case 1: RoundRect(c, cx - 33, cy - 24, 66, 48, 8); break;
            case 2:  // cat-eye
                SmoothClosed(c, {{cx - s * 30, cy - 8}, {cx, cy - 22}, {cx + s * 36, cy - 28}, {cx + s * 30, cy + 10}, {cx, cy + 24}, {cx - s * 26, cy + 14}});
                break;
            case 3:  // aviator
                SmoothClosed(c, {{cx - s * 30, cy - 20}, {cx + s * 32, cy - 20}, {cx + s * 28, cy + 14}, {cx + s * 4, cy + 30}, {cx - s * 24, cy + 14}});
                break;
            case 4: Heart(c, cx, cy + 2, 28); break;
            case 5: Star(c, cx, cy, 38, 18, 5); break;
            default: Ellipse(c, cx, cy, 36, 22); break;
        }
    };
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        lens(cr, s);
        // Fades the lens from top to bottom over 60 units centred on the eye: opacity 0.92 to 0.6
        // for sunglasses, 0.25 to 0.12 for clear ones.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, kEyeY - 30, 0, kEyeY + 30);
        cairo_pattern_add_color_stop_rgba(g, 0, tint.r, tint.g, tint.b, sun ? 0.92 : 0.25);
        cairo_pattern_add_color_stop_rgba(g, 1, tint.r, tint.g, tint.b, sun ? 0.6 : 0.12);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        // A darker edge under the frame, so light frames show on a white button and a pale face.
        SetColor(cr, Luma(frame) > 0.7 ? Hex(0x8a8a96) : Darker(frame, 0.45));
        // Three units wider than the frame stroke painted over it, so 1.5 units of edge remain
        // visible on each side. Fill and first stroke both preserve the path, and the last stroke
        // consumes it.
        cairo_set_line_width(cr, thick + 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        SetColor(cr, frame);
        cairo_set_line_width(cr, thick);
        cairo_stroke(cr);
        // Glint.
        SetColor(cr, Hex(0xffffff), 0.6);
        cairo_set_line_width(cr, 3);
        // The -12 is not multiplied by s, so both glints sit on the same side of their lenses, as
        // if from one light.
        const double gx = kCx + s * (kEyeDx + 2) - 12;
        cairo_move_to(cr, gx, kEyeY - 10);
        cairo_line_to(cr, gx + 10, kEyeY - 18);
        cairo_stroke(cr);
    }
    // Bridge and arms get a single stroke with no edge beneath, so light frames use the grey
    // itself here to stay visible.
    SetColor(cr, Luma(frame) > 0.7 ? Hex(0x8a8a96) : frame);
    cairo_set_line_width(cr, thick * 0.8);
    cairo_move_to(cr, kCx - 8, kEyeY - 6);
    cairo_curve_to(cr, kCx - 4, kEyeY - 12, kCx + 4, kEyeY - 12, kCx + 8, kEyeY - 6);
    cairo_stroke(cr);
    for (int s : {-1, 1}) {
        cairo_move_to(cr, kCx + s * 74, kEyeY - 8);
        cairo_line_to(cr, kCx + s * 86, kEyeY - 4);
    }
    cairo_stroke(cr);
}

// Kind, metal and gem are all chosen before the loop, so the two earrings match and every kind
// uses the same picks.
void DrawEarrings(cairo_t* cr, Rng& rng) {
    const int kind = rng.Int(0, 6);
    const Rgb metal = PickMetal(rng);
    const Rgb gem = PickGem(rng);
    for (int s : {-1, 1}) {
        const double x = kCx + s * (kEarDx + 2), y = kEarY + 18;
        Fabric m{metal, metal, Print::kSolid, 1, 0.9};
        Fabric g{gem, gem, Print::kSolid, 1, 0.9};
        const Box b{x - 40, y - 20, x + 40, y + 120};
        switch (kind) {
            case 0:
                Piece(cr, [=](cairo_t* c) { Ellipse(c, x, y, 7, 7); }, g, b, 1.5);
                break;
            case 1:
                SetColor(cr, Darker(metal, 0.3));
                cairo_set_line_width(cr, 7);
                // Centre and radius are both 22, so the top of the hoop meets the attachment point
                // at y. The darker ring below is 2.5 wider, which leaves 1.25 units showing on
                // each edge.
                cairo_arc(cr, x, y + 22, 22, 0, 2 * M_PI);
                cairo_stroke(cr);
                SetColor(cr, metal);
                cairo_set_line_width(cr, 4.5);
                cairo_arc(cr, x, y + 22, 22, 0, 2 * M_PI);
                cairo_stroke(cr);
                break;
            case 2:
                SetColor(cr, metal);
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, x, y);
                // The wire ends 4 units inside the drop, which is painted next and hides the join.
                cairo_line_to(cr, x, y + 26);
                cairo_stroke(cr);
                Piece(cr, [=](cairo_t* c) { SmoothClosed(c, {{x, y + 22}, {x + 11, y + 44}, {x, y + 56}, {x - 11, y + 44}}); }, g, b, 1.5);
                break;
            case 3:
                Piece(cr, [=](cairo_t* c) { Star(c, x, y + 10, 14, 6, 5); }, m, b, 1.5);
                break;
            case 4:
                Piece(cr, [=](cairo_t* c) { Heart(c, x, y + 16, 12); }, g, b, 1.5);
                break;
            case 5:
                Piece(cr, [=](cairo_t* c) { Ellipse(c, x, y + 20, 9, 9); }, Fabric{Hex(0xfaf3ea), metal, Print::kSolid, 1, 0.9}, b, 1.5);
                break;
            default: {  // tassel
                Piece(cr, [=](cairo_t* c) { Ellipse(c, x, y + 4, 6, 6); }, m, b, 1.5);
                SetColor(cr, gem);
                cairo_set_line_width(cr, 2.5);
                // Seven threads leave one point and spread to 9 units either side at the bottom.
                for (int k = -3; k <= 3; ++k) {
                    cairo_move_to(cr, x, y + 10);
                    cairo_line_to(cr, x + k * 3, y + 64);
                }
                cairo_stroke(cr);
                break;
            }
        }
    }
}

// Shape values are drawn once for both brows, so they mirror exactly. A larger arch raises the
// middle; a positive lift lowers the outer end and the inner part of the curve.
void DrawEyebrows(cairo_t* cr, Rng& rng) {
    static const std::vector<uint32_t> kColors = {0x1b1210, 0x3b2418, 0x5a3a28, 0x8a5a3c, 0xb58a5a, 0x6b4a35, 0x9a4424};
    const Rgb color = Hex(rng.Pick(kColors));
    const double thick = rng.Real(5, 11);
    const double arch = rng.Real(-2, 12);
    const double lift = rng.Real(-4, 4);
    const double len = rng.Real(40, 52);
    for (int s : {-1, 1}) {
        const double x0 = kCx + s * 14, x1 = kCx + s * (14 + len);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, kBrowY + 6);
        // The upper edge runs from the inner end to the outer tip, and the next curve returns
        // along the lower edge. Both meet at the tip, so the brow tapers there, while the inner
        // end stays blunt by the full thickness.
        cairo_curve_to(cr, x0 + s * len * 0.3, kBrowY - arch - thick * 0.5 + lift, x0 + s * len * 0.7,
                       kBrowY - arch - thick * 0.5, x1, kBrowY + 4 + lift);
        cairo_curve_to(cr, x0 + s * len * 0.7, kBrowY - arch + thick * 0.5, x0 + s * len * 0.3,
                       kBrowY - arch + thick * 0.7 + lift, x0, kBrowY + 6 + thick);
        cairo_close_path(cr);
        SetColor(cr, color);
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(color, 0.3), 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Hair strokes at the inner end.
        SetColor(cr, Lighter(color, 0.2), 0.6);
        cairo_set_line_width(cr, 1.2);
        // Five short strokes, 3 units apart and leaning outward by 4, cover the first 16 units of
        // a brow 40 to 52 long.
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(cr, x0 + s * k * 3, kBrowY + 8 + thick * 0.6);
            cairo_line_to(cr, x0 + s * (k * 3 + 4), kBrowY + 2);
        }
        cairo_stroke(cr);
    }
}

// Paints eye shadow with optional glitter and liner. All choices are made before the loop so both
// eyes match, and s keeps the wings pointing away from the nose.
void DrawShadows(cairo_t* cr, Rng& rng) {
    const Rgb a = PickFashionColor(rng);
    const Rgb b = rng.Chance(0.5) ? PickFashionColor(rng) : Lighter(a, 0.4);
    const double height = rng.Real(18, 30);
    const bool liner = rng.Chance(0.5);
    const bool glitter = rng.Chance(0.35);
    for (int s : {-1, 1}) {
        const double cx = kCx + s * kEyeDx, cy = kEyeY;
        cairo_new_path(cr);
        // Follows the upper lid from the inner corner to the outer, steps out to a small wing,
        // then returns along a higher curve whose distance from the lid is set by height.
        cairo_move_to(cr, cx - s * (kEyeRx + 2), cy + 1);
        cairo_curve_to(cr, cx - s * kEyeRx * 0.6, cy - kEyeRy * 1.25, cx + s * kEyeRx * 0.7, cy - kEyeRy * 1.35,
                       cx + s * (kEyeRx + 2), cy - 4);
        cairo_line_to(cr, cx + s * (kEyeRx + 10), cy - 14);
        cairo_curve_to(cr, cx + s * kEyeRx * 0.6, cy - kEyeRy - height, cx - s * kEyeRx * 0.6, cy - kEyeRy - height * 0.9,
                       cx - s * (kEyeRx + 2), cy + 1);
        cairo_close_path(cr);
        // Runs upward from the lid: strong first colour, second colour by 60% of the way, then
        // fully transparent at the top so the shadow has no hard upper edge.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 6, 0, cy - kEyeRy - height);
        cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.6, b.r, b.g, b.b, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, 0.0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        if (glitter) {
            // Each eye starts its own generator from the same name, so the sparkle positions take
            // nothing from rng.
            Rng dots("glitter");
            SetColor(cr, Hex(0xffffff), 0.85);
            for (int k = 0; k < 10; ++k) {
                cairo_arc(cr, cx + dots.Real(-20, 20), cy - kEyeRy - dots.Real(0, height * 0.6), 1.4, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
        if (liner) {
            SetColor(cr, Hex(0x120a0a));
            // The liner is a thin sliver starting a little inside the eye's centre. Its tip
            // reaches 4 units further out and 2 higher than the shadow's wing, so it remains
            // visible beyond it.
            cairo_move_to(cr, cx - s * kEyeRx * 0.2, cy - kEyeRy * 1.2);
            cairo_curve_to(cr, cx + s * kEyeRx * 0.5, cy - kEyeRy * 1.3, cx + s * kEyeRx * 0.9, cy - 8, cx + s * (kEyeRx + 14),
                           cy - 16);
            cairo_line_to(cr, cx + s * (kEyeRx - 1), cy - 2);
            cairo_curve_to(cr, cx + s * kEyeRx * 0.6, cy - kEyeRy * 1.1, cx, cy - kEyeRy * 1.2, cx - s * kEyeRx * 0.2,
                           cy - kEyeRy * 1.2);
            cairo_fill(cr);
        }
    }
}

// Paints the lips as one filled outline, then adds the line between them and a gloss mark on top.
// Width, fullness and smile are drawn once and shared by all these parts.
void DrawLips(cairo_t* cr, Rng& rng) {
    static const std::vector<uint32_t> kColors = {0xd81b60, 0xc62828, 0xe57373, 0xf06292, 0xad1457, 0x8e244d,
                                                  0xff8a65, 0xd9887a, 0x9c27b0, 0xb71c1c, 0xff4081, 0xc08081};
    const Rgb c = Hex(rng.Pick(kColors));
    const double w = rng.Real(20, 26), up = rng.Real(6, 11), down = rng.Real(9, 15), smile = rng.Real(-2, 4);
    const double y = kMouthY;
    auto lips = [&](cairo_t* cx) {
        cairo_new_path(cx);
        // A positive smile raises the corners and a negative one lowers them: 4 puts them 4 units
        // above kMouthY, -2 puts them 2 below.
        cairo_move_to(cx, kCx - w, y - smile);
        // The control points lie above the centre point at y - up + 3, which makes the dip in the
        // middle of the upper lip.
        cairo_curve_to(cx, kCx - w * 0.6, y - up - 2, kCx - w * 0.3, y - up - 3, kCx, y - up + 3);
        cairo_curve_to(cx, kCx + w * 0.3, y - up - 3, kCx + w * 0.6, y - up - 2, kCx + w, y - smile);
        cairo_curve_to(cx, kCx + w * 0.6, y + down, kCx - w * 0.6, y + down, kCx - w, y - smile);
        cairo_close_path(cx);
    };
    lips(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - up, 0, y + down);
    // The upper lip is always a little darker; in 30% of cases the lower edge is also lightened
    // for a two-tone look.
    const Rgb top = Darker(c, 0.1), bottom = rng.Chance(0.3) ? Lighter(c, 0.35) : c;
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, Darker(c, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetColor(cr, Darker(c, 0.5));
    cairo_set_line_width(cr, 2);
    // Starts and ends 1 unit inside the corners and uses the same smile offset, so the line bends
    // with the outline.
    cairo_move_to(cr, kCx - w + 1, y - smile);
    cairo_curve_to(cr, kCx - w * 0.4, y + 1, kCx + w * 0.4, y + 1, kCx + w - 1, y - smile);
    cairo_stroke(cr);
    // The gloss is strong or faint with equal chance and sits just under halfway down the lower
    // lip, slightly left of centre.
    SetColor(cr, Hex(0xffffff), rng.Chance(0.5) ? 0.75 : 0.4);
    Ellipse(cr, kCx - 4, y + down * 0.45, w * 0.3, 2.6, -0.1);
    cairo_fill(cr);
}

// Shared by the hair clip, tiara and earrings; changing the palette or its size affects all three.
Rgb PickMetal(Rng& rng) {
    static const std::vector<uint32_t> kMetals = {0xe6c35c, 0xd9d9e0, 0xe8b4a0, 0xffd700};
    return Hex(rng.Pick(kMetals));
}

// Uses a single pick. The tiara calls it once for all of its gems, and the earrings once per pair.
Rgb PickGem(Rng& rng) {
    static const std::vector<uint32_t> kGems = {0xe91e63, 0x29b6f6, 0x66bb6a, 0xab47bc, 0xef5350, 0xffffff, 0x26c6da, 0xffca28};
    return Hex(rng.Pick(kGems));
}

}  // namespace art
