#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/sdl/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/dump.h"
#include "engine/ui/focus.h"
#include "engine/ui/text_field.h"
#include "shell/desktop_keys.h"
#include "shell/sound_manager.h"
#include "support/game_world.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/looks_panel.h"

namespace {

using Key = engine::Input::Key;

const std::vector<std::string> kItems = {"bg_3", "bg_5", "dress_1", "dress_2", "hair_1", "hair_2", "shoes_1",
                                         "shoes_2"};

// Keys and the mouse through SDL's own queue, as the window system hands them over.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest() : world(kItems) {
        engine::Random::Seed(3);
        engine::sdl::PlatformOptions options;
        options.headless = true;
        std::string error;
        platform = engine::sdl::Platform::Open(options, &error);
        EXPECT_TRUE(platform) << error;
        platform->Install(world.engine());  // the canvas letterboxed into the window, as in play
        world.Launch();
    }
    void Frame() {
        platform->PumpEvents(world.engine());
        world.Step();
    }
    void Press(Key key, bool ctrl = false) {
        platform->InjectKey(key, true, ctrl, false);
        Frame();
        platform->InjectKey(key, false, ctrl, false);
        Frame();
        Frame();  // the click a key asks for lands in the next frame
    }
    void MoveTo(const std::string& path) {
        platform->InjectMouse(engine::Input::PointerEvent::Type::Move,
                              platform->CanvasBox().ToWindow(engine::ui::CenterOf(world.Find(path))));
        Frame();
    }
    GameManager& Gm() { return *GameManager::inst; }
    bool Muted() { return SoundManager::inst && SoundManager::inst->IsMuted(); }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
};

TEST_F(DesktopTest, EnterAndSpacePressTheScreensMainButtonAsAClickWould) {
    ASSERT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Map);
    Press(Key::Enter);  // start: the theme
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Dressing);
    EXPECT_TRUE(world.Shown("Gameplay/Map"));
    Press(Key::Space);  // start again: the wardrobe
    EXPECT_FALSE(world.Shown("Gameplay/Map"));
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));

    // A panel over the screen covers the done button: Enter presses nothing under it.
    world.Click("Gameplay/Controls/Looks");
    ASSERT_TRUE(world.Shown("Gameplay/LooksPanel"));
    auto* field = world.Find("Gameplay/LooksPanel")->GetComponent<LooksPanel>()->nameField.get();
    field->Blur();
    Press(Key::Enter);
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Dressing);
    world.Back();

    Press(Key::Enter);  // done: the contest
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Voting);
    // The opponent's items are not in this small catalogue, so she wears nothing and the player wins.
    ASSERT_TRUE(world.StepUntil([&] { return world.Shown("Gameplay/WinScreen"); }, 60 * 15));
    EXPECT_EQ(DesktopKeys::MainButton(), nullptr);  // later is still fading in: nothing to press yet
    world.Step(90);
    // The daily reward panel opens over the win screen: Enter never presses the later button under it.
    ASSERT_TRUE(world.Shown("Gameplay/DailyReward"));
    EXPECT_NE(DesktopKeys::MainButton(), world.Find("Gameplay/WinScreen/Later")->GetComponent<engine::ui::Button>());
}

TEST_F(DesktopTest, MMutesAndUnmutesAndTheSoundButtonShowsIt) {
    ASSERT_FALSE(Muted());
    auto* icon = world.Find("Gameplay/Sound")->GetComponent<engine::ui::Image>();
    Press(Key::M);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(icon->sprite->name, "sound_off");
    Press(Key::M);
    EXPECT_FALSE(Muted());
    EXPECT_EQ(icon->sprite->name, "sound_on");
}

