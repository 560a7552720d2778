// The item list, the per-item pictures and writing everything to the resource folder.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <chrono>
#include <thread>

#include "tools/art/art.h"
#include "tools/art/figure.h"
#include "tools/art/pictures.h"
#include "tools/art/wear.h"

namespace art {

namespace {

// Items of a category are numbered from 1 to `count`, so raising a count adds names at the end and
// leaves the existing ones as they are.
struct CategoryInfo {
    const char* name;
    int count;
};

// Catalogue order and sizes: every id the levels name fits inside these counts.
constexpr CategoryInfo kCategories[] = {
    {"bg", 24},       {"hair", 46},     {"dress", 64},  {"blouses", 38},  {"skirts", 30},   {"pants", 26},
    {"coat", 32},     {"shoes", 46},    {"necklace", 16}, {"earrings", 16}, {"glasses", 16}, {"hat", 37},
    {"scarf", 12},    {"bags", 22},     {"dogs", 16},   {"eyebrows", 16}, {"shadows", 16},  {"lips", 16},
};

// Side in pixels of the item buttons and the category icons alike; the sheets use it as their cell
// size.
constexpr int kButton = 200;

// Looks come from a hash of the name. When two items of a category come out too alike, the later one is
// drawn again from "name#k" until it stands apart; the chosen k is kept here for every later drawing.
std::mutex g_seed_mu;
// A missing entry and a stored 0 mean the same thing, the plain name. Category jobs write here
// while other threads draw, so access goes through the two functions below, which take the lock.
std::map<std::string, int> g_seed_try;

// With 2 stored for "hair_7" the seed is "hair_7#2"; with nothing or 0 stored it is "hair_7". The
// result is a new string, so the caller holds nothing that the lock protects.
std::string SeedOf(const std::string& item) {
    std::lock_guard lock(g_seed_mu);
    const auto it = g_seed_try.find(item);
    return it == g_seed_try.end() || it->second == 0 ? item : item + "#" + std::to_string(it->second);
}

void SetSeedTry(const std::string& item, int k) {
    std::lock_guard lock(g_seed_mu);
    g_seed_try[item] = k;
}

// Categories shown on a close-up of the face rather than cropped to their own paint.
bool IsMakeUp(const std::string& c) {
    // Earrings belong here because they are tiny on the figure: the button needs the fixed view
    // from MakeUpView and a face painted beneath them.
    return c == "eyebrows" || c == "shadows" || c == "lips" || c == "earrings";
}

// The generator is built afresh from the item's seed on each call, so drawing an item again gives
// the same look as long as its stored try is unchanged. Backdrops have no branch here and would
// draw nothing; DrawWorn handles them before it gets this far.
void DrawWornBody(cairo_t* cr, const std::string& item) {
    const std::string c = CategoryOf(item);
    Rng rng(SeedOf(item));
    if (c == "hair") DrawHair(cr, rng);
    else if (c == "dress") DrawDress(cr, rng);
    else if (c == "blouses") DrawBlouse(cr, rng);
    else if (c == "skirts") DrawSkirt(cr, rng);
    else if (c == "pants") DrawPants(cr, rng);
    else if (c == "coat") DrawCoat(cr, rng);
    else if (c == "shoes") DrawShoes(cr, rng);
    else if (c == "necklace") DrawNecklace(cr, rng);
    else if (c == "earrings") DrawEarrings(cr, rng);
    else if (c == "glasses") DrawGlasses(cr, rng);
    else if (c == "hat") DrawHat(cr, rng);
    else if (c == "scarf") DrawScarf(cr, rng);
    else if (c == "bags") DrawBag(cr, rng);
    else if (c == "dogs") DrawDog(cr, rng);
    else if (c == "eyebrows") DrawEyebrows(cr, rng);
    else if (c == "shadows") DrawShadows(cr, rng);
    else if (c == "lips") DrawLips(cr, rng);
}

// Region of the figure canvas a make-up button zooms into.
// Square and tight, so the feature itself fills the button.
Box MakeUpView(const std::string& c) {
    // Each view is square so that it fills the square thumbnail without side bands. This one is 60
    // units a side, so Thumbnail enlarges it 150 / 60 = 2.5 times.
    if (c == "lips") return Box{kCx - 30, kMouthY - 32, kCx + 30, kMouthY + 28};
    if (c == "earrings") return Box{kCx - kEarDx - 46, 246, kCx - kEarDx + 46, 338};
    // One eye, the viewer's left: with its lid and brow it fills the button.
    if (c == "shadows") return Box{kCx - kEyeDx - 46, kEyeY - 62, kCx - kEyeDx + 46, kEyeY + 30};
    return Box{kCx - kEyeDx - 44, kBrowY - 32, kCx - kEyeDx + 44, kBrowY + 56};  // eyebrows, the eye below
}

// Each make-up category has a picture of its own: brows, a shadow palette, lips.
void MakeUpIcon(cairo_t* cr, const std::string& c, double cx, double cy) {
    // The save and the restore at the end keep colour and line width changes from reaching the
    // label the caller draws next. Any name other than the two tested gets the lips.
    cairo_save(cr);
    if (c == "eyebrows") {
        // `s` mirrors every horizontal offset about cx, so one set of curves gives both the left
        // and the right brow.
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + s * 8, cy + 6);
            cairo_curve_to(cr, cx + s * 22, cy - 22, cx + s * 44, cy - 26, cx + s * 62, cy - 2);
            cairo_curve_to(cr, cx + s * 44, cy - 12, cx + s * 24, cy - 6, cx + s * 10, cy + 18);
            cairo_close_path(cr);
            SetColor(cr, Hex(0x4a2f22));
            cairo_fill(cr);
            // An eye under each brow.
            SetColor(cr, Hex(0x3a2a2a));
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, cx + s * 14, cy + 34);
            cairo_curve_to(cr, cx + s * 24, cy + 22, cx + s * 44, cy + 22, cx + s * 54, cy + 34);
            cairo_stroke(cr);
        }
    } else if (c == "shadows") {
        SetColor(cr, Hex(0x2b2236));
        RoundRect(cr, cx - 62, cy - 40, 124, 80, 14);
        cairo_fill(cr);
        const uint32_t pans[] = {0xf48fb1, 0xce93d8, 0x80cbc4, 0xffcc80, 0x90caf9, 0xd4af37};
        for (int k = 0; k < 6; ++k) {
            // Three columns and two rows, 40 and 36 apart: k = 4 is column 1, row 1, which puts
            // the pan at cx, cy + 18.
            const double px = cx - 40 + (k % 3) * 40, py = cy - 18 + (k / 3) * 36;
            SetColor(cr, Hex(pans[k]));
            cairo_arc(cr, px, py, 15, 0, 2 * M_PI);
            cairo_fill(cr);
            SetColor(cr, Hex(0xffffff), 0.5);
            cairo_arc(cr, px - 5, py - 5, 4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else {
        const double w = 58, up = 24, down = 30;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w, cy);
        cairo_curve_to(cr, cx - w * 0.6, cy - up - 6, cx - w * 0.3, cy - up - 8, cx, cy - up + 8);
        cairo_curve_to(cr, cx + w * 0.3, cy - up - 8, cx + w * 0.6, cy - up - 6, cx + w, cy);
        cairo_curve_to(cr, cx + w * 0.6, cy + down, cx - w * 0.6, cy + down, cx - w, cy);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xd81b60));
        // A plain fill would clear the path; preserving it lets the stroke below outline the same
        // shape.
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x880e4f));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - w + 4, cy);
        cairo_curve_to(cr, cx - w * 0.4, cy + 4, cx + w * 0.4, cy + 4, cx + w - 4, cy);
        cairo_stroke(cr);
        SetColor(cr, Hex(0xffffff), 0.7);
        Ellipse(cr, cx - 12, cy + 14, 16, 5, -0.1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Side of the picture square inside a button. Thumbnail adds a margin of 4 on each side, and both
// ButtonFromThumb and ButtonDifference work out their offsets from the two together.
constexpr double kThumb = 150;

// The item scaled into the button's inner square, drawn once and shared by both button states.
SurfacePtr Thumbnail(cairo_surface_t* worn, const std::string& item) {
    const std::string c = CategoryOf(item);
    SurfacePtr shop;
    if (c == "shoes") {
        // Worn shoes are seen from the front; the button shows them from the side, as shops do.
        shop = NewSurface(kFigW, kFigH);
        ContextPtr sc = NewContext(shop.get());
        // Starts from the same seed as the worn picture, so both views of a pair of shoes draw on
        // the same random sequence.
        Rng rng(SeedOf(item));
        DrawShoesShopView(sc.get(), rng);
        // From here on `worn` points at the side view. `shop` is declared outside this block
        // because the surface has to live until the paint at the end.
        worn = shop.get();
    }
    Box src;
    if (c == "bg") {
        src = Box{0, 420, 1080, 1500};  // the middle square of the backdrop
    } else if (IsMakeUp(c)) {
        src = MakeUpView(c);
    } else {
        src = AlphaBounds(worn);
        // Empty bounds mean nothing was painted. Falling back to the whole canvas keeps the
        // divisions below away from a zero or negative size.
        if (src.x1 <= src.x0) src = Box{0, 0, kFigW, kFigH};
        // A scarf reads as one round a neck: show her chin and neck above it.
        if (c == "scarf") src.y0 = std::min(src.y0, 262.0);
    }
    const double sw = src.x1 - src.x0, sh = src.y1 - src.y0;
    // The smaller ratio fits the longer side and keeps the proportions: a 300 x 600 source gives
    // min(0.5, 0.25) = 0.25, a picture of 75 x 150 centred in the square.
    const double k = std::min(kThumb / sw, kThumb / sh);
    SurfacePtr out = NewSurface(static_cast<int>(kThumb) + 8, static_cast<int>(kThumb) + 8);
    ContextPtr ctx = NewContext(out.get());
    cairo_t* cr = ctx.get();
    RoundRect(cr, 0, 0, kThumb + 8, kThumb + 8, 18);
    cairo_clip(cr);
    // The transforms apply to the drawing in reverse order: the source corner moves to the origin,
    // the scale follows, and this shift centres the result inside the margin. The rounded clip is
    // set before them, so it stays in thumbnail pixels.
    cairo_translate(cr, 4 + kThumb / 2 - sw * k / 2, 4 + kThumb / 2 - sh * k / 2);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -src.x0, -src.y0);
    // Painted before the item so that it lies beneath; lips or a scarf alone on a button would be
    // hard to recognise.
    if (IsMakeUp(c) || c == "scarf") DrawFaceBase(cr, Hex(0xf6d2b8));
    cairo_set_source_surface(cr, worn, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    return out;
}

SurfacePtr ButtonFromThumb(cairo_surface_t* thumb, bool on) {
    SurfacePtr out = NewSurface(kButton, kButton);
    ContextPtr ctx = NewContext(out.get());
    cairo_t* cr = ctx.get();
    DrawSlot(cr, kButton, on, false);
    // 100 - 75 - 4 = 21, so the 158-pixel thumbnail covers 21 to 179 and sits centred in the slot.
    // ButtonDifference compares exactly this square.
    const double at = kButton / 2.0 - kThumb / 2 - 4;
    cairo_set_source_surface(cr, thumb, at, at);
    cairo_paint(cr);
    if (on) DrawCheckBadge(cr, kButton - 34, 34, 22);
    return out;
}

// Two buttons closer than this (mean colour distance per pixel of the picture square, 0..255) read as one.
constexpr double kDistinct = 7.0;

// Compares two finished buttons byte by byte. Both must be kButton square with the same stride,
// since the one read from `a` is used for both. The flushes make cairo finish pending drawing
// before the pixels are read directly.
double ButtonDifference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const unsigned char* da = cairo_image_surface_get_data(a);
    const unsigned char* db = cairo_image_surface_get_data(b);
    const int stride = cairo_image_surface_get_stride(a);
    // Gives 21 and 179. The frame outside is the same on every button in the same state and would
    // only dilute the average.
    const int lo = kButton / 2 - static_cast<int>(kThumb) / 2 - 4, hi = kButton - lo;
    double sum = 0;
    for (int y = lo; y < hi; ++y)
        for (int x = lo * 4; x < hi * 4; ++x)
            if (x % 4 != 3) sum += std::abs(static_cast<int>(da[y * stride + x]) - static_cast<int>(db[y * stride + x]));
    // Three colour bytes a pixel were summed and the fourth, alpha, left out. If every colour byte
    // differed by 7, the result would be 7.0, just enough for kDistinct.
    return sum / 3.0 / static_cast<double>((hi - lo) * (hi - lo));
}

