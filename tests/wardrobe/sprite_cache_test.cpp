// Trying clothes on keeps in memory only the pictures shown plus a small recent set, on the cache's side and
// on the renderer's, and leaving the scene lets its pictures go.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "shell/menu_manager.h"
#include "support/game_world.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/game_manager.h"

namespace {

const std::string kCats = "Gameplay/Categories/Content/";
const std::string kStrip = "Gameplay/Items";

class SpriteCacheTest : public ::testing::Test {
  protected:
    SpriteCacheTest() {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.windowWidth = 108;  // small: this test is about memory, not pixels
        o.windowHeight = 192;
        std::string error;
        platform = engine::sdl::Platform::Open(o, &error);
        EXPECT_TRUE(platform) << error;
        if (platform) platform->Install(world.engine());
        world.Launch();
    }
    engine::Resources& res() { return engine::Resources::Get(); }
    std::size_t Textures() { return platform->renderer().CachedSpriteTextures(); }
    // The renderer frees textures of dropped sprites every 30 frames.
    void Settle() { world.Step(31); }

    void StartDressing() {
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        ASSERT_TRUE(world.StepUntil([] { return GameManager::inst->CurrentCategory() == "dress"; }, 200));
    }
    // Drags the strip left, as a finger would, until `item` is wholly inside it.
    void DragIntoView(engine::Object* item) {
        const auto view = world.Find(kStrip)->WorldRect();
        auto& input = engine::Input::Get();
        for (int i = 0; i < 40; ++i) {
            const auto r = item->WorldRect();
            const float past = r.x + r.w - (view.x + view.w) + 20;
            if (past <= 0) return;
            const engine::Vec2 from = view.Center();
            input.QueuePointer({engine::Input::PointerEvent::Type::Down, from});
            world.Step();
            input.QueuePointer(
                {engine::Input::PointerEvent::Type::Move, {from.x - std::min(past, 400.0f), from.y}});
            world.Step();
            input.QueuePointer(
                {engine::Input::PointerEvent::Type::Up, {from.x - std::min(past, 400.0f), from.y}});
            world.Step();
        }
    }
    // Opens the category and tries on every free item of its strip, left to right.
    int TryEveryItem(const std::string& category, std::size_t* mostSprites, std::size_t* mostBytes) {
        if (GameManager::inst->CurrentCategory() != category) world.Click(kCats + category);
        int worn = 0;
        std::vector<engine::Object*> strip;
        for (const auto& c : world.Find(kStrip + "/Content")->children())
            if (c->activeSelf() && !c->IsPendingDestroy()) strip.push_back(c.get());
        for (auto* item : strip) {
            auto* button = item->GetComponent<ClothButton>();
            if (!button || !button->cloth || !button->cloth->unlocked) continue;
            DragIntoView(item);
            world.Click(kStrip + "/Content/" + item->name());
            if (firstWorn.empty()) firstWorn = button->cloth->GetPath();
            ++worn;
            *mostSprites = std::max(*mostSprites, res().LoadedCount());
            *mostBytes = std::max(*mostBytes, res().LoadedBytes());
        }
        return worn;
    }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
    std::string firstWorn;
};

TEST_F(SpriteCacheTest, TryingManyItemsAndReloadingKeepsPicturesBounded) {
    ASSERT_TRUE(platform);
    StartDressing();
    Settle();
    // The wardrobe open at its first category: what the screen needs.
    const std::size_t openSprites = res().LoadedCount();
    const std::size_t openBytes = res().LoadedBytes();
    const std::size_t openTextures = Textures();
    ASSERT_GT(openSprites, 0u);

    std::size_t mostSprites = 0, mostBytes = 0;
    int worn = 0;
    for (const char* category : {"dress", "hair", "blouses", "skirts"})
        worn += TryEveryItem(category, &mostSprites, &mostBytes);
    ASSERT_GT(worn, 80);
    Settle();

    // At most one worn picture per slot (four slots here) beyond what the open wardrobe showed, a strip of
    // button pictures, and the recent set; every item tried would be hundreds of megabytes.
    constexpr std::size_t kWorn = 720 * 1280 * 4;
    constexpr std::size_t kStripButtons = 64 * 2 * 200 * 200 * 4;
    EXPECT_LE(mostSprites, openSprites + 4 + 64 * 2 + engine::Resources::kRecentCount);
    EXPECT_LE(mostBytes, openBytes + 4 * kWorn + kStripButtons + engine::Resources::kRecentBytes);
    EXPECT_LE(Textures(), openTextures + 4 + 64 * 2 + engine::Resources::kRecentCount);

    // Back to the launch scene, the menu and into a fresh gameplay scene, as the back key and play go.
    world.Back();
    world.Back();
    ASSERT_TRUE(world.WaitForScene(scenes::kMenuScene));
    world.Step();
    ASSERT_TRUE(MenuManager::inst);
    MenuManager::inst->OnPlay();
    ASSERT_TRUE(world.StepUntil(
        [] {
            return GameManager::inst && GameManager::inst->currentScreen == GameManager::GameplayScreen::Map;
        },
        300));
    world.Step(3);
    Settle();
    EXPECT_FALSE(res().IsLoaded(firstWorn)) << firstWorn;
    const std::size_t freshSprites = res().LoadedCount();
    const std::size_t freshBytes = res().LoadedBytes();
    StartDressing();
    Settle();
    // The new scene holds what it shows; of the old one at most the recent set is left.
    EXPECT_LE(res().LoadedCount(), openSprites + engine::Resources::kRecentCount);
    EXPECT_LE(res().LoadedBytes(), openBytes + engine::Resources::kRecentBytes);
    EXPECT_LE(Textures(), openTextures + engine::Resources::kRecentCount);
    EXPECT_LE(freshSprites, openSprites + engine::Resources::kRecentCount);
    EXPECT_LE(freshBytes, openBytes + engine::Resources::kRecentBytes);
}

}  // namespace
