/*
 * Shows the daily rewards on a panel and passes the player's take on to the reward service. Awake
 * hooks the panel into the contest, whose call reaches ShowIfNeed; Show then marks the tiles and
 * keeps today's in m_current. Both take methods use m_current to know whether something is on
 * offer, and clear it once they have granted.
 */
#include "ads/daily_reward_view.h"

#include <string>

#include "ads/daily_reward_item_view.h"
#include "ads/daily_reward_service.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/overlay.h"
#include "levels/contest_calls.h"

namespace Log = engine::Log;

engine::Ref<DailyRewardView> DailyRewardView::Instance;

void DailyRewardView::Awake() {
    Instance = this;
    // The contest shows the panel through this once it has shown its outcome.
    ContestCalls::showDailyRewardIfNeed = [] {
        // Looks the panel up at call time, so the hook holds no pointer to a destroyed one.
        if (auto* view = Instance.get()) view->ShowIfNeed();
    };
    // Open over the contest's outcome, it takes the back key; back closes it, leaving the reward due.
    engine::ui::MakeOverlay(object(), [self = engine::Ref<DailyRewardView>(this)] {
        if (self) self->Hide();
    });
    object().SetActive(false);
}

void DailyRewardView::OnDestroy() {
    // A newer panel has put its own hook in place, and an older one going away must not remove it.
    if (Instance.get() == this) ContestCalls::showDailyRewardIfNeed = nullptr;
}

DailyRewardItemView* DailyRewardView::Tile(int i) const {
    if (i < 0 || i >= static_cast<int>(m_dailyRewards.size()) || !m_dailyRewards[i]) {
        Log::Error("The daily reward panel has no tile " + std::to_string(i));
        return nullptr;
    }
    return m_dailyRewards[i].get();
}

void DailyRewardView::ShowIfNeed() {
    if (m_rewardService && m_rewardService->ShouldReward())
        Show();
    else
        Hide();
}

void DailyRewardView::Show() {
    if (!m_rewardService) {
        Log::Error("The daily reward panel has no reward service; it stays hidden");
        return;
    }
    object().SetActive(true);
    const int last = m_rewardService->GetRewardIndex();
    const int tiles = static_cast<int>(m_dailyRewards.size());
    // With three rewards granted, last is 2: tiles 0 to 2 are marked taken and tile 3 becomes
    // today's. With none granted, last is -1 and the loop is skipped.
    for (int i = 0; i <= last && i < tiles; ++i)
        if (auto* tile = Tile(i)) tile->SetActive(true, false);
    if (m_rewardService->ShouldReward() && !m_rewardService->IsTodayRewardGranted()) {
        m_current = Tile(m_rewardService->GetRewardIndex() + 1);
        if (m_current) m_current->SetActive(false, true);
    }
}

void DailyRewardView::Hide() { object().SetActive(false); }

void DailyRewardView::GrantToCurrent() {
    if (!m_current) {
        Hide();
        return;
    }
    // Granted before the animation starts, so the reward does not depend on the animation
    // finishing.
    if (m_rewardService) m_rewardService->GrantReward();
    StartRoutine(GrantSequence(m_current));
    // A second tap during the animation now finds no tile and only hides the panel, instead of
    // granting again.
    m_current = nullptr;
}

void DailyRewardView::TakeAndClose() {
    if (m_current) {
        if (m_rewardService) m_rewardService->GrantReward();
        m_current->SetActive(true, false);
        m_current = nullptr;
    }
    Hide();
}

engine::Routine DailyRewardView::GrantSequence(engine::Ref<DailyRewardItemView> tile) {
    if (tile) {
        // The routine runs on the tile, so the loop also ends if the tile is destroyed, and the
        // panel still closes.
        const auto running = tile->StartRoutine(tile->GrantTodayReward());
        while (tile && tile->IsRunning(running)) co_await engine::NextFrame{};
    }
    Hide();
}