TEST_F(DesktopTest, WhileANameIsTypedKeysTypeAndNoShortcutActs) {
    Press(Key::Enter);
    Press(Key::Enter);
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    world.Click("Gameplay/Items/Content/dress_1");
    world.Click("Gameplay/Controls/Looks");
    auto* field = world.Find("Gameplay/LooksPanel")->GetComponent<LooksPanel>()->nameField.get();
    ASSERT_TRUE(field->focused());
    // "m" and a space arrive as typed text beside their key presses; neither mutes nor presses a button.
    platform->InjectKey(Key::M, true);
    platform->InjectText("m");
    platform->InjectKey(Key::M, false);
    Frame();
    platform->InjectKey(Key::Space, true);
    platform->InjectText(" ");
    platform->InjectKey(Key::Space, false);
    Frame();
    Press(Key::F11);
    EXPECT_FALSE(platform->Fullscreen());
    Press(Key::Z, true);
    EXPECT_FALSE(Muted());
    EXPECT_EQ(field->value(), "m ");
    EXPECT_EQ(Gm().SlotFor("dress")->clothName, "dress_1");
    Press(Key::Enter);  // the field's own Enter: save
    EXPECT_EQ(world.Find("Gameplay/LooksPanel")->GetComponent<LooksPanel>()->store().looks().size(), 1u);
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Dressing);
}

TEST_F(DesktopTest, F11GoesFullScreenAndBackToTheWindowAsItWas) {
    const auto before = platform->Placement();
    Press(Key::F11);
    EXPECT_TRUE(platform->Fullscreen());
    EXPECT_TRUE(platform->Placement().fullscreen);
    EXPECT_EQ(platform->Placement().width, before.width);  // the windowed size is kept for the way back
    Press(Key::F11);
    EXPECT_FALSE(platform->Fullscreen());
}

TEST_F(DesktopTest, HoveringAButtonShowsItIsPressableAndLeavingItClearsThat) {
    Press(Key::Enter);
    Press(Key::Enter);
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    auto* undress = world.Find("Gameplay/Controls/Undress")->GetComponent<engine::ui::Button>();
    MoveTo("Gameplay/Controls/Undress");
    EXPECT_TRUE(undress->highlighted);
    EXPECT_EQ(undress->state(), engine::ui::ButtonState::Highlighted);
    EXPECT_EQ(engine::ui::UiSystem::Get().Hovered(), undress);
    // Redo has nothing to redo: not pressable, so hovering it shows nothing.
    MoveTo("Gameplay/Controls/Redo");
    EXPECT_FALSE(undress->highlighted);
    EXPECT_EQ(engine::ui::UiSystem::Get().Hovered(), nullptr);
}

engine::Object* Focused() { return engine::ui::UiSystem::Get().Focused(); }
bool RingShown() { return engine::ui::UiSystem::Get().FocusShown(); }

// The ring drawn last, over everything: gold round the focused rect.
bool RingDrawn() {
    const auto& cmds = engine::ui::UiSystem::Get().LastFrame().commands;
    if (cmds.empty() || cmds.back().kind != engine::DrawCommand::Kind::Fill) return false;
    const auto c = cmds.back().color;
    return c.r == 255 && c.g == 201 && c.b == 60;
}

