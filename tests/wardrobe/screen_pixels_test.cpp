// Drawing from window-size textures, opaque pictures unblended and hidden pictures skipped must leave every
// screen looking as it did when each picture was scaled as it was drawn: the map, the dressing screen and a
// close-up, each frame drawn both ways from the same draw list and read back, on the software renderer and on
// the accelerated one (Mesa's software GL where there is no GPU; skipped where there is neither).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/canvas.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

namespace {

struct Difference {
    long long pixels = 0;
    long long beyondRounding = 0;  // a channel off by more than the scaling order's rounding
    int largest = 0;
};

class ScreenPixelsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver is loaded and unloaded by SDL and leaves allocations the leak checker reports as ours;
        // the plain build runs this case.
        if (GetParam()) GTEST_SKIP() << "the GL driver's own allocations fail the leak check";
#endif
        engine::sdl::PlatformOptions o;
        o.headless = true;  // the game's own window size, 540 x 960
        o.acceleratedHeadless = GetParam();
        o.vsync = false;
        std::string error;
        // The accelerated renderer needs a video driver with GL; the suite's own dummy driver has none.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const std::string before = driver ? driver : "";
        if (GetParam()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform = engine::sdl::Platform::Open(o, &error);
        if (GetParam()) {
            if (driver)
                setenv("SDL_VIDEODRIVER", before.c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }
        if (GetParam() && (!platform || platform->RendererName() == "software"))
            GTEST_SKIP() << "no accelerated renderer here";
        ASSERT_TRUE(platform) << error;
        platform->Install(world.engine());
        world.Launch();
    }

    // The last frame's draw list drawn the old way and the new way (enough times for every picture's size to
    // settle into its own texture), read back and compared.
    Difference Compare(const char* screen) {
        auto& r = platform->renderer();
        const engine::DrawList list = world.engine().Service<engine::ui::UiSystem>().LastFrame();
        r.SetWindowSizeTextures(false);
        r.Render(list);
        const engine::Picture before = r.ReadPixels();
        r.SetWindowSizeTextures(true);
        for (int i = 0; i < 20; ++i) r.Render(list);
        const engine::Picture after = r.ReadPixels();
        EXPECT_GT(r.CachedScaledTextures(), 0u) << screen;
        Difference d;
        EXPECT_EQ(before.width(), after.width());
        EXPECT_EQ(before.height(), after.height());
        // A GL renderer samples a picture scaled as drawn at the screen's fraction of a pixel, and one scaled
        // ahead at its own whole pixels: edges may move by under a pixel. There a new pixel counts as changed
        // only when it lies outside the range of the old pixels around it.
        const int reach = GetParam() ? 1 : 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const auto a = before.GetPixel(x, y), b = after.GetPixel(x, y);
                const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (most == 0) continue;
                ++d.pixels;
                d.largest = std::max(d.largest, most);
                int outside = 0;
                for (int c = 0; c < 3; ++c) {
                    int lo = 255, hi = 0;
                    for (int dy = -reach; dy <= reach; ++dy)
                        for (int dx = -reach; dx <= reach; ++dx) {
                            if (!before.Contains(x + dx, y + dy)) continue;
                            const auto n = before.GetPixel(x + dx, y + dy);
                            const int v = c == 0 ? n.r : c == 1 ? n.g : n.b;
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                    const int v = c == 0 ? b.r : c == 1 ? b.g : b.b;
                    outside = std::max({outside, lo - v, v - hi});
                }
                if (outside > 2) ++d.beyondRounding;
            }
        return d;
    }

    // Pictures cut by a clip edge are scaled before the cut instead of after it: a seam of pixels along the
    // edges of the item strip (about 80 of the 518,400 when this was written), nothing elsewhere.
    void ExpectSame(const char* screen) {
        const Difference d = Compare(screen);
        EXPECT_LE(d.beyondRounding, 1000) << screen << ": " << d.pixels << " pixels differ, "
                                                 << d.beyondRounding << " beyond rounding, largest " << d.largest;
    }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
};

TEST_P(ScreenPixelsTest, MapDressingScreenAndCloseUpLookAsBefore) {
    world.Step(30);
    ExpectSame("map");

    world.Click("Gameplay/Map/Start");
    world.Click("Gameplay/Map/Start");
    ASSERT_TRUE(world.StepUntil([] { return GameManager::inst->CurrentCategory() == "dress"; }, 200));
    world.Step(120);
    ExpectSame("dressing screen");

    world.Click("Gameplay/Categories/Content/hair");
    world.Step(120);
    ASSERT_EQ(GameManager::inst->CurrentCategory(), "hair");
    ExpectSame("close-up");
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScreenPixelsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Accelerated" : "Software"; });

}  // namespace
