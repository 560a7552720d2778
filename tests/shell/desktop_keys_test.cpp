#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/sdl/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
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

}  // namespace
