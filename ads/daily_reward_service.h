#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

// One clothing item a calendar day from a fixed list, granted in order. The progress lives in the player record:
// RewardIndex (how many were granted), ExitDate (the day the reward's scene was last left or a reward was last
// taken, at midnight) and AccessoryNames (the unlocked items).
class DailyRewardService : public engine::ComponentOf<DailyRewardService> {
public:
    static engine::Ref<DailyRewardService> Instance;

    // Item ids; position i is the reward of the (i+1)-th rewarded day.
    std::vector<std::string> m_rewards;

    // A reward is due: today is a later calendar day than the stored one and rewards remain.
    bool ShouldReward() const;
    // The position of the last reward granted; -1 when none was (RewardIndex - 1, within the list).
    int GetRewardIndex() const;
    // Nothing can be granted now: every reward is granted, or the next one is owned already.
    bool IsTodayRewardGranted() const;
    // Grants the next reward, stores today and writes the save file.
    void GrantReward();
    bool IsObjectInDailyReward(const std::string& name) const;

    // Calendar days from the stored date to today's (negative when the clock went back).
    static long DaysSinceExit();

protected:
    void Awake() override { Instance = this; }
    void OnDisable() override;

private:
    // The record's RewardIndex within the list: a negative one counts as none granted, one past the end as all.
    int NextIndex() const;
};
