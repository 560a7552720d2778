#pragma once

#include <string>
#include <vector>

namespace scenes {

constexpr int kLaunchScene = 0;
constexpr int kGameplayScene = 1;

// The launch scene: the record store and the start-up component that continues to the next scene.
void BuildLaunchScene();
// Where play goes after start-up: the level map and the wardrobe. `itemNames` replaces the item list of the
// resource folder (tests use small catalogues).
void BuildGameplayScene(const std::vector<std::string>& itemNames = {});

}  // namespace scenes
