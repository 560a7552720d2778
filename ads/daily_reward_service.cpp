/*
 * Decides whether a daily reward is due and records the one taken. The state is kept in
 * SaveManager, and the queries and GrantReward read the position through NextIndex, so they agree
 * on which reward is next. GrantReward checks only that rewards remain; callers ask ShouldReward
 * first.
 */
#include "ads/daily_reward_service.h"

#include <algorithm>

#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/datetime.h"

engine::Ref<DailyRewardService> DailyRewardService::Instance;

long DailyRewardService::DaysSinceExit() {
    // Whole calendar days, so a day of 23 or 25 hours (a clock change) still counts as one.
    return engine::LocalDateTime::Today().DayNumber() - SaveManager::ExitDateTime().DayNumber();
}

// With 7 rewards, a stored -2 gives 0 and a stored 9 gives 7. The list's size means none are left,
// so test for it before indexing.
int DailyRewardService::NextIndex() const {
    return std::clamp(SaveManager::RewardIndex(), 0, static_cast<int>(m_rewards.size()));
}

bool DailyRewardService::ShouldReward() const {
    if (DaysSinceExit() < 1) return false;
    return NextIndex() < static_cast<int>(m_rewards.size());
}

int DailyRewardService::GetRewardIndex() const { return NextIndex() - 1; }

bool DailyRewardService::IsTodayRewardGranted() const {
    const int next = NextIndex();
    if (next >= static_cast<int>(m_rewards.size())) return true;
    const auto& owned = SaveManager::AccessoryNames();
    return std::find(owned.begin(), owned.end(), m_rewards[next]) != owned.end();
}

void DailyRewardService::GrantReward() {
    const int index = NextIndex();
    if (index >= static_cast<int>(m_rewards.size())) return;
    SaveManager::AccessoryNames().push_back(m_rewards[index]);
    SaveManager::SetRewardIndex(index + 1);
    // Makes DaysSinceExit 0, so ShouldReward stays false for the rest of the day.
    SaveManager::SetExitDateTime(engine::LocalDateTime::Today());
    if (auto* store = UserDataService::Instance.get())
        store->SaveProgress();
    else
        SaveManager::SaveData();  // says once that there is no store
}

bool DailyRewardService::IsObjectInDailyReward(const std::string& name) const {
    return std::find(m_rewards.begin(), m_rewards.end(), name) != m_rewards.end();
}

void DailyRewardService::OnDisable() {
    // The index is left alone, so an untaken reward is the one offered on a later day.
    SaveManager::SetExitDateTime(engine::LocalDateTime::Today());
    SaveManager::SaveData();
}
