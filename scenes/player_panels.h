#pragma once

#include "engine/object.h"
#include "scenes/kit.h"

class FightManager;
class GameManager;

namespace scenes {

// The jury panel over the gameplay scene, and its `Jury` buttons on the win and lose screens (at the boxes
// given, in each screen's own space).
void BuildJuryPanel(engine::Object* root, FightManager* fight, engine::Object* winScreen, kit::Box winJury,
                    engine::Object* loseScreen, kit::Box loseJury);

// The saved looks panel over the dressing screen, and its `Looks` button in the dressing controls.
void BuildLooksPanel(engine::Object* root, GameManager* gm, engine::Object* controls);

// The boutique over the dressing screen, and its `Boutique` button beside `Looks` in the dressing controls.
void BuildBoutiquePanel(engine::Object* root, GameManager* gm, engine::Object* controls);

}  // namespace scenes
