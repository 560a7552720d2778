/*
 * Runs the gift button on two named timers, "ShowButton" and "ShakeButton". The map's event starts
 * the first wait, ShowButton reveals the button and keeps it shaking, and a click hands a random
 * locked item to the gift panel and schedules the next showing. The locked list is worked out
 * afresh at each step, so an unlock made elsewhere counts at once. CancelInvoke with a name stops
 * one timer; without a name it stops both.
 */
#include "ads/present_manager.h"

#include "ads/ads_dressup.h"
#include "ads/ads_unlock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "levels/map.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

void PresentManager::Start() {
    if (auto* map = engine::Engine::Get().FindObjectOfType<Map>())
        map->OnGameStated.Subscribe(this, &PresentManager::StartPeresntShowing);
    else
        Log::Error("No level map in this scene; the gift button never shows");
}

void PresentManager::OnDestroy() {
    // The rewarded unlock outlives the scene; it must not call a destroyed gift button.
    if (listening_ && AdsDressup::inst)
        AdsDressup::inst->OnUnlockDress.Unsubscribe(this, &PresentManager::OnSomeClothUnclokForPresent);
}

void PresentManager::StartPeresntShowing() {
    // If the event comes again, the handler is not subscribed twice, but the wait below is still
    // scheduled.
    if (listening_) {
    } else if (auto* ads = AdsDressup::inst.get()) {
        ads->OnUnlockDress.Subscribe(this, &PresentManager::OnSomeClothUnclokForPresent);
        listening_ = true;
    } else {
        Log::Info("No rewarded unlock in this run; the gift button hears of no unlock");
    }
    Invoke("ShowButton", kFirstShowSeconds, [this] { ShowButton(); });
}

std::vector<ClothingItemPtr> PresentManager::LockedPresents() const {
    std::vector<ClothingItemPtr> out;
    // Without a manager the list is empty, which callers read as nothing left to offer.
    if (!gm) return out;
    for (const auto& item : gm->clothes)
        if (item && item->present && !item->unlocked) out.push_back(item);
    return out;
}

void PresentManager::ShowButton() {
    if (!gm || gm->clothes.empty()) return;
    if (LockedPresents().empty()) return;
    if (btn) btn->object().SetActive(true);
    // Ends an earlier repeat, so a second showing does not shake at double rate. One shake comes
    // at once, the next after kShakeEverySeconds.
    CancelInvoke("ShakeButton");
    ShakeButton();
    InvokeRepeating("ShakeButton", kShakeEverySeconds, kShakeEverySeconds, [this] { ShakeButton(); });
}

void PresentManager::ShakeButton() {
    if (!btn) return;
    engine::Tweens::ShakePosition(&btn->object(), kShakeSeconds, engine::Vec3{kShakeStrength, kShakeStrength, kShakeStrength});
}

void PresentManager::HideButton() {
    if (btn) btn->object().SetActive(false);
}

void PresentManager::OnButtonClick() {
    const auto locked = LockedPresents();
    // With nothing left to offer the gift panel would have no item.
    if (locked.empty()) return;
    // Relies on Range leaving out its upper bound: three locked items give 0, 1 or 2.
    const auto& item = locked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    if (gm && gm->adsUnclock)
        gm->adsUnclock->Init(item);
    else
        Log::Error("No gift panel in this scene; " + item->id + " is not offered");
    HideButton();
    CancelInvoke("ShakeButton");
    Invoke("ShowButton", kShowAgainSeconds, [this] { ShowButton(); });
    Log::Info("present on button click");
}

void PresentManager::OnSomeClothUnclokForPresent() {
    // A pending "ShowButton" survives this while other gift items stay locked, so the button still
    // returns.
    HideButton();
    // The last gift item is unlocked: nothing is left to offer, so nothing brings the button back.
    if (LockedPresents().empty()) CancelInvoke();
}

void PresentManager::StopShowingPresent() {
    CancelInvoke();
    HideButton();
}
