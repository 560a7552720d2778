// Layout of the real screens as a player meets them: nothing she taps sits on the girl or what she wears,
// every label fits its box at the game's font, every control is big enough for a finger, and the item strip's
// panel stands out on every backdrop.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/sdl/platform.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "core/save_manager.h"
#include "engine/sdl/sdl_renderer.h"
#include "support/game_world.h"
#include "wardrobe/clothing_item.h"
#include "wardrobe/game_manager.h"

namespace {

// Cairo's text measuring leaves fontconfig's caches behind; release them at exit so leak checks stay meaningful.
class ReleaseFontCaches : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const auto* const kReleaseFontCaches = ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

namespace fs = std::filesystem;
using engine::Object;
using engine::Rect;

const fs::path kAssets = MODAVEL_ASSETS_DIR;

void Walk(Object* o, const std::function<void(Object*)>& f) {
    if (!o->activeInHierarchy()) return;
    f(o);
    for (const auto& c : o->children()) Walk(c.get(), f);
}

std::vector<Object*> ShownObjects() {
    std::vector<Object*> out;
    for (const auto& r : engine::Engine::Get().Roots()) Walk(r.get(), [&](Object* o) { out.push_back(o); });
    return out;
}

std::string PathOf(const Object* o) {
    std::string p = o->name();
    for (const Object* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

std::string Str(Rect r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

struct Surface {
    cairo_surface_t* s;
    explicit Surface(const fs::path& p) : s(cairo_image_surface_create_from_png(p.c_str())) {}
    ~Surface() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int w() const { return cairo_image_surface_get_width(s); }
    int h() const { return cairo_image_surface_get_height(s); }
    uint32_t At(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        uint32_t px;
        std::memcpy(&px, row + x * 4, 4);
        return px;
    }
};

// The painted part of a picture, as a share of its size (pictures share one canvas, so the object's rect
// times this is where the paint is on screen).
struct Share {
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
};
Share PaintedShare(const fs::path& p) {
    static std::map<std::string, Share> cache;
    if (auto it = cache.find(p.string()); it != cache.end()) return it->second;
    Surface s(p);
    Share b;
    if (s.ok()) {
        int x0 = s.w(), y0 = s.h(), x1 = -1, y1 = -1;
        for (int y = 0; y < s.h(); ++y)
            for (int x = 0; x < s.w(); ++x)
                if ((s.At(x, y) >> 24) > 16) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 >= x0) b = {double(x0) / s.w(), double(y0) / s.h(), double(x1 + 1) / s.w(), double(y1 + 1) / s.h()};
    }
    return cache[p.string()] = b;
}
Rect Part(Rect r, Share b) {
    return {static_cast<float>(r.x + r.w * b.x0), static_cast<float>(r.y + r.h * b.y0),
            static_cast<float>(r.w * (b.x1 - b.x0)), static_cast<float>(r.h * (b.y1 - b.y0))};
}

// Where the girl's figure and everything she wears is painted on screen (the backdrop aside).
std::vector<std::pair<std::string, Rect>> WornParts(testing_support::GameWorld& world) {
    std::vector<std::pair<std::string, Rect>> out;
    Object* girl = world.Find("Gameplay/Girl");
    for (const auto& c : girl->children()) {
        if (!c->activeInHierarchy() || c->name() == "bg") continue;
        auto* img = c->GetComponent<engine::ui::Image>();
        if (!img || !img->shownSprite()) continue;
        const std::string name = img->shownSprite()->name;
        const fs::path file = c->name() == "Figure" ? kAssets / "girls" / (name + ".png")
                                                    : kAssets / "stickers" / c->name() / (name + ".png");
        out.push_back({c->name() + " " + name, Part(c->WorldRect(), PaintedShare(file))});
    }
    return out;
}

std::vector<engine::ui::Button*> Controls() {
    std::vector<engine::ui::Button*> out;
    for (Object* o : ShownObjects())
        if (auto* b = o->GetComponent<engine::ui::Button>(); b && b->enabled()) out.push_back(b);
    return out;
}

// Wraps words to the box's width with DejaVu Sans (the game's font), as the renderer does; false when a word
// is wider than the box or the lines are taller than it. `ink`, when given, is where the letters land, in the
// text's own space (lines centred as a block, each aligned as the label says).
bool TextFits(const engine::ui::Text& t, std::string* why, Rect* ink = nullptr) {
    const engine::Vec2 box = t.object().size();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           t.style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.style.fontSize);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    auto width = [&](const std::string& text) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, text.c_str(), &te);
        return te.x_advance;
    };
    std::vector<std::string> lines;
    bool fits = true;
    std::istringstream paragraphs(t.text);
    for (std::string para; std::getline(paragraphs, para);) {
        std::istringstream words(para);
        std::string line;
        for (std::string w; words >> w;) {
            if (width(w) > box.x) {
                fits = false;
                *why = "\"" + w + "\" is wider than " + std::to_string(box.x);
            }
            const std::string longer = line.empty() ? w : line + " " + w;
            if (width(longer) > box.x && !line.empty()) {
                lines.push_back(line);
                line = w;
            } else {
                line = longer;
            }
        }
        lines.push_back(line);
    }
    const double n = static_cast<double>(lines.size());
    if (fits && n * fe.height > box.y * 1.02) {
        fits = false;
        *why = std::to_string(lines.size()) + " lines of " + std::to_string(fe.height) + " in " + std::to_string(box.y);
    }
    if (ink) {
        double x0 = box.x, x1 = 0, y0 = box.y, y1 = 0;
        const double top = (box.y - n * fe.height) / 2;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            cairo_text_extents_t te;
            cairo_text_extents(cr, lines[i].c_str(), &te);
            const double free = box.x - te.x_advance;
            const double start = t.style.align == engine::TextAlign::Left    ? 0
                                 : t.style.align == engine::TextAlign::Right ? free
                                                                             : free / 2;
            const double baseline = top + static_cast<double>(i) * fe.height + fe.ascent;
            x0 = std::min(x0, start + te.x_bearing), x1 = std::max(x1, start + te.x_bearing + te.width);
            y0 = std::min(y0, baseline + te.y_bearing), y1 = std::max(y1, baseline + te.y_bearing + te.height);
        }
        *ink = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return fits;
}

