// The desktop's side of the platform: the text font found through fontconfig, and the scale of a
// high-density X11 desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/sdl/desktop_scale.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "support/scoped_env.h"
#include "support/test_world.h"
#include "support/virtual_x.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;

// A fontconfig setup that knows only the fonts in `dirs`, its cache in the scratch folder.
class FontSetup {
public:
    explicit FontSetup(const std::vector<fs::path>& dirs) : dir_(testing_support::MakeTempDir("fonts")) {
        std::ofstream conf(dir_ / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const auto& d : dirs) conf << "  <dir>" << d.string() << "</dir>\n";
        conf << "  <cachedir>" << (dir_ / "cache").string() << "</cachedir>\n"
             << "  <alias><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>\n"
             << "</fontconfig>\n";
        conf.close();
        env_.emplace("FONTCONFIG_FILE", (dir_ / "fonts.conf").string());
    }
    ~FontSetup() {
        env_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
    std::optional<ScopedEnv> env_;
};

// Pixels of a 540 x 960 headless frame that are not its clear colour, with "Hello" drawn in `fonts`.
int InkOfLabel(const engine::sdl::FontFiles& fonts, bool bold) {
    engine::sdl::PlatformOptions o;
    o.headless = true;
    o.fonts = fonts;
    std::string error;
    auto platform = engine::sdl::Platform::Open(o, &error);
    EXPECT_TRUE(platform) << error;
    if (!platform) return -1;
    engine::DrawList list;
    list.canvasSize = {540, 960};
    list.clearColor = {255, 255, 255, 255};
    engine::DrawCommand cmd;
    cmd.kind = engine::DrawCommand::Kind::Text;
    cmd.rect = {40, 400, 460, 100};
    cmd.runs = {{"Hello", nullptr}};
    cmd.style.fontSize = 60;
    cmd.style.bold = bold;
    cmd.style.color = {0, 0, 0, 255};
    list.commands.push_back(cmd);
    platform->renderer().Render(list);
    const engine::Picture frame = platform->ReadFrame();
    int ink = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) ink += frame.GetPixel(x, y).r < 128;
    return ink;
}

const fs::path kLiberation = "/usr/share/fonts/truetype/liberation2";

TEST(TextFont, FontconfigFindsTheDejaVuFamilyWithItsOwnBoldFace) {
    if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is missing";
    const auto fonts = engine::sdl::FindFonts();
    EXPECT_EQ(fonts.regular.filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fonts.bold.filename(), "DejaVuSans-Bold.ttf");
}

TEST(TextFont, AMachineWithoutDejaVuStillShowsTextInAnotherFamily) {
    ASSERT_TRUE(fs::is_directory(kLiberation)) << "fonts-liberation2 is missing (scripts/deps.sh installs it)";
    const FontSetup setup({kLiberation});
    const auto fonts = engine::sdl::FindFonts();
    EXPECT_EQ(fonts.regular, kLiberation / "LiberationSans-Regular.ttf");
    EXPECT_EQ(fonts.bold, kLiberation / "LiberationSans-Bold.ttf");
    const int regular = InkOfLabel(fonts, false);
    EXPECT_GT(regular, 500);
    EXPECT_GT(InkOfLabel(fonts, true), regular);  // the bold face inks more
}

TEST(TextFont, AFamilyWithoutABoldFaceIsEmboldened) {
    // Only the regular face of the family is there: fontconfig offers it for bold too.
    const fs::path only = testing_support::MakeTempDir("regular-only");
    fs::copy_file(kLiberation / "LiberationSans-Regular.ttf", only / "LiberationSans-Regular.ttf");
    {
        const FontSetup setup({only});
        const auto fonts = engine::sdl::FindFonts();
        EXPECT_EQ(fonts.regular, only / "LiberationSans-Regular.ttf");
        EXPECT_TRUE(fonts.bold.empty()) << fonts.bold;
        const int regular = InkOfLabel(fonts, false);
        EXPECT_GT(InkOfLabel(fonts, true), regular + regular / 10);
    }
    std::error_code ec;
    fs::remove_all(only, ec);
}

TEST(TextFont, NoFontAtAllIsSaidOnceAndDrawsNothing) {
    const FontSetup setup({});
    const auto fonts = engine::sdl::FindFonts();
    EXPECT_TRUE(fonts.regular.empty()) << fonts.regular;
    engine::LogCapture log;
    // An empty regular file means "the system's fonts"; hand the renderer a missing one instead.
    EXPECT_EQ(InkOfLabel({setup.dir() / "missing.ttf", {}}, false), 0);
    EXPECT_TRUE(log.Contains("text is not drawn"));
}

