#pragma once

#include "engine/engine.h"

namespace scenes {

// Registers every scene of the game with its build index. Scene 0 is the launch scene.
void RegisterAll(engine::Engine& engine);

}  // namespace scenes
