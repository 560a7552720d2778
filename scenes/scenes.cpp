/*
 * Registers the launch, gameplay and menu scenes with the engine, each with its index, name and
 * builder.
 */
#include "scenes/scenes.h"

#include "scenes/launch_scene.h"

namespace scenes {

void RegisterAll(engine::Engine& engine) {
    engine.RegisterScene(kLaunchScene, "Launch", BuildLaunchScene);
    engine.RegisterScene(kGameplayScene, "Gameplay", [] { BuildGameplayScene(); });
    engine.RegisterScene(kMenuScene, "Menu", BuildMenuScene);
}

}  // namespace scenes