std::string DisplayName(const std::string& c) {
    if (c == "bg") return "BACKDROP";
    std::string s = c;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

const std::vector<std::string>& Categories() {
    // Built once, on the first call. The language makes that safe when several threads arrive
    // together, and the returned reference stays valid for the rest of the run.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> v;
        for (const auto& c : kCategories) v.emplace_back(c.name);
        return v;
    }();
    return kNames;
}

// The counts add up to 489, and the extra eyebrow name makes 490. That name still yields
// "eyebrows" from CategoryOf, so it gets its own picture and buttons like any other item.
std::vector<std::string> ItemNames() {
    std::vector<std::string> names;
    for (const auto& c : kCategories) {
        for (int i = 1; i <= c.count; ++i) {
            names.push_back(std::string(c.name) + "_" + std::to_string(i));
            // An old spelling the levels still name.
            if (std::string(c.name) == "eyebrows" && i == 6) names.push_back("eyebrows_6_");
        }
    }
    return names;
}

// A name without an underscore comes back whole, because find then returns npos and substr takes
// everything.
std::string CategoryOf(const std::string& item) { return item.substr(0, item.find('_')); }

const std::vector<std::string>& LayerOrder() {
    // "girl" is not a category but marks where the figure herself goes. A category left out of
    // this list would never appear in an outfit, since Outfit draws by walking it.
    static const std::vector<std::string> kOrder = {
        "bg",       "girl",  "eyebrows", "shadows", "lips",     "shoes",    "blouses", "pants", "skirts", "dress",
        "coat",     "scarf", "necklace", "hair",    "earrings", "glasses",  "hat",     "bags",  "dogs"};
    return kOrder;
}