// Every picture in the resource folder by its name (a sprite's name is its file name without the extension);
// a name found twice is left out, as it cannot be told which one is shown.
const std::map<std::string, fs::path>& PicturesByName() {
    static const std::map<std::string, fs::path> byName = [] {
        std::map<std::string, fs::path> found;
        std::map<std::string, int> seen;
        for (const auto& f : fs::recursive_directory_iterator(kAssets))
            if (f.path().extension() == ".png") {
                const std::string stem = f.path().stem().string();
                if (++seen[stem] == 1) found[stem] = f.path();
                else found.erase(stem);
            }
        return found;
    }();
    return byName;
}

// A label on a button sits on the button's painted face: each corner of its letters lands on a painted pixel
// of the button's picture (a rounded corner counts as unpainted).
bool InkOnItsButton(const engine::ui::Text& t, const Rect& ink, std::string* why) {
    const Object* parent = t.object().parent();
    if (!parent || !parent->GetComponent<engine::ui::Button>()) return true;
    auto* img = parent->GetComponent<engine::ui::Image>();
    if (!img || !img->shownSprite() || img->color.a == 0) return true;
    const auto& byName = PicturesByName();
    const auto file = byName.find(img->shownSprite()->name);
    if (file == byName.end()) return true;
    Surface pic(file->second);
    if (!pic.ok()) return true;
    const Rect tr = t.object().WorldRect(), pr = parent->WorldRect();
    const engine::Vec2 size = t.object().size();
    const float sx = tr.w / size.x, sy = tr.h / size.y;
    for (float fx : {0.0f, 1.0f})
        for (float fy : {0.0f, 1.0f}) {
            const float x = tr.x + (ink.x + fx * ink.w) * sx, y = tr.y + (ink.y + fy * ink.h) * sy;
            const int px = static_cast<int>((x - pr.x) / pr.w * static_cast<float>(pic.w()));
            const int py = static_cast<int>((y - pr.y) / pr.h * static_cast<float>(pic.h()));
            if (px < 0 || py < 0 || px >= pic.w() || py >= pic.h() || (pic.At(px, py) >> 24) <= 16) {
                std::ostringstream s;
                s << "\"" << t.text << "\" has a corner of its letters at (" << x << ", " << y << "), off the painted face of "
                  << file->second.filename().string();
                *why = s.str();
                return false;
            }
        }
    return true;
}

// One item or two of each category the dressing checks put on, so every category button fits above the fold.
// dress_50 is a locked gift item: with it the gift button comes up among the dressing controls.
const std::vector<std::string> kOutfit = {"bg_3",   "bg_5",      "hair_1",     "hair_2",    "dress_1",  "dress_2",
                                          "coat_1", "coat_2",    "shoes_1",    "shoes_2",   "necklace_1", "earrings_1",
                                          "glasses_1", "hat_1",  "bags_1",     "dogs_1",    "lips_1",   "dress_50"};

// The window the game is played in: none (the canvas alone, as the unit tests see it), or a real headless
// window resized to this shape through the window system's event, with every click a mouse click at window
// pixels that the letterbox maps onto the canvas.
struct WindowShape {
    const char* name;
    int width = 0, height = 0;
};
std::ostream& operator<<(std::ostream& o, const WindowShape& w) { return o << w.name; }

class Layout : public ::testing::Test {
protected:
    // A real window draws every frame in software: it steps at 30 frames a second, so the contest's seconds
    // cost half as many frames.
    explicit Layout(std::vector<std::string> items = {}, WindowShape window = {"Canvas"})
        : world(std::move(items), window.width > 0 ? 1.0f / 30 : 1.0f / 60) {
        if (window.width > 0) OpenWindow(window);
        world.Launch();
    }

    void OpenWindow(WindowShape shape) {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        std::string error;
        platform = engine::sdl::Platform::Open(o, &error);
        ASSERT_TRUE(platform) << error;
        platform->Install(world.engine());
        world.Step();  // a first frame at the window's first size
        platform->ResizeWindow(shape.width, shape.height);
        platform->PumpEvents(world.engine());
        world.Step();
        ASSERT_EQ(platform->WindowWidth(), shape.width);
        ASSERT_EQ(platform->WindowHeight(), shape.height);
        const auto box = platform->CanvasBox();
        const engine::Vec2 screen = engine::App::Get().ScreenSize();
        EXPECT_EQ(screen.x, static_cast<float>(box.width)) << "the resize reached the game";
        EXPECT_EQ(screen.y, static_cast<float>(box.height));
    }

