// Necklaces, scarves, bags, shoes, dogs and backdrops.
#include <algorithm>
#include <cmath>

#include "tools/art/figure.h"
#include "tools/art/wear.h"

namespace art {
namespace {

// Both ends are pinned at y = 394, 36 units either side of kCx. drop is the height of the two
// control points, not the lowest point reached: at t = 0.5 the y is a quarter of 394 plus three
// quarters of drop, so a drop of 500 hangs to 473.5. Anything hung from the middle should ask this
// function for its place instead of using drop.
Pt NeckCurve(double t, double drop) {
    // Cubic from one side of the neck, down over the chest, to the other side.
    const Pt p0{kCx - 36, 394}, p1{kCx - 42, drop}, p2{kCx + 42, drop}, p3{kCx + 36, 394};
    // u and t always sum to 1, so the four weights below do too, and the curve starts exactly at
    // p0 and ends exactly at p3.
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

// Samples NeckCurve at 41 points and joins them with straight pieces, short enough to read as a
// curve. Beads placed with NeckCurve at the same drop therefore sit on the chain.
void Chain(cairo_t* cr, double drop, Rgb metal, double width) {
    cairo_new_path(cr);
    for (int i = 0; i <= 40; ++i) {
        const Pt p = NeckCurve(i / 40.0, drop);
        // The first sample has to open the path; each later one extends it by a line.
        if (i == 0)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
    }
    SetColor(cr, Darker(metal, 0.35));
    cairo_set_line_width(cr, width + 2);
    // The path is kept for a second stroke. The first is 2 units wider and darker, so the metal
    // stroke on top leaves a rim 1 unit wide on either side.
    cairo_stroke_preserve(cr);
    SetColor(cr, metal);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Draws one shaded stone centred on (x, y). shape picks the outline: 0 a heart, 1 a star, 2 a
// drop, 3 and above a circle. A negative shape adds no outline at all, so callers pass 0 or more.
// The pearls, beads, pendants and the dog's tag all go through here.
void Gem(cairo_t* cr, double x, double y, double r, Rgb gem, int shape) {
    cairo_new_path(cr);
    if (shape == 0) Heart(cr, x, y, r);
    if (shape == 1) Star(cr, x, y, r * 1.2, r * 0.5, 5);
    // The drop is lopsided on purpose: its top is r above the centre and its bottom 1.3 r below,
    // so with r = 10 it is 23 units tall and 16 wide at its side points.
    if (shape == 2) SmoothClosed(cr, {{x, y - r}, {x + r * 0.8, y}, {x, y + r * 1.3}, {x - r * 0.8, y}});
    if (shape >= 3) Ellipse(cr, x, y, r, r);
    // The light end of the gradient sits up and to the left, at the same spot as the white glint
    // below, so both agree on where the light comes from.
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 1, x, y, r * 1.4);
    const Rgb l = Lighter(gem, 0.6), d = Darker(gem, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    // The outline stroke further down needs the same path, so the fill must preserve it.
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference, so ours can be dropped here; the pattern goes away
    // once the context moves on to another source.
    cairo_pattern_destroy(g);
    SetColor(cr, Darker(gem, 0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetColor(cr, Hex(0xffffff), 0.85);
    cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.22, 0, 2 * M_PI);
    cairo_fill(cr);
}

}  // namespace

// kind, metal, gem and drop are drawn before the switch, so each kind starts from the same picks
// even where it leaves one unused. The choices made inside a case come after them.
void DrawNecklace(cairo_t* cr, Rng& rng) {
    const int kind = rng.Int(0, 5);
    const Rgb metal = PickMetal(rng);
    const Rgb gem = PickGem(rng);
    const double drop = rng.Real(440, 540);
    switch (kind) {
        case 0: {
            Chain(cr, drop, metal, 2.5);
            const Pt p = NeckCurve(0.5, drop);
            // The pendant's centre is 14 below the lowest point of the chain. It is painted after
            // the chain and so covers it where the two meet.
            Gem(cr, p.x, p.y + 14, rng.Real(10, 16), gem, rng.Int(0, 3));
            break;
        }
        case 1: {
            // Pearls: each string its own colour, size and number of strands, some with a drop pendant.
            static const std::vector<uint32_t> kPearls = {0xfaf3ea, 0xf3d9c8, 0xf8c8d8, 0x8d8d99, 0x3a3446,
                                                          0xe8d28a, 0xd8e8f0};
            const Rgb pearl = Hex(rng.Pick(kPearls));
            const int strands = rng.Int(1, 3);
            const double r = rng.Real(5, 9.5);
            // Several strands need room below the first, so the top one is capped at a drop of
            // 470. Three strands with r = 9 then have drops of at most 470, 500 and 530.
            const double top = strands == 1 ? drop : std::min(drop, 470.0);
            for (int k = 0; k < strands; ++k) {
                // Each strand's drop is one pearl's width plus 12 below the last. The curve
                // follows drop by three quarters, so the strands lie closer at the middle than
                // these numbers: a step of 30 gives 22.5.
                const double d = top + k * (r * 2 + 12);
                // Bigger pearls mean fewer of them: r = 5 gives 30 gaps and 31 pearls, r = 9.5
                // gives 15 gaps and 16 pearls. Lower strands are longer and get three more each.
                const int n = static_cast<int>(150 / r) + k * 3;
                for (int i = 0; i <= n; ++i) {
                    // The cast matters: i / n in whole numbers would be 0 for all pearls but the
                    // last and pile them up at one end.
                    const Pt p = NeckCurve(static_cast<double>(i) / n, d);
                    Gem(cr, p.x, p.y, r, pearl, 3);
                }
            }
            if (rng.Chance(0.5)) {
                // The drop here repeats the strand formula above for the last strand, k = strands
                // - 1. Change the two together or the pendant comes away from the lowest string.
                const Pt p = NeckCurve(0.5, top + (strands - 1) * (r * 2 + 12));
                Gem(cr, p.x, p.y + r + 12, r + 6, gem, rng.Int(0, 2));
            }
            break;
        }
        case 4: {
            const int n = 26;
            for (int i = 0; i <= n; ++i) {
                const Pt p = NeckCurve(static_cast<double>(i) / n, drop);
                // Beads run in threes: the necklace's gem, its metal, then a gem picked afresh.
                // Twenty-seven beads make nine full groups.
                const Rgb bead = i % 3 == 0 ? gem : (i % 3 == 1 ? metal : PickGem(rng));
                Gem(cr, p.x, p.y, 7.5, bead, 3);
            }
            break;
        }
        case 2: {
            Fabric band{rng.Chance(0.5) ? Hex(0x1b1b1b) : PickFashionColor(rng), metal, Print::kSolid, 1, 0.5};
            // The band is 4 units wider than the neck on each side, so it wraps past the neck's
            // edge. It spans y = 362 to 378, and the stone at 388 hangs just under it.
            Piece(cr, [](cairo_t* c) { RoundRect(c, kCx - kNeckHalf - 4, 362, (kNeckHalf + 4) * 2, 16, 6); }, band,
                  Box{300, 350, 420, 400}, 1.5);
            Gem(cr, kCx, 388, 8, gem, rng.Int(0, 3));
            break;
        }
        case 3: {
            // The two drops are 70 apart, which puts the chains 52.5 apart at the middle of the
            // curve. The shorter one is painted first, and the pendants come after both chains.
            Chain(cr, drop - 40, metal, 2);
            Chain(cr, drop + 30, metal, 2.5);
            const Pt p = NeckCurve(0.5, drop + 30);
            Gem(cr, p.x, p.y + 12, 11, gem, 2);
            // The bead's radius equals its offset below the upper chain, so its top just touches
            // the chain's line.
            Gem(cr, kCx, NeckCurve(0.5, drop - 40).y + 6, 6, metal, 3);
            break;
        }
        default: {
            // This kind has a fixed drop of 450 and ignores the one picked above. The chain and
            // the stones below must use the same number.
            Chain(cr, 450, metal, 4);
            // Eleven stones cover the middle of the chain, from 3/16 to 13/16 of the way along,
            // leaving its ends bare. Even steps are large gems and odd ones small metal drops, so
            // the centre, i = 8, is a large gem and both outermost stones are small.
            for (int i = 3; i <= 13; ++i) {
                const Pt p = NeckCurve(i / 16.0, 450);
                Gem(cr, p.x, p.y + 8, i % 2 ? 7 : 10, i % 2 ? metal : gem, 2);
            }
            break;
        }
    }
}

// Builds the outline as a list of parts: a wrap round the neck that all kinds share, then the
// tails, the loop or the tube. Piece paints them with one fabric and runs the details callback,
// and the fringe is added last.
void DrawScarf(cairo_t* cr, Rng& rng) {
    Fabric f = PickFabric(rng, 0.8);
    // Scarves lean towards knit and plaid: two in five have their picked print replaced, half by
    // each. The rest keep what PickFabric chose.
    if (rng.Chance(0.4)) f.print = rng.Chance(0.5) ? Print::kKnit : Print::kPlaid;
    const int kind = rng.Int(0, 2);
    // s mirrors the two tails and their fringe from one side of the body to the other. The round
    // scarf and the snood do not use it.
    const double s = rng.Chance(0.5) ? -1 : 1;
    const Box box{200, 320, 520, 760};
    std::vector<PathFn> parts;
    parts.push_back([](cairo_t* c) {
        SmoothClosed(c, {{kCx - 64, 372}, {kCx, 350}, {kCx + 64, 372}, {kCx + 74, 420}, {kCx, 446}, {kCx - 74, 420}});
    });
    if (kind == 0) {
        parts.push_back([s](cairo_t* c) {
            Polygon(c, {{kCx + s * 20, 410}, {kCx + s * 66, 410}, {kCx + s * 74, 640}, {kCx + s * 26, 640}});
        });
        // The second tail is shorter and crosses the middle, ending at y = 586 to 590 against 640
        // for the first, so the two ends show separately.
        parts.push_back([s](cairo_t* c) {
            Polygon(c, {{kCx + s * 4, 420}, {kCx + s * 44, 420}, {kCx + s * 30, 590}, {kCx - s * 12, 586}});
        });
    } else if (kind == 1) {
        // Round scarf: a second loop hangs down over the chest.
        parts.push_back([](cairo_t* c) {
            SmoothClosed(c, {{kCx - 70, 400}, {kCx + 70, 400}, {kCx + 58, 500}, {kCx, 540}, {kCx - 58, 500}});
        });
    } else {
        // Snood: a tall knitted tube standing round the neck, spreading onto the shoulders.
        parts.push_back([](cairo_t* c) {
            SmoothClosed(c, {{kCx - 50, 348}, {kCx + 50, 348}, {kCx + 66, 388}, {kCx + 90, 436}, {kCx, 452},
                             {kCx - 90, 436}, {kCx - 66, 384}});
        });
    }
    Piece(cr, parts, f, box, 3, [&](cairo_t* c) {
        SetColor(c, OutlineOf(f.base), 0.45);
        cairo_set_line_width(c, 2.5);
        // The fold across the neck wrap is drawn for all three kinds. It is stroked at once,
        // before the branches below change the colour and width.
        cairo_move_to(c, kCx - 60, 392);
        cairo_curve_to(c, kCx - 20, 410, kCx + 20, 410, kCx + 60, 392);
        cairo_stroke(c);
        if (kind == 1) {
            // The inner edge of the hanging loop, and its folds.
            SetColor(c, Darker(f.base, 0.3), 0.55);
            Ellipse(c, kCx, 462, 34, 30);
            cairo_fill(c);
            SetColor(c, OutlineOf(f.base), 0.45);
            // One fold on each side, mirrored by k, with both meeting on the centre line at y =
            // 524.
            for (int k = -1; k <= 1; k += 2) {
                cairo_move_to(c, kCx + k * 64, 420);
                cairo_curve_to(c, kCx + k * 50, 470, kCx + k * 30, 510, kCx, 524);
            }
            cairo_stroke(c);
        } else if (kind == 2) {
            // Knit ribs down the tube and the roll at its top.
            SetColor(c, OutlineOf(f.base), 0.35);
            cairo_set_line_width(c, 3);
            // Nine ribs fan out with the tube: 11 units apart at the top and 18 at the shoulders,
            // so the outermost go from 44 to 72 from the centre.
            for (int k = -4; k <= 4; ++k) {
                cairo_move_to(c, kCx + k * 11, 352);
                cairo_line_to(c, kCx + k * 18, 446);
            }
            cairo_stroke(c);
            SetColor(c, Darker(f.base, 0.25), 0.6);
            Ellipse(c, kCx, 352, 46, 8);
            cairo_fill(c);
        }
    });
    if (kind == 0) {
        // Fringe.
        SetColor(cr, Darker(f.base, 0.15));
        cairo_set_line_width(cr, 3);
        // The strands start on the long tail's lower edge at y = 640 and run from s * 26 to s *
        // 74, the same corners as its polygon. Moving the tail means moving these numbers too.
        for (double x = 26; x <= 74; x += 7) {
            cairo_move_to(cr, kCx + s * x, 640);
            cairo_line_to(cr, kCx + s * x, 662);
        }
        // The shorter tail's lower edge slopes from 586 to 590, so its strands all start at 588,
        // halfway between.
        for (double x = -12; x <= 30; x += 7) {
            cairo_move_to(cr, kCx + s * x, 588);
            cairo_line_to(cr, kCx + s * x, 608);
        }
        cairo_stroke(cr);
    }
}

// All kinds but the crossbody are placed from the hand, so they follow it if the figure changes.
// Where there is a handle or strap it is painted before the body, which then covers its ends.
void DrawBag(cairo_t* cr, Rng& rng) {
    const int kind = rng.Int(0, 6);
    Fabric f = PickFabric(rng, 0.3);
    f.shine = rng.Real(0.2, 0.8);
    const Rgb metal = PickMetal(rng);
    const Pt h = HandCenter(-1);
    const double x = h.x, y = h.y;
    const Box box{40, 380, 700, 1100};
    Fabric strap{Darker(f.base, 0.25), f.base, Print::kSolid, 1, 0.3};
    // Draws an arch of half-width w whose feet stand at bottom. The control points are at top -
    // 10, but a cubic gets only three quarters of the way there: for the top-handle bag, feet at y
    // + 40 and controls at y - 20 put the crown at y - 5, around the hand.
    auto handle = [&](double w, double top, double bottom) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - w, bottom);
        cairo_curve_to(cr, x - w, top - 10, x + w, top - 10, x + w, bottom);
        SetColor(cr, OutlineOf(strap.base));
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        SetColor(cr, strap.base);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    };
    switch (kind) {
        case 0:  // top-handle bag
            // The feet end at y + 40, 4 units below the bag's upper corners at y + 36, so no gap
            // shows. The other handled bags tuck theirs in the same way.
            handle(34, y - 10, y + 40);
            Piece(cr, [&](cairo_t* c) { SmoothClosed(c, {{x - 52, y + 36}, {x + 52, y + 36}, {x + 66, y + 150}, {x - 66, y + 150}}); }, f, box, 3,
                  [&](cairo_t* c) {
                      SetColor(c, Darker(f.base, 0.2));
                      // The flap is the top 40 units of the bag, down to y + 76. The clasp spans y
                      // + 66 to y + 84 and so straddles the flap's edge.
                      cairo_rectangle(c, x - 66, y + 36, 132, 40);
                      cairo_fill(c);
                      SetColor(c, metal);
                      RoundRect(c, x - 10, y + 66, 20, 18, 4);
                      cairo_fill(c);
                  });
            break;
        case 1:  // clutch
            Piece(cr, [&](cairo_t* c) { RoundRect(c, x - 70, y - 30, 140, 76, 14); }, f, box, 3, [&](cairo_t* c) {
                SetColor(c, Darker(f.base, 0.15));
                // The flap's point comes down to y + 16, and the round clasp at y + 10 covers that
                // tip.
                Polygon(c, {{x - 70, y - 30}, {x + 70, y - 30}, {x, y + 16}});
                cairo_fill(c);
                SetColor(c, metal);
                cairo_arc(c, x, y + 10, 7, 0, 2 * M_PI);
                cairo_fill(c);
            });
            break;
        case 2:  // tote
            handle(40, y - 14, y + 70);
            Piece(cr, [&](cairo_t* c) { Polygon(c, {{x - 62, y + 64}, {x + 62, y + 64}, {x + 74, y + 210}, {x - 74, y + 210}}); }, f, box, 3);
            break;
        case 3:  // round bag on a strap
            handle(26, y - 12, y + 40);
            Piece(cr, [&](cairo_t* c) { Ellipse(c, x, y + 96, 62, 62); }, f, box, 3, [&](cairo_t* c) {
                SetColor(c, OutlineOf(f.base), 0.5);
                cairo_set_line_width(c, 2);
                cairo_arc(c, x, y + 96, 44, 0, 2 * M_PI);
                cairo_stroke(c);
            });
            break;
        case 4:  // heart bag
            handle(26, y - 12, y + 46);
            Piece(cr, [&](cairo_t* c) { Heart(c, x, y + 104, 62); }, f, box, 3);
            break;
        case 5: {  // shopping bag
            // The paper bag has a fabric of its own with a white accent for the heart. Its handle
            // still takes its colour from f, through strap.
            Fabric paper{PickFashionColor(rng), Hex(0xffffff), Print::kSolid, 1, 0.1};
            handle(28, y - 12, y + 50);
            Piece(cr, [&](cairo_t* c) { Polygon(c, {{x - 66, y + 46}, {x + 66, y + 46}, {x + 66, y + 210}, {x - 66, y + 210}}); },
                  paper, box, 3, [&](cairo_t* c) {
                      SetColor(c, paper.accent);
                      Heart(c, x, y + 130, 24);
                      cairo_fill(c);
                  });
            break;
        }
        default: {  // crossbody: strap over the other shoulder
            // Placed from kCx and not from the hand. The strap ends at (kCx - 120, 700), 10 units
            // inside the top of the bag that is painted over it.
            cairo_new_path(cr);
            cairo_move_to(cr, kCx + 96, 414);
            cairo_curve_to(cr, kCx + 40, 520, kCx - 60, 640, kCx - 120, 700);
            SetColor(cr, OutlineOf(strap.base));
            cairo_set_line_width(cr, 12);
            cairo_stroke_preserve(cr);
            SetColor(cr, strap.base);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            Piece(cr, [&](cairo_t* c) { RoundRect(c, kCx - 190, 690, 120, 96, 22); }, f, box, 3, [&](cairo_t* c) {
                SetColor(c, Darker(f.base, 0.2));
                RoundRect(c, kCx - 190, 690, 120, 44, 18);
                cairo_fill(c);
                SetColor(c, metal);
                // The clasp is centred on the bag, whose middle is kCx - 190 + 60, and sits across
                // the lower edge of the flap at y = 734.
                cairo_arc(c, kCx - 130, 732, 7, 0, 2 * M_PI);
                cairo_fill(c);
            });
            break;
        }
    }
}

// Both shoe views call this before drawing anything from rng themselves, so the same rng state
// gives the same shoe worn and on the shelf. The kind numbers are shared by every switch in
// DrawShoes and SideShoe and must keep their meaning in both.
ShoeLook PickShoeLook(Rng& rng) {
    ShoeLook l;
    l.kind = rng.Int(0, 6);
    l.fabric = PickFabric(rng, 0.2);
    // Pumps and tall boots get a glossy finish, the other kinds a duller one.
    l.fabric.shine = l.kind == 1 || l.kind == 3 ? 0.8 : 0.3;
    if (l.kind == 0 && rng.Chance(0.6)) l.fabric.base = Hex(0xfafafa);
    // Picked after the sneaker may have been turned near white, because the accent is chosen
    // against the final base colour.
    l.accent = PickAccent(rng, l.fabric.base);
    return l;
}

void DrawShoes(cairo_t* cr, Rng& rng) {
    const ShoeLook look = PickShoeLook(rng);
    const int kind = look.kind;  // sneakers, pumps, ankle boots, knee boots, sandals, flats, platforms
    const Fabric f = look.fabric;
    const Rgb accent = look.accent;
    const Box box{220, 900, 500, 1260};
    for (int s : {-1, 1}) {
        const Pt c = FootCenter(s);
        // Outlines the shoe seen from the front around the foot's centre. grow pushes the outline
        // outwards, and the terms in s lean the toe end towards that foot's own side. cut moves
        // just the two top points: 0 leaves them at c.y - 42, and 36, for pumps and flats, puts
        // them at c.y - 6, which bares the instep.
        auto foot = [c, s](cairo_t* cx, double grow, double cut) {
            // cut: how far down the instep the shoe starts.
            SmoothClosed(cx, {{c.x - 18 - grow, c.y - 42 + cut},
                              {c.x + 18 + grow, c.y - 42 + cut},
                              {c.x + 20 + s * 4 + grow, c.y + 10},
                              {c.x + s * 6 + 16 + grow, c.y + 34},
                              {c.x + s * 4, c.y + 42 + grow},
                              {c.x + s * 2 - 16 - grow, c.y + 32},
                              {c.x - 19 + s * 2 - grow, c.y + 6}});
        };
        std::vector<PathFn> parts;
        switch (kind) {
            case 0:
                parts.push_back([=](cairo_t* cx) { foot(cx, 7, 0); });
                break;
            case 1:
            case 5:
                parts.push_back([=](cairo_t* cx) { foot(cx, 4, 36); });
                break;
            case 2:
                // A boot is a foot and a shaft as two parts. The shaft comes from the leg's own
                // outline, so it follows the leg's position.
                parts.push_back([=](cairo_t* cx) { foot(cx, 6, 0); });
                parts.push_back([=](cairo_t* cx) { SmoothClosed(cx, Leg(s).Outline(0.86, 1.0, 8, 14, 4)); });
                break;
            case 3:
                parts.push_back([=](cairo_t* cx) { foot(cx, 6, 0); });
                parts.push_back([=](cairo_t* cx) { // Wider at the ankle than the leg, so the shaft falls straight.
                    SmoothClosed(cx, Leg(s).Outline(0.5, 1.0, 6, 17, 8)); });
                break;
            case 4:
                // Sandals are two straps and a low foot shape. With cut at 70 its top points fall
                // to c.y + 28, below the side points, so it covers little more than the toes.
                parts.push_back([=](cairo_t* cx) { RoundRect(cx, c.x - 22, c.y + 4, 44, 14, 6); });
                parts.push_back([=](cairo_t* cx) { RoundRect(cx, c.x - 20, c.y - 30, 40, 12, 6); });
                parts.push_back([=](cairo_t* cx) { foot(cx, 4, 70); });
                break;
            default:
                parts.push_back([=](cairo_t* cx) { foot(cx, 6, 22); });
                // The platform slab. The details callback paints the same rectangle in the accent
                // colour, so the two must stay equal.
                parts.push_back([=](cairo_t* cx) { RoundRect(cx, c.x - 26, c.y + 30, 52, 22, 8); });
                break;
        }
        Piece(cr, parts, f, box, 2.5, [&](cairo_t* cx) {
            SetColor(cx, accent);
            if (kind == 0) {
                RoundRect(cx, c.x - 30, c.y + 28, 60, 18, 8);  // sole
                cairo_fill(cx);
                cairo_set_line_width(cx, 3);
                for (int k = 0; k < 3; ++k) {
                    cairo_move_to(cx, c.x - 10, c.y - 20 + k * 10);
                    cairo_line_to(cx, c.x + 10, c.y - 20 + k * 10);
                }
                cairo_stroke(cx);
                cairo_move_to(cx, c.x - s * 20, c.y - 10);
                cairo_curve_to(cx, c.x, c.y + 4, c.x + s * 10, c.y + 14, c.x + s * 24, c.y + 10);
                cairo_set_line_width(cx, 5);
                cairo_stroke(cx);
            }
            if (kind == 2 || kind == 3) {
                // 0.86 and 0.5 are the places where the two boot shafts start in the outlines
                // above. The cuff is right only while these numbers match.
                const double top = kind == 2 ? Leg(s).At(0.86).p.y : Leg(s).At(0.5).p.y;
                cairo_rectangle(cx, c.x - 60, top, 120, 14);
                cairo_fill(cx);
            }
            if (kind == 5) {
                Ellipse(cx, c.x, c.y - 10, 12, 7);
                cairo_fill(cx);
            }
            if (kind == 1) {
                cairo_set_line_width(cx, 5);
                cairo_move_to(cx, c.x - 18, c.y - 34);
                cairo_line_to(cx, c.x + 18, c.y - 34);
                cairo_stroke(cx);
            }
            if (kind == 6) {
                RoundRect(cx, c.x - 26, c.y + 30, 52, 22, 8);
                cairo_fill(cx);
            }
        });
        if (kind == 1 && rng.Chance(0.5)) {
            // A thin heel peeking out behind.
            SetColor(cr, Darker(f.base, 0.3));
            Polygon(cr, {{c.x - s * 14, c.y + 18}, {c.x - s * 20, c.y + 18}, {c.x - s * 18, c.y + 44}, {c.x - s * 15, c.y + 44}});
            cairo_fill(cr);
        }
    }
}

namespace {

// One shoe seen from its side, toe to the right, standing on y = ground: the way shops show them.
void SideShoe(cairo_t* cr, const ShoeLook& look, double heel_x, double toe_x, double ground) {
    const double H = heel_x, T = toe_x, G = ground;
    const Fabric& f = look.fabric;
    const Rgb accent = look.accent;
    const Rgb sole_color = look.kind == 0 ? Hex(0xfafafa) : Darker(f.base, 0.45);
    // The top has to clear the tallest shape, the tall boot, whose highest point is G - 70 - 432 =
    // G - 502.
    const Box box{H - 40, G - 560, T + 20, G + 10};
    double h = 0;  // heel height
    switch (look.kind) {
        case 1: h = 150; break;   // pump
        case 2: h = 60; break;    // ankle boot
        case 3: h = 70; break;    // tall boot
        case 4: h = 80; break;    // sandal
        case 6: h = 120; break;   // platform
        default: h = 0; break;    // sneaker, flat
    }
    // Fills a shape and outlines it in a shade derived from its colour. It clears any leftover
    // path first, and keeps the path between fill and stroke so both follow the same edge.
    auto fill = [&](const PathFn& path, Rgb c) {
        cairo_new_path(cr);
        path(cr);
        SetColor(cr, c);
        cairo_fill_preserve(cr);
        SetColor(cr, OutlineOf(c));
        cairo_set_line_width(cr, 4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
    // Heels first: the upper overlaps their tops.
    if (look.kind == 1) {
        // The pump's heel tapers from 44 units wide under the seat to 14 at the ground. Its top
        // starts 6 below the seat, where the upper and the sole edge cover the joint.
        fill([&](cairo_t* c) { Polygon(c, {{H - 4, G - h + 6}, {H + 40, G - h + 18}, {H + 30, G}, {H + 16, G}}); },
             sole_color);
    } else if (look.kind == 2 || look.kind == 3 || look.kind == 4 || look.kind == 6) {
        // Block heels barely taper: a width of 52 gives 54 at the top and 42 on the ground, and
        // the platform's 70 gives 72 and 60.
        const double w = look.kind == 6 ? 70 : 52;
        fill([&](cairo_t* c) { Polygon(c, {{H - 2, G - h + 6}, {H + w, G - h + 16}, {H + w - 6, G}, {H + 4, G}}); },
             sole_color);
    }
    if (look.kind == 6)  // the platform under the toes
        fill([&](cairo_t* c) { SmoothClosed(c, {{T - 200, G - 34}, {T - 10, G - 40}, {T + 8, G - 16}, {T - 6, G}, {T - 200, G}}); },
             sole_color);
    // The platform raises the front of the foot as well as the heel. ball and tip take this off
    // their height, so the toe rests at G - 50 instead of G - 14, on the slab drawn above.
    const double lift = look.kind == 6 ? 36 : 0;
    // The foot's line from heel seat to ball and toe.
    const Pt seat{H + 4, G - h}, ball{T - 140, G - 6 - lift}, tip{T, G - 14 - lift};
    std::vector<Pt> upper;
    // Each list runs one way round: up the back of the heel, over the top to the toe, then back
    // under through ball and the arch. Keep that order when adding points, since they are joined
    // in sequence. The sneaker and the flat have no heel and use ground heights instead of seat,
    // ball and tip.
    switch (look.kind) {
        case 0:  // sneaker: high collar, tongue, thick sole
            upper = {{H, G - 34}, {H - 6, G - 128}, {H + 40, G - 138}, {H + 110, G - 116}, {H + 196, G - 156},
                     {H + 236, G - 122}, {T - 40, G - 84}, {T + 2, G - 46}, {T - 10, G - 30}};
            break;
        case 5:  // flat: a low vamp
            upper = {{H, G - 14}, {H - 4, G - 72}, {H + 60, G - 62}, {H + 190, G - 50}, {T - 60, G - 54},
                     {T - 6, G - 34}, {T, G - 14}};
            break;
        case 2:  // ankle boot
            upper = {seat, {H - 8, G - h - 190}, {H + 110, G - h - 196}, {H + 126, G - h - 90}, {T - 70, G - 64 - lift},
                     {T - 6, G - 34 - lift}, tip, ball, {H + 70, G - h + 26}};
            break;
        case 3:  // tall boot, up to the knee
            upper = {seat, {H - 18, G - h - 420}, {H + 112, G - h - 432}, {H + 104, G - h - 230}, {H + 130, G - h - 80},
                     {T - 70, G - 64}, {T - 6, G - 34}, tip, ball, {H + 70, G - h + 26}};
            break;
        case 4:  // sandal: only the footbed here, straps below
            upper = {seat, {H - 2, G - h - 16}, {H + 90, G - h + 20}, {T - 150, G - 26}, {T - 4, G - 28}, tip, ball,
                     {H + 70, G - h + 32}};
            break;
        default:  // pump and platform: heel counter, low throat, pointed toe box
            upper = {seat, {H - 4, G - h - 58}, {H + 70, G - h - 24}, {T - 180, G - 64 - lift}, {T - 80, G - 58 - lift},
                     {T - 8, G - 32 - lift}, tip, ball, {H + 70, G - h + 30}};
            break;
    }
    // Painted before the upper, whose lower edge at G - 34 to G - 30 overlaps the top of this sole
    // at about G - 42.
    if (look.kind == 0)  // the sneaker's sole, with a stripe
        fill([&](cairo_t* c) { SmoothClosed(c, {{H - 10, G - 40}, {T + 4, G - 44}, {T + 12, G - 18}, {T - 4, G}, {H - 4, G}}); },
             sole_color);
    Piece(cr, [&](cairo_t* c) { SmoothClosed(c, upper); }, f, box, 4, [&](cairo_t* c) {
        SetColor(c, accent);
        cairo_set_line_width(c, 6);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        if (look.kind == 0) {
            // Four crossed laces, each 32 to the right of the last and 17 lower, which follows the
            // slope of the instep from the tongue towards the toe.
            for (int k = 0; k < 4; ++k) {  // laces
                const double x = H + 200 + k * 32, y = G - 146 + k * 17;
                cairo_move_to(c, x - 12, y - 8);
                cairo_line_to(c, x + 12, y + 8);
                cairo_move_to(c, x - 12, y + 8);
                cairo_line_to(c, x + 12, y - 8);
            }
            cairo_stroke(c);
            cairo_set_line_width(c, 12);  // side stripe
            cairo_move_to(c, H + 40, G - 60);
            cairo_curve_to(c, H + 120, G - 60, H + 200, G - 80, H + 260, G - 120);
            cairo_stroke(c);
        } else if (look.kind == 2 || look.kind == 3) {
            // The height midway between the two collar points of each boot: 190 and 196 average
            // 193, and 420 and 432 average 426. Changing a boot's collar means changing these as
            // well.
            const double top = look.kind == 2 ? G - h - 193 : G - h - 426;
            cairo_set_line_width(c, 14);  // a contrast cuff
            cairo_move_to(c, H - 30, top + 10);
            cairo_line_to(c, H + 130, top + 4);
            cairo_stroke(c);
            SetColor(c, OutlineOf(f.base), 0.6);  // the zip
            cairo_set_line_width(c, 3);
            cairo_move_to(c, H + 20, top + 24);
            cairo_line_to(c, H + 30, G - h - 10);
            cairo_stroke(c);
        } else if (look.kind == 5) {
            const double bx = H + 200, by = G - 52;  // a bow at the throat
            // The two loops are filled before the knot joins the path, so the knot can have its
            // darker shade and lie on top.
            Polygon(c, {{bx, by}, {bx - 24, by - 16}, {bx - 24, by + 16}});
            Polygon(c, {{bx, by}, {bx + 24, by - 16}, {bx + 24, by + 16}});
            cairo_fill(c);
            Ellipse(c, bx, by, 7, 8);
            SetColor(c, Darker(accent, 0.2));
            cairo_fill(c);
        }
    });
    // The sole's edge under the upper.
    if (look.kind != 0) {
        SetColor(cr, sole_color);
        cairo_set_line_width(cr, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // A flat has its sole on the ground, so an almost level line does. Heeled shoes need the
        // arch: the curve drops from the seat, and its last control point is level with its end,
        // so it flattens out at the ball before running on to the toe.
        if (look.kind == 5) {
            cairo_move_to(cr, H + 2, G - 5);
            cairo_line_to(cr, T - 4, G - 7);
        } else {
            cairo_move_to(cr, seat.x + 4, seat.y + 6);
            cairo_curve_to(cr, H + 110, G - h + 60, ball.x - 60, ball.y + 2, ball.x, ball.y + 2);
            cairo_line_to(cr, tip.x - 6, tip.y + 6);
        }
        cairo_stroke(cr);
    }
    if (look.kind == 4) {  // sandal straps: ankle, instep, toes
        Fabric strap{f.base, f.accent, Print::kSolid, 1, 0.4};
        // The straps come after the sole edge so that they pass over the footbed. The upright and
        // the ankle band are measured from the heel height, the two front straps from the toe and
        // the ground.
        Piece(cr, {[&](cairo_t* c) { RoundRect(c, H + 6, G - h - 150, 30, 150, 12); },
                   [&](cairo_t* c) { RoundRect(c, H - 10, G - h - 160, 150, 28, 12); },
                   [&](cairo_t* c) { SmoothClosed(c, {{T - 230, G - 40}, {T - 190, G - 112}, {T - 160, G - 108}, {T - 190, G - 34}}); },
                   [&](cairo_t* c) { SmoothClosed(c, {{T - 120, G - 24}, {T - 80, G - 76}, {T - 30, G - 64}, {T - 20, G - 24}, {T - 50, G - 50}, {T - 90, G - 54}}); }},
              strap, box, 3);
        // The stud sits at half the height of the ankle band, which spans G - h - 160 to G - h -
        // 132. Shape 4 gives a circle, as any value from 3 up does.
        Gem(cr, H + 110, G - h - 146, 9, accent, 4);
    }
}

}  // namespace

// Both shoes share one look and the same coordinates; the far one differs by the shift of the
// context and its darker fabric. It must be drawn first so that the near shoe covers it.
void DrawShoesShopView(cairo_t* cr, Rng& rng) {
    const ShoeLook look = PickShoeLook(rng);
    // The far shoe of the pair peeks out behind, a shade darker.
    ShoeLook far = look;
    far.fabric.base = Darker(look.fabric.base, 0.18);
    far.fabric.accent = Darker(look.fabric.accent, 0.18);
    // The shift must be undone before the near shoe is drawn, or both would land on the same spot.
    cairo_save(cr);
    // Low shoes stand further apart so the pair fills a square button.
    const double dy = look.kind == 0 || look.kind == 5 ? -120 : (look.kind == 2 || look.kind == 3 ? -36 : -90);
    cairo_translate(cr, 60, dy);
    SideShoe(cr, far, 140, 560, 900);
    cairo_restore(cr);
    SideShoe(cr, look, 140, 560, 900);
}

// Draws the dog in fixed coordinates around x = 600 and lets the context do the scaling. The order
// is body, head, ears, face, collar and tag, each painted over the last.
void DrawDog(cairo_t* cr, Rng& rng) {
    static const std::vector<uint32_t> kCoats = {0xfafafa, 0xf3e2c0, 0xd9a45b, 0x9c6b3e, 0x5d4037, 0x2b2b2b,
                                                 0x9e9e9e, 0xe8c07a, 0xc46a2e, 0xf5f0e6};
    const Rgb coat = Hex(rng.Pick(kCoats));
    const Rgb patch = rng.Chance(0.5) ? Hex(rng.Pick(kCoats)) : coat;
    const int ears = rng.Int(0, 2);  // floppy, folded, long spaniel ears: all hang down, as dogs' do
    const bool fluffy = rng.Chance(0.3);
    const bool spots = rng.Chance(0.2);
    const double scale = rng.Real(0.8, 1.12);
    const Rgb collar = PickFashionColor(rng);
    const double ax = 600, ay = 1244;  // where she sits
    cairo_save(cr);
    // Scales about the point she sits on, so that point stays put whatever the size. At 0.8,
    // something 200 above the ground line ends up 160 above it, and her paws stay down.
    cairo_translate(cr, ax, ay);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -ax, -ay);
    Fabric fur{coat, patch, spots ? Print::kDots : Print::kSolid, 1.6, 0.2};
    if (spots) fur.accent = Hex(0x222222);
    const Box box{440, 880, 720, 1260};
    std::vector<PathFn> body;
    body.push_back([=](cairo_t* c) {
        // A fluffy coat is a ring of twelve overlapping tufts, and the ellipse in the middle fills
        // the hole they leave. The smooth body is a single outline.
        if (fluffy) {
            for (int k = 0; k < 12; ++k) {
                const double a = 2 * M_PI * k / 12;
                Ellipse(c, ax + std::cos(a) * 52, 1160 + std::sin(a) * 66, 26, 26);
            }
            Ellipse(c, ax, 1160, 58, 72);
        } else {
            SmoothClosed(c, {{ax - 36, 1080}, {ax + 36, 1080}, {ax + 66, 1190}, {ax + 50, 1238}, {ax - 50, 1238}, {ax - 66, 1190}});
        }
    });
    // The front legs end at y = 1242, just above the pivot at 1244, so they meet the ground at
    // every scale.
    body.push_back([=](cairo_t* c) { RoundRect(c, ax - 34, 1150, 26, 92, 12); });
    body.push_back([=](cairo_t* c) { RoundRect(c, ax + 8, 1150, 26, 92, 12); });
    body.push_back([=](cairo_t* c) { Ellipse(c, ax + 78, 1206, 30, 10, -0.8); });
    Piece(cr, body, fur, box, 3);
    std::vector<PathFn> head;
    head.push_back([=](cairo_t* c) { Ellipse(c, ax, 1036, 52, 46); });
    // A long muzzle sticking out below the eyes is what makes her a dog rather than a cat or a bear.
    head.push_back([=](cairo_t* c) { Ellipse(c, ax, 1068, 34, 26); });
    // The head has its own plain fabric, so a spotted dog keeps her dots on the body and her face
    // stays clear.
    Fabric headf{coat, coat, Print::kSolid, 1, 0.2};
    Piece(cr, head, headf, box, 3, [&](cairo_t* c) {
        // A patch over one eye. When the patch colour is the coat's own it simply does not show.
        SetColor(c, patch);
        Ellipse(c, ax + 24, 1018, 22, 20);
        cairo_fill(c);
        SetColor(c, Lighter(coat, 0.5));
        Ellipse(c, ax, 1072, 30, 20);
        cairo_fill(c);
    });
    // Ears hang down over the sides of the head.
    const Rgb ear_color = patch.r == coat.r && patch.g == coat.g ? Darker(coat, 0.25) : patch;
    std::vector<PathFn> ear_parts;
    for (int s : {-1, 1}) {
        if (ears == 0)
            ear_parts.push_back([=](cairo_t* c) { Ellipse(c, ax + s * 52, 1046, 16, 38, s * 0.3); });
        else if (ears == 1)
            ear_parts.push_back([=](cairo_t* c) {
                SmoothClosed(c, {{ax + s * 24, 998}, {ax + s * 70, 1006}, {ax + s * 60, 1050}, {ax + s * 44, 1030}});
            });
        else
            ear_parts.push_back([=](cairo_t* c) { Ellipse(c, ax + s * 56, 1064, 20, 52, s * 0.15); });
    }
    Piece(cr, ear_parts, Fabric{ear_color, ear_color, Print::kSolid, 1, 0.2}, box, 3);
    // Face.
    SetColor(cr, Hex(0x1a1212));
    for (int s : {-1, 1}) {
        cairo_arc(cr, ax + s * 20, 1034, 7, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    SetColor(cr, Hex(0xffffff));
    for (int s : {-1, 1}) {
        // The glint is shifted 2 to the left on both eyes, not mirrored by s, so the light falls
        // on them from the same side.
        cairo_arc(cr, ax + s * 20 - 2, 1031, 2.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    SetColor(cr, Hex(0x1a1212));
    SmoothClosed(cr, {{ax - 15, 1054}, {ax + 15, 1054}, {ax, 1070}});  // a big dog's nose
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, ax, 1068);
    cairo_line_to(cr, ax, 1076);
    cairo_move_to(cr, ax - 16, 1076);
    // The second half of the mouth continues from where this curve ends, under the nose, so the
    // two halves join without a new move.
    cairo_curve_to(cr, ax - 8, 1084, ax, 1082, ax, 1076);
    cairo_curve_to(cr, ax, 1082, ax + 8, 1084, ax + 16, 1076);
    cairo_stroke(cr);
    if (rng.Chance(0.75)) {  // a panting tongue
        SetColor(cr, Hex(0xf06292));
        Ellipse(cr, ax + 2, 1088, 8, 11);
        cairo_fill(cr);
    }
    Fabric collarf{collar, collar, Print::kSolid, 1, 0.5};
    Piece(cr, [=](cairo_t* c) { RoundRect(c, ax - 38, 1098, 76, 14, 6); }, collarf, box, 2);
    // The tag hangs from the lower edge of the collar: the collar ends at y = 1112, and a tag
    // centred at 1120 with radius 8 starts there. It is a heart or a disc.
    Gem(cr, ax, 1120, 8, Hex(0xffd54f), rng.Chance(0.5) ? 0 : 3);
    cairo_restore(cr);
}

namespace {

// Where she stands on a 1080 x 1920 backdrop: the game shows it 1.175 times as large, reaching 189 units past
// the screen's left edge, so her legs and feet cover this box. Nothing with an edge of its own (a trunk, a post,
// a building's corner, a balloon's string) is drawn in it, so nothing pokes out between her feet.
struct Zone {
    double x0, y0, x1, y1;
    // Tests the square around the disc, not the disc itself, so near the zone's corners it also
    // turns away a few discs that would just miss. Touching edges do not count as meeting.
    bool Meets(double x, double y, double r) const { return x + r > x0 && x - r < x1 && y + r > y0 && y - r < y1; }
};
// Fractions of the picture, so the zone grows with it. At 1080 x 1920 it runs from x = 480.6 to
// 831.6 and from y = 1027.2 to 1401.6.
Zone StandZone(double W, double H) { return {W * 0.445, H * 0.535, W * 0.77, H * 0.73}; }

// A random point whose disc of radius r keeps out of the zone (the last try wins if none does).
Pt PointOutside(Rng& rng, const Zone& z, double x0, double x1, double y0, double y1, double r) {
    Pt p{};
    // Each try takes two more numbers from rng, x before y, so changing the zone or r can shift
    // everything drawn afterwards. The limit of 40 keeps the loop finite when the range leaves no
    // room outside the zone.
    for (int k = 0; k < 40; ++k) {
        p = {rng.Real(x0, x1), rng.Real(y0, y1)};
        if (!z.Meets(p.x, p.y, r)) break;
    }
    return p;
}

}  // namespace

namespace {

// A rect filled top to bottom from one colour to another: no fill of a backdrop is one flat colour.
void VFill(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, double alpha = 1.0) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A soft glowing disc (sun, moon, lamp): a radial fade, never a flat disc.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb core, Rgb rim) {
    // The gradient's circles grow from 0.1 r to 1.8 r, so a stop at s has a radius of 0.1 r + 1.7
    // r * s. The core colour at 0.5 reaches 0.95 r and the halo begins at 0.56, about 1.05 r,
    // which makes the disc look r wide with a soft edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.25, r * 0.1, cx, cy, r * 1.8);
    cairo_pattern_add_color_stop_rgba(g, 0, Lighter(core, 0.5).r, Lighter(core, 0.5).g, Lighter(core, 0.5).b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, core.r, core.g, core.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.56, rim.r, rim.g, rim.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, rim.r, rim.g, rim.b, 0);
    cairo_set_source(cr, g);
    // The arc must reach as far as the gradient's outer circle, where the halo has faded to
    // nothing, or a hard rim would show.
    cairo_arc(cr, cx, cy, r * 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

// Maps a backdrop's number to the kind that DrawBackdrop switches on; number 4, for instance,
// gives 10, the city at night.
int BackdropKindOf(int number) {
    // Each backdrop is a place for the themes of the levels that stage on it: streets for streetwear and
    // shopping, the city at night for the cinema and the club, snow for cold weather, and so on.
    static const int kKinds[25] = {
        //  0  1   2   3   4   5   6  7  8  9  10  11  12  13  14  15  16  17  18 19 20 21 22 23  24
        9, 4, 1, 2, 10, 10, 0, 7, 6, 7, 3, 7, 1, 1, 4, 9, 2, 8, 10, 6, 5, 8, 9, 0, 3};
    // Numbers outside the table get 9, the photo studio. The 25 here must stay equal to the
    // table's length.
    return number >= 0 && number < 25 ? kKinds[number] : 9;
}

// Paints in layers: a gradient over the whole picture, the scene for kind, then the vignette over
// everything. The lambdas are shared by several scenes and draw from the same rng. Scenes keep
// their edges out of zone by testing it or by fixed positions, so a change to StandZone means
// checking those positions too.
void DrawBackdrop(cairo_t* cr, Rng& rng, int w, int h, int kind) {
    const double W = w, H = h;
    const Zone zone = StandZone(W, H);
    // Picked for every kind, also those whose scene paints over both colours, so each scene starts
    // after the same picks.
    const Rgb a = Lighter(PickFashionColor(rng), 0.35), b = Lighter(PickFashionColor(rng), 0.2);
    VFill(cr, 0, 0, W, H, a, b);
    const double floor_y = H * 0.72;
    // The ground: lighter at the far edge, darker at her feet, with boards or paving running to the viewer.
    auto floor = [&](Rgb c) {
        VFill(cr, 0, floor_y, W, H - floor_y, Lighter(c, 0.12), Darker(c, 0.14));
        SetColor(cr, Darker(c, 0.2), 0.5);
        cairo_set_line_width(cr, 3);
        // The boards converge: each line's far end is pulled to 0.3 of its distance from the
        // middle. That is why x starts a full width outside the picture: at W = 1080 the line from
        // -1080 meets the far edge at 54, and the last one, from 2040, meets it at 990.
        for (double x = -W; x < 2 * W; x += 120) {
            cairo_move_to(cr, W / 2 + (x - W / 2) * 0.3, floor_y);
            cairo_line_to(cr, x, H);
        }
        cairo_stroke(cr);
    };
    auto clouds = [&](double y0, double y1, double alpha) {
        for (int k = 0; k < 5; ++k) {
            const Pt p = PointOutside(rng, zone, W * 0.28, W * 0.86, y0, y1, 120);
            SetColor(cr, Hex(0xffffff), alpha);
            for (int j = 0; j < 4; ++j) {
                // Four puffs 44 apart, every second one 16 higher. They are filled one by one, so
                // where they overlap the see-through white builds up and the cloud gets a denser
                // heart.
                Ellipse(cr, p.x + (j - 1.5) * 44, p.y + (j % 2) * -16, 60, 34);
                cairo_fill(cr);
            }
        }
    };
    auto street = [&](bool night) {
        if (night) {
            VFill(cr, 0, 0, W, floor_y, Hex(0x141a3a), Hex(0x4a3070));
            SetColor(cr, Hex(0xfff8e1), 0.8);
            for (int k = 0; k < 50; ++k) {
                // This band ends well above the zone, so the first try holds and each star costs
                // one point.
                const Pt p = PointOutside(rng, zone, 0, W, 0, H * 0.3, 6);
                cairo_arc(cr, p.x, p.y, rng.Real(1.5, 4), 0, 2 * M_PI);
                cairo_fill(cr);
            }
            Glow(cr, W * 0.37, H * 0.2, 46, Hex(0xfff3c4), Hex(0xb0bec5));
        } else {
            VFill(cr, 0, 0, W, floor_y, Hex(0x8fd3ff), Lighter(a, 0.3));
            clouds(H * 0.1, H * 0.25, 0.85);
        }
        for (int k = 0; k < 6; ++k) {
            // Houses stand W / 5 apart but are 40 wider than that, so each covers the right edge
            // of the one before and no sky shows between them. At W = 1080 the first starts at -60
            // and the sixth runs off the right edge.
            const double bx = k * W / 5 - 60, bw = W / 5 + 40, bh = H * rng.Real(0.35, 0.6);
            const Rgb c = night ? Darker(PickFashionColor(rng), 0.45) : Lighter(PickFashionColor(rng), 0.3);
            VFill(cr, bx, floor_y - bh, bw, bh, Lighter(c, 0.1), Darker(c, 0.12));
            SetColor(cr, Darker(c, 0.3));
            cairo_rectangle(cr, bx - 6, floor_y - bh - 14, bw + 12, 16);
            cairo_fill(cr);
            // The limits leave room for a whole window of 46 by 70: the lowest ends at least 10
            // above the floor line and the last in a row at least 4 inside the wall. A house 256
            // wide gets three columns, at 30, 110 and 190.
            for (double wy = floor_y - bh + 40; wy < floor_y - 80; wy += 110)
                for (double wx = bx + 30; wx < bx + bw - 50; wx += 80) {
                    // By day every window is lit and rng is not asked; by night about seven in ten
                    // are.
                    const bool lit = !night || rng.Chance(0.7);
                    SetColor(cr, lit ? Hex(night ? 0xffd66e : 0xdff3ff) : Darker(c, 0.2), 0.92);
                    RoundRect(cr, wx, wy, 46, 70, 8);
                    cairo_fill(cr);
                }
        }
        // A low garden wall along the pavement hides the houses' corners behind her legs.
        const Rgb stone = night ? Hex(0x5c4d7a) : Lighter(PickFashionColor(rng), 0.55);
        // Runs from 30 above the zone down to the floor line, so it covers the house fronts and
        // lower windows painted before it. The coping below overlaps its top by 2 units to close
        // the seam.
        VFill(cr, 0, zone.y0 - 30, W, floor_y - zone.y0 + 30, stone, Darker(stone, 0.1));
        SetColor(cr, Darker(stone, 0.15));
        cairo_rectangle(cr, 0, zone.y0 - 50, W, 22);
        cairo_fill(cr);
        floor(night ? Hex(0x5a5470) : Hex(0xbdbdbd));
        if (night) {  // a cinema's lit sign, to the left, clear of the buttons
            SetColor(cr, Hex(0xc62828));
            RoundRect(cr, W * 0.3, H * 0.33, W * 0.3, 90, 14);
            cairo_fill(cr);
            SetColor(cr, Hex(0xffd54f));
            // Nine bulbs from 0.31 W to 0.59 W, which leaves 0.01 W at either end of a sign that
            // spans 0.3 W to 0.6 W.
            for (int k = 0; k < 9; ++k) {
                cairo_arc(cr, W * 0.31 + k * W * 0.035, H * 0.33 + 12, 6, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    };
    switch (kind) {
        case 0: {  // room with a window and wallpaper
            // The cast ties the range to the numbering of Print: adding or reordering prints
            // changes which ones a wall can get.
            Fabric wall{a, Lighter(a, 0.4), static_cast<Print>(rng.Int(1, 9)), 2.5, 0};
            // The clip keeps the wallpaper above the floor line. It has to be lifted again before
            // the floor is painted, or the floor would be cut away.
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, W, floor_y);
            cairo_clip(cr);
            PaintFabric(cr, wall, Box{0, 0, W, floor_y});
            cairo_restore(cr);
            // A plain dado with a rail below the wallpaper: the wall behind her legs stays quiet.
            VFill(cr, 0, zone.y0 - 30, W, floor_y - zone.y0 + 30, Darker(a, 0.1), Darker(a, 0.16));
            SetColor(cr, Hex(0xfffaf0), 0.85);
            cairo_rectangle(cr, 0, zone.y0 - 44, W, 16);
            cairo_fill(cr);
            floor(Hex(0xc8a27a));
            SetColor(cr, Hex(0xfbf6ee));
            RoundRect(cr, W * 0.12, H * 0.16, W * 0.34, H * 0.3, 16);
            cairo_fill(cr);
            VFill(cr, W * 0.14, H * 0.175, W * 0.3, H * 0.27, Hex(0x7cc8ff), Hex(0xd6f0ff));
            SetColor(cr, Hex(0xfbf6ee));
            // The window's bar, 12 wide, stands at the middle of the glass, which runs from 0.14 W
            // to 0.44 W.
            cairo_rectangle(cr, W * 0.285, H * 0.17, 12, H * 0.28);
            cairo_fill(cr);
            SetColor(cr, Hex(0x66bb6a));
            for (int k = 0; k < 6; ++k) {
                // The leaves are spread by feeding the loop counter to cos and sin, not by rng, so
                // the plant looks the same in each room. The pot comes afterwards and covers the
                // lowest leaves.
                Ellipse(cr, W * 0.88 + std::cos(k) * 40, floor_y - 160 + std::sin(k * 1.3) * 60, 30, 70, k * 0.6);
                cairo_fill(cr);
            }
            SetColor(cr, Hex(0xe07a5f));
            Polygon(cr, {{W * 0.82, floor_y - 90}, {W * 0.94, floor_y - 90}, {W * 0.92, floor_y}, {W * 0.84, floor_y}});
            cairo_fill(cr);
            break;
        }
        case 1:  // street by day
            street(false);
            break;
        case 10:  // the city at night
            street(true);
            break;
        case 2: {  // park
            VFill(cr, 0, 0, W, floor_y, Mix(Hex(0x81d4fa), a, 0.3), Mix(Hex(0xe1f5fe), b, 0.2));
            clouds(H * 0.08, H * 0.3, 0.9);
            SetColor(cr, Hex(0x9ccc65));
            // Both hills crest 180 above the floor line: 260 - 80 and 300 - 120. One fill paints
            // them together in one colour.
            Ellipse(cr, W * 0.2, floor_y + 80, W * 0.7, 260);
            Ellipse(cr, W * 0.9, floor_y + 120, W * 0.7, 300);
            cairo_fill(cr);
            VFill(cr, 0, floor_y + 150, W, H - floor_y - 150, Hex(0x8bc34a), Hex(0x558b2f));
            SetColor(cr, Hex(0x689f38), 0.7);
            cairo_set_line_width(cr, 3);
            for (int k = 0; k < 120; ++k) {  // tufts of grass in front
                // Tufts root at least 180 below the floor line and are at most 26 tall, so they
                // stay on the near grass, which starts at 150.
                const double x = rng.Real(0, W), y = rng.Real(floor_y + 180, H);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + rng.Real(-8, 8), y - rng.Real(14, 26));
            }
            cairo_stroke(cr);
            // Trees stand to the sides: the middle third is where she stands, so nothing pokes out between her feet.
            for (int k = 0; k < 3; ++k) {
                // At W = 1080 the second tree stands at 324, and its crown of radius 140 ends at
                // 464, short of the zone's left edge at 480.6.
                const double tx = W * (k == 0 ? 0.1 : (k == 1 ? 0.3 : 0.94));
                SetColor(cr, Hex(0x795548));
                cairo_rectangle(cr, tx - 18, floor_y - 100, 36, 220);
                cairo_fill(cr);
                SetColor(cr, Hex(k == 1 ? 0xf48fb1 : 0x43a047));
                cairo_arc(cr, tx, floor_y - 200, 140, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        }
        case 3: {  // beach
            VFill(cr, 0, 0, W, H * 0.55, Mix(Hex(0x4fb3f0), a, 0.35), Mix(Hex(0xcdeeff), b, 0.3));
            // The sun stands left of her, below the money and clear of every button.
            Glow(cr, W * 0.36, H * 0.3, 70, Hex(0xffd54f), Hex(0xfff3c4));
            clouds(H * 0.12, H * 0.22, 0.8);
            VFill(cr, 0, H * 0.55, W, H * 0.2, Hex(0x29a3e0), Hex(0x7fd6f5));
            SetColor(cr, Hex(0xffffff), 0.55);
            cairo_set_line_width(cr, 4);
            for (double y = H * 0.57; y < H * 0.72; y += 38)
                for (double x = rng.Real(-80, 0); x < W; x += 160) {
                    // A wave is 90 long, so the test uses its middle and a radius of 50, a little
                    // more than half its length.
                    if (zone.Meets(x + 45, y, 50)) continue;  // the sea behind her legs stays calm
                    cairo_move_to(cr, x, y);
                    cairo_curve_to(cr, x + 30, y - 10, x + 60, y - 10, x + 90, y);
                }
            cairo_stroke(cr);
            // The sand starts at 0.72 H and overlaps the sea, which was painted down to 0.75 H, so
            // there is no gap at the shore.
            VFill(cr, 0, H * 0.72, W, H * 0.28, Hex(0xffe8b8), Hex(0xe9c58a));
            SetColor(cr, Hex(0xd4a86a), 0.5);
            for (int k = 0; k < 160; ++k) {
                cairo_arc(cr, rng.Real(0, W), rng.Real(H * 0.74, H), rng.Real(1.5, 3.5), 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        }
        case 4: {  // night club
            VFill(cr, 0, 0, W, H, Hex(0x12092a), Hex(0x3a1a5a));
            for (int k = 0; k < 5; ++k) {
                const Rgb c = PickFashionColor(rng);
                SetColor(cr, c, 0.35);
                // Beams from the ceiling that end above her knees.
                const double x = W * (0.1 + 0.2 * k);
                // Each beam is 400 wide at its foot and, at W = 1080, the beams are 216 apart, so
                // neighbours overlap and their see-through colours mix.
                Polygon(cr, {{x, 0}, {x - 200, zone.y0 - 20}, {x + 200, zone.y0 - 20}});
                cairo_fill(cr);
            }
            Glow(cr, W / 2, 160, 60, Hex(0xd0d0e0), Hex(0xb39ddb));
            floor(Hex(0x3a2a5a));
            for (int k = 0; k < 30; ++k) {  // light spots on the floor
                SetColor(cr, PickFashionColor(rng), 0.25);
                // A spot's centre is at least 60 below the floor line and its half-height at most
                // 22, so none climbs the wall.
                Ellipse(cr, rng.Real(0, W), rng.Real(floor_y + 60, H), rng.Real(30, 70), rng.Real(10, 22));
                cairo_fill(cr);
            }
            break;
        }
        case 5: {  // red carpet
            VFill(cr, 0, 0, W, H, Hex(0x1c1024), Hex(0x4a2440));
            SetColor(cr, Hex(0xffffff), 0.7);
            for (int k = 0; k < 30; ++k) {
                const double r = rng.Real(8, 22);
                const Pt p = PointOutside(rng, zone, 0, W, 0, floor_y, r);
                Star(cr, p.x, p.y, r, 4, 4);
                cairo_fill(cr);
            }
            floor(Hex(0x3a2440));
            {
                // The carpet runs up to where she stands; its edges pass either side of her.
                const double mid = (zone.x0 + zone.x1) / 2, half = (zone.x1 - zone.x0) / 2 + 40;
                cairo_pattern_t* g = cairo_pattern_create_linear(0, zone.y0, 0, H);
                cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.2, 0.2);
                cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.08, 0.1);
                cairo_set_source(cr, g);
                Polygon(cr, {{mid - half, zone.y0}, {mid + half, zone.y0}, {mid + half * 2.4, H}, {mid - half * 2.4, H}});
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            }
            SetColor(cr, Hex(0xd4af37));
            for (int s : {-1, 1}) {
                // The posts stand at 0.12 W and 0.88 W, outside the zone on both sides.
                cairo_rectangle(cr, W / 2 + s * W * 0.38 - 12, floor_y - 60, 24, 260);
                cairo_fill(cr);
            }
            break;
        }
        case 6: {  // gallery
            VFill(cr, 0, 0, W, floor_y, Hex(0xf4efe8), Hex(0xe2d8cc));
            floor(Hex(0xd7ccc8));
            for (int k = 0; k < 3; ++k) {
                // Three frames, each 0.24 W wide with gaps of 0.08 W, spanning 0.08 W to 0.96 W.
                // They end at 0.42 H, above the zone.
                const double fx = W * (0.08 + 0.32 * k), fy = H * 0.2;
                SetColor(cr, Hex(0xb08d57));
                cairo_rectangle(cr, fx, fy, W * 0.24, H * 0.22);
                cairo_fill(cr);
                const Rgb c = Lighter(PickFashionColor(rng), 0.3);
                VFill(cr, fx + 16, fy + 16, W * 0.24 - 32, H * 0.22 - 32, c, Darker(c, 0.2));
                SetColor(cr, PickFashionColor(rng));
                cairo_arc(cr, fx + W * 0.12, fy + H * 0.11, 60, 0, 2 * M_PI);
                cairo_fill(cr);
                Glow(cr, fx + W * 0.12, fy - 40, 14, Hex(0xfff8e1), Hex(0xfff8e1));  // a picture light
            }
            break;
        }
        case 7: {  // winter
            VFill(cr, 0, 0, W, floor_y, Mix(Hex(0x9fb8d8), a, 0.4), Mix(Hex(0xe3ecf6), b, 0.25));
            // Far hills, then snow that is shaded and drifts, never one white sheet.
            SetColor(cr, Hex(0xc9d7e8));
            Ellipse(cr, W * 0.08, floor_y + 30, W * 0.34, 150);  // to the sides of her
            Ellipse(cr, W * 1.0, floor_y + 40, W * 0.22, 170);
            cairo_fill(cr);
            VFill(cr, 0, floor_y, W, H - floor_y, Hex(0xe6eef8), Hex(0xb9cbe2));
            SetColor(cr, Hex(0xa9bcd6), 0.5);
            for (int k = 0; k < 7; ++k) {
                Ellipse(cr, rng.Real(0, W), rng.Real(floor_y + 120, H), rng.Real(120, 260), rng.Real(18, 34));
                cairo_fill(cr);
            }
            // Half a tree is 120 wide, so at W = 1080 the one at 0.28 W ends at 422.4, left of the
            // zone.
            for (double f : {0.06, 0.28, 0.94}) {  // none behind her
                const double tx = W * f;
                SetColor(cr, Hex(0x2e7d32));
                Polygon(cr, {{tx, floor_y - 420}, {tx - 120, floor_y}, {tx + 120, floor_y}});
                cairo_fill(cr);
                SetColor(cr, Hex(0xeef4fb));
                // The snow cap follows the tree's own slope: a third of the way down, 140 of 420,
                // the tree is a third of its half-width, 40 of 120.
                Polygon(cr, {{tx, floor_y - 420}, {tx - 40, floor_y - 280}, {tx + 40, floor_y - 280}});
                cairo_fill(cr);
            }
            SetColor(cr, Hex(0xffffff), 0.9);
            for (int k = 0; k < 60; ++k) {
                const double r = rng.Real(4, 12);
                const Pt p = PointOutside(rng, zone, 0, W, 0, H, r);
                cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        }
        case 8: {  // party
            Fabric wall{a, Lighter(a, 0.5), Print::kStripesV, 3.0, 0};
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, W, floor_y);
            cairo_clip(cr);
            PaintFabric(cr, wall, Box{0, 0, W, floor_y});
            cairo_restore(cr);
            VFill(cr, 0, zone.y0 - 30, W, floor_y - zone.y0 + 30, Darker(a, 0.1), Darker(a, 0.16));
            floor(Hex(0xf8bbd0));
            // Bunting along the top.
            for (double x = 0; x < W; x += 70) {
                SetColor(cr, PickFashionColor(rng));
                Polygon(cr, {{x, H * 0.06}, {x + 60, H * 0.06}, {x + 30, H * 0.06 + 70}});
                cairo_fill(cr);
            }
            for (int k = 0; k < 9; ++k) {
                double bx = rng.Real(60, W - 60), by = rng.Real(150, H * 0.55);
                // PointOutside does not fit here because the string hangs below the balloon. The
                // disc tested is centred 150 lower with a radius of 212, which reaches past the
                // string's end at by + 300. As there, the last place wins after 40 tries.
                for (int t = 0; t < 40 && zone.Meets(bx, by + 150, 150 + 62); ++t)  // string included
                    bx = rng.Real(60, W - 60), by = rng.Real(150, H * 0.55);
                const Rgb c = PickFashionColor(rng);
                SetColor(cr, Darker(c, 0.3));
                cairo_set_line_width(cr, 3);
                // The string starts at the balloon's lowest point, by + 80, and is drawn first so
                // the balloon covers the joint.
                cairo_move_to(cr, bx, by + 80);
                cairo_curve_to(cr, bx - 20, by + 160, bx + 20, by + 220, bx, by + 300);
                cairo_stroke(cr);
                SetColor(cr, c);
                Ellipse(cr, bx, by, 62, 80);
                cairo_fill(cr);
                SetColor(cr, Hex(0xffffff), 0.5);
                Ellipse(cr, bx - 20, by - 30, 12, 20, 0.4);
                cairo_fill(cr);
            }
            break;
        }
        // Takes kind 9 and any number without a case of its own. The backcloth is the gradient
        // painted at the start, so only the floor and the lights are added.
        default: {  // a photo studio: bokeh lights on a backcloth, a polished floor
            floor(Darker(b, 0.15));
            for (int k = 0; k < 40; ++k) {
                SetColor(cr, Hex(0xffffff), rng.Real(0.1, 0.35));
                const double r = rng.Real(30, 140);
                const Pt p = PointOutside(rng, zone, 0, W, 0, H, r);
                cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            SetColor(cr, Hex(0xffffff), 0.6);
            for (int k = 0; k < 14; ++k) {
                const double r = rng.Real(14, 34);
                // Hearts keep a margin half as large again as r, while the round lights above use
                // exactly their own radius.
                const Pt p = PointOutside(rng, zone, 0, W, 0, H, r * 1.5);
                Heart(cr, p.x, p.y, r);
                cairo_fill(cr);
            }
            break;
        }
    }
    // A soft vignette: the corners fall off a little, as light does in a photograph.
    cairo_pattern_t* v = cairo_pattern_create_radial(W / 2, H * 0.45, H * 0.2, W / 2, H * 0.45, H * 0.75);
    // Clear within 0.2 H of the centre, then darker outwards. The full 0.18 lies at 0.75 H, beyond
    // the corners: at 1080 x 1920 a bottom corner is about 1186 away and gets roughly 0.14.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0, 0.12, 0.18);
    cairo_set_source(cr, v);
    // Paints the whole surface without a path, so this must come after the switch to tint every
    // scene.
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

}  // namespace art