void DrawWornOn(cairo_t* cr, const std::string& item) {
    // The draw functions may change the transform, clip or colours; the save and restore hand the
    // context back as it was, so several items can be drawn on one context.
    cairo_save(cr);
    DrawWornBody(cr, item);
    cairo_restore(cr);
}

SurfacePtr DrawWorn(const std::string& item) {
    if (CategoryOf(item) == "bg") {
        SurfacePtr s = NewSurface(1080, 1920);
        ContextPtr cr = NewContext(s.get());
        Rng rng(SeedOf(item));
        // The backdrop's kind follows from its number, so it is fixed for each item, while the
        // generator supplies the rest. Skipping 3 characters passes "bg_": "bg_20" gives 20.
        DrawBackdrop(cr.get(), rng, 1080, 1920, BackdropKindOf(std::atoi(item.c_str() + 3)));
        return s;
    }
    SurfacePtr s = NewSurface(kFigW, kFigH);
    ContextPtr cr = NewContext(s.get());
    DrawWornOn(cr.get(), item);
    return s;
}

SurfacePtr DrawItemButton(const std::string& item, bool on) {
    SurfacePtr worn = DrawWorn(item);
    SurfacePtr thumb = Thumbnail(worn.get(), item);
    return ButtonFromThumb(thumb.get(), on);
}