    // A tap at the object's centre: through the real window's mouse when there is one.
    void Click(const std::string& path) {
        if (!platform) return world.Click(path);
        Object* o = world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
        const engine::Vec2 at = engine::ui::CenterOf(o);
        const engine::Vec2 pixel = platform->CanvasBox().ToWindow(at);
        using Type = engine::Input::PointerEvent::Type;
        platform->InjectMouse(Type::Down, pixel);
        platform->PumpEvents(world.engine());
        world.Step();
        const engine::Vec2 landed = engine::Input::Get().PointerPosition();
        EXPECT_NEAR(landed.x, at.x, 3) << path;
        EXPECT_NEAR(landed.y, at.y, 3) << path;
        platform->InjectMouse(Type::Up, pixel);
        platform->PumpEvents(world.engine());
        world.Step();
    }

    // Every check that holds on any screen: controls big enough, labels that fit.
    void CheckControlsAndLabels(const std::string& screen) {
        SCOPED_TRACE(screen);
        const auto controls = Controls();
        for (auto* b : controls) {
            const Rect r = b->object().WorldRect();
            EXPECT_GE(std::min(r.w, r.h), 90.0f) << PathOf(&b->object()) << " " << Str(r);
        }
        // No control lies on another (one inside another, as a lock on its button, is one control).
        auto within = [](const Object* o, const Object* p) {
            for (; o; o = o->parent())
                if (o == p) return true;
            return false;
        };
        // What a list shows of a button: the part inside its scroll view.
        auto seen = [](const Object* o) {
            Rect r = o->WorldRect();
            for (const Object* p = o->parent(); p; p = p->parent())
                if (p->GetComponent<engine::ui::ScrollView>()) {
                    const Rect v = p->WorldRect();
                    const float x0 = std::max(r.x, v.x), y0 = std::max(r.y, v.y);
                    const float x1 = std::min(r.x + r.w, v.x + v.w), y1 = std::min(r.y + r.h, v.y + v.h);
                    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                }
            return r;
        };
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Object* a = &controls[i]->object();
                const Object* b = &controls[j]->object();
                const Rect ra = seen(a), rb = seen(b);
                if (within(a, b) || within(b, a) || ra.w <= 0 || ra.h <= 0 || rb.w <= 0 || rb.h <= 0) continue;
                EXPECT_FALSE(Overlap(ra, rb)) << PathOf(a) << " " << Str(ra) << " lies on " << PathOf(b) << " " << Str(rb);
            }
        for (Object* o : ShownObjects()) {
            auto* t = o->GetComponent<engine::ui::Text>();
            if (!t || t->text.empty()) continue;
            std::string why;
            Rect ink;
            EXPECT_TRUE(TextFits(*t, &why, &ink)) << PathOf(o) << ": " << why;
            EXPECT_TRUE(InkOnItsButton(*t, ink, &why)) << PathOf(o) << ": " << why;
        }
    }

    // The labels under one panel fit their boxes and stay on their buttons' faces.
    void CheckLabels(const std::string& screen, Object* root) {
        SCOPED_TRACE(screen);
        ASSERT_NE(root, nullptr);
        Walk(root, [&](Object* o) {
            auto* t = o->GetComponent<engine::ui::Text>();
            if (!t || t->text.empty()) return;
            std::string why;
            Rect ink;
            EXPECT_TRUE(TextFits(*t, &why, &ink)) << PathOf(o) << " \"" << t->text << "\": " << why;
            EXPECT_TRUE(InkOnItsButton(*t, ink, &why)) << PathOf(o) << ": " << why;
        });
    }

    // Where she stands at full size, no control lies on her or on anything she wears, nor do the named panels.
    void CheckNothingCoversHer(const std::string& screen, const std::vector<std::string>& panels = {}) {
        SCOPED_TRACE(screen);
        ASSERT_EQ(world.Find("Gameplay/Girl")->localScale().x, 1.0f);
        const auto parts = WornParts(world);
        ASSERT_FALSE(parts.empty());
        std::vector<Object*> over;
        for (auto* b : Controls()) over.push_back(&b->object());
        for (const auto& p : panels) {
            ASSERT_TRUE(world.Shown(p)) << p;
            over.push_back(world.Find(p));
        }
        for (Object* o : over) {
            const Rect r = o->WorldRect();
            if (r.w <= 0 || r.h <= 0) continue;
            for (const auto& [what, part] : parts)
                EXPECT_FALSE(Overlap(r, part)) << PathOf(o) << " " << Str(r) << " covers " << what << " " << Str(part);
        }
    }

    // DONE, then the contest as a player sits through it: the vote beside her rival (checked there), then the
    // result with its buttons faded in. The daily reward, which a fresh record is offered after the first
    // contest, is taken first.
    void PlayContest(const std::string& result) {
        Click("Gameplay/Completed");
        world.StepSeconds(4);
        ASSERT_TRUE(world.Shown("Gameplay/Contest/GirlVote1"));
        CheckNothingCoversHer("vote");
        CheckControlsAndLabels("vote");
        ASSERT_TRUE(world.StepUntil(
            [&] { return world.Shown("Gameplay/WinScreen") || world.Shown("Gameplay/LoseScreen"); }, 60 * 30));
        ASSERT_TRUE(world.Shown("Gameplay/" + result));
        world.StepSeconds(1.5f);
        if (world.Shown("Gameplay/DailyReward")) {
            const std::size_t owned = SaveManager::AccessoryNames().size();
            Click("Gameplay/DailyReward/Panel/Take");
            // The tap closes it (no waiting for the tile's animation) and grants today's piece.
            EXPECT_FALSE(world.Shown("Gameplay/DailyReward")) << "TAKE leaves the daily reward open";
            EXPECT_EQ(SaveManager::AccessoryNames().size(), owned + 1);
            ASSERT_TRUE(world.StepUntil([&] { return !world.Shown("Gameplay/DailyReward"); }, 60 * 10));
        }
    }

    void Dress() {
        Click("Gameplay/Map/Start");
        Click("Gameplay/Map/Start");
        world.StepSeconds(2.5f);
        // A full outfit, as one who has unlocked everything wears it (locks and rewards are not this test's
        // business), then an open category that shows her at full size.
        for (const char* id : {"hair_1", "dress_1", "shoes_1", "necklace_1", "earrings_1", "glasses_1", "hat_1",
                               "bags_1", "dogs_1", "lips_1"}) {
            auto item = GameManager::inst->FindItem(id);
            ASSERT_TRUE(item) << id;
            item->unlocked = true;
            GameManager::inst->OnChooseItem(item);
            world.Step();
        }
        OpenCategory("coat");
        world.StepSeconds(2.5f);
    }

    // Scrolls the category list as a player would until the button is in view, then taps it.
    void OpenCategory(const std::string& c) {
        auto* list = GameManager::inst->CategoriesScroll.get();
        Object* b = world.Find("Gameplay/Categories/Content/" + c);
        ASSERT_NE(b, nullptr) << "no category button " << c;
        const Rect v = list->object().WorldRect();
        for (int i = 0; i <= 20; ++i) {
            list->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / 20);
            world.Step();
            const Rect r = b->WorldRect();
            if (r.y >= v.y && r.y + r.h <= v.y + v.h) break;
        }
        Click("Gameplay/Categories/Content/" + c);
    }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
};

