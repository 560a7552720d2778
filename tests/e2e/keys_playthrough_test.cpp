// One level from a fresh record with no mouse: the start-up advert, the menu, the map, dressing in many categories,
// the contest, the daily reward, a won level and its roulette stopped for a watched advert. Once with the keyboard
// alone and once with a gamepad alone, every press a real SDL event through the headless platform's event pump.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/ad_network.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/sdl/platform.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace {

using Key = engine::Input::Key;
using Pad = engine::sdl::Platform::PadButton;

const std::vector<std::string> kCategories = {"dress", "hair",     "shoes",  "necklace", "earrings", "glasses",
                                              "hat",   "eyebrows", "shadows", "lips",    "coat"};

class KeysPlaythrough : public ::testing::TestWithParam<bool> {
protected:
    bool pad() const { return GetParam(); }

    void SetUp() override {
        auto& network = engine::AdNetwork::Get();
        std::string why;
        auto settings = engine::AdNetworkSettings::Parse("result=player,length=1", network.settings, &why);
        ASSERT_TRUE(settings) << why;
        network.settings = *settings;
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.windowWidth = 180;
        o.windowHeight = 320;
        std::string error;
        platform_ = engine::sdl::Platform::Open(o, &error);
        ASSERT_TRUE(platform_) << error;
        platform_->Install(world_.engine());
        if (pad()) {
            ASSERT_TRUE(platform_->PlugVirtualPad(&error)) << error;
        }
    }

    // One frame with what SDL has queued, as the app's loop runs it.
    void Frame() {
        platform_->PumpEvents(world_.engine());
        world_.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / world_.frameTime()); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void KeyPress(Key k) {
        platform_->InjectKey(k, true);
        Frame();
        platform_->InjectKey(k, false);
        Frame();
    }
    void PadPress(Pad b) {
        ASSERT_TRUE(platform_->SetVirtualPadButton(b, true));
        Frame();
        ASSERT_TRUE(platform_->SetVirtualPadButton(b, false));
        Frame();
    }
    // An arrow: the keyboard's, or the gamepad's D-pad (the left stick now and then, as players mix them).
    void Arrow(Key k) {
        if (!pad()) return KeyPress(k);
        if (++arrows_ % 5 == 0) {
            const float x = k == Key::Left ? -1.f : k == Key::Right ? 1.f : 0.f;
            const float y = k == Key::Up ? -1.f : k == Key::Down ? 1.f : 0.f;
            platform_->SetVirtualPadStick(x, y);
            Frame();
            platform_->SetVirtualPadStick(0, 0);
            Frame();
            return;
        }
        PadPress(k == Key::Up ? Pad::Up : k == Key::Down ? Pad::Down : k == Key::Left ? Pad::Left : Pad::Right);
    }
    // Enter, or A.
    void Press() { pad() ? PadPress(Pad::A) : KeyPress(Key::Enter); }

    engine::Object* Focused() { return engine::ui::UiSystem::Get().Focused(); }
    // The one active object `path` names ("**/Name" as scripts write it), or null.
    engine::Object* Target(const std::string& path) { return app::FindTarget(world_.engine(), path).object; }
    // Moves the ring to the object at `path` with arrows, as a player looking at the screen would: toward it
    // along the longer way first, the other way when that leads nowhere.
    void FocusOn(const std::string& path) {
        for (int step = 0; step < 120; ++step) {
            engine::Object* target = Target(path);
            ASSERT_NE(target, nullptr) << path << " is not on screen";
            if (Focused() == target && engine::ui::UiSystem::Get().FocusShown()) return;
            engine::Object* from = Focused();
            if (!from || !engine::ui::UiSystem::Get().FocusShown()) {
                Arrow(Key::Down);  // the first arrow shows the ring
                continue;
            }
            const engine::Vec2 a = engine::ui::CenterOf(from), b = engine::ui::CenterOf(target);
            const float dx = b.x - a.x, dy = b.y - a.y;
            const Key across = dx > 0 ? Key::Right : Key::Left, along = dy > 0 ? Key::Down : Key::Up;
            const bool wide = std::abs(dx) > std::abs(dy);
            Arrow(stuck_ ? (wide ? along : across) : (wide ? across : along));
            stuck_ = Focused() == from && !stuck_;
        }
        FAIL() << "the ring never reached " << path << "; it is on "
               << (Focused() ? Focused()->Path() : std::string("nothing"));
    }
    void FocusAndPress(const std::string& path) {
        FocusOn(path);
        if (HasFatalFailure()) return;
        Press();
    }
    std::string OpenCategory() { return GameManager::inst ? GameManager::inst->CurrentCategory() : ""; }
    // The first item button the strip shows.
    std::string FirstItem() {
        auto* content = world_.Find("Gameplay/Items/Content");
        for (const auto& c : content->children())
            if (c->activeSelf() && !c->IsPendingDestroy()) return "Gameplay/Items/Content/" + c->name();
        return "";
    }
    std::string Worn(const std::string& c) {
        auto* slot = GameManager::inst ? GameManager::inst->SlotFor(c) : nullptr;
        return slot && slot->currentCloth ? slot->currentCloth->id : "";
    }
    nlohmann::json Save() {
        return nlohmann::json::parse(engine::Files::ReadAll(world_.dataDir() / "Save.json").value_or("{}"), nullptr,
                                     false);
    }

