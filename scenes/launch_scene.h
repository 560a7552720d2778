#pragma once

namespace scenes {

constexpr int kLaunchScene = 0;
constexpr int kGameplayScene = 1;

// The launch scene: the record store and the start-up component that continues to the next scene.
void BuildLaunchScene();
// Where play goes after start-up; the game's screens are built here.
void BuildGameplayScene();

}  // namespace scenes