// The same layout in every window: the canvas alone, a wide desktop monitor and a tall phone-shaped window.
class LayoutIn : public Layout, public ::testing::WithParamInterface<WindowShape> {
protected:
    LayoutIn() : Layout({}, GetParam()) {}
};
class LayoutDressedIn : public Layout, public ::testing::WithParamInterface<WindowShape> {
protected:
    LayoutDressedIn() : Layout(kOutfit, GetParam()) {}
};
const WindowShape kWindows[] = {{"Canvas"}, {"Wide2560x1080", 2560, 1080}, {"Tall720x1600", 720, 1600}};
std::string WindowName(const ::testing::TestParamInfo<WindowShape>& shape) { return shape.param.name; }
INSTANTIATE_TEST_SUITE_P(Windows, LayoutIn, ::testing::ValuesIn(kWindows), WindowName);
INSTANTIATE_TEST_SUITE_P(Windows, LayoutDressedIn, ::testing::ValuesIn(kWindows), WindowName);

TEST_P(LayoutIn, TheMapAndTheThemeCardLeaveHerClearAndFit) {
    CheckNothingCoversHer("map");
    CheckControlsAndLabels("map");
    Click("Gameplay/Map/Start");
    world.StepSeconds(1);
    CheckNothingCoversHer("theme");
    CheckControlsAndLabels("theme");
}

class LayoutDressed : public Layout {
protected:
    LayoutDressed() : Layout(kOutfit) {}
};

TEST_P(LayoutDressedIn, NothingSheWearsSitsUnderAControl) {
    Dress();
    std::string worn;
    for (const auto& [what, part] : WornParts(world)) worn += what + " ";
    for (const char* c : {"Figure", "shoes", "dogs", "bags", "hat", "dress"})
        EXPECT_NE(worn.find(c), std::string::npos) << c << " is not on: " << worn;
    ASSERT_TRUE(world.Shown("Gameplay/PresentButton"));
    // The item strip and its rim stand below her soles: shoes are worn there and must be seen.
    CheckNothingCoversHer("dressing", {"Gameplay/Items", "Gameplay/Items/Rim"});
    CheckControlsAndLabels("dressing");
}

// Every pair of shoes she can wear ends above the item strip's rim.
TEST_F(LayoutDressed, EveryPairOfShoesClearsTheItemStrip) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    const Rect shoes = world.Find("Gameplay/Girl/shoes")->WorldRect();
    const Rect rim = world.Find("Gameplay/Items/Rim")->WorldRect();
    int checked = 0;
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "shoes")) {
        const Rect painted = Part(shoes, PaintedShare(f.path()));
        EXPECT_LE(painted.y + painted.h, rim.y) << f.path().filename() << " " << Str(painted) << " reaches the rim "
                                                << Str(rim);
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

// The result screens: she stands at full size in the middle, the panels and their buttons around her.
TEST_P(LayoutDressedIn, TheWinScreenLeavesHerClearAndFits) {
    Dress();
    PlayContest("WinScreen");
    for (const char* b : {"StopRoullet", "Later", "Jury"}) EXPECT_TRUE(world.Shown(std::string("Gameplay/WinScreen/") + b)) << b;
    CheckNothingCoversHer("win", {"Gameplay/WinScreen", "Gameplay/WinScreen/Banner"});
    CheckControlsAndLabels("win");
}

TEST_P(LayoutIn, TheLoseScreenLeavesHerClearAndFits) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    PlayContest("LoseScreen");
    for (const char* b : {"TryAgain", "Jury"}) EXPECT_TRUE(world.Shown(std::string("Gameplay/LoseScreen/") + b)) << b;
    CheckNothingCoversHer("lose", {"Gameplay/LoseScreen"});
    CheckControlsAndLabels("lose");
}

