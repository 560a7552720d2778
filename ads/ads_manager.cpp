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
    // The placement answers a request it cannot start with the notice, so a tap is never just lost.
    if (auto* rewarded = RewardedAd::Instance.get()) {
        rewarded->ShowAd(std::move(onSuccess));
        return;
    }
    AdNotice::Show(AdNotice::kNoAdvert);
    engine::Log::Warning("No rewarded placement; no advert shown and no reward");
}

void AdsManager::Awake() {
    instance = this;
    ads = Ads{};
    object().DontDestroyOnLoad();
}

void AdsManager::ShowRewarded(std::function<void()> a) {
    reward = a;
    Request(std::move(a));
}

void AdsManager::ShowRewarded() { Request(reward); }

// The reward travels with its request, so a later request never takes an earlier advert's payment.
void AdsManager::Request(std::function<void()> a) {
    if (!adsEnabled) {
        if (a) a();
        return;
    }
    ads.ShowRewarded([self = engine::Ref<AdsManager>(this), a = std::move(a)] {
        if (self) self->GrantReward(a);
    });
}

void AdsManager::GrantReward(const std::function<void()>& a) {
    if (a) a();
}

void AdsManager::ShowInter() { ads.ShowInter(); }
