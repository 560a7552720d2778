/*
 * Sets a reward tile's look, either at once through SetActive or as an animation through
 * GrantTodayReward.
 */
#include "ads/daily_reward_item_view.h"

#include "ads/image_do_crossfade.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

void DailyRewardItemView::SetActive(bool unlock, bool today) {
    if (unlock) {
        if (m_img) m_img->sprite = m_unlock;
        if (m_checkmark) m_checkmark->SetActive(true);
    }
    // Comes after the unlocked case, so with both flags set today's picture wins while the check
    // mark stays on.
    if (today && m_img) m_img->sprite = m_today;
    if (m_btn) m_btn->interactable = false;
}

engine::Routine DailyRewardItemView::GrantTodayReward() {
    if (m_checkmark) {
        m_checkmark->SetActive(true);
        // Active but at zero size, it stays unseen until the scale step, which follows the
        // crossfade: 1.5 + 1.75 = 3.25 seconds in all.
        m_checkmark->SetLocalScale({0, 0, 0});
    }
    auto& seq = engine::Tweens::NewSequence(&object());
    if (m_img) seq.Append(ImageDOCrossfade::DOCrossfadeImage(m_img.get(), m_unlock, kCrossfadeSeconds));
    if (m_checkmark) seq.Append(engine::Tweens::Scale(m_checkmark.get(), 1, kCheckmarkSeconds));
    auto playing = seq.Handle();
    while (playing->IsActive()) co_await engine::NextFrame{};
}