TEST_F(Layout, TheMapMarksTheLevelToPlay) {
    Object* here = world.Find("Gameplay/Map/Markers/HereMark");
    ASSERT_NE(here, nullptr);
    ASSERT_TRUE(here->activeInHierarchy());
    const Rect r = here->WorldRect();
    const Rect m = world.Find("Gameplay/Map/Markers/Marker1")->WorldRect();
    EXPECT_NEAR(r.x + r.w / 2, m.x + m.w / 2, 0.5f);
    EXPECT_NEAR(r.y + r.h / 2, m.y + m.h / 2, 0.5f);
}

TEST_F(LayoutDressed, TheOpenCategoryIsMarkedAndItsWornLookKept) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    const std::string cats = "Gameplay/Categories/Content/";
    auto* shoes = world.Find(cats + "shoes")->GetComponent<engine::ui::Image>();
    const auto bare = shoes->shownSprite();
    Click(cats + "shoes");
    world.Step();
    EXPECT_TRUE(world.Shown(cats + "shoes/Open"));
    EXPECT_EQ(shoes->shownSprite(), bare) << "opening alone does not light the worn look";
    Click("Gameplay/Items/Content/shoes_1");
    const auto worn = shoes->shownSprite();
    EXPECT_NE(worn, bare);
    Click(cats + "hair");
    world.StepSeconds(2.2f);
    EXPECT_FALSE(world.Shown(cats + "shoes/Open"));
    EXPECT_TRUE(world.Shown(cats + "hair/Open"));
    EXPECT_EQ(shoes->shownSprite(), worn) << "closed, the worn look stays";
}

// The dressing screen opens with the category list at its top, its first tile whole, and each tile's points
// inside the tile on its plain band, not on the icon.
TEST_P(LayoutIn, TheCategoryListOpensWithItsFirstTileWholeAndEachLabelInItsTile) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);  // the scroll hint has run and opened the dresses
    ASSERT_TRUE(world.Shown("Gameplay/Items/Content/dress_1"));
    const Rect view = world.Find("Gameplay/Categories")->WorldRect();
    Object* content = world.Find("Gameplay/Categories/Content");
    Object* first = nullptr;
    for (const auto& c : content->children())
        if (c->activeInHierarchy()) {
            first = c.get();
            break;
        }
    ASSERT_NE(first, nullptr);
    const Rect r = first->WorldRect();
    EXPECT_GE(r.y, view.y) << PathOf(first) << " " << Str(r) << " is cut by the list's top " << Str(view);
    EXPECT_LE(r.y + r.h, view.y + view.h);
    const auto& byName = PicturesByName();
    int labels = 0;
    for (const auto& c : content->children()) {
        if (!c->activeInHierarchy()) continue;
        Object* points = c->Find("Points");
        if (!points || !points->activeInHierarchy()) continue;
        auto* t = points->GetComponent<engine::ui::Text>();
        if (!t || t->text.empty()) continue;
        ++labels;
        Rect ink;
        std::string why;
        ASSERT_TRUE(TextFits(*t, &why, &ink)) << PathOf(points) << ": " << why;
        // In the tile's space: the letters stay within the tile...
        const Rect tr = points->WorldRect(), tile = c->WorldRect();
        const float sx = tr.w / points->size().x, sy = tr.h / points->size().y;
        const Rect on{tr.x + ink.x * sx, tr.y + ink.y * sy, ink.w * sx, ink.h * sy};
        EXPECT_TRUE(on.x >= tile.x && on.y >= tile.y && on.x + on.w <= tile.x + tile.w && on.y + on.h <= tile.y + tile.h)
            << PathOf(points) << " " << Str(on) << " leaves its tile " << Str(tile);
        // ...and land on the plain slot beside the icon: under them the tile's picture is one even colour.
        auto* img = c->GetComponent<engine::ui::Image>();
        ASSERT_TRUE(img && img->shownSprite());
        const auto file = byName.find(img->shownSprite()->name);
        ASSERT_NE(file, byName.end()) << img->shownSprite()->name;
        Surface pic(file->second);
        ASSERT_TRUE(pic.ok());
        double lo = 1, hi = 0;
        for (float y = on.y; y < on.y + on.h; y += 2)
            for (float x = on.x; x < on.x + on.w; x += 2) {
                const int px = static_cast<int>((x - tile.x) / tile.w * static_cast<float>(pic.w()));
                const int py = static_cast<int>((y - tile.y) / tile.h * static_cast<float>(pic.h()));
                const uint32_t v = pic.At(std::clamp(px, 0, pic.w() - 1), std::clamp(py, 0, pic.h() - 1));
                const double a = (v >> 24) / 255.0;
                if (a < 0.9) continue;
                const double l = (0.3 * ((v >> 16) & 255) + 0.59 * ((v >> 8) & 255) + 0.11 * (v & 255)) / 255.0 / a;
                lo = std::min(lo, l), hi = std::max(hi, l);
            }
        EXPECT_LT(hi - lo, 0.12) << PathOf(points) << " \"" << t->text << "\" lies on the icon of " << file->second.filename();
    }
    EXPECT_GT(labels, 10);
}