TEST(DesktopScale, EnvironmentFirstThenXftDpi) {
    struct Case {
        const char* gdk;
        const char* qt;
        std::optional<float> dpi;
        float expected;
    };
    for (const Case& c : {
             Case{nullptr, nullptr, std::nullopt, 1},  // nothing said: 96 dpi
             Case{nullptr, nullptr, 96.0f, 1},
             Case{nullptr, nullptr, 192.0f, 2},
             Case{nullptr, nullptr, 144.0f, 1.5f},
             Case{nullptr, nullptr, 72.0f, 1},        // never smaller than the 96-dpi window
             Case{"2", nullptr, 96.0f, 2},            // the variables win over the X resources
             Case{nullptr, "1.5", std::nullopt, 1.5f},
             Case{"1", nullptr, 192.0f, 1},           // also when they say 1
             Case{"2", "3", std::nullopt, 3},         // both: the larger
             Case{"", "", 192.0f, 2},                 // empty is unset
             Case{"abc", nullptr, 192.0f, 2},         // unreadable is unset
             Case{"12", nullptr, std::nullopt, 4},    // at most 4
         })
        EXPECT_FLOAT_EQ(engine::sdl::DesktopScale(c.gdk, c.qt, c.dpi), c.expected)
            << (c.gdk ? c.gdk : "-") << " " << (c.qt ? c.qt : "-") << " " << c.dpi.value_or(0);
}

TEST(DesktopScale, XftDpiIsReadFromTheResourceString) {
    struct Case {
        std::string resources;
        std::optional<float> expected;
    };
    for (const Case& c : {
             Case{"Xft.dpi:\t192\n", 192.0f},
             Case{"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0f},
             Case{"Xft.dpi: 120", 120.0f},
             Case{"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0f},  // the last one stands
             Case{"Xcursor.size:\t48\n", std::nullopt},
             Case{"Xft.dpi:\tlarge\n", std::nullopt},
             Case{"Xft.dpi:\t0\n", std::nullopt},
             Case{"*Xft.dpi:\t192\n", std::nullopt},  // a pattern, not the resource itself
             Case{"", std::nullopt},
         })
        EXPECT_EQ(engine::sdl::XftDpi(c.resources), c.expected) << c.resources;
}

TEST(DesktopScale, TheDefaultWindowIsScaledOnAHighDensityX11Screen) {
    const testing_support::VirtualX x(3840, 2160);  // a 4K screen
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/deps.sh installs xvfb)";
    const ScopedEnv display("DISPLAY", x.display());
    const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    // SDL's own renderer: the window's size is the point, and GL drivers' allocations would trouble the leak
    // checker of the sanitizer build.
    const ScopedEnv renderer("SDL_RENDER_DRIVER", "software");
    const ScopedEnv framebuffer("SDL_FRAMEBUFFER_ACCELERATION", "0");
    struct Case {
        const char* name;
        std::string resources;
        std::optional<std::string> gdk, qt;
        bool defaultSize;  // false: --window or a remembered size, already in screen pixels
        int width, height;
    };
    for (const Case& c : {
             Case{"96 dpi", "Xft.dpi:\t96\n", {}, {}, true, 540, 960},
             Case{"192 dpi", "Xft.dpi:\t192\n", {}, {}, true, 1080, 1920},
             Case{"144 dpi", "Xcursor.size:\t24\nXft.dpi:\t144\n", {}, {}, true, 810, 1440},
             Case{"GDK_SCALE", "", "2", {}, true, 1080, 1920},
             Case{"QT_SCALE_FACTOR", "Xft.dpi:\t96\n", {}, "1.5", true, 810, 1440},
             Case{"a size of its own", "Xft.dpi:\t192\n", {}, {}, false, 540, 960},
             // 1620 x 2880 would not fit: 92 % of the screen's height, its shape kept.
             Case{"288 dpi", "Xft.dpi:\t288\n", {}, {}, true, 1117, 1987},
         }) {
        ASSERT_TRUE(x.SetResources(c.resources));
        const ScopedEnv gdk("GDK_SCALE", c.gdk);
        const ScopedEnv qt("QT_SCALE_FACTOR", c.qt);
        engine::sdl::PlatformOptions o;
        o.vsync = false;
        o.scaleToDesktop = c.defaultSize;
        std::string error;
        const auto platform = engine::sdl::Platform::Open(o, &error);
        ASSERT_TRUE(platform) << c.name << ": " << error;
        EXPECT_EQ(platform->VideoDriver(), "x11");
        const auto placed = platform->Placement();
        EXPECT_EQ(placed.width, c.width) << c.name;
        EXPECT_EQ(placed.height, c.height) << c.name;
    }
}

}  // namespace
