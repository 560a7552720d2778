// Drawing helpers shared by every picture of the art tool: colours, a per-name random stream,
// smooth paths, outlined pieces with fabric fills, text and PNG output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Darker(Rgb c, double t = 0.35) { return Mix(c, Rgb{0, 0, 0}, t); }
inline Rgb Lighter(Rgb c, double t = 0.35) { return Mix(c, Rgb{1, 1, 1}, t); }
double Luma(Rgb c);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// A deterministic stream of choices, seeded from a text (an item name plus a salt). No global state.
class Rng {
public:
    explicit Rng(std::string_view seed);
    uint64_t Next();
    int Int(int lo, int hi);  // [lo, hi]
    double Real(double lo, double hi);
    bool Chance(double p);
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

private:
    uint64_t state_;
};

uint64_t HashText(std::string_view text);

struct Pt {
    double x = 0, y = 0;
};

// Catmull-Rom curves through the points, as cairo Bezier segments.
void SmoothClosed(cairo_t* cr, const std::vector<Pt>& pts);
void SmoothOpen(cairo_t* cr, const std::vector<Pt>& pts);
void Polygon(cairo_t* cr, const std::vector<Pt>& pts);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0);
void Star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
void Flower(cairo_t* cr, double cx, double cy, double r, int petals, double rot = 0);

using PathFn = std::function<void(cairo_t*)>;

// Fabric: a base colour with an optional print, shaded as if lit from the upper left.
enum class Print {
    kSolid, kStripesH, kStripesV, kStripesD, kDots, kGingham, kPlaid, kFlowers, kHearts, kStars,
    kOmbre, kLeopard, kChevron, kDenim, kKnit, kSequin, kCount
};

struct Fabric {
    Rgb base;
    Rgb accent;
    Print print = Print::kSolid;
    double scale = 1.0;
    double shine = 0.0;  // 0 matte .. 1 glossy
};

Rgb PickFashionColor(Rng& rng);
Rgb PickAccent(Rng& rng, Rgb base);
Fabric PickFabric(Rng& rng, double print_chance = 0.55);
const char* PrintName(Print p);

struct Box {
    double x0, y0, x1, y1;
};

// Fills the union of parts with the fabric, with one shared outline (outlines of overlaps vanish).
// `details` draws seams, buttons and folds inside the same clip.
void Piece(cairo_t* cr, const std::vector<PathFn>& parts, const Fabric& fabric, Box box,
           double outline_width = 3.0, const std::function<void(cairo_t*)>& details = {});
void Piece(cairo_t* cr, const PathFn& part, const Fabric& fabric, Box box, double outline_width = 3.0,
           const std::function<void(cairo_t*)>& details = {});
void PaintFabric(cairo_t* cr, const Fabric& f, Box box);
Rgb OutlineOf(Rgb base);

// Text in DejaVu Sans, centred on (cx, cy), shrunk to fit max_width.
void Text(cairo_t* cr, std::string_view text, double cx, double cy, double size, Rgb fill, double max_width = 1e9,
          Rgb outline = Rgb{0, 0, 0}, double outline_width = 0, bool bold = true);

// Owned cairo image surface (ARGB32, premultiplied).
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

SurfacePtr NewSurface(int w, int h);
ContextPtr NewContext(cairo_surface_t* s);

// Writes RGBA PNG with a fast zlib level; returns false on failure.
bool WritePng(cairo_surface_t* s, const std::string& path);

// Smallest box holding pixels with alpha above the threshold; empty box (x1 <= x0) if none.
Box AlphaBounds(cairo_surface_t* s, int threshold = 8);

}  // namespace art