// With no category open (back, or the open category's button again) nothing of the item strip shows: no
// panel, no rim, no scrollbar, and a tap there reaches no strip.
TEST_P(LayoutIn, WithNoCategoryOpenNothingOfTheItemStripShows) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    auto strip = [&] {
        auto* panel = world.Find("Gameplay/Items")->GetComponent<engine::ui::Image>();
        auto* rim = world.Find("Gameplay/Items/Rim")->GetComponent<engine::ui::Image>();
        return std::tuple{panel->color.a, rim->color.a, world.Shown("Gameplay/ItemsScrollbar"), panel->raycastTarget};
    };
    auto [panel, rim, bar, taps] = strip();
    EXPECT_GT(panel, 0) << "a category is open: the strip shows";
    EXPECT_GT(rim, 0);
    EXPECT_TRUE(bar);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "back" : "the open category's button again");
        if (way == 0) {
            world.Back();
        } else {
            Click("Gameplay/Categories/Content/dress");
            world.Step();
            ASSERT_TRUE(world.Shown("Gameplay/Items/Content/dress_1"));
            Click("Gameplay/Categories/Content/dress");
        }
        world.Step();
        ASSERT_FALSE(world.Shown("Gameplay/Items/Content/dress_1")) << "the category closed";
        std::tie(panel, rim, bar, taps) = strip();
        EXPECT_EQ(panel, 0) << "the strip's panel still shows";
        EXPECT_EQ(rim, 0) << "its rim still shows";
        EXPECT_FALSE(bar) << "its scrollbar still shows";
        EXPECT_FALSE(taps) << "it still takes taps over her feet";
    }
    Click("Gameplay/Categories/Content/dress");
    world.Step();
    std::tie(panel, rim, bar, taps) = strip();
    EXPECT_GT(panel, 0) << "opened again, it shows";
    EXPECT_TRUE(bar);
}

// The looks panel: empty, it says what to do; with long names, each stays inside its card (two lines at most,
// an ellipsis where it is cut).
TEST_F(Layout, TheLooksPanelSaysWhatToDoAndKeepsLongNamesInTheirCards) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    {  // a look holds what she wears
        auto item = GameManager::inst->FindItem("dress_1");
        ASSERT_TRUE(item);
        GameManager::inst->OnChooseItem(item);
        world.Step();
    }
    Click("Gameplay/Controls/Looks");
    ASSERT_TRUE(world.Shown("Gameplay/LooksPanel"));
    ASSERT_TRUE(world.Shown("Gameplay/LooksPanel/Card/EmptyHint")) << "an empty panel says nothing";
    EXPECT_NE(world.Find("Gameplay/LooksPanel/Card/EmptyHint")->GetComponent<engine::ui::Text>()->text.find(
                  "Name this outfit and press SAVE"),
              std::string::npos);
    CheckLabels("looks, empty", world.Find("Gameplay/LooksPanel"));
    auto* field = world.Find("Gameplay/LooksPanel/Card/Name")->GetComponent<engine::ui::TextField>();
    ASSERT_NE(field, nullptr);
    const std::vector<std::string> names = {std::string(24, 'W'), "Supercalifragilistic yes", "A very long name for a lo",
                                            "\xc3\x89v\xc3\xa8" "nement tr\xc3\xa8" "s sp\xc3\xa9" "cial", "Mo Mi", "MMMMMMMM WWWWWWWW MMMM"};
    for (const auto& n : names) {
        field->SetValue(n);
        Click("Gameplay/LooksPanel/Card/Save");
        if (!world.Shown("Gameplay/LooksPanel")) Click("Gameplay/Controls/Looks");
    }
    ASSERT_TRUE(world.Shown("Gameplay/LooksPanel"));
    EXPECT_FALSE(world.Shown("Gameplay/LooksPanel/Card/EmptyHint"));
    int cards = 0;
    for (int i = 1; i <= 12; ++i) cards += world.Shown("Gameplay/LooksPanel/Card/Grid/Look" + std::to_string(i));
    EXPECT_EQ(cards, static_cast<int>(names.size()));
    EXPECT_NE(world.Find("Gameplay/LooksPanel/Card/Grid/Look1/LookName")->GetComponent<engine::ui::Text>()->text.find(
                  "\xe2\x80\xa6"),
              std::string::npos)
        << "a cut name ends in an ellipsis";
    CheckLabels("looks, long names", world.Find("Gameplay/LooksPanel"));
}