SurfacePtr DrawCategoryIcon(const std::string& category, bool on) {
    SurfacePtr out = NewSurface(kButton, kButton);
    ContextPtr ctx = NewContext(out.get());
    cairo_t* cr = ctx.get();
    DrawSlot(cr, kButton, on, true);
    if (category == "shoes") {
        // A strappy sandal would be a scribble at this size: a plain high-heeled pump, side on, reads at once.
        cairo_save(cr);
        // The pump is drawn in the button's own 200 x 200 coordinates with nothing random in it,
        // so the icon does not depend on any shoe item.
        cairo_new_path(cr);
        cairo_move_to(cr, 44, 128);                         // toe
        cairo_curve_to(cr, 44, 110, 70, 104, 96, 106);      // vamp
        cairo_curve_to(cr, 114, 110, 126, 104, 136, 92);    // the opening, up to the heel's back
        cairo_line_to(cr, 154, 88);
        cairo_curve_to(cr, 158, 102, 155, 116, 150, 128);   // heel cup
        cairo_line_to(cr, 146, 146);                        // the heel itself
        cairo_line_to(cr, 138, 146);
        cairo_line_to(cr, 136, 130);
        cairo_curve_to(cr, 110, 130, 70, 136, 44, 128);     // sole
        cairo_close_path(cr);
        SetColor(cr, Hex(0xd81b60));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x6a1b3a));
        cairo_set_line_width(cr, 4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        SetColor(cr, Hex(0xffffff), 0.55);  // a shine along the vamp
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 60, 116);
        cairo_curve_to(cr, 74, 110, 88, 110, 98, 111);
        cairo_stroke(cr);
        cairo_restore(cr);
        Text(cr, DisplayName(category), 100, 170, 24, on ? Hex(0xffffff) : Hex(0x8e3a6a), 176,
             on ? Hex(0xc2185b) : Hex(0xffffff), 3);
        return out;
    }
    if (category == "eyebrows" || category == "shadows" || category == "lips") {
        MakeUpIcon(cr, category, 100, 100);
        Text(cr, DisplayName(category), 100, 170, 24, on ? Hex(0xffffff) : Hex(0x8e3a6a), 176,
             on ? Hex(0xc2185b) : Hex(0xffffff), 3);
        return out;
    }
    // The category's first item stands for it, below a free band along the top where the game writes the
    // category's points.
    SurfacePtr sample = DrawItemButton(category + "_1", false);
    cairo_save(cr);
    // The button's centre (100, 100) lands on (100, 97), as 37 + 63 and 34 + 63, and the clip
    // radius of 80 shrinks to about 50. The picture therefore covers roughly 47 to 147 downwards
    // and leaves room for the points above and the name below.
    cairo_translate(cr, 37, 34);
    cairo_scale(cr, 0.63, 0.63);
    cairo_arc(cr, 100, 100, 80, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_set_source_surface(cr, sample.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    Text(cr, DisplayName(category), 100, 170, 24, on ? Hex(0xffffff) : Hex(0x8e3a6a), 176,
         on ? Hex(0xc2185b) : Hex(0xffffff), 3);
    return out;
}

SurfacePtr DrawGirlPicture(int index) {
    SurfacePtr s = NewSurface(kFigW, kFigH);
    ContextPtr cr = NewContext(s.get());
    DrawGirl(cr.get(), LookForGirl(index));
    return s;
}

namespace {

// Shared by all the worker threads. Files are written outside the lock, because each job has its
// own paths; only the list of names needs guarding. A name is added after its write succeeds, so
// failed files never reach the manifest.
class Writer {
public:
    explicit Writer(std::string dir) : dir_(std::move(dir)) {}
    bool Png(cairo_surface_t* s, const std::string& rel) {
        const std::filesystem::path p = std::filesystem::path(dir_) / (rel + ".png");
        std::error_code ec;
        // A folder that already exists is no error, so jobs can ask for the same one. A real
        // failure is not reported here but shows up when the write below fails.
        std::filesystem::create_directories(p.parent_path(), ec);
        if (!WritePng(s, p.string())) return Fail(rel);
        Add(rel + ".png");
        return true;
    }
    // Unlike the picture and sound writers, this one creates no folder, so `dir_` must exist
    // before it is called.
    bool Text(const std::string& rel, const std::string& body) {
        std::ofstream out(std::filesystem::path(dir_) / rel, std::ios::binary);
        out << body;
        if (!out) return Fail(rel);
        Add(rel);
        return true;
    }
    bool Wav(const Sound& s) {
        const std::filesystem::path p = std::filesystem::path(dir_) / s.path;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (!WriteWav(s, p.string())) return Fail(s.path);
        Add(s.path);
        return true;
    }
    std::vector<std::string> Files() {
        std::lock_guard lock(mu_);
        // Threads finish in no fixed order; sorting makes the list the same from run to run. The
        // caller gets a copy.
        std::sort(files_.begin(), files_.end());
        return files_;
    }

private:
    void Add(const std::string& rel) {
        std::lock_guard lock(mu_);
        files_.push_back(rel);
    }
    bool Fail(const std::string& rel) {
        std::fprintf(stderr, "modavel_art: cannot write %s\n", rel.c_str());
        return false;
    }
    std::string dir_;
    std::mutex mu_;
    std::vector<std::string> files_;
};

// Runs the jobs in list order as threads become free, and returns when all have finished. The
// calling thread works too, so 4 threads means 3 started and 1 starts none. A failed job clears
// `ok` but does not stop the others.
void RunJobs(std::vector<std::function<bool()>>& jobs, int threads, std::atomic<bool>& ok) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to exactly one thread, so no job runs twice.
        for (size_t i = next++; i < jobs.size(); i = next++)
            if (!jobs[i]()) ok = false;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers hold references to `next`, `jobs` and `ok`, so they must all end before this
    // function returns.
    for (auto& t : pool) t.join();
}

}  // namespace

