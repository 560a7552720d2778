#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app.h"
#include "engine/files.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "engine/ui/canvas.h"
#include "shell/share_manager.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::Picture;

// The dressing screen drawn by the real renderer, headless, saving into a scratch pictures folder; dress_50
// is a locked gift item, so the gift button comes up.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() : world({"bg_3", "bg_5", "bg_16", "dress_1", "dress_2", "dress_50", "hair_1", "hair_2"}) {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        std::string error;
        platform = engine::sdl::Platform::Open(o, &error);
        if (!platform) return;
        platform->Install(world.engine());
        pictures = testing_support::MakeTempDir("pictures");
        engine::App::Get().SetPicturesDir(pictures);
        world.Launch();
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        world.StepSeconds(3);  // the scroll hint and the zoom settle
    }
    ~ScreenshotTest() override {
        std::error_code ec;
        if (!pictures.empty()) fs::remove_all(pictures, ec);
    }
    void SetUp() override { ASSERT_TRUE(platform) << "no headless platform"; }

    fs::path Album() const { return pictures / "Modavel"; }
    int Files() const {
        std::error_code ec;
        int n = 0;
        for (const auto& f : fs::directory_iterator(Album(), ec)) n += f.path().extension() == ".png";
        return n;
    }
    bool ControlsShown() { return world.Shown("Gameplay/Controls") && world.Shown("Gameplay/Items"); }
    // The next drawn frame, as the player sees it.
    Picture Frame() {
        std::optional<Picture> got;
        engine::App::Get().RequestCapture([&](Picture p) { got = std::move(p); });
        world.Step();
        return got.value_or(Picture{});
    }
    // A canvas point in the picture's pixels.
    static engine::Color At(const Picture& p, engine::Vec2 canvas) {
        return p.GetPixel(static_cast<int>(canvas.x * static_cast<float>(p.width()) / 1080),
                          static_cast<int>(canvas.y * static_cast<float>(p.height()) / 1920));
    }
    static int Distance(engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    ShareManager& Share() { return *world.Find("Gameplay/Screenshots")->GetComponent<ShareManager>(); }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
    fs::path pictures;
};

TEST_F(ScreenshotTest, TheCameraSavesTheFrameWithoutTheControlsAndShowsThemAgainInFrameFive) {
    const auto camera = engine::ui::CenterOf(world.Find("Gameplay/Controls/Camera"));
    const engine::Vec2 face{580, 470};
    const Picture before = Frame();
    ASSERT_GT(before.width(), 0);

    world.Click("Gameplay/Controls/Camera");  // frame 0 is the second of these two
    EXPECT_FALSE(ControlsShown());
    EXPECT_FALSE(world.Shown("Gameplay/Completed"));
    world.Step();  // frame 1
    EXPECT_EQ(Files(), 0);
    world.Step();  // frame 2: the picture is taken as it ends
    ASSERT_EQ(Files(), 1);
    EXPECT_TRUE(world.log().Has("Modavel.png"));
    EXPECT_TRUE(world.log().Contains((Album() / "Modavel.png").string()));
    world.Step(2);  // frames 3 and 4
    EXPECT_FALSE(ControlsShown());
    world.Step();  // frame 5
    EXPECT_TRUE(ControlsShown());
    EXPECT_TRUE(world.Shown("Gameplay/Completed"));

    const auto bytes = engine::Files::ReadAll(Album() / "Modavel.png");
    ASSERT_TRUE(bytes);
    const auto saved = engine::DecodeImage(*bytes);
    ASSERT_TRUE(saved);
    // The whole canvas, whatever the window's size (here 540 x 960): a small window makes no small picture.
    EXPECT_EQ(saved->width(), 1080);
    EXPECT_EQ(saved->height(), 1920);
    EXPECT_GT(Distance(At(*saved, camera), At(before, camera)), 60);  // no camera button in the picture
    EXPECT_LT(Distance(At(*saved, face), At(before, face)), 24);      // the girl is
}