// The close-up for eyebrows or eye shadow shows her eyes: glasses she wears are drawn faint while one of them is
// open, and come back (still worn) with any other category.
TEST_F(Layout, TheEyeMakeUpCloseUpShowsHerEyesThroughHerGlasses) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    auto glasses = GameManager::inst->FindItem("glasses_1");
    ASSERT_TRUE(glasses);
    glasses->unlocked = true;
    GameManager::inst->OnChooseItem(glasses);
    world.Step();
    auto* img = world.Find("Gameplay/Girl/glasses")->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(world.Shown("Gameplay/Girl/glasses"));
    EXPECT_EQ(img->color.a, 255);
    for (const char* c : {"eyebrows", "shadows"}) {
        OpenCategory(c);
        world.StepSeconds(1);
        EXPECT_LT(img->color.a, 100) << c << ": her glasses hide what the category changes";
        EXPECT_TRUE(world.Shown("Gameplay/Girl/glasses")) << "still worn";
    }
    OpenCategory("hair");
    world.StepSeconds(1);
    EXPECT_EQ(img->color.a, 255);
}

// WCAG relative luminance and contrast ratio.
double Luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

TEST_F(Layout, TheItemStripPanelStandsOutOnEveryBackdrop) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    Object* strip = world.Find("Gameplay/Items");
    const Rect sr = strip->WorldRect();
    const engine::Color panel = strip->GetComponent<engine::ui::Image>()->color;
    Object* rimObj = world.Find("Gameplay/Items/Rim");
    ASSERT_NE(rimObj, nullptr);
    const engine::Color rim = rimObj->GetComponent<engine::ui::Image>()->color;
    const Rect bg = world.Find("Gameplay/Girl/bg")->WorldRect();
    // Below this ratio the strip's edge melts into the ground behind it.
    constexpr double kMinContrast = 2.0;
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "bg")) {
        Surface s(f.path());
        ASSERT_TRUE(s.ok()) << f.path();
        // The backdrop's mean colour in a band just above the strip and under it.
        auto mean = [&](float y0, float y1, double* r, double* g, double* b) {
            double sr_ = 0, sg = 0, sb = 0;
            int n = 0;
            for (float y = y0; y < y1; y += 6)
                for (float x = sr.x; x < sr.x + sr.w; x += 6) {
                    const int px = static_cast<int>((x - bg.x) / bg.w * static_cast<float>(s.w()));
                    const int py = static_cast<int>((y - bg.y) / bg.h * static_cast<float>(s.h()));
                    if (px < 0 || py < 0 || px >= s.w() || py >= s.h()) continue;
                    const uint32_t v = s.At(px, py);
                    sr_ += ((v >> 16) & 255) / 255.0, sg += ((v >> 8) & 255) / 255.0, sb += (v & 255) / 255.0;
                    ++n;
                }
            *r = sr_ / n, *g = sg / n, *b = sb / n;
        };
        double ar, ag, ab, ur, ug, ub;
        mean(sr.y - 120, sr.y, &ar, &ag, &ab);
        mean(sr.y, sr.y + sr.h, &ur, &ug, &ub);
        const double a = panel.a / 255.0;
        const double pr = panel.r / 255.0 * a + ur * (1 - a), pg = panel.g / 255.0 * a + ug * (1 - a),
                     pb = panel.b / 255.0 * a + ub * (1 - a);
        // Its edge reads when the body or the rim along its top differs enough from the ground above.
        const double body = Contrast(Luminance(pr, pg, pb), Luminance(ar, ag, ab));
        const double edge = Contrast(Luminance(rim.r / 255.0, rim.g / 255.0, rim.b / 255.0), Luminance(ar, ag, ab));
        EXPECT_GT(std::max(body, edge), kMinContrast) << f.path().filename() << " body " << body << " rim " << edge;
        // And the white item buttons on it.
        EXPECT_GT(Contrast(Luminance(pr, pg, pb), 1.0), 3.0) << f.path().filename();
    }
}


