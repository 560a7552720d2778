#pragma once

#include "engine/object.h"

class FightManager;

namespace scenes {

// The jury panel over the gameplay scene, and its `Jury` buttons above the win and lose screens.
void BuildJuryPanel(engine::Object* root, FightManager* fight, engine::Object* winScreen,
                    engine::Object* loseScreen);

}  // namespace scenes
