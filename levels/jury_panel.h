#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "levels/fight_manager.h"

namespace engine::ui {
class Text;
}

// "What the jury saw": both girls' worn categories with their points, the totals and the range each vote total
// was drawn from, opened from the win and lose screens and closed by the back key or its close button.
class JuryPanel : public engine::ComponentOf<JuryPanel> {
public:
    struct Column {
        engine::Ref<engine::ui::Text> names, points, total, range;
    };
    Column girl, enemy;
    engine::Ref<engine::ui::Text> note;

    void Show(const FightManager::JuryView& girlView, const FightManager::JuryView& enemyView);
    void Hide();

private:
};