// Queues every picture and sound as a job, runs them all, and only then writes the two lists,
// since the manifest needs to know what was written. The jobs refer to locals of this function,
// which works because RunJobs joins its threads before returning.
int WriteAll(const std::string& dir, int threads, const std::string& contact_sheet) {
    Writer w(dir);
    std::atomic<bool> ok{true};
    std::vector<std::function<bool()>> jobs;
    // The sheet is the single longest job: start it first.
    const std::vector<std::string> items = ItemNames();
    // Backdrops are the slowest; start them first so threads finish together.
    std::vector<std::string> order = items;
    // The stable form keeps catalogue order within each half, which the duplicate check relies on:
    // an item is compared with those that precede it.
    std::stable_partition(order.begin(), order.end(), [](const std::string& n) { return CategoryOf(n) == "bg"; });
    // Backdrops are drawn one a job; every other category is one job, in catalogue order, so each item can be
    // checked against those before it.
    std::map<std::string, std::vector<std::string>> by_category;
    for (const auto& item : order) {
        const std::string c = CategoryOf(item);
        if (c == "bg") {
            jobs.push_back([&w, item] {
                SurfacePtr worn = DrawWorn(item);
                bool good = w.Png(worn.get(), "stickers/bg/" + item);
                SurfacePtr thumb = Thumbnail(worn.get(), item);
                for (bool on : {false, true}) {
                    SurfacePtr b = ButtonFromThumb(thumb.get(), on);
                    // The write stands before `&& good` so that it still runs after an earlier
                    // failure; the other way round, one bad file would skip the rest.
                    good = w.Png(b.get(), "BTNSSTICKERS/bg/" + item + (on ? "_on" : "_off")) && good;
                }
                return good;
            });
        } else {
            by_category[c].push_back(item);
        }
    }
    // Counts category jobs still running, for the contact sheet to wait on. Backdrops are left out
    // because they are never redrawn under another seed.
    std::atomic<int> categories_left{static_cast<int>(by_category.size())};
    for (const auto& [category, names] : by_category) {
        jobs.push_back([&w, &categories_left, c = category, names = names] {
            bool good = true;
            // The accepted "off" buttons of this category so far. Each new item is measured
            // against all of them, so items of one category cannot be spread over several jobs.
            std::vector<SurfacePtr> kept;
            for (const auto& item : names) {
                SurfacePtr best_worn, best_thumb, best_off;
                // Below any possible difference, so the first try is always taken and the three
                // surfaces are never empty after the loop.
                double best = -1;
                int best_k = 0;
                for (int k = 0; k < 16; ++k) {
                    // Must come before DrawWorn, which reads the try back through SeedOf.
                    SetSeedTry(item, k);
                    SurfacePtr worn = DrawWorn(item);
                    SurfacePtr thumb = Thumbnail(worn.get(), item);
                    SurfacePtr off = ButtonFromThumb(thumb.get(), false);
                    // With nothing kept yet this value stands, so a category's first item is
                    // accepted at once with k = 0.
                    double closest = 1e9;
                    for (const auto& other : kept) closest = std::min(closest, ButtonDifference(off.get(), other.get()));
                    // If the closest distances for k = 0 to 3 are 3.1, 5.0, 4.2 and 8.0, the tries
                    // 0, 1 and 3 are taken in turn and the loop ends at 3. If none of the 16
                    // reaches kDistinct, the one furthest from its nearest neighbour wins, and a
                    // tie keeps the lower k.
                    if (closest > best) {
                        best = closest;
                        best_worn = std::move(worn);
                        best_thumb = std::move(thumb);
                        best_off = std::move(off);
                        best_k = k;
                    }
                    if (closest >= kDistinct) break;
                }
                // The last try made is not always the best one, so the table is set back to the
                // winner. Later drawings, such as the contact sheet's, then match the files.
                SetSeedTry(item, best_k);
                good = w.Png(best_worn.get(), "stickers/" + c + "/" + item) && good;
                good = w.Png(best_off.get(), "BTNSSTICKERS/" + c + "/" + item + "_off") && good;
                SurfacePtr on = ButtonFromThumb(best_thumb.get(), true);
                good = w.Png(on.get(), "BTNSSTICKERS/" + c + "/" + item + "_on") && good;
                // Moved only after its last use above; `best_off` is empty from here on.
                kept.push_back(std::move(best_off));
            }
            --categories_left;
            return good;
        });
    }
    // These may run while the category jobs are still choosing looks. An icon draws at most its
    // category's first item, and that one keeps k = 0, so the result does not depend on timing.
    for (const auto& c : Categories())
        for (bool on : {false, true})
            jobs.push_back([&w, c, on] {
                SurfacePtr s = DrawCategoryIcon(c, on);
                return w.Png(s.get(), "categories/" + c + (on ? "_on" : "_off"));
            });
    for (int g = 0; g <= 6; ++g)
        jobs.push_back([&w, g] {
            SurfacePtr s = DrawGirlPicture(g);
            return w.Png(s.get(), g == 0 ? "girls/opponent" : "girls/girl_" + std::to_string(g));
        });
    // The jobs below keep references to these elements, so the list must stay alive and unchanged
    // until RunJobs returns.
    const std::vector<Picture> ui = UiPictures();
    for (const auto& p : ui)
        jobs.push_back([&w, &p] {
            SurfacePtr s = NewSurface(p.width, p.height);
            {
                // The inner block releases the context before the surface is written out.
                ContextPtr cr = NewContext(s.get());
                p.draw(cr.get());
            }
            return w.Png(s.get(), p.path);
        });
    jobs.push_back([&w] {
        bool good = true;
        for (const Sound& s : MakeSounds()) good = w.Wav(s) && good;
        return good;
    });
    if (!contact_sheet.empty())
        jobs.push_back([&contact_sheet, &categories_left] {
            // It shows items, so it waits until every item's look is settled.
            while (categories_left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // This job is queued last and jobs are taken in order, so every category job is
            // already finished or in the hands of another thread. The wait therefore ends even
            // with a single thread, which has done them all by now.
            if (WriteContactSheet(contact_sheet)) return true;
            std::fprintf(stderr, "modavel_art: cannot write %s\n", contact_sheet.c_str());
            return false;
        });
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Zero or a negative thread count is treated as one.
    RunJobs(jobs, std::max(1, threads), ok);
    std::string list;
    // Keeps catalogue order, unlike the manifest, which is sorted by path.
    for (const auto& n : items) list += n + "\n";
    if (!w.Text("items.txt", list)) ok = false;
    std::vector<std::string> files = w.Files();
    // The manifest lists itself, so its name goes in before the text is built, and the returned
    // count includes it.
    files.push_back("manifest.txt");
    std::sort(files.begin(), files.end());
    std::string manifest;
    for (const auto& f : files) manifest += f + "\n";
    {
        std::ofstream out(std::filesystem::path(dir) / "manifest.txt", std::ios::binary);
        out << manifest;
        if (!out) ok = false;
    }
    // One failure anywhere gives -1, but the files that were written stay in the folder and in the
    // manifest.
    return ok ? static_cast<int>(files.size()) : -1;
}

namespace {

// Draws one dressed girl in a column starting at `x`, clipped to the figure canvas so nothing
// spills into the next column. The order of `wear` matters only between items of the same
// category, since LayerOrder decides the rest.
void Outfit(cairo_t* cr, double x, const std::string& bg, int girl, const std::vector<std::string>& wear) {
    cairo_save(cr);
    cairo_translate(cr, x, 0);
    cairo_rectangle(cr, 0, 0, kFigW, kFigH);
    cairo_clip(cr);
    {
        SurfacePtr back = DrawWorn(bg);
        cairo_save(cr);
        // Both ratios are 2/3 for a 720 x 1280 canvas, so the backdrop shrinks without distortion.
        // The inner save and restore keep this scale off the layers that follow.
        cairo_scale(cr, static_cast<double>(kFigW) / 1080.0, static_cast<double>(kFigH) / 1920.0);
        cairo_set_source_surface(cr, back.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Every layer is a full figure-canvas picture placed at the same rect, as the game stacks slots.
    for (const auto& layer : LayerOrder()) {
        if (layer == "girl") {
            SurfacePtr g = DrawGirlPicture(girl);
            cairo_set_source_surface(cr, g.get(), 0, 0);
            cairo_paint(cr);
            continue;
        }
        for (const auto& item : wear) {
            if (CategoryOf(item) != layer) continue;
            SurfacePtr s = DrawWorn(item);
            cairo_set_source_surface(cr, s.get(), 0, 0);
            cairo_paint(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

// Draws items with whatever tries are stored at the time. After the category jobs of WriteAll they
// match the written files; in a process that has not run those jobs, every item comes from its
// plain name.
bool WriteContactSheet(const std::string& path) {
    constexpr int kCols = 8;
    // Three figures of 720 and eight buttons of 200 make a sheet 3760 wide.
    const int width = kFigW * 3 + kCols * kButton, height = kFigH;
    SurfacePtr sheet = NewSurface(width, height);
    ContextPtr ctx = NewContext(sheet.get());
    cairo_t* cr = ctx.get();
    SetColor(cr, Hex(0xfff0f6));
    cairo_paint(cr);
    Outfit(cr, 0, "bg_5", 2,
           {"hair_7", "blouses_10", "skirts_4", "shoes_5", "necklace_3", "glasses_5", "bags_4", "dogs_3", "lips_4",
            "shadows_8", "eyebrows_2"});
    Outfit(cr, kFigW, "bg_20", 4,
           {"dress_52", "hair_11", "earrings_7", "shoes_8", "hat_9", "lips_12", "shadows_11", "necklace_4"});
    Outfit(cr, kFigW * 2, "bg_9", 5,
           {"blouses_3", "coat_4", "pants_9", "scarf_1", "shoes_37", "hair_42", "hat_15", "bags_3", "dogs_6",
            "lips_12"});
    // Button grid: dresses off/on, then hair.
    int cell = 0;
    auto put = [&](const std::string& item, bool on) {
        SurfacePtr b = DrawItemButton(item, on);
        // Cells fill row by row: cell 17 is column 1, row 2. The 48 buttons below make six rows,
        // ending at 20 + 1200 = 1220, within the sheet's height of 1280.
        const int cx = cell % kCols, cy = cell / kCols;
        cairo_set_source_surface(cr, b.get(), kFigW * 3 + cx * kButton, cy * kButton + 20);
        cairo_paint(cr);
        ++cell;
    };
    for (int i = 1; i <= 16; ++i) put("dress_" + std::to_string(i), i % 4 == 1);
    for (int i = 1; i <= 16; ++i) put("hair_" + std::to_string(i), i % 5 == 2);
    for (int i = 1; i <= 8; ++i) put("coat_" + std::to_string(i), false);
    for (int i = 1; i <= 8; ++i) put("shoes_" + std::to_string(i), false);
    return WritePng(sheet.get(), path);
}

bool WriteSheet(const std::string& path, int cols, const std::vector<std::string>& files) {
    // Without this check the column count below could be zero and the row calculation would divide
    // by it.
    if (files.empty() || cols < 1) return false;
    std::vector<SurfacePtr> pics;
    int cw = 0, ch = 0;
    for (const auto& f : files) {
        SurfacePtr p(cairo_image_surface_create_from_png(f.c_str()));
        // On failure cairo returns a surface in an error state, not a null pointer, so the status
        // has to be asked. One unreadable file ends the call before anything is written.
        if (cairo_surface_status(p.get()) != CAIRO_STATUS_SUCCESS) return false;
        cw = std::max(cw, cairo_image_surface_get_width(p.get()));
        ch = std::max(ch, cairo_image_surface_get_height(p.get()));
        pics.push_back(std::move(p));
    }
    constexpr int kGap = 12;
    // Columns are cut to the number of pictures so a short list leaves no empty space on the
    // right. Rows round up: 5 pictures in 3 columns give (5 + 2) / 3 = 2.
    const int n = static_cast<int>(pics.size()), c = std::min(cols, n), rows = (n + c - 1) / c;
    // One gap follows each cell and one more leads, so the border is as wide as the space between
    // cells.
    SurfacePtr sheet = NewSurface(c * (cw + kGap) + kGap, rows * (ch + kGap) + kGap);
    ContextPtr ctx = NewContext(sheet.get());
    cairo_t* cr = ctx.get();
    SetColor(cr, Hex(0xfff0f6));
    cairo_paint(cr);
    for (int i = 0; i < n; ++i) {
        cairo_set_source_surface(cr, pics[static_cast<size_t>(i)].get(), kGap + (i % c) * (cw + kGap),
                                 kGap + (i / c) * (ch + kGap));
        cairo_paint(cr);
    }
    return WritePng(sheet.get(), path);
}

// Works from the PNG files in `assets`, not by drawing, so it shows what an earlier run of
// WriteAll put there. An unknown category has no items and returns false.
bool WriteButtonSheet(const std::string& category, const std::string& assets, const std::string& path) {
    std::vector<std::string> items;
    for (const auto& n : ItemNames())
        if (CategoryOf(n) == category) items.push_back(n);
    if (items.empty()) return false;
    constexpr int kCols = 12;
    // The 17 eyebrow items need (17 + 11) / 12 = 2 rows; the sheet adds one more for the icons.
    const int rows = (static_cast<int>(items.size()) + kCols - 1) / kCols;
    SurfacePtr sheet = NewSurface(kCols * kButton, rows * kButton + kButton);
    ContextPtr ctx = NewContext(sheet.get());
    cairo_t* cr = ctx.get();
    SetColor(cr, Hex(0xfff0f6));
    cairo_paint(cr);
    // A picture that cannot be read leaves its cell blank and returns false, so the rest of the
    // sheet is still drawn.
    auto put = [&](const std::string& rel, double x, double y) {
        SurfacePtr b(cairo_image_surface_create_from_png((assets + "/" + rel).c_str()));
        if (cairo_surface_status(b.get()) != CAIRO_STATUS_SUCCESS) return false;
        cairo_set_source_surface(cr, b.get(), x, y);
        cairo_paint(cr);
        return true;
    };
    bool ok = true;
    for (size_t i = 0; i < items.size(); ++i)
        ok = put("BTNSSTICKERS/" + category + "/" + items[i] + "_off.png", static_cast<double>(i % kCols) * kButton,
                 static_cast<double>(i / kCols) * kButton) && ok;
    // The category's own icons on the last row, plain and open.
    ok = put("categories/" + category + "_off.png", 0, rows * kButton) && ok;
    ok = put("categories/" + category + "_on.png", kButton, rows * kButton) && ok;
    // The sheet is written even when pictures were missing, which shows the blanks, but the result
    // is then false.
    return WritePng(sheet.get(), path) && ok;
}

}  // namespace art
