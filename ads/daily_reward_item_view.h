#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

// One tile of the daily reward panel.
class DailyRewardItemView : public engine::ComponentOf<DailyRewardItemView> {
public:
    engine::Ref<engine::ui::Image> m_img;
    engine::Ref<engine::ui::Button> m_btn;
    engine::SpritePtr m_unlock;  // a reward already taken
    engine::SpritePtr m_today;   // today's reward
    engine::Ref<engine::Object> m_checkmark;

    static constexpr float kCrossfadeSeconds = 1.5f;
    static constexpr float kCheckmarkSeconds = 1.75f;

    void SetActive(bool unlock, bool today);
    // The grant animation, for the caller to run: the tile fades to its taken look, then the check mark grows.
    engine::Routine GrantTodayReward();
};