// In a small window too the picture is the full canvas, the screen as drawn: its pixels, brought down to the
// window's size, are the window's own.
TEST_F(ScreenshotTest, ASmallWindowSavesTheFullCanvas) {
    platform->ResizeWindow(529, 940);
    platform->PumpEvents(world.engine());
    world.Step(2);
    world.Click("Gameplay/Controls/Camera");
    world.Step(2);
    ASSERT_EQ(Files(), 1);
    const auto bytes = engine::Files::ReadAll(Album() / "Modavel.png");
    ASSERT_TRUE(bytes);
    const auto saved = engine::DecodeImage(*bytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 1080);
    EXPECT_EQ(saved->height(), 1920);
    world.Step(3);  // the controls are back; hide them again for a frame like the picture's
    world.Click("Gameplay/Controls/Camera");
    const Picture small = Frame();  // frame 1 of the second capture: drawn without the controls
    ASSERT_GT(small.width(), 0);
    ASSERT_LT(small.width(), 600);
    int far = 0, n = 0;
    for (float y = 300; y < 1800; y += 97)
        for (float x = 260; x < 880; x += 61) {
            far += Distance(At(*saved, {x, y}), At(small, {x, y})) > 40;
            ++n;
        }
    EXPECT_LT(far, n / 10) << far << " of " << n << " points differ between the picture and the window";
}

// Only she and her backdrop are in the picture: the gift button, the theme's banner and the confetti bursts go
// for the capture too, and come back with the controls.
TEST_F(ScreenshotTest, TheGiftTheThemeBannerAndConfettiAreNotInThePicture) {
    world.StepSeconds(1);  // the gift button shows a few seconds into dressing
    const char* extras[] = {"Gameplay/PresentButton", "Gameplay/ThemeTop", "Gameplay/Confetti",
                            "Gameplay/ConfettiRight"};
    for (const char* path : extras) ASSERT_TRUE(world.Shown(path)) << path;
    world.Click("Gameplay/Controls/Camera");
    world.Step(2);  // the picture is taken as frame 2 ends
    ASSERT_EQ(Files(), 1);
    for (const char* path : extras) EXPECT_FALSE(world.Shown(path)) << path;
    world.Step(3);
    EXPECT_TRUE(ControlsShown());
    for (const char* path : extras) EXPECT_TRUE(world.Shown(path)) << path;
}

TEST_F(ScreenshotTest, ASecondPressRestartsTheCountdownAndAnAlreadyHiddenObjectStaysHidden) {
    world.Find("Gameplay/MoneyPanel")->SetActive(false);
    Share().OnSaveImage();  // the countdown runs at once: 5 -> 4
    world.Step(2);          // 4 -> 3 -> 2: the first picture
    EXPECT_EQ(Files(), 1);
    Share().OnShare();  // back to 5 and at once 4, on a second sequence; both lower it from now on
    world.Step();       // 4 -> 3 -> 2: the second picture
    EXPECT_EQ(Files(), 2);
    world.Step();  // 2 -> 1 -> 0
    EXPECT_FALSE(ControlsShown());
    world.Step();  // 0 -> -1
    EXPECT_TRUE(ControlsShown());
    EXPECT_FALSE(Share().captureImage);
    EXPECT_TRUE(Share().stuffToShow.empty());
    EXPECT_FALSE(world.Shown("Gameplay/MoneyPanel"));  // hidden before the press: stays hidden
    world.Step(10);
    EXPECT_EQ(Files(), 2);
}

TEST_F(ScreenshotTest, TwoPressesSecondsApartSaveTwoPicturesWithoutOverwriting) {
    world.Click("Gameplay/Controls/Camera");
    world.StepSeconds(2);
    world.Click("Gameplay/Controls/Share");
    world.StepSeconds(1);
    EXPECT_EQ(Files(), 2);
    EXPECT_TRUE(fs::exists(Album() / "Modavel.png"));
    EXPECT_TRUE(fs::exists(Album() / "Modavel (1).png"));
    EXPECT_TRUE(ControlsShown());
}

TEST_F(ScreenshotTest, WithNowhereToSaveTheLogSaysSoAndPlayGoesOn) {
    engine::App::Get().SetPicturesDir({});
    world.Click("Gameplay/Controls/Camera");
    world.StepSeconds(1);
    EXPECT_TRUE(world.log().Has("Modavel.png"));
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Error, "The picture was not saved: no pictures folder"));
    EXPECT_TRUE(ControlsShown());
}

}  // namespace
