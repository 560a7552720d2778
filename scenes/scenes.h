#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

namespace scenes {

// Registers every scene of the game with its build index. Scene 0 is the launch scene.
void RegisterAll(engine::Engine& engine);
// The pictures the menu shows as it opens, for decoding ahead behind the start-up's loading screen.
std::vector<std::string> MenuFirstPictures();
// The pictures the level map shows whatever the level, for decoding ahead while the menu is up.
std::vector<std::string> GameplayFirstPictures();
// The sounds the gameplay scene plays, loaded ahead behind the start-up's loading screen.
std::vector<std::string> GameplaySounds();

}  // namespace scenes
