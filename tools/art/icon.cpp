// The game's icon: a white dress on a gold hanger over a pink rounded tile, with a sparkle.
#include <cmath>
#include <filesystem>

#include "tools/art/art.h"

namespace art {

namespace {

// Drawn on a 256-unit grid and scaled, so every size has the same shapes.
void IconOn(cairo_t* cr, int size) {
    const double k = size / 256.0;
    const bool tiny = size < 32;  // fine lines vanish below this; keep only the big shapes
    cairo_scale(cr, k, k);

    // The tile: hicolor icons leave a small margin round the shape.
    const double m = tiny ? 8 : 12;
    RoundRect(cr, m, m, 256 - 2 * m, 256 - 2 * m, tiny ? 44 : 52);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, 256 - m);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.52, 0.66);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.76, 0.09, 0.36);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x8e1b4c));
    cairo_set_line_width(cr, tiny ? 10 : 5);
    cairo_stroke(cr);

    const Rgb gold = Hex(0xffc93c);
    if (!tiny) {
        // Hanger: hook and bar above the shoulders.
        SetColor(cr, gold);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_arc(cr, 128, 50, 13, M_PI, 2.3 * M_PI);
        cairo_line_to(cr, 128, 72);
        cairo_stroke(cr);
        cairo_move_to(cr, 74, 96);
        cairo_line_to(cr, 128, 72);
        cairo_line_to(cr, 182, 96);
        cairo_stroke(cr);
    }

    // The dress: straps, fitted bodice, waist, flared skirt with a wavy hem.
    const double top = tiny ? 46 : 86;
    cairo_new_path(cr);
    cairo_move_to(cr, 100, top);
    cairo_curve_to(cr, 108, top + 20, 148, top + 20, 156, top);
    cairo_line_to(cr, 168, top + 8);
    cairo_curve_to(cr, 160, 128, 158, 140, 150, 150);
    cairo_curve_to(cr, 176, 178, 196, 204, 208, 224);
    const int waves = tiny ? 2 : 4;
    for (int i = 0; i < waves; ++i) {
        const double x0 = 208 - i * (160.0 / waves), x1 = x0 - 160.0 / waves;
        cairo_curve_to(cr, x0 - 8, 236, x1 + 8, 236, x1, 224);
    }
    cairo_curve_to(cr, 60, 204, 80, 178, 106, 150);
    cairo_curve_to(cr, 98, 140, 96, 128, 88, top + 8);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xffffff));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x8e1b4c), 0.55);
    cairo_set_line_width(cr, tiny ? 6 : 4);
    cairo_stroke(cr);

    // Waist ribbon and a fold of the skirt.
    SetColor(cr, gold);
    cairo_rectangle(cr, 100, 146, 56, tiny ? 14 : 10);
    cairo_fill(cr);
    if (!tiny) {
        SetColor(cr, Hex(0xf8bbd0));
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, 128, 162);
        cairo_curve_to(cr, 124, 190, 120, 206, 112, 226);
        cairo_stroke(cr);
        cairo_move_to(cr, 146, 164);
        cairo_curve_to(cr, 156, 188, 164, 204, 172, 224);
        cairo_stroke(cr);
        // A sparkle in the upper right.
        SetColor(cr, gold);
        Star(cr, 204, 62, 24, 7, 4);
        cairo_fill(cr);
        SetColor(cr, Hex(0xffffff));
        Star(cr, 54, 190, 12, 4, 4);
        cairo_fill(cr);
    }
}

}  // namespace

const std::vector<int>& IconSizes() {
    static const std::vector<int> kSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return kSizes;
}

SurfacePtr DrawIcon(int size) {
    SurfacePtr s = NewSurface(size, size);
    ContextPtr cr = NewContext(s.get());
    IconOn(cr.get(), size);
    return s;
}

bool WriteIcons(const std::string& dir) {
    for (int size : IconSizes()) {
        const std::string n = std::to_string(size);
        const auto folder = std::filesystem::path(dir) / "hicolor" / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        SurfacePtr s = DrawIcon(size);
        if (ec || !WritePng(s.get(), (folder / "modavel.png").string())) return false;
    }
    return true;
}

}  // namespace art
