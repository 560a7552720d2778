#pragma once

#include "engine/object.h"

class FightManager;
class GameManager;

namespace scenes {

// The jury panel over the gameplay scene, and its `Jury` buttons above the win and lose screens.
void BuildJuryPanel(engine::Object* root, FightManager* fight, engine::Object* winScreen,
                    engine::Object* loseScreen);

// The saved looks panel over the dressing screen, and its `Looks` button in the dressing controls.
void BuildLooksPanel(engine::Object* root, GameManager* gm, engine::Object* controls);

}  // namespace scenes
