#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"

// Forwards the facade's requests to the live placements.
class Ads {
public:
    void ShowInter();
    void ShowRewarded(std::function<void()> onSuccess);
};

// The facade gameplay asks for adverts. Its switch turns rewarded adverts into free rewards; interstitials
// do not care about it. Every new facade becomes the instance.
class AdsManager : public engine::ComponentOf<AdsManager> {
public:
    static engine::Ref<AdsManager> instance;

    std::function<void()> reward;  // the latest request's reward; each request is paid its own
    Ads ads;

    void ShowRewarded(std::function<void()> a);
    void ShowRewarded();
    void ShowInter();
    void SwitchAdsEnabledState(bool state) { adsEnabled = state; }
    void SetAdsEnabledState(bool state) { adsEnabled = state; }
    bool GetAdsEnabledState() const { return adsEnabled; }
    // The banner shows once loaded and stays.
    void ShowBanner() {}
    void HideBanner() {}

protected:
    void Awake() override;

private:
    void Request(std::function<void()> a);
    void GrantReward(const std::function<void()>& a);

    bool adsEnabled = true;
};
