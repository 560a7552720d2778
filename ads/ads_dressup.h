#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "wardrobe/clothing_item.h"

// The one entry point of every rewarded request in the game. Each request carries its own action and item, so
// an advert pays the request it was shown for; `onRewardedAdSuccess` and `cloth` name the latest request.
class AdsDressup : public engine::ComponentOf<AdsDressup> {
public:
    using OnUnlock = engine::Event<>;

    static engine::Ref<AdsDressup> inst;

    std::function<void()> onRewardedAdSuccess;
    ClothingItemPtr cloth;
    OnUnlock OnUnlockDress;

    void ChangedRewardedAd(std::function<void()> ac);
    void ShowRewardedToUnclockCurrentUnitorn(const ClothingItemPtr& item);
    // What an item unlock does once it has paid: marks the item unlocked, puts it on through the scene's
    // wardrobe, records it (unless `alreadyRecorded`: the boutique's purchase has written it with the money) and
    // raises OnUnlockDress, so the strip, the gift button and the lock marks follow.
    void ApplyUnlock(const ClothingItemPtr& item, bool alreadyRecorded);
    // Bound to a button: an interstitial, with nothing waiting on it.
    void ShowAds();

protected:
    void Awake() override;

private:
    void InvokeRewards(const std::function<void()>& ac);
    void RewardedResultToUnclockCurrentUnitorn(const ClothingItemPtr& item);
};
