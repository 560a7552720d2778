#include "scenes/scenes.h"

namespace scenes {

void RegisterAll(engine::Engine& engine) {
    engine.RegisterScene(0, "Launch", [] {});
}

}  // namespace scenes
