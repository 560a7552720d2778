#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine::ui {
class CanvasGroup;
}
class ClothImage;
class GameManager;

// The opponent's figure: puts the level's outfit on her slots directly, with none of the player's dressing
// rules, events or undo history.
class GirlEnemy : public engine::ComponentOf<GirlEnemy> {
public:
    std::vector<engine::Ref<ClothImage>> clothImages;  // one per category, named after it, direct children
    engine::Ref<GameManager> gm;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    void TakeOn(const std::vector<std::string>& clothIds);
    // The pictures TakeOn would show for these ids (those with an item and a slot), for decoding ahead.
    std::vector<std::string> PicturesFor(const std::vector<std::string>& clothIds);

private:
    std::set<std::string> said_;  // ids already reported as unwearable
};
