#pragma once

#include <string>
#include <vector>

namespace scenes {

constexpr int kLaunchScene = 0;
constexpr int kGameplayScene = 1;
constexpr int kMenuScene = 2;

// The launch scene: the record store, the run-long services and adverts, and the start-up loading screen that
// continues to the next scene.
void BuildLaunchScene();
// The start-up screen's pictures: the run's first frame draws them.
std::vector<std::string> LaunchPictures();
// Whether the launch scene's advert facade starts with rewarded adverts on (off: rewards are granted at once).
bool& AdsEnabledAtLaunch();
// The main menu: the girls to choose from, play, settings and the promotion panel.
void BuildMenuScene();
// Where play goes from the menu: the level map and the wardrobe. `itemNames` replaces the item list of the
// resource folder (tests use small catalogues).
void BuildGameplayScene(const std::vector<std::string>& itemNames = {});

}  // namespace scenes
