/*
 * Follows input from SDL's event queue to the engine, starting with the letterbox arithmetic that
 * maps window points to canvas points. The fixture opens a headless platform, installs it in a
 * test world and builds one button. Tests inject events, then call Frame, which pumps the queue
 * before stepping the world, so the input is visible to that same step. Per-frame key state must
 * therefore be read after one Frame and before the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/sdl/letterbox.h"
#include "engine/sdl/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "support/test_world.h"

namespace {

using engine::Vec2;
using engine::sdl::Letterbox;
using Type = engine::Input::PointerEvent::Type;

constexpr Vec2 kCanvas{1080, 1920};

TEST(Letterbox, FitsTheCanvasWholeAndCentred) {
    struct Case {
        int w, h;
        Letterbox expected;
    };
    // The scale is the smaller of w / 1080 and h / 1920, and the spare space is halved. For 600 x
    // 800 that is min(0.556, 0.417), so the canvas is 450 wide and each bar is (600 - 450) / 2 =
    // 75. A window with no width gives an empty box but keeps a scale of 1.
    for (const Case& c : {Case{540, 960, {0.5f, 0, 0, 540, 960}},      // same shape: no bars
                          Case{600, 800, {800.0f / 1920, 75, 0, 450, 800}},  // wider: bars left and right
                          Case{1080, 2400, {1, 0, 240, 1080, 1920}},   // taller: bars above and below
                          Case{0, 960, {1, 0, 0, 0, 0}}}) {            // no window yet
        const Letterbox box = Letterbox::Fit(c.w, c.h, kCanvas);
        EXPECT_FLOAT_EQ(box.scale, c.expected.scale) << c.w << "x" << c.h;
        EXPECT_EQ(box.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.expected.height) << c.w << "x" << c.h;
    }
    const Letterbox box = Letterbox::Fit(600, 800, kCanvas);
    EXPECT_FLOAT_EQ(box.ToCanvas({75, 0}).x, 0);
    // (300 - 75) / 0.4167 = 540: the bar's offset comes off before the scale is divided out.
    EXPECT_FLOAT_EQ(box.ToCanvas({300, 400}).x, 540);
    EXPECT_FLOAT_EQ(box.ToCanvas({300, 400}).y, 960);
    EXPECT_LT(box.ToCanvas({10, 400}).x, 0);  // the bar lies outside the canvas
    const Vec2 back = box.ToCanvas(box.ToWindow({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
}

// A window with bars left and right (600 x 800) and a button in the middle of the canvas, so a click only hits
// it when the letterbox is undone.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.windowWidth = 600;
        o.windowHeight = 800;
        std::string error;
        // The platform must be open before it can be installed, and ASSERT_TRUE ends the setup
        // here on failure, before the pointer is used.
        platform_ = engine::sdl::Platform::Open(o, &error);
        ASSERT_TRUE(platform_) << error;
        platform_->Install(world_.engine());
        world_.engine().Build([&] {
            auto* b = engine::Object::Create("Button");
            b->SetLocalPosition({540, 960, 0});
            b->SetSize({200, 200});
            b->AddComponent<engine::ui::Image>();
            b->AddComponent<engine::ui::Button>()->onClick.Subscribe([this] { ++clicks_; });
        });
        world_.Step();
    }
    // One frame, with whatever SDL has queued.
    bool Frame() {
        // Pumping comes first so that the step sees these events; the result turns false once the
        // window has been closed.
        const bool open = platform_->PumpEvents(world_.engine());
        world_.Step();
        return open;
    }
    // Takes the box from the platform itself, so tests can name canvas points and still inject
    // window positions.
    Vec2 WindowPoint(Vec2 canvas) const { return platform_->CanvasBox().ToWindow(canvas); }

    // Declared before platform_, and so destroyed after it: the engine outlives the platform
    // installed in it.
    testing_support::TestWorld world_;
    std::unique_ptr<engine::sdl::Platform> platform_;
    int clicks_ = 0;
};

TEST_F(SdlInputTest, MouseClicksLandOnTheCanvasThroughTheLetterbox) {
    const Vec2 centre = WindowPoint({540, 960});
    platform_->InjectMouse(Type::Down, centre);
    // Down and Up go through separate frames so that the held state can be checked in between.
    Frame();
    EXPECT_TRUE(world_.engine().Service<engine::Input>().PointerHeld());
    const Vec2 at = world_.engine().Service<engine::Input>().PointerPosition();
    // One window pixel covers 2.4 canvas units, so a tolerance of 3 allows an error of about one
    // pixel.
    EXPECT_NEAR(at.x, 540, 3);
    EXPECT_NEAR(at.y, 960, 3);
    platform_->InjectMouse(Type::Up, centre);
    Frame();
    EXPECT_EQ(clicks_, 1);

    // The same window x without the bar's offset would land well right of the button.
    platform_->InjectMouse(Type::Down, {centre.x + 75, centre.y});
    // 75 window pixels are 180 canvas units, more than the button's whole width of 200 can cover
    // from its centre (100), so the click count stays at 1.
    platform_->InjectMouse(Type::Up, {centre.x + 75, centre.y});
    Frame();
    EXPECT_EQ(clicks_, 1);
}

TEST_F(SdlInputTest, TouchClicksLikeTheMouseAndExtraFingersAreIgnored) {
    const Vec2 centre = WindowPoint({540, 960});
    // Fingers are placed by fractions of the window, bars included: (300, 400) becomes (0.5, 0.5).
    const Vec2 fraction{centre.x / 600.0f, centre.y / 800.0f};
    platform_->InjectFinger(Type::Down, fraction, 1);
    platform_->InjectFinger(Type::Down, {0.1f, 0.1f}, 2);  // a second finger elsewhere
    Frame();
    const Vec2 at = world_.engine().Service<engine::Input>().PointerPosition();
    EXPECT_NEAR(at.x, 540, 3);
    EXPECT_NEAR(at.y, 960, 3);
    // The second finger lifts first, which must not end the first one's press: the click still
    // comes when finger 1 lifts on the button.
    platform_->InjectFinger(Type::Up, {0.1f, 0.1f}, 2);
    platform_->InjectFinger(Type::Up, fraction, 1);
    Frame();
    EXPECT_EQ(clicks_, 1);
}

TEST_F(SdlInputTest, EscapeAndAndroidBackAreTheBackKey) {
    for (bool androidBack : {false, true}) {
        auto& input = world_.engine().Service<engine::Input>();
        platform_->InjectKey(androidBack, true);
        Frame();
        EXPECT_TRUE(input.BackKeyPressedThisFrame()) << androidBack;
        EXPECT_FALSE(input.BackKeyReleasedThisFrame()) << androidBack;
        platform_->InjectKey(androidBack, false);
        Frame();
        EXPECT_TRUE(input.BackKeyReleasedThisFrame()) << androidBack;
        // A frame with no new input: the release is reported for one frame only.
        Frame();
        EXPECT_FALSE(input.BackKeyReleasedThisFrame()) << androidBack;
    }
}

// Through SDL's game controller layer: a virtual gamepad plugged in, its buttons and stick, unplugged and
// plugged in again while the game runs.
TEST_F(SdlInputTest, AGamepadsButtonsAndStickArriveAsKeysAndItCanComeAndGo) {
    using Pad = engine::sdl::Platform::PadButton;
    using Key = engine::Input::Key;
    auto& input = world_.engine().Service<engine::Input>();
    // Keeps just the gamepad's keys, in order of arrival, as pairs of key and pressed. Comparing
    // the whole list also catches extra, repeated or misordered events.
    const auto pressed = [&] {
        std::vector<std::pair<Key, bool>> out;
        for (const auto& k : input.FrameKeys())
            if (k.pad) out.emplace_back(k.key, k.down);
        return out;
    };
    // The second round shows that unplugging leaves nothing behind that stops a pad from being
    // opened and read again.
    for (int plug = 0; plug < 2; ++plug) {
        SCOPED_TRACE(plug ? "plugged in again" : "first plug");
        std::string error;
        ASSERT_TRUE(platform_->PlugVirtualPad(&error)) << error;
        Frame();
        EXPECT_EQ(platform_->OpenPads(), 1);
        for (const auto& [button, key] : {std::pair{Pad::A, Key::PadA}, {Pad::Start, Key::PadStart},
                                          {Pad::Up, Key::Up}, {Pad::Down, Key::Down}, {Pad::Left, Key::Left},
                                          {Pad::Right, Key::Right}, {Pad::LeftShoulder, Key::PadLeftShoulder},
                                          {Pad::RightShoulder, Key::PadRightShoulder}}) {
            ASSERT_TRUE(platform_->SetVirtualPadButton(button, true, &error)) << error;
            Frame();
            EXPECT_EQ(pressed(), (std::vector<std::pair<Key, bool>>{{key, true}}));
            platform_->SetVirtualPadButton(button, false);
            Frame();
            EXPECT_EQ(pressed(), (std::vector<std::pair<Key, bool>>{{key, false}}));
        }
        // B is the back key.
        platform_->SetVirtualPadButton(Pad::B, true);
        Frame();
        EXPECT_TRUE(input.BackKeyPressedThisFrame());
        platform_->SetVirtualPadButton(Pad::B, false);
        Frame();
        EXPECT_TRUE(input.BackKeyReleasedThisFrame());
        // The stick leans past its threshold: one press; back to the middle: its release; a small lean nothing.
        platform_->SetVirtualPadStick(0.9f, 0);
        Frame();
        EXPECT_EQ(pressed(), (std::vector<std::pair<Key, bool>>{{Key::Right, true}}));
        // Still leaning right, so there is no repeat and no release; Right stays held until the
        // next move.
        platform_->SetVirtualPadStick(0.7f, 0);
        Frame();
        EXPECT_TRUE(pressed().empty());
        platform_->SetVirtualPadStick(0, -0.95f);
        Frame();
        // One move from right to up gives two events in a single frame, and the old direction is
        // released before the new one is pressed.
        EXPECT_EQ(pressed(), (std::vector<std::pair<Key, bool>>{{Key::Right, false}, {Key::Up, true}}));
        platform_->SetVirtualPadStick(0, 0.1f);
        Frame();
        // Negative y is up, so 0.1 is a slight lean down: enough to release Up, too little to
        // press Down.
        EXPECT_EQ(pressed(), (std::vector<std::pair<Key, bool>>{{Key::Up, false}}));
        platform_->UnplugVirtualPad();
        Frame();
        EXPECT_EQ(platform_->OpenPads(), 0);
        EXPECT_FALSE(platform_->VirtualPadPlugged());
    }
    EXPECT_TRUE(world_.log().Has("Gamepad disconnected"));
}

// The arrows are keys of their own, from the keyboard (not the gamepad).
TEST_F(SdlInputTest, ArrowKeysArriveAsKeysOfTheirOwn) {
    auto& input = world_.engine().Service<engine::Input>();
    for (auto key : {engine::Input::Key::Up, engine::Input::Key::Down, engine::Input::Key::Left,
                     engine::Input::Key::Right}) {
        platform_->InjectKey(key, true);
        Frame();
        EXPECT_TRUE(input.KeyPressedThisFrame(key));
        // Exactly one event, so an arrow on the keyboard does not also arrive as a gamepad key.
        ASSERT_EQ(input.FrameKeys().size(), 1u);
        EXPECT_FALSE(input.FrameKeys()[0].pad);
        platform_->InjectKey(key, false);
        Frame();
        EXPECT_FALSE(input.KeyPressedThisFrame(key));
    }
}

TEST_F(SdlInputTest, ClosingTheWindowEndsTheEventPump) {
    // An ordinary frame first, to show that the later false comes from the close event.
    EXPECT_TRUE(Frame());
    platform_->InjectWindowClose();
    EXPECT_FALSE(Frame());
}

}  // namespace
