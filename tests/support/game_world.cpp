#include "support/game_world.h"

#include <gtest/gtest.h>

#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/sdl/image_codec.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "shell/app_promo_button.h"
#include "shell/menu_manager.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace testing_support {

GameWorld::GameWorld(std::vector<std::string> itemNames, float frameTime) : TestWorld(frameTime) {
    auto& res = engine::Resources::Get();
    res.SetRoot(MODAVEL_ASSETS_DIR);
    engine::InstallResourceDecoder(res);
    engine::ui::InstallUi(engine());
    // The history lives for the whole program; each test starts a program of its own.
    ClothImage::history.clear();
    ClothImage::redo.clear();
    AppPromoButton::appPromoButtons.clear();
    GameManager::girlName = "girl_1";
    // Start-up shows its interstitial and the advert ends by itself at once, so launching stays quick; tests of
    // adverts change these.
    auto& ads = engine::AdNetwork::Get();
    ads.settings.result = engine::AdNetworkSettings::Result::Complete;
    ads.settings.length = 0;
    scenes::AdsEnabledAtLaunch() = true;
    engine::App::Install(engine());
    engine().RegisterScene(scenes::kLaunchScene, "Launch", scenes::BuildLaunchScene);
    engine().RegisterScene(scenes::kGameplayScene, "Gameplay",
                           [names = std::move(itemNames)] { scenes::BuildGameplayScene(names); });
    engine().RegisterScene(scenes::kMenuScene, "Menu", scenes::BuildMenuScene);
}

GameWorld::~GameWorld() = default;

void GameWorld::LaunchToMenu() {
    engine().LoadScene(scenes::kLaunchScene);
    // The start-up loading screen gives an interstitial its chance, then hands over to the menu.
    if (!WaitForScene(scenes::kMenuScene)) ADD_FAILURE() << "start-up never reached the menu";
    Step();  // the menu's first frame
}

bool GameWorld::WaitForScene(int buildIndex) {
    return StepUntil([this, buildIndex] { return engine().ActiveSceneBuildIndex() == buildIndex; },
                     static_cast<int>(60 / frameTime()));
}

void GameWorld::Launch() {
    LaunchToMenu();
    ASSERT_TRUE(MenuManager::inst) << "no menu after start-up";
    MenuManager::inst->OnPlay();  // what the play button does
    Step(2);  // the gameplay scene's first frame with the map's start at its end, and one more
}

engine::Object* GameWorld::Find(const std::string& path) const {
    return const_cast<GameWorld*>(this)->engine().FindByPath(path);
}

bool GameWorld::Shown(const std::string& path) const {
    auto* o = Find(path);
    return o && o->activeInHierarchy();
}

void GameWorld::Click(const std::string& path) {
    auto* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
    const auto at = engine::ui::CenterOf(o);
    // A player's tap lands on whatever is drawn on top there.
    auto* hit = engine::ui::HitTest(at);
    bool reaches = false;
    for (auto* h = hit; h && !reaches; h = h->parent()) reaches = h == o;
    for (auto* p = o->parent(); p && !reaches; p = p->parent()) reaches = hit == p;
    ASSERT_TRUE(reaches) << path << " is covered by " << (hit ? hit->Path() : std::string("nothing"));
    auto& input = engine::Input::Get();
    input.QueuePointer({engine::Input::PointerEvent::Type::Down, at});
    Step();
    input.QueuePointer({engine::Input::PointerEvent::Type::Up, at});
    Step();
}

void GameWorld::Back() {
    engine::Input::Get().QueueBackKey(true);
    Step();
    engine::Input::Get().QueueBackKey(false);
    Step();
}

}  // namespace testing_support
