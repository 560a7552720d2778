#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class DailyRewardItemView;
class DailyRewardService;

// The daily reward panel: the rewards taken so far, today's reward, and the take button.
class DailyRewardView : public engine::ComponentOf<DailyRewardView> {
public:
    static engine::Ref<DailyRewardView> Instance;

    // Tile i shows reward i.
    std::vector<engine::Ref<DailyRewardItemView>> m_dailyRewards;
    engine::Ref<DailyRewardService> m_rewardService;
    // The tile of the reward offered now.
    engine::Ref<DailyRewardItemView> m_current;

    // After each contest: shows the panel when a reward is due, hides it otherwise.
    void ShowIfNeed();
    void Show();
    void Hide();
    // The take button.
    void GrantToCurrent();
    // The take button: grants today's piece as GrantToCurrent does (the record written at once), shows its tile
    // taken, and closes the panel in the same tap, without its animation.
    void TakeAndClose();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    DailyRewardItemView* Tile(int i) const;
    engine::Routine GrantSequence(engine::Ref<DailyRewardItemView> tile);
};
