// Screen pictures: buttons, marks, bars, the roulette, tiles, panels, level pictures and markers.
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "tools/art/art.h"
#include "tools/art/figure.h"
#include "tools/art/pictures.h"
#include "tools/art/wear.h"

namespace art {

namespace {

// These colours are shared by name across the pictures below. kPlum at 0.25 to 0.35 alpha is the
// drop shadow under slots, cards, tiles, the panel and the round button, so changing it shifts
// those shadows together with the level numbers and the roulette track.
const Rgb kPink = Hex(0xff5c8a);
const Rgb kDeepPink = Hex(0xc2185b);
const Rgb kGold = Hex(0xffc93c);
const Rgb kPlum = Hex(0x6a2c70);
const Rgb kWhite = Hex(0xffffff);

// Sets the source only and draws nothing, so the caller must fill afterwards. Setting a source
// leaves the current path alone, which is why callers may build the shape first and call this
// second. y0 and y1 are picture coordinates, not offsets into the shape; beyond them cairo goes on
// with the end colours.
void Gradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    // cairo_set_source took its own reference, so dropping ours here leaves the pattern alive for
    // the coming fill and keeps it from leaking.
    cairo_pattern_destroy(g);
}

// A glossy candy button shape: outline, body gradient, top shine.
void Candy(cairo_t* cr, double x, double y, double w, double h, double r, Rgb color, bool pressed = false) {
    // Pressing moves the body 6 px down while the dark base stays put. The base ends at y + h and
    // the body at y + h - 8, so 8 px of base show below a raised button and 2 px below a pressed
    // one, and both looks take the same space.
    const double dy = pressed ? 6 : 0;
    SetColor(cr, Darker(color, 0.45));
    RoundRect(cr, x, y + 8, w, h - 8, r);
    cairo_fill(cr);
    RoundRect(cr, x, y + dy, w, h - 8, r);
    Gradient(cr, y + dy, y + h - 8 + dy, Lighter(color, pressed ? 0.1 : 0.3), pressed ? Darker(color, 0.15) : color);
    // The path is kept so that the same outline can be stroked below; a plain cairo_fill would
    // clear it and the stroke would draw nothing.
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(color, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    SetColor(cr, kWhite, 0.35);
    // The shine starts half a radius in and is a whole radius narrower than the button, so it
    // stays centred. With w = 408 and r = 74 it begins 37 px in and is 334 px wide. It follows dy,
    // so it sinks together with the body.
    RoundRect(cr, x + r * 0.5, y + dy + 6, w - r, (h - 8) * 0.36, r * 0.6);
    cairo_fill(cr);
}

// The round counterpart of Candy, built in the same layers: dark base 5 px lower, gradient body,
// outline, shine. The base drop and the outline width are fixed pixels while the shine scales with
// r, and the lowest painted point is cy + 5 + r, which callers must leave room for.
void CandyCircle(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    SetColor(cr, Darker(color, 0.45));
    cairo_arc(cr, cx, cy + 5, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Gradient(cr, cy - r, cy + r, Lighter(color, 0.3), color);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(color, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    SetColor(cr, kWhite, 0.35);
    Ellipse(cr, cx, cy - r * 0.45, r * 0.65, r * 0.32);
    cairo_fill(cr);
}

// Packs the size and a closure into a Picture; nothing is drawn until draw is called. The closure
// copies its values because the arguments are gone by then. The corner radius is half the height
// given to Candy, which makes a pill whatever w and h are.
Picture TextButton(const std::string& path, const std::string& label, Rgb color, int w = 420, int h = 160) {
    return {path, w, h, [=](cairo_t* cr) {
                Candy(cr, 6, 6, w - 12, h - 12, (h - 12) / 2.0, color);
                // Candy's body ends 8 px above its base, so its middle lies 4 px above the
                // picture's middle. For h = 160 the body runs from 6 to 146, centred on 76, which
                // is 160 / 2 - 4.
                Text(cr, label, w / 2.0, h / 2.0 - 4, h * 0.34, kWhite, w - 70, Darker(color, 0.55), 3);
            }};
}

using Glyph = std::function<void(cairo_t*, double cx, double cy, double s)>;

// Draws a round button and then calls glyph with the button's centre and a scale. Glyphs are laid
// out in units of a 160 px button, so a size of 120 hands them s = 0.75 and they shrink with it.
Picture IconButton(const std::string& path, Rgb color, Glyph glyph, int size = 160) {
    return {path, size, size, [=](cairo_t* cr) {
                const double c = size / 2.0;
                // For size 160 this gives a centre at (80, 77) and a radius of 72: the body starts
                // at y = 5 and the base ends at 154, so the outline and the base both stay inside
                // the picture.
                CandyCircle(cr, c, c - 3, c - 8, color);
                // Round caps and joins are set once here for the glyph. Arrow, Speaker and the
                // stroked icons don't set their own, so drawing them outside IconButton needs
                // these two calls first.
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                glyph(cr, c, c - 3, size / 160.0);
            }};
}

// Strokes and clears the current path with the caps and joins already in force. It leaves white as
// the source colour, and some callers go on to fill with that without setting a colour again.
void StrokeWhite(cairo_t* cr, double width) {
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Draws a tick around (cx, cy), from 26 units left to 28 units right at scale s. The width is in
// plain pixels and isn't multiplied by s, so callers scale it themselves. It sets its own round
// caps and can be used outside IconButton.
void CheckMark(cairo_t* cr, double cx, double cy, double s, Rgb color, double width) {
    cairo_move_to(cr, cx - 26 * s, cy + 2 * s);
    cairo_line_to(cr, cx - 6 * s, cy + 22 * s);
    cairo_line_to(cr, cx + 28 * s, cy - 20 * s);
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Every measure is a share of r, so the coin keeps its look from the 29 px one in ui/coin to the
// 200 px one in ads/rewarded. The rim disc sits 8% of r lower, so the coin reaches down to cy +
// 1.08 r: with cy = 31 and r = 29 that is about 62.3 in a 64 px picture.
void Coin(cairo_t* cr, double cx, double cy, double r) {
    SetColor(cr, Hex(0xb8860b));
    cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.94, 0, 2 * M_PI);
    Gradient(cr, cy - r, cy + r, Hex(0xffe680), Hex(0xf0a800));
    cairo_fill(cr);
    SetColor(cr, Hex(0xc98a00));
    cairo_set_line_width(cr, r * 0.09);
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    cairo_stroke(cr);
    SetColor(cr, Hex(0xfff3c0));
    Star(cr, cx, cy, r * 0.45, r * 0.2, 5);
    cairo_fill(cr);
}

// cy is the top edge of the lock's body, not its middle: the shackle rises about 30 units above it
// and the body hangs 42 below. That is why ui/lock passes y = 30 in an 80 px picture.
void Lock(cairo_t* cr, double cx, double cy, double s) {
    SetColor(cr, Hex(0x5d4037));
    cairo_set_line_width(cr, 9 * s);
    // With y pointing down, going from pi to 2 pi runs over the top of the circle and ends on the
    // right. The next line carries on from there as the right leg, while the left leg needs a move
    // of its own.
    cairo_arc(cr, cx, cy - 8 * s, 18 * s, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 18 * s, cy + 2 * s);
    cairo_move_to(cr, cx - 18 * s, cy + 2 * s);
    cairo_line_to(cr, cx - 18 * s, cy - 8 * s);
    cairo_stroke(cr);
    // The body is painted after the shackle so that it covers the leg ends, which run 2 units past
    // its top edge.
    RoundRect(cr, cx - 28 * s, cy, 56 * s, 42 * s, 8 * s);
    Gradient(cr, cy, cy + 42 * s, Hex(0xffd54f), Hex(0xf9a825));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x8d5a00));
    cairo_set_line_width(cr, 3 * s);
    cairo_stroke(cr);
    SetColor(cr, Hex(0x6d4c00));
    cairo_arc(cr, cx, cy + 18 * s, 6 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 2.5 * s, cy + 18 * s, 5 * s, 14 * s);
    cairo_fill(cr);
}

void Gift(cairo_t* cr, double cx, double cy, double s) {
    RoundRect(cr, cx - 50 * s, cy - 10 * s, 100 * s, 70 * s, 8 * s);
    Gradient(cr, cy - 10 * s, cy + 60 * s, Hex(0xff8fb1), Hex(0xe83f6f));
    cairo_fill(cr);
    RoundRect(cr, cx - 58 * s, cy - 34 * s, 116 * s, 30 * s, 8 * s);
    Gradient(cr, cy - 34 * s, cy - 4 * s, Hex(0xffa6c4), Hex(0xff5c8a));
    cairo_fill(cr);
    // The gold ribbon goes on after the box and the lid because it crosses both: it starts at the
    // lid's top, -34, and its height of 94 takes it to the box's bottom at 60. The bow below is
    // stroked in the same gold.
    SetColor(cr, kGold);
    cairo_rectangle(cr, cx - 9 * s, cy - 34 * s, 18 * s, 94 * s);
    cairo_fill(cr);
    // d mirrors one loop into two: it flips both the offset of 22 units and the tilt of 0.5
    // radians, so the loops lean away from each other symmetrically.
    for (int d : {-1, 1}) {
        Ellipse(cr, cx + d * 22 * s, cy - 46 * s, 22 * s, 13 * s, d * 0.5);
        cairo_set_line_width(cr, 8 * s);
        cairo_stroke(cr);
    }
}

void Camera(cairo_t* cr, double cx, double cy, double s) {
    SetColor(cr, kWhite);
    RoundRect(cr, cx - 40 * s, cy - 24 * s, 80 * s, 56 * s, 10 * s);
    cairo_fill(cr);
    RoundRect(cr, cx - 16 * s, cy - 34 * s, 32 * s, 14 * s, 4 * s);
    cairo_fill(cr);
    // The lens ring has a purple of its own, unrelated to the colour of the button the camera is
    // drawn on; the white disc after it leaves a ring 8 units wide.
    SetColor(cr, Hex(0x7e57c2));
    cairo_arc(cr, cx, cy + 4 * s, 17 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColor(cr, kWhite);
    cairo_arc(cr, cx, cy + 4 * s, 9 * s, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The tip lies at cx - dir * 16, so dir = 1 points left and dir = -1 points right. The line ends
// and the tip take the caps and joins that IconButton has set.
void Arrow(cairo_t* cr, double cx, double cy, double s, int dir) {
    cairo_move_to(cr, cx + dir * 14 * s, cy - 28 * s);
    cairo_line_to(cr, cx - dir * 16 * s, cy);
    cairo_line_to(cr, cx + dir * 14 * s, cy + 28 * s);
    StrokeWhite(cr, 14 * s);
}

void Speaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    SetColor(cr, kWhite);
    Polygon(cr, {{cx - 34 * s, cy - 12 * s}, {cx - 18 * s, cy - 12 * s}, {cx + 2 * s, cy - 30 * s},
                 {cx + 2 * s, cy + 30 * s}, {cx - 18 * s, cy + 12 * s}, {cx - 34 * s, cy + 12 * s}});
    cairo_fill(cr);
    if (on) {
        // The waves have radii of 24 and 36 units and open about 46 degrees to either side of
        // straight right. Each is stroked before the next is begun, since cairo_arc would
        // otherwise join the second arc to the end of the first with a line.
        for (int k = 1; k <= 2; ++k) {
            cairo_arc(cr, cx + 2 * s, cy, (12 + k * 12) * s, -0.8, 0.8);
            StrokeWhite(cr, 6 * s);
        }
    } else {
        // Both strokes of the cross go into one path, which works because each begins with a move,
        // and are drawn by a single StrokeWhite.
        cairo_move_to(cr, cx + 14 * s, cy - 14 * s);
        cairo_line_to(cr, cx + 40 * s, cy + 14 * s);
        cairo_move_to(cr, cx + 40 * s, cy - 14 * s);
        cairo_line_to(cr, cx + 14 * s, cy + 14 * s);
        StrokeWhite(cr, 7 * s);
    }
}

// Fills the background with a gradient and scatters white marks over it. cairo_paint ignores
// shapes and covers everything inside the clip, so a caller that wants rounded corners has to set
// a clip before calling.
void Backdrop(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, uint64_t seed) {
    Gradient(cr, 0, h, top, bottom);
    cairo_paint(cr);
    // The scatter comes from a generator seeded with the number as text, so each background gets
    // its own arrangement. The marks all draw from this one generator, so adding or removing a
    // random value also moves the marks that come after it.
    Rng rng(std::to_string(seed));
    for (int k = 0; k < 34; ++k) {
        SetColor(cr, kWhite, rng.Real(0.08, 0.25));
        cairo_arc(cr, rng.Real(0, w), rng.Real(0, h), rng.Real(20, 120), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    for (int k = 0; k < 18; ++k) {
        // The second pass is smaller and more opaque than the discs, and lies on top of them. Odd
        // k gives a heart and even k a four-pointed star, nine of each.
        SetColor(cr, kWhite, rng.Real(0.3, 0.6));
        if (k % 2)
            Heart(cr, rng.Real(0, w), rng.Real(0, h), rng.Real(10, 26));
        else
            Star(cr, rng.Real(0, w), rng.Real(0, h), rng.Real(10, 24), rng.Real(4, 8), 4);
        cairo_fill(cr);
    }
}

// One row for each level. The position in kThemes is the index that ThemePicture and ThemeEmblem
// take, id becomes part of the picture's file name, and title is the text painted on it.
struct Theme {
    const char* id;
    const char* title;
    // The colours stay plain 0xRRGGBB numbers until Hex converts them at drawing time. a is the
    // top of the backdrop and the medallion's rim; b is the bottom and, darkened, the medallion's
    // emblem and the strip behind the title.
    uint32_t a, b;
};

// The order matters in three places: the case numbers in ThemeEmblem, the level numbers on the map
// markers (index + 1), and the loop to 12 in UiPictures. A new row needs that bound raised and a
// case of its own, or it gets the painting from the default branch.
const Theme kThemes[] = {
    {"1_streetwear", "Streetwear", 0xff8a65, 0x7e57c2},        {"2_shopping_time", "Shopping Time", 0xff5c8a, 0xffca28},
    {"3_friends_party", "Friends Party", 0xab47bc, 0x26c6da},  {"4_photosession", "Photosession", 0x42a5f5, 0xf48fb1},
    {"5_night_club", "Night Club", 0x311b92, 0xe040fb},        {"6_cold_weather", "Cold Weather", 0x81d4fa, 0x5c6bc0},
    {"7_office", "Office", 0x78909c, 0x4db6ac},                {"8_cinema", "Cinema", 0xb71c1c, 0x263238},
    {"9_birthday", "Birthday Party", 0xffa726, 0xec407a},      {"10_red_carpet", "Red Carpet", 0xc62828, 0x4a148c},
    {"11_romantic_meeting", "Romantic Meeting", 0xf06292, 0xffccbc},
    {"12_exhibition_gallery", "Exhibition Gallery", 0x8d6e63, 0xd7ccc8},
};

// The tone details of an emblem are drawn in: lighter than dark ink, darker than white ink.
Rgb EmblemDetail(Rgb ink, double lighten) { return Luma(ink) > 0.7 ? Darker(ink, 0.3) : Lighter(ink, lighten); }

// A small emblem for each theme, drawn around (cx, cy) at scale s.
void ThemeEmblem(cairo_t* cr, int index, double cx, double cy, double s, Rgb ink = Rgb{1, 1, 1}) {
    SetColor(cr, ink, 0.95);
    // The cases are not in numeric order: 8 comes between 2 and 3. Each starts with ink as the
    // source colour, set just above, and those that change to the detail tone have to set ink
    // again before going on in the main colour.
    switch (index) {
        case 0: {  // a high-top sneaker, side on: sole, laces, a stripe
            // The name only fits dark ink. With the white ink used on banners EmblemDetail returns
            // a darker tone, because an ink with Luma above 0.7 is darkened by 0.3 instead of
            // lightened.
            const Rgb light = EmblemDetail(ink, 0.6);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 58 * s, cy + 24 * s);
            cairo_line_to(cr, cx - 60 * s, cy - 40 * s);   // heel up to the collar
            cairo_curve_to(cr, cx - 44 * s, cy - 50 * s, cx - 26 * s, cy - 48 * s, cx - 18 * s, cy - 40 * s);
            cairo_line_to(cr, cx - 4 * s, cy - 14 * s);    // down the laces
            cairo_curve_to(cr, cx + 22 * s, cy - 8 * s, cx + 50 * s, cy - 2 * s, cx + 62 * s, cy + 14 * s);
            cairo_line_to(cr, cx + 62 * s, cy + 24 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
            SetColor(cr, light, 0.95);  // the sole, a band of its own
            // The band starts at 22, 2 units above the bottom of the upper at 24, so no gap opens
            // between them. The ink strip that follows runs from 34 to 40 and leaves a thin dark
            // edge under the band, which ends at 38.
            RoundRect(cr, cx - 64 * s, cy + 22 * s, 130 * s, 16 * s, 7 * s);
            cairo_fill(cr);
            SetColor(cr, ink, 0.95);
            RoundRect(cr, cx - 64 * s, cy + 34 * s, 130 * s, 6 * s, 3 * s);
            cairo_fill(cr);
            SetColor(cr, light, 0.95);
            cairo_set_line_width(cr, 4 * s);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Each lace is moved 9 units right and 9 down from the last, which follows the slope
            // of the shoe's front: the middles lie at (-16, -34), (-7, -25) and (2, -16). The
            // three are collected in one path and stroked together.
            for (int k = 0; k < 3; ++k) {  // laces
                const double lx = cx - 16 * s + k * 9 * s, ly = cy - 34 * s + k * 9 * s;
                cairo_move_to(cr, lx - 8 * s, ly + 4 * s);
                cairo_line_to(cr, lx + 8 * s, ly - 4 * s);
            }
            cairo_stroke(cr);
            cairo_set_line_width(cr, 6 * s);  // a swoosh along the side
            cairo_move_to(cr, cx - 46 * s, cy + 8 * s);
            cairo_curve_to(cr, cx - 10 * s, cy + 16 * s, cx + 20 * s, cy + 8 * s, cx + 40 * s, cy - 2 * s);
            cairo_stroke(cr);
            cairo_arc(cr, cx - 50 * s, cy - 30 * s, 5 * s, 0, 2 * M_PI);  // the ankle patch
            cairo_fill(cr);
            break;
        }
        case 1:  // shopping bag
            cairo_rectangle(cr, cx - 45 * s, cy - 30 * s, 90 * s, 80 * s);
            cairo_fill(cr);
            // The half circle from pi to 2 pi runs over the top, so the handle stands on the upper
            // edge of the bag, 44 units wide from end to end.
            cairo_arc(cr, cx, cy - 30 * s, 22 * s, M_PI, 2 * M_PI);
            cairo_set_line_width(cr, 8 * s);
            cairo_stroke(cr);
            break;
        case 2:  // balloons on strings
            for (int k = -1; k <= 1; ++k) {
                Ellipse(cr, cx + k * 36 * s, cy - 16 * s - std::abs(k) * 8 * s, 24 * s, 30 * s);
                cairo_fill(cr);
                cairo_move_to(cr, cx + k * 36 * s, cy + 14 * s - std::abs(k) * 8 * s);
                cairo_line_to(cr, cx, cy + 56 * s);
            }
            cairo_set_line_width(cr, 3 * s);
            cairo_stroke(cr);
            break;
        case 8:  // a cake with candles
            RoundRect(cr, cx - 52 * s, cy - 2 * s, 104 * s, 52 * s, 8 * s);
            cairo_fill(cr);
            RoundRect(cr, cx - 38 * s, cy - 34 * s, 76 * s, 34 * s, 8 * s);
            cairo_fill(cr);
            for (int k = -1; k <= 1; ++k) {
                cairo_rectangle(cr, cx + k * 22 * s - 3 * s, cy - 58 * s, 6 * s, 22 * s);
                cairo_fill(cr);
                Ellipse(cr, cx + k * 22 * s, cy - 66 * s, 5 * s, 8 * s);
                cairo_fill(cr);
            }
            break;
        case 3: {  // a photographer's camera: body, viewfinder hump, big lens, flash
            const Rgb light = EmblemDetail(ink, 0.6);
            RoundRect(cr, cx - 60 * s, cy - 28 * s, 120 * s, 78 * s, 14 * s);
            cairo_fill(cr);
            Polygon(cr, {{cx - 24 * s, cy - 28 * s}, {cx - 16 * s, cy - 46 * s}, {cx + 16 * s, cy - 46 * s},
                         {cx + 24 * s, cy - 28 * s}});
            cairo_fill(cr);
            RoundRect(cr, cx - 52 * s, cy - 38 * s, 20 * s, 12 * s, 3 * s);  // the shutter button
            cairo_fill(cr);
            // The lens is built by painting over: a detail disc of 30 units, then an ink disc of
            // 21, which leaves a ring 9 wide. The glint must come last or the ink disc would cover
            // it.
            SetColor(cr, light, 0.95);
            cairo_arc(cr, cx, cy + 12 * s, 30 * s, 0, 2 * M_PI);  // the lens's ring
            cairo_fill(cr);
            SetColor(cr, ink, 0.95);
            cairo_arc(cr, cx, cy + 12 * s, 21 * s, 0, 2 * M_PI);
            cairo_fill(cr);
            SetColor(cr, light, 0.9);
            cairo_arc(cr, cx - 7 * s, cy + 5 * s, 6 * s, 0, 2 * M_PI);  // a glint on the glass
            cairo_fill(cr);
            RoundRect(cr, cx + 34 * s, cy - 20 * s, 18 * s, 10 * s, 3 * s);  // the flash
            cairo_fill(cr);
            break;
        }
        case 4: {  // a mirror ball: a mosaic of bright and dark tiles, its chain, sparkles round it
            const Rgb light = EmblemDetail(ink, 0.65);
            cairo_move_to(cr, cx, cy - 40 * s);
            cairo_line_to(cr, cx, cy - 64 * s);
            cairo_set_line_width(cr, 4 * s);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy + 6 * s, 46 * s, 0, 2 * M_PI);
            cairo_fill(cr);
            // The tiles are rectangles and would stick out of the ball, so they are clipped to a
            // circle of 44 units, inside the 46 of the disc beneath, which leaves a rim 2 units
            // wide. The save is needed because a clip can only be made smaller, and only a restore
            // takes it away.
            cairo_save(cr);
            cairo_arc(cr, cx, cy + 6 * s, 44 * s, 0, 2 * M_PI);
            cairo_clip(cr);
            Rng tiles("mirror ball");
            for (int row = -5; row <= 5; ++row) {
                const double y = cy + 6 * s + row * 8.4 * s;
                // Half the width of the ball at this row's height, by Pythagoras. Row 0 gives 44
                // units; rows -5 and 5 lie 42 away from the middle and give about 13.1. The max
                // with 0 keeps the square root valid if more rows are added: row 6 would lie 50.4
                // away, outside the circle.
                const double half = std::sqrt(std::max(0.0, 44.0 * 44.0 - (row * 8.4) * (row * 8.4))) * s;
                // Tiles narrow towards the top and bottom, as on a real ball, but not below 3
                // units. Row 0 has tiles of 8.8 with gaps of 1.6, nine of them; row 5 would get
                // 2.6 and is held at 3.
                const double tw = std::max(3.0 * s, half / 5);
                for (double x = cx - half; x < cx + half; x += tw + 1.6 * s) {
                    // Each tile takes a random blend of the ink and the detail tone, which makes
                    // the mosaic. The generator has a fixed seed of its own, separate from the one
                    // for the backdrop.
                    SetColor(cr, Mix(ink, light, tiles.Real(0.15, 1.0)), 0.95);
                    cairo_rectangle(cr, x, y - 3.4 * s, tw, 6.8 * s);
                    cairo_fill(cr);
                }
            }
            // The clip has to go before the sparkles are drawn, because they lie outside the ball
            // and would be cut away entirely.
            cairo_restore(cr);
            SetColor(cr, ink, 0.95);
            for (const auto& [dx, dy, r] : {std::tuple{-62.0, -30.0, 11.0}, std::tuple{60.0, -20.0, 9.0},
                                             std::tuple{56.0, 40.0, 7.0}})
                Star(cr, cx + dx * s, cy + dy * s, r * s, r * s * 0.25, 4), cairo_fill(cr);
            break;
        }
        case 5:  // snowflake
            cairo_set_line_width(cr, 8 * s);
            for (int k = 0; k < 3; ++k) {
                // Three lines through the centre at 0, 60 and 120 degrees make the six arms, each
                // 50 units long.
                const double a = k * M_PI / 3;
                cairo_move_to(cr, cx - std::cos(a) * 50 * s, cy - std::sin(a) * 50 * s);
                cairo_line_to(cr, cx + std::cos(a) * 50 * s, cy + std::sin(a) * 50 * s);
            }
            cairo_stroke(cr);
            break;
        case 6:  // briefcase
            RoundRect(cr, cx - 55 * s, cy - 25 * s, 110 * s, 70 * s, 10 * s);
            cairo_fill(cr);
            RoundRect(cr, cx - 20 * s, cy - 42 * s, 40 * s, 22 * s, 6 * s);
            cairo_set_line_width(cr, 7 * s);
            cairo_stroke(cr);
            break;
        case 7:  // film clapper
            cairo_rectangle(cr, cx - 50 * s, cy - 10 * s, 100 * s, 60 * s);
            cairo_fill(cr);
            Polygon(cr, {{cx - 50 * s, cy - 20 * s}, {cx + 46 * s, cy - 46 * s}, {cx + 50 * s, cy - 32 * s}, {cx - 46 * s, cy - 6 * s}});
            cairo_fill(cr);
            break;
        case 9:  // star
            Star(cr, cx, cy, 54 * s, 24 * s, 5);
            cairo_fill(cr);
            break;
        case 10:
            Heart(cr, cx, cy, 48 * s);
            cairo_fill(cr);
            break;
        default: {  // a framed painting on its easel: hills and a sun inside a gilt frame
            const Rgb light = EmblemDetail(ink, 0.6);
            cairo_set_line_width(cr, 6 * s);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The legs are drawn before the frame, which covers their upper ends: they start at 40
            // and the frame reaches down to 42.
            cairo_move_to(cr, cx - 30 * s, cy + 40 * s);  // the easel's legs
            cairo_line_to(cr, cx - 42 * s, cy + 62 * s);
            cairo_move_to(cr, cx + 30 * s, cy + 40 * s);
            cairo_line_to(cr, cx + 42 * s, cy + 62 * s);
            cairo_stroke(cr);
            RoundRect(cr, cx - 56 * s, cy - 46 * s, 112 * s, 88 * s, 6 * s);
            cairo_fill(cr);
            SetColor(cr, light, 0.95);
            cairo_rectangle(cr, cx - 44 * s, cy - 34 * s, 88 * s, 64 * s);
            cairo_fill(cr);
            SetColor(cr, ink, 0.95);
            cairo_arc(cr, cx + 22 * s, cy - 14 * s, 9 * s, 0, 2 * M_PI);
            cairo_fill(cr);
            // The hills stand on the lower edge of the canvas: both end at 30 and span -44 to 44,
            // so the silhouette fills the width without crossing the frame.
            Polygon(cr, {{cx - 44 * s, cy + 30 * s}, {cx - 14 * s, cy - 8 * s}, {cx + 6 * s, cy + 14 * s},
                         {cx + 22 * s, cy + 2 * s}, {cx + 44 * s, cy + 30 * s}});
            cairo_fill(cr);
            break;
        }
    }
}

// Draws one theme in either of two layouts: a wide banner with the emblem at both ends and the
// title between them, or the big card with a medallion above a title strip. w and h must be the
// size of the picture. index isn't checked and has to be a valid row of kThemes.
void ThemePicture(cairo_t* cr, int index, double w, double h, bool banner) {
    const Theme& t = kThemes[index];
    RoundRect(cr, 4, 4, w - 8, h - 8, banner ? 40 : 48);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Adding 11 gives the themes the seeds 11 to 22, clear of the 1, 2 and 3 used for the
    // full-screen backgrounds, so no two of these share a seed.
    Backdrop(cr, w, h, Hex(t.a), Hex(t.b), static_cast<uint64_t>(index) + 11);
    cairo_restore(cr);
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    if (banner) {
        // No ink is passed here, so the emblems take the default white; the card below passes a
        // dark ink because its emblem stands on a white disc.
        ThemeEmblem(cr, index, 110, h / 2, 0.9);
        ThemeEmblem(cr, index, w - 110, h / 2, 0.9);
        Text(cr, t.title, w / 2, h / 2, 74, kWhite, w - 300, Darker(Hex(t.b), 0.5), 5);
    } else {
        // The emblem in the theme's own dark colour on a white medallion, so it reads on the busy backdrop.
        const double mx = w / 2, my = h * 0.37, mr = h * 0.18;
        // The medallion's shadow is the same circle moved 4 px right and 6 px down, and goes first
        // so that the white disc leaves only its edge showing. On a 900 x 600 card the disc is
        // centred at (450, 222) with a radius of 108.
        SetColor(cr, Darker(Hex(t.b), 0.5), 0.35);
        cairo_arc(cr, mx + 4, my + 6, mr, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColor(cr, kWhite);
        cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(Hex(t.a), 0.2));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        ThemeEmblem(cr, index, mx, my, 1.5, Darker(Hex(t.b), 0.25));
        SetColor(cr, Darker(Hex(t.b), 0.4), 0.55);
        // The strip takes the height from 0.62 to 0.92, and the title sits at 0.77, its exact
        // middle. At h = 600 that is 372 to 552 with the text at 462, which leaves 42 px below the
        // medallion.
        RoundRect(cr, 40, h * 0.62, w - 80, h * 0.3, 30);
        cairo_fill(cr);
        Text(cr, t.title, w / 2, h * 0.77, 100, kWhite, w - 120, Darker(Hex(t.b), 0.6), 6);
        Text(cr, "THEME", w / 2, h * 0.1, 56, kWhite, w, Darker(Hex(t.a), 0.5), 5);
    }
}

// Draws a level's marker on a 140 px picture with 70 as its middle. The two looks share the centre
// and nearly the same outer size, so one can stand in for the other on the map without moving.
void Marker(cairo_t* cr, int n, bool done) {
    const double c = 70;
    if (done) {
        SetColor(cr, Hex(0xb8860b));
        cairo_arc(cr, c, c + 3, 62, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, c, c, 60, 0, 2 * M_PI);
        Gradient(cr, 10, 130, Hex(0xffe680), Hex(0xf0a000));
        cairo_fill(cr);
        SetColor(cr, Hex(0xfff6c8));
        Star(cr, c, c - 2, 46, 20, 5);
        cairo_fill(cr);
        // The number is smaller here, 34 against 54 on an open level, because it is written over
        // the star, and it has a white outline to part it from the gold.
        Text(cr, std::to_string(n), c, c + 2, 34, Hex(0xa0522d), 60, kWhite, 2);
        // The green badge goes on last, over the edge of the coin. It is centred at 108 and has a
        // radius of 20, so it reaches 128 and stays inside the 140 px picture.
        cairo_arc(cr, c + 38, c + 38, 20, 0, 2 * M_PI);
        SetColor(cr, Hex(0x43a047));
        cairo_fill(cr);
        CheckMark(cr, c + 38, c + 38, 0.45, kWhite, 6);
    } else {
        SetColor(cr, Hex(0xb0a0b8));
        cairo_arc(cr, c, c + 3, 60, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, c, c, 58, 0, 2 * M_PI);
        Gradient(cr, 10, 130, kWhite, Hex(0xf1e6f5));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0xd9a8e0));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        Text(cr, std::to_string(n), c, c, 54, kPlum, 90);
    }
}

// Draws the window background: shadow, body, pink border and a dashed line inside. For h = 1200
// the body spans 10 to 1180 and the shadow 24 to 1194, so 14 px of shadow show at the bottom.
void Panel(cairo_t* cr, double w, double h) {
    SetColor(cr, kPlum, 0.35);
    RoundRect(cr, 14, 24, w - 28, h - 30, 60);
    cairo_fill(cr);
    RoundRect(cr, 10, 10, w - 20, h - 30, 60);
    Gradient(cr, 10, h, Hex(0xfff7fb), Hex(0xffe1ee));
    cairo_fill_preserve(cr);
    SetColor(cr, kPink);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    SetColor(cr, kPink, 0.25);
    // The dashed line runs 30 px inside the body on all four sides. Its height is h - 90 rather
    // than h - 80 because the body itself ends 20 px above the picture's bottom: at h = 1200 they
    // end at 1150 and 1180.
    RoundRect(cr, 40, 40, w - 80, h - 90, 40);
    cairo_set_line_width(cr, 4);
    const double dash[] = {16, 12};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash pattern is part of the context's state, so it is switched off again; otherwise a
    // later stroke on this context would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

// Only the corner radius scales with size; the margins, shadow offset and border widths are fixed
// pixels, so a much smaller slot would look heavier. category changes only the lower colour of the
// unselected face and has no effect when on is true.
void DrawSlot(cairo_t* cr, double size, bool on, bool category) {
    const double r = size * 0.2;
    if (on) {
        // Glow ring.
        for (int k = 4; k >= 1; --k) {
            // The layers go from the largest to the smallest and get more opaque, and since they
            // overlap the glow thickens towards the slot. At size 200, k = 4 covers the whole
            // picture at 0.12 alpha, and k = 1 covers 6 to 194 at 0.48.
            SetColor(cr, kGold, 0.12 * (5 - k));
            RoundRect(cr, 8 - k * 2, 8 - k * 2, size - 16 + k * 4, size - 16 + k * 4, r + k * 2);
            cairo_fill(cr);
        }
    }
    SetColor(cr, kPlum, 0.25);
    RoundRect(cr, 10, 14, size - 20, size - 20, r);
    cairo_fill(cr);
    RoundRect(cr, 10, 10, size - 20, size - 20, r);
    if (on)
        Gradient(cr, 10, size - 10, Hex(0xfff3b0), Hex(0xff9ec4));
    else
        Gradient(cr, 10, size - 10, kWhite, category ? Hex(0xf3e5f5) : Hex(0xfde7ef));
    cairo_fill_preserve(cr);
    SetColor(cr, on ? Hex(0xff3d7f) : Hex(0xf0b6cf));
    cairo_set_line_width(cr, on ? 7 : 4);
    cairo_stroke(cr);
}

void DrawCheckBadge(cairo_t* cr, double cx, double cy, double r) {
    SetColor(cr, Hex(0x2e7d32));
    cairo_arc(cr, cx, cy + 2, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Gradient(cr, cy - r, cy + r, Hex(0x81c784), Hex(0x43a047));
    cairo_fill_preserve(cr);
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    CheckMark(cr, cx, cy, r / 34.0, kWhite, r * 0.26);
}

// The menu's own pictures: the play button in Russian (the scene's) and English (put on at start), the
// girls' cards, the menu's small icons and the promoted apps, named after their package identifiers.

// Each promoted game's own picture, in white on its colour: a paw print for the pet salon, a cupcake for the cake
// shop, a bottle of polish for the nail studio.
void PromoGlyph(cairo_t* cr, int k, double cx, double cy, double r, Rgb color) {
    // The darker shade is for details on top of the white shape: the ribs of the paper case and
    // the polish in the bottle. It is derived from the colour passed in, so that should be the
    // colour of the tile underneath.
    const Rgb shade = Darker(color, 0.25);
    SetColor(cr, kWhite);
    if (k == 0) {
        Ellipse(cr, cx, cy + r * 0.28, r * 0.42, r * 0.36);
        cairo_fill(cr);
        for (int t = 0; t < 4; ++t) {
            // The four toes sit at about 212, 250, 288 and 326 degrees. With y pointing down these
            // lie above the pad, spread almost evenly about straight up at 270.
            const double a = M_PI * (1.18 + t * 0.21);
            // The toe is longer along its own upright axis, 0.21 against 0.16. Turning it by a +
            // pi / 2 points that long axis away from the pad: at a = 270 degrees the turn is a
            // full circle and the toe stands upright.
            Ellipse(cr, cx + std::cos(a) * r * 0.62, cy + r * 0.1 + std::sin(a) * r * 0.62, r * 0.16, r * 0.21,
                    a + M_PI / 2);
            cairo_fill(cr);
        }
    } else if (k == 1) {
        Polygon(cr, {{cx - r * 0.5, cy + r * 0.05}, {cx + r * 0.5, cy + r * 0.05}, {cx + r * 0.36, cy + r * 0.8},
                     {cx - r * 0.36, cy + r * 0.8}});
        cairo_fill(cr);
        SetColor(cr, shade);
        cairo_set_line_width(cr, r * 0.06);
        for (int t = -2; t <= 2; ++t) {  // the paper case's ribs
            // The ribs are 0.18 r apart at the top and 0.13 r at the bottom, so they lean inwards
            // with the case, whose half width goes from 0.5 r to 0.36 r.
            cairo_move_to(cr, cx + t * r * 0.18, cy + r * 0.1);
            cairo_line_to(cr, cx + t * r * 0.13, cy + r * 0.76);
        }
        cairo_stroke(cr);
        // The ribs left the shade as the source, so white has to be set again before the icing.
        // The icing comes after the case because its lowest layer overlaps the case's top edge.
        SetColor(cr, kWhite);
        Ellipse(cr, cx, cy - r * 0.02, r * 0.62, r * 0.24);
        Ellipse(cr, cx, cy - r * 0.26, r * 0.46, r * 0.2);
        Ellipse(cr, cx, cy - r * 0.46, r * 0.28, r * 0.16);
        cairo_fill(cr);
        SetColor(cr, Hex(0xe53935));
        cairo_arc(cr, cx, cy - r * 0.68, r * 0.13, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        RoundRect(cr, cx - r * 0.42, cy - r * 0.12, r * 0.84, r * 0.9, r * 0.2);  // the bottle
        cairo_fill(cr);
        RoundRect(cr, cx - r * 0.2, cy - r * 0.78, r * 0.4, r * 0.62, r * 0.08);  // its tall cap
        cairo_fill(cr);
        SetColor(cr, shade);
        RoundRect(cr, cx - r * 0.3, cy + r * 0.06, r * 0.6, r * 0.54, r * 0.12);  // the polish inside
        cairo_fill(cr);
        SetColor(cr, kWhite, 0.8);
        RoundRect(cr, cx - r * 0.24, cy + r * 0.12, r * 0.1, r * 0.4, r * 0.05);  // a shine
        cairo_fill(cr);
    }
}

// Appends to v and leaves what is already there. UiPictures calls this first, so these pictures
// lead its list.
void MenuPictures(std::vector<Picture>& v) {
    const Rgb green = Hex(0x4caf50);
    // This one, ui/play_pressed and ui/play share the size of 480 x 180 and the same green, so any
    // of them can take another's place without the button changing size.
    v.push_back(TextButton("ui/play_ru", "\u0418\u0413\u0420\u0410\u0422\u042c", green, 480, 180));
    v.push_back({"ui/play_pressed", 480, 180, [green](cairo_t* cr) {
                     // TextButton can only draw the raised look, so its measures are repeated here
                     // by hand: 468 x 168 with a radius of 84. The label is at 92 instead of 86
                     // because the pressed body sits 6 px lower and the text has to sink with it.
                     Candy(cr, 6, 6, 468, 168, 84, Darker(green, 0.1), true);
                     Text(cr, "PLAY", 240, 92, 180 * 0.34, kWhite, 410, Darker(green, 0.55), 3);
                 }});
    v.push_back(IconButton("ui/share_icon", Hex(0x26a69a), [](cairo_t* cr, double cx, double cy, double s) {
        // Three joined dots.
        const double pts[3][2] = {{cx + 26 * s, cy - 28 * s}, {cx - 26 * s, cy}, {cx + 26 * s, cy + 28 * s}};
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        cairo_line_to(cr, pts[1][0], pts[1][1]);
        cairo_line_to(cr, pts[2][0], pts[2][1]);
        StrokeWhite(cr, 8 * s);
        // The dots are filled with the white that StrokeWhite left as the source, and they go on
        // after the lines to cover their ends and the bend.
        for (const auto& p : pts) {
            cairo_arc(cr, p[0], p[1], 14 * s, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }));
    v.push_back(IconButton("ui/more_games", Hex(0xab47bc), [](cairo_t* cr, double cx, double cy, double s) {
        SetColor(cr, kWhite);
        for (int k = 0; k < 4; ++k) {
            // k % 2 picks the column and k / 2 the row. The squares run from -40 to -4 and from 4
            // to 40, which centres the grid with a gap of 8 units.
            RoundRect(cr, cx + (k % 2 ? 4 : -40) * s, cy + (k / 2 ? 4 : -40) * s, 36 * s, 36 * s, 9 * s);
            cairo_fill(cr);
        }
    }));
    v.push_back(IconButton("ui/about", Hex(0x29b6f6), [](cairo_t* cr, double cx, double cy, double s) {
        SetColor(cr, kWhite);
        cairo_arc(cr, cx, cy - 30 * s, 9 * s, 0, 2 * M_PI);
        cairo_fill(cr);
        RoundRect(cr, cx - 8 * s, cy - 12 * s, 16 * s, 52 * s, 6 * s);
        cairo_fill(cr);
    }));
    // Both cards come from one closure with chosen copied in, as the loop variable is gone by the
    // time they are drawn. They differ in the lower colour, the border and the badge; the outline
    // is the same, so selecting a card doesn't move it.
    for (bool chosen : {false, true})
        v.push_back({chosen ? "ui/girl_card_selected" : "ui/girl_card", 320, 560, [chosen](cairo_t* cr) {
                         SetColor(cr, kPlum, 0.25);
                         RoundRect(cr, 8, 14, 304, 540, 36);
                         cairo_fill(cr);
                         RoundRect(cr, 8, 8, 304, 540, 36);
                         Gradient(cr, 8, 548, Hex(0xfff5fa), chosen ? Hex(0xffe08a) : Hex(0xf8d7e8));
                         cairo_fill_preserve(cr);
                         SetColor(cr, chosen ? kGold : kWhite);
                         cairo_set_line_width(cr, chosen ? 12 : 6);
                         cairo_stroke(cr);
                         if (chosen) DrawCheckBadge(cr, 268, 52, 30);
                     }});
    // Static, because the closure for the wide picture reads the name from this table after the
    // function has returned. The bundle string is also the file name under promo/, so editing it
    // renames the pictures.
    static const struct {
        const char* bundle;
        const char* name;
        uint32_t color;
    } kApps[] = {{"com.modavel.petsalon", "Pet Salon", 0x26c6da},
                 {"com.modavel.cakeshop", "Cake Shop", 0xffa726},
                 {"com.modavel.nailstudio", "Nail Studio", 0x9ccc65}};
    // The position in kApps decides which drawing PromoGlyph makes, so the rows must stay in its
    // order: paw, cupcake, bottle. Swapping rows here alone would put the wrong drawing on an app.
    for (int k = 0; k < 3; ++k) {
        const Rgb c = Hex(kApps[k].color);
        auto glyph = [k, c](cairo_t* cr, double cx, double cy, double r) { PromoGlyph(cr, k, cx, cy, r, c); };
        v.push_back({std::string("promo/") + kApps[k].bundle, 180, 180, [c, glyph](cairo_t* cr) {
                         RoundRect(cr, 6, 6, 168, 168, 40);
                         Gradient(cr, 6, 174, Lighter(c, 0.35), c);
                         cairo_fill_preserve(cr);
                         SetColor(cr, kWhite);
                         cairo_set_line_width(cr, 5);
                         cairo_stroke(cr);
                         glyph(cr, 90, 92, 56);
                     }});
        // Only the first app gets the wide promotional picture. Featuring another one means
        // changing this test, and the file name then follows that app's bundle.
        if (k == 0)
            v.push_back({std::string("promo/f_") + kApps[k].bundle, 800, 260, [c, glyph, k](cairo_t* cr) {
                             RoundRect(cr, 6, 6, 788, 248, 48);
                             Gradient(cr, 6, 254, Lighter(c, 0.4), Darker(c, 0.1));
                             cairo_fill_preserve(cr);
                             SetColor(cr, kWhite);
                             cairo_set_line_width(cr, 6);
                             cairo_stroke(cr);
                             glyph(cr, 140, 130, 80);
                             Text(cr, kApps[k].name, 480, 100, 76, kWhite, 520, Darker(c, 0.5), 4);
                             Text(cr, "NEW GAME  *  FREE", 480, 186, 40, kWhite, 520, Darker(c, 0.5), 3);
                         }});
    }
}

// Builds the whole list of screen, map, theme and advert pictures without drawing anything. The
// closures run later, so they hold copies of the loop values or read static tables; capturing a
// local by reference here would leave them with a dangling one.
std::vector<Picture> UiPictures() {
    std::vector<Picture> v;
    MenuPictures(v);
    v.push_back(TextButton("ui/start", "START", Hex(0x4caf50)));
    v.push_back(TextButton("ui/completed", "DONE", kPink));
    v.push_back(TextButton("ui/later", "LATER", Hex(0x7e57c2)));
    // STOP plays a rewarded advert: the mark of a video beside its word says so before the tap.
    v.push_back({"ui/stop", 420, 160, [](cairo_t* cr) {
                     const Rgb c = Hex(0xff9800);
                     Candy(cr, 6, 6, 408, 148, 74, c);
                     // The label is centred at 168, left of the button's middle at 210, to make
                     // room for the advert mark that starts at 292. Its height of 76 is the middle
                     // of the candy body, as in TextButton.
                     Text(cr, "STOP", 168, 76, 54, kWhite, 210, Darker(c, 0.55), 3);
                     // The advert mark: a white screen with a play triangle and "AD" under it.
                     SetColor(cr, Darker(c, 0.55));
                     // This dark shape is 4 px larger on every side than the white screen drawn
                     // over it, which leaves a frame all round. The triangle is centred on the
                     // screen's middle, y = 67.
                     RoundRect(cr, 292, 34, 92, 66, 12);
                     cairo_fill(cr);
                     SetColor(cr, kWhite);
                     RoundRect(cr, 296, 38, 84, 58, 10);
                     cairo_fill(cr);
                     SetColor(cr, Darker(c, 0.2));
                     Polygon(cr, {{328, 50}, {328, 84}, {356, 67}});
                     cairo_fill(cr);
                     Text(cr, "AD", 338, 118, 24, kWhite, 80, Darker(c, 0.55), 2);
                 }});
    v.push_back(TextButton("ui/try_again", "TRY AGAIN", Hex(0x29b6f6)));
    v.push_back(TextButton("ui/play", "PLAY", Hex(0x4caf50), 480, 180));
    v.push_back(TextButton("ui/share", "SHARE", Hex(0x26a69a)));
    v.push_back(TextButton("ui/button", "", kPink, 400, 140));
    // The measures match what TextButton works out for 400 x 140: 388 by 128 with a radius of 64.
    // If the size of ui/button changes, these numbers have to change with it.
    v.push_back({"ui/button_pressed", 400, 140, [](cairo_t* cr) { Candy(cr, 6, 6, 388, 128, 64, Darker(kPink, 0.1), true); }});
    v.push_back(TextButton("ui/button_small", "", kPink, 240, 100));
    v.push_back(IconButton("ui/undo", Hex(0x7e57c2), [](cairo_t* cr, double cx, double cy, double s) {
        // The arc runs anticlockwise on screen from the lower right, over the top, to the far
        // left, 234 degrees in all. It ends 24 units left of the centre, where the arrowhead is
        // then placed.
        cairo_arc_negative(cr, cx + 4 * s, cy + 6 * s, 28 * s, M_PI * 0.3, -M_PI * 1.0);
        StrokeWhite(cr, 11 * s);
        SetColor(cr, kWhite);
        Polygon(cr, {{cx - 42 * s, cy - 12 * s}, {cx - 10 * s, cy - 2 * s}, {cx - 28 * s, cy + 22 * s}});
        cairo_fill(cr);
    }));
    v.push_back(IconButton("ui/undress", Hex(0xef5350), [](cairo_t* cr, double cx, double cy, double s) {
        // A hanger.
        cairo_arc(cr, cx, cy - 26 * s, 10 * s, M_PI, 2.3 * M_PI);
        // The move starts a separate outline at the lowest point of the hook's circle. Without it
        // the closing line of the triangle would run back to the start of the hook.
        cairo_move_to(cr, cx, cy - 16 * s);
        cairo_line_to(cr, cx - 44 * s, cy + 20 * s);
        cairo_line_to(cr, cx + 44 * s, cy + 20 * s);
        cairo_close_path(cr);
        StrokeWhite(cr, 8 * s);
    }));
    v.push_back(IconButton("ui/camera", Hex(0x42a5f5), [](cairo_t* cr, double cx, double cy, double s) { Camera(cr, cx, cy, s); }));
    v.push_back(IconButton("ui/settings", Hex(0x78909c), [](cairo_t* cr, double cx, double cy, double s) {
        SetColor(cr, kWhite);
        Star(cr, cx, cy, 42 * s, 30 * s, 8);
        cairo_fill(cr);
        // The hole in the gear is a disc in the button's colour, written out a second time here. A
        // new colour for the button has to be entered in both places, or the hole will show as a
        // spot.
        SetColor(cr, Hex(0x78909c));
        cairo_arc(cr, cx, cy, 14 * s, 0, 2 * M_PI);
        cairo_fill(cr);
    }));
    v.push_back(IconButton("ui/sound_on", Hex(0x66bb6a), [](cairo_t* cr, double cx, double cy, double s) { Speaker(cr, cx, cy, s, true); }));
    v.push_back(IconButton("ui/sound_off", Hex(0x9e9e9e), [](cairo_t* cr, double cx, double cy, double s) { Speaker(cr, cx, cy, s, false); }));
    v.push_back(IconButton("ui/rate", Hex(0xffb300), [](cairo_t* cr, double cx, double cy, double s) {
        SetColor(cr, kWhite);
        Star(cr, cx, cy, 44 * s, 19 * s, 5);
        cairo_fill(cr);
    }));
    v.push_back(IconButton("ui/privacy", Hex(0x5c6bc0), [](cairo_t* cr, double cx, double cy, double s) {
        SetColor(cr, kWhite);
        SmoothClosed(cr, {{cx, cy - 42 * s}, {cx + 36 * s, cy - 28 * s}, {cx + 30 * s, cy + 14 * s}, {cx, cy + 44 * s},
                          {cx - 30 * s, cy + 14 * s}, {cx - 36 * s, cy - 28 * s}});
        cairo_fill(cr);
        // The tick is drawn in the button's colour so that it seems cut out of the white shield;
        // it repeats the 0x5c6bc0 given to IconButton above. The line width is multiplied by s
        // here because CheckMark doesn't do it.
        CheckMark(cr, cx, cy, 0.6 * s, Hex(0x5c6bc0), 8 * s);
    }));
    v.push_back(IconButton("ui/close", Hex(0xe53935), [](cairo_t* cr, double cx, double cy, double s) {
        cairo_move_to(cr, cx - 24 * s, cy - 24 * s);
        cairo_line_to(cr, cx + 24 * s, cy + 24 * s);
        cairo_move_to(cr, cx + 24 * s, cy - 24 * s);
        cairo_line_to(cr, cx - 24 * s, cy + 24 * s);
        StrokeWhite(cr, 13 * s);
    }, 120));
    v.push_back(IconButton("ui/arrow_left", kPink, [](cairo_t* cr, double cx, double cy, double s) { Arrow(cr, cx, cy, s, 1); }, 120));
    v.push_back(IconButton("ui/arrow_right", kPink, [](cairo_t* cr, double cx, double cy, double s) { Arrow(cr, cx, cy, s, -1); }, 120));
    v.push_back(IconButton("ui/back", Hex(0x7e57c2), [](cairo_t* cr, double cx, double cy, double s) {
        // Arrow strokes its own path, so the shaft is a second stroke. The arrow's tip lies at -22
        // and the shaft starts at -18, so the shaft doesn't poke out past the tip.
        Arrow(cr, cx - 6 * s, cy, s, 1);
        cairo_move_to(cr, cx - 18 * s, cy);
        cairo_line_to(cr, cx + 34 * s, cy);
        StrokeWhite(cr, 12 * s);
    }, 120));
    v.push_back({"ui/gift", 180, 180, [](cairo_t* cr) {
                     SetColor(cr, kGold, 0.35);
                     cairo_arc(cr, 90, 90, 86, 0, 2 * M_PI);
                     cairo_fill(cr);
                     Gift(cr, 90, 100, 1.2);
                 }});
    v.push_back({"ui/lock", 80, 80, [](cairo_t* cr) { Lock(cr, 40, 30, 0.85); }});
    v.push_back({"ui/check", 80, 80, [](cairo_t* cr) { DrawCheckBadge(cr, 40, 38, 34); }});
    v.push_back({"ui/coin", 64, 64, [](cairo_t* cr) { Coin(cr, 32, 31, 29); }});
    v.push_back({"ui/vote", 120, 120, [](cairo_t* cr) {
                     SetColor(cr, Darker(kPink, 0.4));
                     Heart(cr, 60, 66, 46);
                     cairo_fill(cr);
                     // The front heart is 4 px higher and slightly smaller than the dark one
                     // behind it, which leaves a dark edge that is thickest at the bottom.
                     Heart(cr, 60, 62, 44);
                     Gradient(cr, 20, 110, Hex(0xff8fb1), Hex(0xe83f6f));
                     cairo_fill(cr);
                     SetColor(cr, kWhite, 0.6);
                     Ellipse(cr, 42, 44, 10, 6, -0.6);
                     cairo_fill(cr);
                 }});
    v.push_back({"ui/score_bar_bg", 600, 60, [](cairo_t* cr) {
                     // Dark enough under the white number even over snow or a white wall.
                     RoundRect(cr, 3, 3, 594, 54, 27);
                     SetColor(cr, Hex(0x4a2350), 0.88);
                     cairo_fill_preserve(cr);
                     SetColor(cr, kWhite);
                     cairo_set_line_width(cr, 5);
                     cairo_stroke(cr);
                 }});
    v.push_back({"ui/score_bar_fill", 600, 60, [](cairo_t* cr) {
                     // The fill has the same 600 x 60 picture size as ui/score_bar_bg but starts 5
                     // px further in on every side, so laying one over the other at the same
                     // position leaves an even margin.
                     RoundRect(cr, 8, 8, 584, 44, 22);
                     // This gradient runs from left to right, which the Gradient helper can't do,
                     // so the pattern is made by hand and released after the fill.
                     cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 600, 0);
                     // Deep pink to deep orange: the white number reads on every part of it (4.5:1 and more).
                     cairo_pattern_add_color_stop_rgb(g, 0, 0.68, 0.08, 0.34);
                     cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.21, 0.05);
                     cairo_set_source(cr, g);
                     cairo_fill(cr);
                     cairo_pattern_destroy(g);
                     SetColor(cr, kWhite, 0.3);  // a thin sheen along the top, above the number
                     RoundRect(cr, 24, 9, 552, 3, 1.5);
                     cairo_fill(cr);
                 }});
    v.push_back({"ui/roulette_track", 800, 120, [](cairo_t* cr) {
                     static const char* kLabels[] = {"x2", "x3", "x4", "x3", "x2"};
                     static const uint32_t kColors[] = {0x42a5f5, 0xab47bc, 0xff5c8a, 0xab47bc, 0x42a5f5};
                     RoundRect(cr, 4, 4, 792, 112, 30);
                     SetColor(cr, kPlum);
                     cairo_fill(cr);
                     for (int k = 0; k < 5; ++k) {
                         // Segments are 147 px wide and start every 155 px, which leaves gaps of
                         // 8: the first covers 14 to 161 and the middle one, x4, 324 to 471.
                         // ui/roulette_on is cut to the size of one segment, so a change of width
                         // or height has to be made there too.
                         RoundRect(cr, 14 + k * 155.0, 14, 147, 92, 20);
                         Gradient(cr, 14, 106, Lighter(Hex(kColors[k]), 0.3), Hex(kColors[k]));
                         cairo_fill(cr);
                         Text(cr, kLabels[k], 14 + k * 155.0 + 73, 60, 50, kWhite, 130, Darker(Hex(kColors[k]), 0.5), 3);
                     }
                 }});
    v.push_back({"ui/roulette_marker", 60, 150, [](cairo_t* cr) {
                     Polygon(cr, {{8, 4}, {52, 4}, {30, 40}});
                     SetColor(cr, kGold);
                     cairo_fill_preserve(cr);
                     SetColor(cr, Hex(0x8d5a00));
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                     // The rod is drawn after the pointer and covers its tip: it starts at y = 36
                     // and the tip is at 40. Its outline uses the 3 px line width set for the
                     // pointer.
                     RoundRect(cr, 24, 36, 12, 110, 6);
                     SetColor(cr, kWhite);
                     cairo_fill_preserve(cr);
                     SetColor(cr, Hex(0x8d5a00));
                     cairo_stroke(cr);
                 }});
    // Laid over one segment of the track (147 x 92, with 12 px to spare all round): the segment under the marker.
    v.push_back({"ui/roulette_on", 171, 116, [](cairo_t* cr) {
                     // The segment lies at 12 to 159 in this picture. The gold ring is centred 7
                     // px outside it and 8 px thick, so it covers 3 to 11 px beyond the segment's
                     // edge and still fits the 171 px width.
                     RoundRect(cr, 5, 5, 161, 106, 26);
                     SetColor(cr, kWhite, 0.28);
                     cairo_fill_preserve(cr);
                     SetColor(cr, kGold);
                     cairo_set_line_width(cr, 8);
                     cairo_stroke(cr);
                     RoundRect(cr, 11, 11, 149, 94, 21);
                     SetColor(cr, kWhite, 0.85);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }});
    v.push_back({"ui/spinner", 160, 160, [](cairo_t* cr) {
                     for (int k = 0; k < 12; ++k) {
                         const double a = k * M_PI / 6;
                         // The dots go clockwise from the right, each larger and more opaque than
                         // the last: 0.15 alpha and a 6 px radius for the first, 1.0 and 12.6 px
                         // for the last. Dividing by 11 and not 12 is what lets the twelfth dot
                         // reach full strength.
                         SetColor(cr, kPink, 0.15 + 0.85 * k / 11.0);
                         cairo_arc(cr, 80 + std::cos(a) * 56, 80 + std::sin(a) * 56, 6 + k * 0.6, 0, 2 * M_PI);
                         cairo_fill(cr);
                     }
                 }});
    // Daily reward tiles: a day still to come, today's, and one taken. The item's picture and the day's number
    // are laid over the middle and the top; the check mark over the lower right.
    static const struct {
        const char* path;
        // top and bottom are the ends of the tile's gradient and edge is its border colour, each
        // as 0xRRGGBB.
        uint32_t top, bottom, edge;
    } kTiles[] = {{"ui/daily_tile", 0xfdf7ff, 0xe1d1ee, 0xb39ddb},
                  {"ui/daily_tile_today", 0xfff8e1, 0xffc457, 0xff9800},
                  {"ui/daily_tile_done", 0xeefaef, 0xa5d6a7, 0x43a047}};
    for (const auto& t : kTiles)
        v.push_back({t.path, 220, 260, [t](cairo_t* cr) {
                         // Today's tile is recognised by its path, and the halo, the thicker
                         // border and the sparkles depend on that. Renaming it in the table
                         // without changing this string would silently drop all three.
                         const bool today = std::string(t.path) == "ui/daily_tile_today";
                         if (today) {
                             SetColor(cr, kGold, 0.45);
                             RoundRect(cr, 2, 2, 216, 256, 36);
                             cairo_fill(cr);
                         }
                         SetColor(cr, kPlum, 0.3);
                         RoundRect(cr, 10, 16, 200, 236, 30);
                         cairo_fill(cr);
                         RoundRect(cr, 10, 10, 200, 236, 30);
                         Gradient(cr, 10, 246, Hex(t.top), Hex(t.bottom));
                         cairo_fill_preserve(cr);
                         SetColor(cr, Hex(t.edge));
                         cairo_set_line_width(cr, today ? 8 : 5);
                         cairo_stroke(cr);
                         SetColor(cr, kWhite, 0.45);
                         RoundRect(cr, 22, 16, 176, 40, 20);
                         cairo_fill(cr);
                         if (today)
                             for (const auto& [x, y] : {std::pair{30.0, 232.0}, {192.0, 30.0}, {190.0, 228.0}}) {
                                 SetColor(cr, kWhite);
                                 Star(cr, x, y, 13, 4, 4);
                                 cairo_fill(cr);
                             }
                     }});
    v.push_back(TextButton("ui/take", "TAKE", Hex(0x43a047)));
    // The gift button while dressing: a present on a glow, sparkling, so it is seen beside the girl.
    v.push_back({"ui/present", 220, 220, [](cairo_t* cr) {
                     // The glow is full at the centre and fades to nothing at 108 px. The stop at
                     // 0.7 lies at a radius of 20 + 0.7 * 88, about 82 px. The last stop keeps the
                     // same yellow with zero alpha, so the edge fades out with no change of hue
                     // and no visible rim.
                     cairo_pattern_t* glow = cairo_pattern_create_radial(110, 112, 20, 110, 112, 108);
                     cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.55, 0.95);
                     cairo_pattern_add_color_stop_rgba(glow, 0.7, 1, 0.79, 0.24, 0.55);
                     cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.79, 0.24, 0);
                     cairo_set_source(cr, glow);
                     cairo_arc(cr, 110, 112, 108, 0, 2 * M_PI);
                     cairo_fill(cr);
                     cairo_pattern_destroy(glow);
                     SetColor(cr, kDeepPink, 0.35);
                     RoundRect(cr, 50, 100, 120, 90, 10);
                     cairo_fill(cr);
                     Gift(cr, 110, 118, 1.25);
                     for (const auto& [x, y, r] : {std::tuple{32.0, 60.0, 16.0}, {190.0, 52.0, 12.0}, {194.0, 170.0, 14.0},
                                                   {28.0, 176.0, 10.0}}) {
                         SetColor(cr, kWhite);
                         Star(cr, x, y, r, r * 0.3, 4);
                         cairo_fill(cr);
                     }
                 }});
    v.push_back({"ui/panel", 900, 1200, [](cairo_t* cr) { Panel(cr, 900, 1200); }});
    // The round DONE button that stands beside her, clear of her feet and her dog.
    v.push_back({"ui/completed_round", 180, 180, [](cairo_t* cr) {
                     // The shadow is the same disc 8 px lower and ends at 178, just inside the 180
                     // px picture. The face is therefore centred on 88, not 90, and its gradient
                     // from 6 to 170 spans it exactly.
                     SetColor(cr, kPlum, 0.3);
                     cairo_arc(cr, 90, 96, 82, 0, 2 * M_PI);
                     cairo_fill(cr);
                     cairo_arc(cr, 90, 88, 82, 0, 2 * M_PI);
                     Gradient(cr, 6, 170, Hex(0xff8fb1), Hex(0xe91e63));
                     cairo_fill_preserve(cr);
                     SetColor(cr, kWhite);
                     cairo_set_line_width(cr, 6);
                     cairo_stroke(cr);
                     cairo_set_line_width(cr, 12);
                     cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                     cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                     cairo_move_to(cr, 56, 68);
                     cairo_line_to(cr, 80, 92);
                     cairo_line_to(cr, 124, 44);
                     cairo_stroke(cr);
                     Text(cr, "DONE", 90, 128, 40, kWhite, 140, Hex(0xad1457), 4);
                 }});
    // "You are here": a gold ring with a pointer, laid round the marker of the level to play.
    v.push_back({"map/here", 200, 230, [](cairo_t* cr) {
                     SetColor(cr, kGold, 0.35);
                     cairo_arc(cr, 100, 130, 96, 0, 2 * M_PI);
                     cairo_fill(cr);
                     SetColor(cr, kGold);
                     cairo_set_line_width(cr, 12);
                     // The ring's inner edge is at 78 px. A level marker stays within that: its
                     // disc reaches about 65 px from the middle, and the green badge of a finished
                     // one about 74.
                     cairo_arc(cr, 100, 130, 84, 0, 2 * M_PI);
                     cairo_stroke(cr);
                     // The pointer's tip is at y = 40, just where the ring's outer edge begins
                     // (130 - 84 - 6). Because of the pointer the ring's centre is at (100, 130),
                     // 15 px below the picture's middle, which matters when placing it round a
                     // marker.
                     Polygon(cr, {{70, 0}, {130, 0}, {100, 40}});
                     cairo_fill_preserve(cr);
                     SetColor(cr, Hex(0xb8860b));
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }});
    v.push_back({"ui/item_slot", 200, 200, [](cairo_t* cr) { DrawSlot(cr, 200, false, false); }});
    // The pressed pictures are the selected look of DrawSlot, and have the same size as the plain
    // ones.
    v.push_back({"ui/item_slot_pressed", 200, 200, [](cairo_t* cr) { DrawSlot(cr, 200, true, false); }});
    v.push_back({"ui/category_slot", 200, 200, [](cairo_t* cr) { DrawSlot(cr, 200, false, true); }});
    v.push_back({"ui/category_slot_pressed", 200, 200, [](cairo_t* cr) { DrawSlot(cr, 200, true, true); }});
    v.push_back({"ui/confetti", 24, 36, [](cairo_t* cr) {
                     RoundRect(cr, 2, 2, 20, 32, 5);
                     Gradient(cr, 0, 36, kWhite, Hex(0xdddddd));
                     cairo_fill(cr);
                 }});
    v.push_back({"ui/logo", 800, 300, [](cairo_t* cr) {
                     for (int k = 0; k < 5; ++k) {
                         SetColor(cr, kGold);
                         // Even k puts a star near the bottom and odd k near the top, at x = 80,
                         // 240, 400, 560 and 720, so they zigzag round the lettering.
                         Star(cr, 80 + k * 160.0, k % 2 ? 40 : 260, 16, 6, 4);
                         cairo_fill(cr);
                     }
                     Text(cr, "Modavel", 400, 140, 170, Hex(0xff5c8a), 740, kWhite, 10);
                     Text(cr, "DRESS UP  *  FASHION", 400, 250, 40, kPlum, 600, kWhite, 4);
                 }});
    v.push_back({"ui/watch", 500, 170, [](cairo_t* cr) {
                     Candy(cr, 6, 6, 488, 158, 79, Hex(0x43a047));
                     // A play sign before the word.
                     CandyCircle(cr, 92, 82, 50, kWhite);
                     SetColor(cr, Hex(0x43a047));
                     Polygon(cr, {{76, 56}, {76, 108}, {118, 82}});
                     cairo_fill(cr);
                     Text(cr, "WATCH", 300, 80, 62, kWhite, 300, Darker(Hex(0x43a047), 0.55), 3);
                 }});
    // The advert's buttons carry their labels as text of their own: the pictures are the plain pills, or the
    // words would show twice.
    for (const auto& [path, color, w, h] : {std::tuple{"ui/skip", Hex(0x78909c), 260, 100},
                                            std::tuple{"ui/get_reward", Hex(0x43a047), 600, 150}})
        v.push_back({path, w, h, [color = color, w = w, h = h](cairo_t* cr) {
                         // This is the shape TextButton draws, without its text. The capture
                         // copies each value under its own name because the closure outlives the
                         // loop, and C++17 doesn't allow a structured binding to be captured
                         // directly.
                         Candy(cr, 6, 6, w - 12, h - 12, (h - 12) / 2.0, color);
                     }});
    // The full-screen backgrounds call Backdrop without a clip, so it covers the picture edge to
    // edge. The last argument is the seed; this picture, ui/menu_bg and ui/gameplay_bg use
    // different ones so that their scatter differs.
    v.push_back({"ui/loading_bg", 1080, 1920, [](cairo_t* cr) { Backdrop(cr, 1080, 1920, Hex(0xfce4ec), Hex(0xce93d8), 3); }});
    // The simulated network's adverts: made-up products, plainly marked as adverts.
    v.push_back({"ads/interstitial", 900, 1420, [](cairo_t* cr) {
                     RoundRect(cr, 0, 0, 900, 1420, 40);
                     Gradient(cr, 0, 1420, Hex(0x4fc3f7), Hex(0x1565c0));
                     cairo_fill(cr);
                     for (int k = 0; k < 7; ++k) {
                         // The discs shrink from 360 to 90 px in radius and each lies over the
                         // earlier ones, so the white builds up in rings and is strongest behind
                         // the star.
                         SetColor(cr, kWhite, 0.10 + 0.04 * k);
                         cairo_arc(cr, 450, 640, 360 - k * 45.0, 0, 2 * M_PI);
                         cairo_fill(cr);
                     }
                     SetColor(cr, kGold);
                     Star(cr, 450, 620, 210, 90, 5);
                     cairo_fill(cr);
                     Text(cr, "STAR PUZZLE", 450, 170, 110, kWhite, 800, Hex(0x0d47a1), 6);
                     Text(cr, "Match 3 - play free!", 450, 1040, 64, kWhite, 800, Hex(0x0d47a1), 4);
                     Candy(cr, 250, 1180, 400, 140, 70, Hex(0xffb300));
                     Text(cr, "INSTALL", 450, 1246, 60, kWhite, 320, Darker(Hex(0xffb300), 0.55), 3);
                 }});
    v.push_back({"ads/rewarded", 900, 1420, [](cairo_t* cr) {
                     RoundRect(cr, 0, 0, 900, 1420, 40);
                     Gradient(cr, 0, 1420, Hex(0xffcc80), Hex(0xef6c00));
                     cairo_fill(cr);
                     for (int k = 0; k < 12; ++k) {
                         SetColor(cr, kWhite, 0.18);
                         // Twelve rays start every 30 degrees, each 0.2 radians wide, about 11
                         // degrees. At 700 px they run off the left and right sides, where the
                         // picture's edge cuts them, but they stop short of the transparent
                         // rounded corners, which are more than 700 px from the centre.
                         Polygon(cr, {{450, 620},
                                      {450 + 700 * std::cos(k * M_PI / 6), 620 + 700 * std::sin(k * M_PI / 6)},
                                      {450 + 700 * std::cos(k * M_PI / 6 + 0.2), 620 + 700 * std::sin(k * M_PI / 6 + 0.2)}});
                         cairo_fill(cr);
                     }
                     Coin(cr, 450, 620, 200);
                     Text(cr, "GOLD RUSH", 450, 170, 120, kWhite, 800, Hex(0xbf360c), 6);
                     Text(cr, "Watch to the end for your reward", 450, 1040, 50, kWhite, 820, Hex(0xbf360c), 4);
                 }});
    v.push_back({"ads/banner", 1080, 100, [](cairo_t* cr) {
                     // The banner is a plain rectangle with no rounded corners, so the gradient is
                     // painted over the whole picture without building a shape.
                     Gradient(cr, 0, 100, Hex(0x37474f), Hex(0x263238));
                     cairo_paint(cr);
                     SetColor(cr, kGold);
                     Star(cr, 70, 50, 34, 14, 5);
                     cairo_fill(cr);
                     Text(cr, "STAR PUZZLE  -  play free now", 500, 50, 40, kWhite, 700);
                     Candy(cr, 880, 18, 170, 64, 32, Hex(0xffb300));
                     Text(cr, "PLAY", 965, 49, 32, kWhite, 140);
                     SetColor(cr, kWhite, 0.7);
                     RoundRect(cr, 4, 4, 40, 24, 6);
                     cairo_fill(cr);
                     Text(cr, "AD", 24, 16, 16, Hex(0x263238), 36);
                 }});
    v.push_back({"ui/icon", 256, 256, [](cairo_t* cr) {
                     // The icon is painted unscaled from the top left corner, so the size asked
                     // for here must equal the picture's 256. cairo holds its own reference to the
                     // surface while it is the source, so the local pointer may let go of it when
                     // the closure ends.
                     SurfacePtr icon = DrawIcon(256);
                     cairo_set_source_surface(cr, icon.get(), 0, 0);
                     cairo_paint(cr);
                 }});
    v.push_back({"ui/menu_bg", 1080, 1920, [](cairo_t* cr) { Backdrop(cr, 1080, 1920, Hex(0xffc1d9), Hex(0xb39ddb), 1); }});
    v.push_back({"ui/gameplay_bg", 1080, 1920, [](cairo_t* cr) { Backdrop(cr, 1080, 1920, Hex(0xffe4ef), Hex(0xf8bbd0), 2); }});
    // These are the colours of kApps in the same order, and the drawing repeats its tiles under
    // the names ui/promo_1 to ui/promo_3. A change to a colour or to the order there has to be
    // made here as well.
    static const uint32_t kPromo[] = {0x26c6da, 0xffa726, 0x9ccc65};
    for (int k = 0; k < 3; ++k)
        v.push_back({"ui/promo_" + std::to_string(k + 1), 180, 180, [k](cairo_t* cr) {
                         RoundRect(cr, 6, 6, 168, 168, 40);
                         Gradient(cr, 6, 174, Lighter(Hex(kPromo[k]), 0.35), Hex(kPromo[k]));
                         cairo_fill_preserve(cr);
                         SetColor(cr, kWhite);
                         cairo_set_line_width(cr, 5);
                         cairo_stroke(cr);
                         PromoGlyph(cr, k, 90, 92, 56, Hex(kPromo[k]));
                     }});
    // Makes four pictures for each theme: the big card, the banner, and the open and finished map
    // markers. The bound must match the number of rows in kThemes. i counts from 0 while the
    // marker names and numbers use i + 1, which agrees with the number each id begins with.
    for (int i = 0; i < 12; ++i) {
        const std::string id = kThemes[i].id;
        v.push_back({"themes/theme_" + id + "_big", 900, 600, [i](cairo_t* cr) { ThemePicture(cr, i, 900, 600, false); }});
        v.push_back({"themes/theme_" + id + "_banner", 900, 200, [i](cairo_t* cr) { ThemePicture(cr, i, 900, 200, true); }});
        for (bool done : {false, true})
            v.push_back({(done ? "map/marker_done_" : "map/marker_") + std::to_string(i + 1), 140, 140,
                         [i, done](cairo_t* cr) { Marker(cr, i + 1, done); }});
    }
    return v;
}

}  // namespace art