TEST_F(DesktopTest, TheFirstArrowShowsARingOnTheMainButtonArrowsMoveItToTheNearestAndEnterPressesIt) {
    EXPECT_FALSE(RingShown());
    Press(Key::Right);  // the first arrow only shows where the ring is
    ASSERT_TRUE(RingShown());
    EXPECT_EQ(Focused(), world.Find("Gameplay/Map/Start"));
    EXPECT_TRUE(RingDrawn());
    EXPECT_EQ(engine::ui::DumpObject(*world.Find("Gameplay/Map/Start")).value("focused", false), true);
    EXPECT_FALSE(engine::ui::DumpObject(*world.Find("Gameplay/Sound")).contains("focused"));
    Press(Key::Enter);
    Press(Key::Enter);
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    // Its button gone, the ring went to the screen's main one.
    EXPECT_EQ(Focused(), world.Find("Gameplay/Completed"));

    // Up: the nearest button above; left from there: the nearest on its left, and so on.
    const auto centre = [](engine::Object* o) { return engine::ui::CenterOf(o); };
    engine::Object* before = Focused();
    Press(Key::Up);
    ASSERT_NE(Focused(), before);
    EXPECT_LT(centre(Focused()).y, centre(before).y);
    before = Focused();
    Press(Key::Left);
    ASSERT_NE(Focused(), before);
    EXPECT_LT(centre(Focused()).x, centre(before).x);
    // Into the category column and down it; Space opens the category.
    const std::string shoes = "Gameplay/Categories/Content/shoes";
    for (int i = 0; i < 6 && centre(Focused()).x > 300; ++i) Press(Key::Left);
    for (int i = 0; i < 10 && Focused() != world.Find(shoes); ++i)
        Press(centre(world.Find(shoes)).y > centre(Focused()).y ? Key::Down : Key::Up);
    ASSERT_EQ(Focused(), world.Find(shoes)) << Focused()->Path();
    Press(Key::Space);
    EXPECT_EQ(Gm().CurrentCategory(), "shoes");

    // The mouse takes over: the ring goes, and the next arrow brings it back where it was.
    MoveTo("Gameplay/Controls/Undo");
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(RingDrawn());
    Press(Key::Down);
    EXPECT_TRUE(RingShown());
    EXPECT_EQ(Focused(), world.Find(shoes));
    // A touch hides it too (a finger on the backdrop above her head, where nothing is pressed).
    const auto fraction = [&](engine::Vec2 canvas) {
        const auto w = platform->CanvasBox().ToWindow(canvas);
        return engine::Vec2{w.x / static_cast<float>(platform->WindowWidth()),
                            w.y / static_cast<float>(platform->WindowHeight())};
    };
    platform->InjectFinger(engine::Input::PointerEvent::Type::Down, fraction({540, 230}));
    platform->InjectFinger(engine::Input::PointerEvent::Type::Up, fraction({540, 230}));
    Frame();
    EXPECT_FALSE(RingShown());
}

TEST_F(DesktopTest, APanelOverTheRingTakesItAndUpLeavesATextFieldForItsButtons) {
    Press(Key::Enter);
    Press(Key::Enter);
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    Press(Key::Up);
    ASSERT_TRUE(RingShown());
    world.Click("Gameplay/Controls/Looks");  // the mouse: no ring, the name field has the keyboard
    EXPECT_FALSE(RingShown());
    ASSERT_TRUE(engine::Input::Get().TextFocused());
    Press(Key::Left);  // the field keeps left and right
    EXPECT_FALSE(RingShown());
    Press(Key::Up);
    EXPECT_FALSE(engine::Input::Get().TextFocused());
    ASSERT_TRUE(RingShown());
    // Only the panel's buttons: nothing under its shade.
    for (engine::Object* o = Focused(); o != world.Find("Gameplay/LooksPanel"); o = o->parent())
        ASSERT_NE(o, nullptr) << "the ring left the panel";
    for (auto* b : engine::ui::FocusCandidates()) {
        bool inPanel = false;
        for (engine::Object* o = &b->object(); o && !inPanel; o = o->parent())
            inPanel = o == world.Find("Gameplay/LooksPanel") || o->name() == "Sound";
        EXPECT_TRUE(inPanel) << b->object().Path() << " is under the panel";
    }
    // Escape closes the panel; the ring goes back to the screen.
    platform->InjectKey(false, true);
    Frame();
    platform->InjectKey(false, false);
    Frame();
    Frame();
    EXPECT_FALSE(world.Shown("Gameplay/LooksPanel"));
    EXPECT_TRUE(RingShown());
    EXPECT_FALSE(world.Find("Gameplay/LooksPanel")->activeInHierarchy());
}

}  // namespace