    testing_support::GameWorld world_;
    std::unique_ptr<engine::sdl::Platform> platform_;
    int arrows_ = 0;
    bool stuck_ = false;
};

TEST_P(KeysPlaythrough, FromTheStartUpAdvertToAWonLevelAndItsRoulette) {
    world_.engine().LoadScene(scenes::kLaunchScene);
    // The start-up advert: its close button once its countdown has run.
    ASSERT_TRUE(Until([&] { return Target("**/AdOverlay/Close") != nullptr; }, 15));
    FocusAndPress("**/AdOverlay/Close");
    ASSERT_TRUE(Until([&] { return Target("**/LevelPanel/Play") != nullptr; }, 60));
    Frames(30);
    EXPECT_EQ(Target("**/AdOverlay/Close"), nullptr);

    // The menu's play, the map's start twice: the main button each time (Enter with the ring on it, or Start).
    if (pad()) {
        // Plugged out and in again on the menu: play goes on with the new connection.
        platform_->UnplugVirtualPad();
        Frames(2);
        EXPECT_EQ(platform_->OpenPads(), 0);
        std::string error;
        ASSERT_TRUE(platform_->PlugVirtualPad(&error)) << error;
        Frames(2);
        EXPECT_EQ(platform_->OpenPads(), 1);
    }
    const auto main = [&] { pad() ? PadPress(Pad::Start) : KeyPress(Key::Enter); };
    main();
    ASSERT_TRUE(Until([&] { return Target("**/Map/Start") != nullptr; }, 60));
    Frames(30);
    main();
    Frames(30);
    main();
    ASSERT_TRUE(Until([&] { return OpenCategory() == "dress"; }, 5));

    // Dressing: each category opened (the shoulders step to it on a gamepad), its first item put on.
    for (const auto& c : kCategories) {
        SCOPED_TRACE(c);
        if (pad()) {
            for (int i = 0; i < 20 && OpenCategory() != c; ++i) PadPress(Pad::RightShoulder);
        } else if (OpenCategory() != c) {
            FocusAndPress("**/Categories/Content/" + c);
        }
        ASSERT_TRUE(Until([&] { return OpenCategory() == c; }, 1));
        const std::string item = FirstItem();
        ASSERT_FALSE(item.empty());
        FocusAndPress(item);
        ASSERT_FALSE(HasFatalFailure());
        Frames(2);
        EXPECT_EQ(Worn(c), item.substr(item.rfind('/') + 1));
    }

    // Done: the contest runs and the level is won.
    FocusAndPress("**/Completed");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([&] { return Target("**/DailyReward/Panel/Take") != nullptr ||
                                   Target("**/WinScreen/StopRoullet") != nullptr ||
                                   Target("**/LoseScreen") != nullptr; },
                      40));
    ASSERT_EQ(Target("**/LoseScreen"), nullptr) << "the outfit lost";
    // A fresh record is offered its first daily reward over the win screen.
    if (Until([&] { return Target("**/DailyReward/Panel/Take") != nullptr; }, 3)) {
        FocusAndPress("**/DailyReward/Panel/Take");
        ASSERT_TRUE(Until([&] { return Target("**/DailyReward/Panel") == nullptr; }, 10));
    }
    EXPECT_EQ(Save()["currLevel"], 1);

    // The roulette: stopped, and its advert watched to the end.
    ASSERT_TRUE(Until([&] { return Target("**/WinScreen/StopRoullet") != nullptr; }, 5));
    const int before = Save()["money"].get<int>();
    FocusAndPress("**/WinScreen/StopRoullet");
    ASSERT_TRUE(Until([&] { return Target("**/AdOverlay/Complete") != nullptr; }, 10));
    FocusAndPress("**/AdOverlay/Complete");
    ASSERT_TRUE(Until([&] { return Save()["money"].get<int>() > before; }, 10)) << "the roulette paid nothing";
    ASSERT_TRUE(Until([&] { return Target("**/Map/Start") != nullptr; }, 30)) << "no next level";
}

std::string InputName(const ::testing::TestParamInfo<bool>& p) { return p.param ? "Gamepad" : "Keyboard"; }

INSTANTIATE_TEST_SUITE_P(, KeysPlaythrough, ::testing::Values(false, true), InputName);

}  // namespace
