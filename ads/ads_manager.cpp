#include "ads/ads_manager.h"

#include "ads/ad_notice.h"

#include "ads/placements.h"
#include "engine/log.h"
#include "engine/object.h"

engine::Ref<AdsManager> AdsManager::instance;

void Ads::ShowInter() {
    if (auto* inter = InterstitialAd::Instance.get())
        inter->ShowAd();
    else
        engine::Log::Warning("No interstitial placement; no advert shown");
}

void Ads::ShowRewarded(std::function<void()> onSuccess) {
    auto* rewarded = RewardedAd::Instance.get();
    // The placement drops a request it has no advert for; the player is told, so a tap is never just lost.
    if (!rewarded || !rewarded->IsLoaded()) AdNotice::Show(AdNotice::kNoAdvert);
    if (rewarded)
        rewarded->ShowAd(std::move(onSuccess));
    else
        engine::Log::Warning("No rewarded placement; no advert shown and no reward");
}

void AdsManager::Awake() {
    instance = this;
    ads = Ads{};
    object().DontDestroyOnLoad();
}

void AdsManager::ShowRewarded(std::function<void()> a) {
    reward = std::move(a);
    ShowRewarded();
}

void AdsManager::ShowRewarded() {
    if (!adsEnabled) {
        if (reward) reward();
        return;
    }
    ads.ShowRewarded([self = engine::Ref<AdsManager>(this)] {
        if (self) self->GrantReward();
    });
}

void AdsManager::GrantReward() {
    if (reward) reward();
}

void AdsManager::ShowInter() { ads.ShowInter(); }
