#pragma once

#include <functional>

#include "engine/sprite.h"

namespace engine {
class Tween;
namespace ui {
class Image;
}
}  // namespace engine

// Cross-fades of UI images.
struct ImageDOCrossfade {
    // Fades `image` out while a temporary child showing `to` fades in over it; at the end `image` shows `to`
    // at full alpha and the child is gone. Killed early, only the child is removed. The tween is returned so a
    // caller can place it in a sequence.
    static engine::Tween& DOCrossfadeImage(engine::ui::Image* image, engine::SpritePtr to, float duration,
                                           std::function<void()> OnComplete = {});
};
