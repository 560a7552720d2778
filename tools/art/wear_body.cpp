// Tops, dresses, skirts, trousers and coats.
#include <algorithm>
#include <cmath>

#include "tools/art/figure.h"
#include "tools/art/wear.h"

namespace art {
namespace {

// Builds garments as lists of path functions that Piece draws in one fabric, with optional detail
// strokes passed along as a callback. Each Draw function first picks a style and a fabric from the
// shared generator, then adjusts them, then collects the parts; collars, bows, belts and cuffs
// follow as separate pieces, so they lie on top. Half widths come from TorsoHalf and sleeves and
// legs from Arm and Leg, which makes clothes drawn separately fit the same figure. Each random
// draw moves the generator on, so adding, dropping or reordering one changes the choices after it.
constexpr Box kBodyBox{120, 300, 600, 1250};

// kCount is not a neckline: PickTopStyle takes its range from it, so it has to stay last and new
// necklines go before it. TopBody needs a case for each one, or the upper edge runs straight
// across.
enum class Neck { kRound, kV, kSquare, kBoat, kTurtle, kCollar, kStraps, kCount };
// kCount again bounds the random pick and must stay last. A new sleeve without its own case in
// SleeveEnd gets the long sleeve's length.
enum class Sleeve { kNone, kCap, kShort, kElbow, kLong, kPuff, kCount };

// Measurements are in canvas units. PickTopStyle leaves hem_y at its default, so callers set it
// afterwards according to the garment.
struct TopStyle {
    double hem_y = 690;
    // Added to the half width, so a value of 6 makes the garment 12 wider in all.
    double ease = 6;
    double loose = 0;  // 0 fitted .. 1 boxy
    Neck neck = Neck::kRound;
    Sleeve sleeve = Sleeve::kShort;
    double flare = 0;  // sleeve end widening
};

// Gives the sleeve's end as a fraction of the arm's length, counted from the shoulder. Zero means
// no sleeve, and AddTopParts tests for exactly that before it adds any sleeve part.
double SleeveEnd(Sleeve s) {
    switch (s) {
        case Sleeve::kNone: return 0;
        case Sleeve::kCap: return 0.12;
        case Sleeve::kShort: return 0.28;
        case Sleeve::kPuff: return 0.25;
        case Sleeve::kElbow: return 0.55;
        default: return 0.96;
    }
}

// Blends the body's own half width with a constant 100, then adds the ease. Where the torso is 80,
// loose 0.5 and ease 6 give 40 + 50 + 6 = 96. At loose 1 the torso no longer counts and the sides
// hang straight.
double SideHalf(const TopStyle& st, double y) {
    const double boxy = 100;
    return TorsoHalf(y) * (1 - st.loose) + boxy * st.loose + st.ease;
}

// Body of a top from shoulders to hem, with the neckline cut into its upper edge.
std::vector<Pt> TopBody(const TopStyle& st) {
    // The points run in one closed loop: down the left edge, along the hem, up the right edge,
    // then back along the neckline from right to left. A neckline listed from left to right would
    // make the outline cross itself.
    std::vector<Pt> pts;
    const bool straps = st.neck == Neck::kStraps || st.neck == Neck::kBoat;
    const double top_y = st.neck == Neck::kStraps ? 452 : (st.neck == Neck::kBoat ? 440 : 412);
    // Low necklines start at the side of the body, so they use the same width as the edges below.
    // The others start at the shoulder, whose width leaves out loose, so a boxy top still sits on
    // the shoulders.
    const double sh = straps ? SideHalf(st, top_y) : TorsoHalf(420) + st.ease + 4;
    // Left edge, top to hem.
    pts.push_back({kCx - sh, top_y});
    // Stops short of the hem, which gets its own point next, so the edge ends exactly at hem_y
    // whatever the step leaves over. With top_y 412 and hem_y 690 the heights are 446, 482 and so
    // on to 662.
    for (double y = top_y + 34; y < st.hem_y; y += 36) pts.push_back({kCx - SideHalf(st, y), y});
    pts.push_back({kCx - SideHalf(st, st.hem_y), st.hem_y});
    pts.push_back({kCx, st.hem_y + 4});
    pts.push_back({kCx + SideHalf(st, st.hem_y), st.hem_y});
    // Counts up from the hem, so its heights differ from the left side's (654 down to 438 for a
    // hem at 690). Both sides still match in shape, since each point takes its width from
    // SideHalf.
    for (double y = st.hem_y - 36; y > top_y + 20; y -= 36) pts.push_back({kCx + SideHalf(st, y), y});
    pts.push_back({kCx + sh, top_y});
    switch (st.neck) {
        case Neck::kRound:
        case Neck::kTurtle:
        case Neck::kCollar:
            pts.push_back({kCx + 40, 404});
            pts.push_back({kCx, st.neck == Neck::kRound ? 436.0 : 418.0});
            pts.push_back({kCx - 40, 404});
            break;
        case Neck::kV:
            pts.push_back({kCx + 38, 404});
            pts.push_back({kCx + 2, 488});
            pts.push_back({kCx - 2, 488});
            pts.push_back({kCx - 38, 404});
            break;
        case Neck::kSquare:
            pts.push_back({kCx + 50, 410});
            pts.push_back({kCx + 48, 458});
            pts.push_back({kCx - 48, 458});
            pts.push_back({kCx - 50, 410});
            break;
        case Neck::kBoat:
            pts.push_back({kCx + sh * 0.5, top_y + 6});
            pts.push_back({kCx, top_y + 18});
            pts.push_back({kCx - sh * 0.5, top_y + 6});
            break;
        case Neck::kStraps:
            pts.push_back({kCx + 50, top_y - 8});
            pts.push_back({kCx, top_y + 16});
            pts.push_back({kCx - 50, top_y - 8});
            break;
        case Neck::kCount:
            break;
    }
    return pts;
}

void AddTopParts(std::vector<PathFn>& parts, const TopStyle& st) {
    // The style is captured by value because these functions are stored in the list and run later,
    // when the caller passes the list to Piece.
    parts.push_back([st](cairo_t* c) {
        // Straight edges where the neckline has corners.
        if (st.neck == Neck::kV || st.neck == Neck::kSquare)
            Polygon(c, TopBody(st));
        else
            SmoothClosed(c, TopBody(st));
    });
    // The tube spans 334 to 414, so it overlaps the neckline's side points at 404 and joins the
    // body without a gap.
    if (st.neck == Neck::kTurtle)
        parts.push_back([](cairo_t* c) { RoundRect(c, kCx - kNeckHalf - 6, 334, (kNeckHalf + 6) * 2, 80, 10); });
    const double end = SleeveEnd(st.sleeve);
    if (end > 0) {
        // A boat neck leaves the shoulder bare, so its sleeves start a tenth of the way down the
        // arm and get no shoulder cap.
        const double t0 = st.neck == Neck::kBoat ? 0.1 : 0.0;
        for (int s : {-1, 1}) {
            parts.push_back([=](cairo_t* c) {
                // Extra half width at the sleeve's top and end. A puff is fuller at the top (16)
                // than at its end (10) and ignores flare; other sleeves go from 5 to 4 plus flare.
                // The cap below repeats the 16 and 5, so change them together or a step shows at
                // the shoulder.
                const double e0 = st.sleeve == Sleeve::kPuff ? 16 : 5;
                const double e1 = st.sleeve == Sleeve::kPuff ? 10 : 4 + st.flare;
                SmoothClosed(c, Arm(s).Outline(t0, end, e0, e1, 6));
            });
            // A rounded shoulder cap closes the gap between the body's top edge and the sleeve.
            if (t0 == 0.0)
                parts.push_back([=](cairo_t* c) {
                    const LimbPoint root = Arm(s).At(0);
                    const double r = root.hw + (st.sleeve == Sleeve::kPuff ? 16 : 5);
                    Ellipse(c, root.p.x, root.p.y + 2, r, r);
                });
        }
    }
}

// Draws lines over the finished fabric of a top. It may use the generator, so the choices its
// caller makes after Piece depend on the draw taken here.
void TopDetails(cairo_t* c, const TopStyle& st, const Fabric& f, Rng& rng) {
    const Rgb line = OutlineOf(f.base);
    cairo_set_line_width(c, 2.5);
    SetColor(c, line, 0.6);
    if (st.neck == Neck::kTurtle) {
        for (double x = kCx - 28; x <= kCx + 28; x += 8) {
            cairo_move_to(c, x, 340);
            cairo_line_to(c, x, 408);
        }
        cairo_stroke(c);
    }
    if (st.neck == Neck::kStraps) {
        SetColor(c, Darker(f.base, 0.2));
        cairo_set_line_width(c, 7);
        for (int s : {-1, 1}) {
            cairo_move_to(c, kCx + s * 60, 446);
            cairo_line_to(c, kCx + s * 70, 410);
        }
        cairo_stroke(c);
    }
    // Hem band and a couple of folds.
    SetColor(c, line, 0.35);
    // The hem line sits 14 above the hem at the sides and bows to follow the body's round shape.
    // Its ends use the same SideHalf as the outline, so it reaches both edges.
    cairo_set_line_width(c, 2);
    const double hw = SideHalf(st, st.hem_y);
    cairo_move_to(c, kCx - hw, st.hem_y - 14);
    cairo_curve_to(c, kCx - hw / 2, st.hem_y - 10, kCx + hw / 2, st.hem_y - 10, kCx + hw, st.hem_y - 14);
    cairo_stroke(c);
    for (int s : {-1, 1}) {
        cairo_move_to(c, kCx + s * 40, 560);
        cairo_curve_to(c, kCx + s * 46, 600, kCx + s * 42, 630, kCx + s * 50, st.hem_y - 20);
    }
    cairo_stroke(c);
    // The draw comes before the neck test, so a V neck uses up a number too. A V is left out
    // because its point reaches down to 488, below the placket's start at 440.
    if (rng.Chance(0.3) && st.neck != Neck::kV) {
        // A button placket.
        SetColor(c, line, 0.45);
        cairo_move_to(c, kCx, 440);
        cairo_line_to(c, kCx, st.hem_y);
        cairo_stroke(c);
        // Buttons stop more than 10 above the hem: a hem at 690 gets six, from 462 to 672, while
        // one cropped to 580 gets three.
        for (double y = 462; y < st.hem_y - 10; y += 42) {
            SetColor(c, f.accent);
            cairo_arc(c, kCx, y, 5, 0, 2 * M_PI);
            // Keeps the circle as the current path, so the stroke that follows outlines the same
            // button.
            cairo_fill_preserve(c);
            SetColor(c, line);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
        }
    }
}

// Picks a collar that stands out: a very light fabric keeps its own colour, a darker solid gets a
// much lighter tint, and a darker print uses its accent. The collar itself is solid. It goes on
// after the body, since it covers the neckline's edge.
void ShirtCollar(cairo_t* cr, const Fabric& f) {
    Fabric collar = f;
    collar.base = Luma(f.base) > 0.8 ? f.base : (f.print == Print::kSolid ? Lighter(f.base, 0.6) : f.accent);
    collar.print = Print::kSolid;
    for (int s : {-1, 1}) {
        Piece(cr,
              [s](cairo_t* c) {
                  Polygon(c, {{kCx + s * 42, 396}, {kCx + s * 4, 424}, {kCx + s * 30, 458}, {kCx + s * 64, 414}});
              },
              collar, Box{280, 380, 440, 470}, 2.0);
    }
}

// The two loops and two tails meet near (x, y), and the knot's ellipse covers the spot where they
// join. All parts scale with size: at 22 the loops reach about 24 to each side and the tails about
// 31 down. The box leaves a margin around that, so enlarge it if the shapes grow.
void Bow(cairo_t* cr, double x, double y, double size, Rgb color) {
    Fabric f;
    f.base = color;
    f.accent = color;
    Piece(cr,
          {[=](cairo_t* c) {
               Polygon(c, {{x, y}, {x - size, y - size * 0.6}, {x - size * 1.1, y + size * 0.55}});
           },
           [=](cairo_t* c) {
               Polygon(c, {{x, y}, {x + size, y - size * 0.6}, {x + size * 1.1, y + size * 0.55}});
           },
           [=](cairo_t* c) { Polygon(c, {{x - 3, y}, {x - size * 0.5, y + size * 1.4}, {x - size * 0.1, y + size * 1.3}}); },
           [=](cairo_t* c) { Polygon(c, {{x + 3, y}, {x + size * 0.5, y + size * 1.4}, {x + size * 0.1, y + size * 1.3}}); },
           [=](cairo_t* c) { Ellipse(c, x, y, size * 0.28, size * 0.32); }},
          f, Box{x - size * 1.3, y - size, x + size * 1.3, y + size * 1.6}, 2.0);
}

// Draws neck and sleeve independently, then corrects pairs that don't go together: straps lose
// their sleeves, and a sleeveless boat neck gets puffs. These corrections must come after both
// draws.
TopStyle PickTopStyle(Rng& rng) {
    TopStyle st;
    st.neck = static_cast<Neck>(rng.Int(0, static_cast<int>(Neck::kCount) - 1));
    st.sleeve = static_cast<Sleeve>(rng.Int(0, static_cast<int>(Sleeve::kCount) - 1));
    if (st.neck == Neck::kStraps) st.sleeve = Sleeve::kNone;
    if (st.neck == Neck::kBoat && st.sleeve == Sleeve::kNone) st.sleeve = Sleeve::kPuff;
    st.ease = rng.Real(3, 10);
    // Four tops in ten are loosened, and by at least 0.3, so the difference from a fitted one is
    // visible.
    st.loose = rng.Chance(0.4) ? rng.Real(0.3, 0.9) : 0;
    st.flare = rng.Chance(0.3) ? rng.Real(6, 20) : 0;
    return st;
}

// Skirt shape from waist to hem; used by skirts and by dresses.
struct SkirtStyle {
    double waist_y = 600;
    double hem_y = 900;
    // Half the hem's width, measured from the centre line. SkirtOutline may widen it when the hips
    // need more room.
    double hem_half = 140;
    int edge = 0;  // 0 straight, 1 wavy, 2 scallop, 3 zigzag, 4 uneven
    int kind = 0;  // 0 plain, 1 pleats, 2 tiers, 3 wrap, 4 tulle
};

// Runs from the left waist down over the hip, along the hem and up the right side. The details
// drawn on top work from the same style but with the unwidened hem_half.
std::vector<Pt> SkirtOutline(const SkirtStyle& s) {
    std::vector<Pt> pts;
    const double wh = TorsoHalf(s.waist_y) + 4;
    // Keeps the hip point at least 20 above the hem, so the side points stay in order from top to
    // bottom even on a very short skirt.
    const double hip_y = std::min(kHipY, s.hem_y - 20);
    const double hip_h = std::max(TorsoHalf(hip_y) + 6, wh);
    pts.push_back({kCx - wh, s.waist_y});
    pts.push_back({kCx - hip_h, hip_y});
    // A hem may narrow to 85 percent of the hip and no further: with a hip half width of 110, a
    // hem_half of 92 becomes 93.5.
    const double hem_half = std::max(s.hem_half, hip_h * 0.85);
    pts.push_back({kCx - (hip_h + hem_half) / 2 - 2, (hip_y + s.hem_y) / 2});
    const int n = 12;
    // Thirteen points across the hem, which sags by 10 in the middle. The wavy edge lowers each
    // odd point by 12; the uneven one repeats steps of 0, 9 and 18, so it can hang nearly 28 below
    // hem_y. Leave room for that when lengthening a skirt.
    for (int i = 0; i <= n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double x = kCx - hem_half + 2 * hem_half * u;
        double y = s.hem_y + 10 * std::sin(u * M_PI);  // hems curve toward the viewer
        if (s.edge == 1 && i % 2 == 1) y += 12;
        if (s.edge == 4) y += (i % 3) * 9.0;
        pts.push_back({x, y});
    }
    pts.push_back({kCx + (hip_h + hem_half) / 2 + 2, (hip_y + s.hem_y) / 2});
    pts.push_back({kCx + hip_h, hip_y});
    pts.push_back({kCx + wh, s.waist_y});
    return pts;
}

// Needs the drawing area clipped to the garment beforehand: the tier bands are 600 wide, pleats
// run past the hem and the tulle paints the whole clip region.
void SkirtDetails(cairo_t* c, const SkirtStyle& s, const Fabric& f) {
    const Rgb line = OutlineOf(f.base);
    const double wh = TorsoHalf(s.waist_y);
    if (s.kind == 1) {
        SetColor(c, line, 0.45);
        cairo_set_line_width(c, 2);
        // Nine lines fan out from fifths of the waist to fifths of the hem, so the pleats spread
        // as the skirt widens. The outermost stop at four fifths, inside the side edges.
        for (int i = -4; i <= 4; ++i) {
            cairo_move_to(c, kCx + i * wh / 5, s.waist_y + 20);
            cairo_line_to(c, kCx + i * s.hem_half / 5, s.hem_y + 20);
        }
        cairo_stroke(c);
    } else if (s.kind == 2) {
        for (int k = 1; k <= 2; ++k) {
            // The seams divide the skirt into three equal tiers: a waist at 600 and a hem at 900
            // put them at 700 and 800.
            const double y = s.waist_y + (s.hem_y - s.waist_y) * k / 3.0;
            SetColor(c, Lighter(f.base, 0.25), 0.7);
            cairo_rectangle(c, kCx - 300, y - 5, 600, 10);
            cairo_fill(c);
            SetColor(c, line, 0.5);
            cairo_set_line_width(c, 2);
            for (double x = kCx - 280; x < kCx + 280; x += 24) {
                cairo_move_to(c, x, y + 6);
                cairo_curve_to(c, x + 6, y + 14, x + 18, y + 14, x + 24, y + 6);
            }
            cairo_stroke(c);
        }
    } else if (s.kind == 3) {
        SetColor(c, line, 0.55);
        cairo_set_line_width(c, 2.5);
        cairo_move_to(c, kCx + wh * 0.8, s.waist_y + 18);
        cairo_curve_to(c, kCx + 10, s.waist_y + 120, kCx - 30, s.hem_y - 80, kCx - s.hem_half * 0.4, s.hem_y + 12);
        cairo_stroke(c);
    } else if (s.kind == 4) {
        // Tulle: soft light layers toward the hem.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, s.waist_y, 0, s.hem_y);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.35);
        cairo_set_source(c, g);
        cairo_paint(c);
        // The context holds its own reference to the pattern, so releasing this one after painting
        // frees it once the next SetColor replaces the source.
        cairo_pattern_destroy(g);
        SetColor(c, Hex(0xffffff), 0.3);
        cairo_set_line_width(c, 1.5);
        for (int i = -8; i <= 8; ++i) {
            cairo_move_to(c, kCx + i * wh / 9, s.waist_y + 24);
            cairo_line_to(c, kCx + i * s.hem_half / 9, s.hem_y + 16);
        }
        cairo_stroke(c);
    }
    // Folds.
    SetColor(c, line, 0.3);
    cairo_set_line_width(c, 2);
    // Drawn for all kinds, on top of their own lines. Each fold starts 60 below the waist and
    // leans outward in step with the hem's width.
    for (int i : {-2, -1, 1, 2}) {
        cairo_move_to(c, kCx + i * wh / 3, s.waist_y + 60);
        cairo_curve_to(c, kCx + i * wh / 3, s.waist_y + 120, kCx + i * s.hem_half / 3.5, s.hem_y - 80,
                       kCx + i * s.hem_half / 3, s.hem_y);
    }
    cairo_stroke(c);
}

void AddSkirtParts(std::vector<PathFn>& parts, const SkirtStyle& s) {
    parts.push_back([s](cairo_t* c) {
        const auto pts = SkirtOutline(s);
        if (s.edge == 3) {
            // Zigzag hem: straight segments.
            Polygon(c, pts);
        } else {
            SmoothClosed(c, pts);
        }
    });
}

// The half width exceeds the skirt's waist by a few units, so the band hides the raw upper edge.
// It covers y - 2 to y + 24, and callers place y a little above the seam for that reason.
void Waistband(cairo_t* cr, double y, Rgb color, bool buckle, Rgb metal) {
    Fabric band;
    band.base = color;
    band.accent = color;
    const double hw = TorsoHalf(y + 10) + 7;
    Piece(cr, [=](cairo_t* c) { RoundRect(c, kCx - hw, y - 2, hw * 2, 26, 8); }, band, Box{200, y - 10, 520, y + 40},
          2.0, [&](cairo_t* c) {
              if (!buckle) return;
              SetColor(c, metal);
              cairo_set_line_width(c, 4);
              RoundRect(c, kCx - 16, y + 1, 32, 20, 4);
              cairo_stroke(c);
          });
}

SkirtStyle PickSkirtStyle(Rng& rng, double waist_y) {
    SkirtStyle s;
    s.waist_y = waist_y;
    static const std::vector<double> kHems = {770, 830, 900, 960, 1050, 1150};
    s.hem_y = rng.Pick(kHems);
    const double len = s.hem_y - waist_y;
    // Fullness grows with length: from a waist at 600 to a hem at 900, shape 0.5 gives 92 + 75 =
    // 167, while shape 1 would give 242 and is held at 205.
    const double shape = rng.Real(0, 1);  // pencil .. circle
    s.hem_half = std::min(92 + shape * len * 0.5, 205.0);  // wide hems stay inside the canvas box
    s.edge = rng.Chance(0.55) ? 0 : rng.Int(1, 4);
    s.kind = rng.Int(0, 4);
    return s;
}

}  // namespace

void DrawBlouse(cairo_t* cr, Rng& rng) {
    TopStyle st = PickTopStyle(rng);
    // Three in ten are cropped to end near the waist; the others end around the hips.
    st.hem_y = rng.Chance(0.3) ? rng.Real(575, 600) : rng.Real(670, 720);
    Fabric f = PickFabric(rng, 0.5);
    if (st.neck == Neck::kTurtle && rng.Chance(0.5)) f.print = Print::kKnit;
    std::vector<PathFn> parts;
    AddTopParts(parts, st);
    // The details callback refers to local variables and the generator, which are alive while
    // Piece runs. Print changes have to be made before this call.
    Piece(cr, parts, f, kBodyBox, 3.0, [&](cairo_t* c) { TopDetails(c, st, f, rng); });
    if (st.neck == Neck::kCollar) ShirtCollar(cr, f);
    // A bow sits at the point of a V, at 488, or just below the other necklines.
    if (rng.Chance(0.25)) Bow(cr, kCx, st.neck == Neck::kV ? 488 : 434, 22, f.accent);
    if (st.sleeve != Sleeve::kNone && rng.Chance(0.4)) {
        // Contrast cuffs.
        Fabric cuff{f.accent, f.accent, Print::kSolid, 1, 0};
        const double end = SleeveEnd(st.sleeve);
        for (int s : {-1, 1})
            // As wide as the sleeve's end: a puff gathers into its band, it never flares past it.
            Piece(cr, [&](cairo_t* c) {
                // Mirrors the end widths in AddTopParts: 10 for a puff, otherwise one more than
                // the sleeve's 4 plus flare, so the cuff just covers the sleeve's edge.
                const double w = st.sleeve == Sleeve::kPuff ? 10 : 5 + st.flare;
                SmoothClosed(c, Arm(s).Outline(end - 0.05, end, w, w, 2));
            }, cuff, kBodyBox, 2.0);
    }
}

void DrawDress(cairo_t* cr, Rng& rng) {
    TopStyle st = PickTopStyle(rng);
    if (st.sleeve == Sleeve::kLong && rng.Chance(0.5)) st.sleeve = Sleeve::kNone;
    // Overrides the picked looseness, so the bodice follows the torso and its width fits the
    // skirt's waist.
    st.loose = 0;
    st.ease = rng.Real(2, 6);
    // The second draw happens when the first fails: a quarter get the high waist at 530, 15
    // percent the low one at 680 and 60 percent the normal 600.
    const double waist_y = rng.Chance(0.25) ? 530 : (rng.Chance(0.2) ? 680 : 600);
    // The bodice overlaps the skirt by 10, so no gap opens at the seam. For a waist at 600 the
    // sash, if there is one, covers 586 to 612 and hides the overlap.
    st.hem_y = waist_y + 10;
    SkirtStyle sk = PickSkirtStyle(rng, waist_y);
    if (rng.Chance(0.25)) sk.hem_y = 1132;  // gown, down to the ankles: the shoes still show below
    // Also shortens the longest regular hem, 1150. hem_half was worked out from the hem picked
    // first, so a gown made from a short pick stays narrow; the next line keeps it at 100 or more.
    sk.hem_y = std::min(sk.hem_y, 1132.0);
    sk.hem_half = std::max(sk.hem_half, 100.0);
    Fabric f = PickFabric(rng, 0.45);
    if (rng.Chance(0.15)) f.print = Print::kSequin;
    std::vector<PathFn> parts;
    AddTopParts(parts, st);
    AddSkirtParts(parts, sk);
    Piece(cr, parts, f, kBodyBox, 3.0, [&](cairo_t* c) { SkirtDetails(c, sk, f); });
    if (st.neck == Neck::kCollar) ShirtCollar(cr, f);
    if (rng.Chance(0.6)) {
        const Rgb sash = rng.Chance(0.5) ? f.accent : Darker(f.base, 0.3);
        Waistband(cr, waist_y - 12, sash, rng.Chance(0.3), Hex(0xffd54f));
        if (rng.Chance(0.35)) Bow(cr, kCx + (rng.Chance(0.5) ? 0 : 40), waist_y, 26, sash);
    }
}

void DrawSkirt(cairo_t* cr, Rng& rng) {
    SkirtStyle sk = PickSkirtStyle(rng, 596);
    // Of the hems PickSkirtStyle offers, this catches just 1150.
    if (sk.hem_y > 1100) sk.hem_y = 1120;
    Fabric f = PickFabric(rng, 0.55);
    std::vector<PathFn> parts;
    AddSkirtParts(parts, sk);
    Piece(cr, parts, f, kBodyBox, 3.0, [&](cairo_t* c) { SkirtDetails(c, sk, f); });
    Waistband(cr, 590, rng.Chance(0.5) ? Darker(f.base, 0.25) : f.accent, rng.Chance(0.4), PickMetal(rng));
}

void DrawPants(cairo_t* cr, Rng& rng) {
    // Shorts reach well below the crotch, so even they show two legs.
    static const std::vector<double> kLengths = {0.3, 0.36, 0.72, 1.0, 1.0, 1.0, 1.0};
    const double len = rng.Pick(kLengths);
    const int cut = rng.Int(0, 3);  // skinny, straight, wide, flare
    Fabric f = PickFabric(rng, 0.35);
    if (rng.Chance(0.35)) {
        static const std::vector<uint32_t> kDenim = {0x3b5b92, 0x5d7fb8, 0x233a66, 0x86a6d6, 0x2b2b33};
        f.base = Hex(rng.Pick(kDenim));
        f.print = Print::kDenim;
    }
    std::vector<PathFn> parts;
    // The hip part joins both legs. It reaches down to 766 in the middle, and the gap between the
    // legs starts just below it, at 770.
    parts.push_back([](cairo_t* c) {
        SmoothClosed(c, {{kCx - TorsoHalf(598) - 5, 596},
                         {kCx + TorsoHalf(598) + 5, 596},
                         {kCx + TorsoHalf(700) + 7, 700},
                         {kCx + 100, 756},
                         {kCx, 766},
                         {kCx - 100, 756},
                         {kCx - TorsoHalf(700) - 7, 700}});
    });
    for (int s : {-1, 1}) {
        parts.push_back([=](cairo_t* c) {
            const LimbPoint end = Leg(s).At(len);
            double e1 = 4;
            // Aims at a total half width at the hem, so the leg's own width is subtracted: with a
            // leg of 20, a straight cut adds 18 to reach 38. The lower limit keeps the cloth
            // outside the leg where the leg is already wide.
            if (cut == 1) e1 = std::max(4.0, 38 - end.hw);
            if (cut == 2) e1 = std::max(6.0, 58 - end.hw);
            if (cut == 3) e1 = std::max(6.0, 50 - end.hw);
            // Replaces the cut's value, so shorts look the same for all four cuts.
            if (len < 0.4) e1 = 10;
            auto pts = Leg(s).Outline(0, len, 6, e1, 10);
            if (cut == 3 && len > 0.9) {
                // Flares open below the knee, not from the hip.
                auto mid = Leg(s).Outline(0, len, 6, 4, 10);
                // Mixes the flared outline with a slim one, point by point, which needs the same
                // step count in both. The slim shape holds down to 980, 1075 is halfway and from
                // 1170 the flare is complete.
                for (size_t i = 0; i < pts.size(); ++i) {
                    const double k = std::clamp((pts[i].y - 980) / 190.0, 0.0, 1.0);
                    pts[i] = {mid[i].x + (pts[i].x - mid[i].x) * k, mid[i].y + (pts[i].y - mid[i].y) * k};
                }
            }
            // Full-length hems stop at the ankle so the shoes stay in view.
            if (len >= 1.0)
                for (auto& p : pts) p.y = std::min(p.y, 1160.0);
            // However wide the cut, a gap opens between the legs below the crotch: trousers, not a skirt.
            for (auto& p : pts) {
                // Runs last, because the flare would otherwise move points back across the gap. It
                // opens from 0 at 770 to 8 at 795 and 16 from 820 down, on each side of the centre
                // line. Above 770 it still keeps each leg on its own half.
                const double gap = 16 * std::clamp((p.y - 770) / 50.0, 0.0, 1.0);
                p.x = s < 0 ? std::min(p.x, kCx - gap) : std::max(p.x, kCx + gap);
            }
            SmoothClosed(c, pts);
        });
    }
    const bool jeans = f.print == Print::kDenim;
    Piece(cr, parts, f, kBodyBox, 3.0, [&](cairo_t* c) {
        const Rgb stitch = jeans ? Hex(0xf0b45a) : OutlineOf(f.base);
        SetColor(c, stitch, jeans ? 0.9 : 0.45);
        cairo_set_line_width(c, 2);
        if (jeans) {
            const double dash[] = {6, 4};
            cairo_set_dash(c, dash, 2, 0);
        }
        cairo_move_to(c, kCx, 622);
        cairo_curve_to(c, kCx, 680, kCx + 2, 720, kCx, 770);  // fly
        for (int s : {-1, 1}) {
            cairo_move_to(c, kCx + s * 42, 620);
            cairo_curve_to(c, kCx + s * 60, 660, kCx + s * 80, 664, kCx + s * 100, 662);  // pocket
        }
        cairo_stroke(c);
        // Turns the dashes off again, so the knee creases and the stripe are solid lines.
        cairo_set_dash(c, nullptr, 0, 0);
        SetColor(c, OutlineOf(f.base), 0.35);
        for (int s : {-1, 1}) {
            // Creases sit at the knee, or at the hem when the trousers end above it.
            const LimbPoint k = Leg(s).At(std::min(len, 0.55));
            cairo_move_to(c, k.p.x - 10, k.p.y - 10);
            cairo_line_to(c, k.p.x + 10, k.p.y + 4);
        }
        cairo_stroke(c);
        if (cut == 0 && !jeans && rng.Chance(0.5)) {
            // Side stripe of track trousers.
            SetColor(c, f.accent);
            cairo_set_line_width(c, 8);
            for (int s : {-1, 1}) {
                auto pts = Leg(s).Outline(0, len, 2, 2, 8);
                // Goes with the step count of 8 in the line above: eight steps have nine points
                // along one edge. Change the two numbers together.
                std::vector<Pt> outer(pts.begin(), pts.begin() + 9);
                SmoothOpen(c, outer);
                cairo_stroke(c);
            }
        }
    });
    Waistband(cr, 588, jeans ? f.base : Darker(f.base, 0.2), rng.Chance(0.6), PickMetal(rng));
    if (len > 0.6 && rng.Chance(0.3)) {
        Fabric cuff{f.accent, f.accent, Print::kSolid, 1, 0};
        for (int s : {-1, 1})
            Piece(cr, [&](cairo_t* c) { SmoothClosed(c, Leg(s).Outline(len - 0.04, len, 8, 8, 2)); }, cuff, kBodyBox, 2);
    }
}

void DrawCoat(cairo_t* cr, Rng& rng) {
    const int kind = rng.Int(0, 5);  // 0 blazer, 1 trench, 2 puffer, 3 denim, 4 long wool, 5 cape-like cardigan
    static const std::vector<double> kHems = {690, 760, 860, 980};
    // A picked length that some kinds then override: denim is short, wool long, and a trench at
    // least 880, so it ends at 880 or 980.
    double hem = rng.Pick(kHems);
    if (kind == 3) hem = 690;
    if (kind == 4) hem = 1000;
    if (kind == 1) hem = std::max(hem, 880.0);
    // The generator is asked just for denim; the other kinds have a fixed front.
    const bool open = kind == 0 || kind == 4 || kind == 5 || (kind == 3 && rng.Chance(0.5));
    const double ease = kind == 2 ? 26 : 14;
    Fabric f = PickFabric(rng, 0.3);
    if (kind == 1) f.base = Hex(rng.Pick(std::vector<uint32_t>{0xd2b48c, 0xc19a6b, 0x8d6e63, 0x37474f, 0xe8d5b5}));
    if (kind == 3) {
        f.base = Hex(rng.Pick(std::vector<uint32_t>{0x4a6fa5, 0x6b8fc7, 0x2f4a7a}));
        f.print = Print::kDenim;
    }
    if (kind == 5) f.print = Print::kKnit;
    if (kind == 2) f.print = Print::kSolid, f.shine = 0.8;
    // Half width at a given height. Below 560 it doesn't follow a waist narrower than 92, so the
    // coat hangs straight, and below 720 it widens by 0.22 per unit. With ease 14 and a torso
    // under 92, y 860 gives 92 + 14 + 30.8 = 136.8. It reads ease by reference, so it must not
    // outlive this function.
    auto side = [&](double y) {
        const double base = std::max(TorsoHalf(y), y > 560 ? 92.0 : 0.0) + ease;
        return base + std::max(0.0, y - 720) * 0.22;
    };
    std::vector<PathFn> parts;
    for (int s : {-1, 1}) {
        parts.push_back([=](cairo_t* c) {
            std::vector<Pt> pts;
            // An open front leaves a gap that widens from 30 at the neck to 54 at the hem on each
            // side. In a closed one both panels cross the centre by 4 and so overlap, which leaves
            // no slit.
            const double front_top = open ? 30 : -4;
            const double front_bottom = open ? 54 : -4;
            pts.push_back({kCx + s * front_top, 398});
            pts.push_back({kCx + s * (TorsoHalf(420) + ease + 2), 410});
            for (double y = 450; y < hem; y += 40) pts.push_back({kCx + s * side(y), y});
            pts.push_back({kCx + s * side(hem), hem});
            pts.push_back({kCx + s * front_bottom, hem + 6});
            pts.push_back({kCx + s * (open ? 40 : -4), 560});
            Polygon(c, pts);
        });
        // Roomy at the shoulder so puffed blouse sleeves stay inside: the upper sleeve is fuller than the widest
        // puff, its outline included, down past where a puff ends.
        parts.push_back([=](cairo_t* c) { SmoothClosed(c, Arm(s).Outline(0, 0.97, ease + 6, ease - 6, 8)); });
        parts.push_back([=](cairo_t* c) { SmoothClosed(c, Arm(s).Outline(0, 0.4, ease + 18, ease + 10, 6)); });
        parts.push_back([=](cairo_t* c) {
            const LimbPoint root = Arm(s).At(0);
            Ellipse(c, root.p.x, root.p.y + 2, root.hw + ease + 6, root.hw + ease + 2);
        });
    }
    Piece(cr, parts, f, kBodyBox, 3.0, [&](cairo_t* c) {
        const Rgb line = OutlineOf(f.base);
        SetColor(c, line, 0.5);
        cairo_set_line_width(c, 2.5);
        if (kind == 2) {
            // The quilting runs to 200 on each side, past the body, and relies on clipping to end
            // at the coat's edge.
            for (double y = 470; y < hem; y += 46) {
                cairo_move_to(c, kCx - 200, y);
                cairo_curve_to(c, kCx - 60, y + 12, kCx + 60, y + 12, kCx + 200, y);
            }
            for (double t = 0.15; t < 0.95; t += 0.16)
                for (int s : {-1, 1}) {
                    // Seams across the sleeve follow its direction: each runs 40 both ways from
                    // the arm's centre along n, so it turns with the arm.
                    const LimbPoint p = Arm(s).At(t);
                    cairo_move_to(c, p.p.x - p.n.x * 40, p.p.y - p.n.y * 40);
                    cairo_line_to(c, p.p.x + p.n.x * 40, p.p.y + p.n.y * 40);
                }
            cairo_stroke(c);
        }
        if (kind == 1) {
            SetColor(c, Darker(f.base, 0.3));
            for (int s : {-1, 1})
                for (double y = 470; y < 620; y += 50) {
                    cairo_arc(c, kCx + s * 30, y, 6, 0, 2 * M_PI);
                    cairo_fill(c);
                }
        }
        if (kind == 3) {
            SetColor(c, Hex(0xf0b45a), 0.9);
            cairo_set_line_width(c, 2);
            for (int s : {-1, 1}) RoundRect(c, kCx + s * 70 - 24, 470, 48, 40, 6);
            cairo_stroke(c);
        }
        // Marks the closure over the overlapping panels, down to their lowest point at hem + 6.
        if (!open) {
            SetColor(c, line, 0.7);
            cairo_set_line_width(c, 3);
            cairo_move_to(c, kCx, 400);
            cairo_line_to(c, kCx, hem + 6);
            cairo_stroke(c);
        }
        // Pocket flaps.
        if (hem > 720) {
            SetColor(c, line, 0.5);
            cairo_set_line_width(c, 2.5);
            for (int s : {-1, 1}) {
                cairo_move_to(c, kCx + s * 60, 690);
                cairo_line_to(c, kCx + s * 110, 686);
            }
            cairo_stroke(c);
        }
    });
    // Lapels or collar.
    Fabric lapel = f;
    // The || binds before the ?:, so a cardigan gets the lighter shade without a draw, and other
    // coats get it three times in ten. The lapel otherwise keeps the coat's print.
    lapel.base = kind == 5 || rng.Chance(0.3) ? Lighter(f.base, 0.15) : Darker(f.base, 0.12);
    if (rng.Chance(0.25)) {
        lapel.base = Hex(0xf5efe6);  // faux fur
        lapel.print = Print::kSolid;
    }
    for (int s : {-1, 1}) {
        Piece(cr,
              [=](cairo_t* c) {
                  if (kind == 2) {
                      // Two halves, each 60 wide, meet at the centre and form a stand-up collar.
                      RoundRect(c, kCx + (s < 0 ? -60 : 0), 380, 60, 44, 16);
                  } else {
                      // The outer edge steps in to 66 and out to 80, which cuts the notch. At 560
                      // an open coat's lapel ends at 44, just past the front edge at 40, so it
                      // covers that edge.
                      Polygon(c, {{kCx + s * 30, 396},
                                  {kCx + s * 78, 404},
                                  {kCx + s * 66, 450},
                                  {kCx + s * 80, 462},
                                  {kCx + s * (open ? 44 : 8), 560}});
                  }
              },
              lapel, kBodyBox, 2.5);
    }
    // Drawn last so the belt lies over the front and any lapel edge near it.
    if (kind == 1) Waistband(cr, 590, Darker(f.base, 0.1), true, Hex(0xb0a070));
}

}  // namespace art
