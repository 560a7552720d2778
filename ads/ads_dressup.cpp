/*
 * Turns a rewarded advert into an unlocked clothing item. A request goes through ChangedRewardedAd
 * to the advert facade with its action wrapped in a callback, and comes back through InvokeRewards
 * to ApplyUnlock. Callers that have already recorded the unlock can enter at ApplyUnlock directly.
 */
#include "ads/ads_dressup.h"

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

engine::Ref<AdsDressup> AdsDressup::inst;

void AdsDressup::Awake() { engine::KeepFirstInstance(inst, this); }

void AdsDressup::ChangedRewardedAd(std::function<void()> ac) {
    onRewardedAdSuccess = ac;
    auto* manager = AdsManager::instance.get();
    if (!manager) {
        Log::Warning("No advert facade; the rewarded request is dropped");
        return;
    }
    // Each request carries its own action: a report pays the request whose advert it reports, not the latest.
    manager->ShowRewarded([self = engine::Ref<AdsDressup>(this), ac = std::move(ac)] {
        if (self) self->InvokeRewards(ac);
    });
}

void AdsDressup::InvokeRewards(const std::function<void()>& ac) {
    if (ac) ac();
}

void AdsDressup::ShowRewardedToUnclockCurrentUnitorn(const ClothingItemPtr& item) {
    cloth = item;
    // With adverts switched off, the facade runs this action at once, so the item can already be
    // unlocked when this method returns.
    ChangedRewardedAd([self = engine::Ref<AdsDressup>(this), item] {
        if (self) self->RewardedResultToUnclockCurrentUnitorn(item);
    });
}

void AdsDressup::RewardedResultToUnclockCurrentUnitorn(const ClothingItemPtr& item) { ApplyUnlock(item, false); }

void AdsDressup::ApplyUnlock(const ClothingItemPtr& item, bool alreadyRecorded) {
    if (!item) return;
    // Set before the wardrobe call and the event, because listeners read it:
    // AdsUnlock::OnItemUnlocked closes its panel only when its item's flag is true.
    item->unlocked = true;
    Log::Info(item->id);
    if (auto* gm = engine::Engine::Get().FindObjectOfType<GameManager>())
        gm->OnChooseItem(item);
    else
        Log::Warning("No wardrobe in this scene to put " + item->id + " on");
    if (!alreadyRecorded) item->Save();
    if (OnUnlockDress.HasSubscribers()) OnUnlockDress.Invoke();
}

void AdsDressup::ShowAds() {
    if (auto* manager = AdsManager::instance.get())
        manager->ShowInter();
    else
        Log::Warning("No advert facade; no interstitial shown");
}