// A backdrop's details keep away from where she stands: no trunk, post, building edge or balloon string between
// her feet. Her standing place is the lower third of her figure (knees to soles, the width of her whole figure)
// on the screen, looked up in each backdrop as the dressing screen shows it; there each row of the backdrop
// must be nearly even (the horizon and the floor's faint lines pass, an edge standing up does not).
TEST_F(Layout, EveryBackdropIsPlainWhereSheStands) {
    Click("Gameplay/Map/Start");
    Click("Gameplay/Map/Start");
    world.StepSeconds(2.5f);
    const auto parts = WornParts(world);
    ASSERT_FALSE(parts.empty());
    const Rect fig = parts.front().second;  // the figure, painted
    const Rect stand{fig.x, fig.y + fig.h * 0.62f, fig.w, fig.h * 0.38f};
    const Rect bg = world.Find("Gameplay/Girl/bg")->WorldRect();
    // The mean, over the rows of her standing place, of each row's spread of luminance (0..1).
    constexpr double kMaxRowSpread = 0.04;
    int checked = 0;
    for (const auto& f : fs::directory_iterator(kAssets / "stickers" / "bg")) {
        Surface s(f.path());
        ASSERT_TRUE(s.ok()) << f.path();
        const int x0 = static_cast<int>((stand.x - bg.x) / bg.w * static_cast<float>(s.w()));
        const int x1 = static_cast<int>((stand.x + stand.w - bg.x) / bg.w * static_cast<float>(s.w()));
        const int y0 = static_cast<int>((stand.y - bg.y) / bg.h * static_cast<float>(s.h()));
        const int y1 = static_cast<int>((stand.y + stand.h - bg.y) / bg.h * static_cast<float>(s.h()));
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= s.w() && y1 <= s.h() && x1 > x0 && y1 > y0) << f.path();
        double spread = 0;
        for (int y = y0; y < y1; ++y) {
            double sum = 0, sq = 0;
            for (int x = x0; x < x1; ++x) {
                const uint32_t v = s.At(x, y);
                const double l = Luminance(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
                sum += l, sq += l * l;
            }
            const double n = x1 - x0, mean = sum / n;
            spread += std::sqrt(std::max(0.0, sq / n - mean * mean));
        }
        spread /= y1 - y0;
        EXPECT_LT(spread, kMaxRowSpread) << f.path().filename() << " where she stands, backdrop px (" << x0 << ", " << y0
                                         << ") to (" << x1 << ", " << y1 << ")";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The win that completes the sixth level: the congratulations and the win's banner clear both score bars and
// their names.
TEST_P(LayoutDressedIn, TheSixthWinsBannersClearBothBars) {
    SaveManager::SaveCurrLevel(5);
    GameManager::inst->ReloadLevel();
    ASSERT_TRUE(world.StepUntil([&] { return world.Shown("Gameplay/Map/Start"); }, 600));
    world.Step(2);
    Dress();
    PlayContest("WinScreen");
    ASSERT_TRUE(world.Shown("Gameplay/Congratulations"));
    for (const char* bar : {"Gameplay/Contest/EnemyBar", "Gameplay/Contest/GirlBar"}) {
        Object* b = world.Find(bar);
        ASSERT_NE(b, nullptr) << bar;
        std::vector<Rect> parts{b->WorldRect()};
        if (Object* name = b->Find("Name")) parts.push_back(name->WorldRect());
        for (const char* over : {"Gameplay/Congratulations", "Gameplay/WinScreen/Banner"})
            for (const Rect& p : parts)
                EXPECT_FALSE(Overlap(world.Find(over)->WorldRect(), p))
                    << over << " " << Str(world.Find(over)->WorldRect()) << " lies on " << bar << " " << Str(p);
    }
    CheckControlsAndLabels("sixth win");
}

// The numbers on the score bars read on the bar's fill and on its track, over the palest backdrop (4.5:1).
TEST_F(Layout, TheScoreBarNumbersReadOnTheirBars) {
    Object* bar = world.Find("Gameplay/Contest/GirlBar");
    ASSERT_NE(bar, nullptr);
    const engine::Color ink = bar->Find("Value")->GetComponent<engine::ui::Text>()->style.color;
    const double li = Luminance(ink.r / 255.0, ink.g / 255.0, ink.b / 255.0);
    for (const char* picture : {"ui/score_bar_fill", "ui/score_bar_bg"}) {
        Surface s(kAssets / (std::string(picture) + ".png"));
        ASSERT_TRUE(s.ok()) << picture;
        // The rows the number's letters cover (the middle 60 %), every painted pixel on a white ground.
        double worst = 100;
        for (int y = s.h() / 5; y < s.h() * 4 / 5; ++y)
            for (int x = s.w() / 10; x < s.w() * 9 / 10; ++x) {
                const uint32_t v = s.At(x, y);
                const double a = (v >> 24) / 255.0;
                if (a < 0.5) continue;
                // Premultiplied over white.
                const double r = ((v >> 16) & 255) / 255.0 + (1 - a), g = ((v >> 8) & 255) / 255.0 + (1 - a),
                             b = (v & 255) / 255.0 + (1 - a);
                worst = std::min(worst, Contrast(li, Luminance(r, g, b)));
            }
        EXPECT_GE(worst, 4.5) << picture << ": the bar's number has too little contrast";
    }
}

// A wide window's side bars are filled with the screen's backdrop, dimmed, never flat black.
TEST_F(Layout, AWideWindowsBarsShowTheBackdropNotBlack) {
    OpenWindow({"Wide2560x1080", 2560, 1080});
    if (HasFatalFailure()) return;
    for (int screen = 0; screen < 2; ++screen) {
        SCOPED_TRACE(screen == 0 ? "map" : "dressing");
        if (screen == 1) {
            Click("Gameplay/Map/Start");
            Click("Gameplay/Map/Start");
            world.StepSeconds(2.5f);
        }
        world.Step();
        const engine::Picture frame = platform->renderer().ReadWindowPixels();
        ASSERT_EQ(frame.width(), 2560);
        const auto box = platform->CanvasBox();
        ASSERT_GT(box.x, 100);
        int black = 0, n = 0;
        double lo = 1, hi = 0;
        for (int side = 0; side < 2; ++side)
            for (int y = 0; y < frame.height(); y += 8)
                for (int x = 0; x < box.x; x += 8) {
                    const int px = side == 0 ? x : box.x + box.width + x;
                    if (px >= frame.width()) continue;
                    const engine::Color c = frame.GetPixel(px, y);
                    const double l = Luminance(c.r / 255.0, c.g / 255.0, c.b / 255.0);
                    black += c.r < 8 && c.g < 8 && c.b < 8;
                    lo = std::min(lo, l), hi = std::max(hi, l);
                    ++n;
                }
        EXPECT_LT(black, n / 50) << black << " of " << n << " bar pixels are black";
        EXPECT_GT(hi - lo, 0.02) << "the bars are one flat colour";
    }
}

}  // namespace
