/*
 * Trades a click on a lock mark for a rewarded advert, then hides the mark and records the unlock
 * in SaveManager under a text key. Awake builds the same key to look up earlier unlocks, so
 * renaming a caption or sprite orphans what was saved under the old name. Each reward carries its
 * key by value and a Ref to its lock, because it may run after the lock has gone.
 */
#include "ads/locks.h"

#include "ads/ads_dressup.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "wardrobe/category_button.h"

namespace Log = engine::Log;

namespace {

void AskForAdvert(std::function<void()> reward) {
    if (auto* ads = AdsDressup::inst.get())
        ads->ChangedRewardedAd(std::move(reward));
    else
        Log::Warning("No rewarded adverts in this run; the lock stays");
}

}  // namespace

// --- category ----------------------------------------------------------------------------------------------

std::string CategoryLock::Key() const {
    // A caption "Hats" gives "Hatscat". An empty caption gives just "cat", three characters, so
    // callers take only longer keys as real.
    auto* button = object().GetComponentInParent<CategoryButton>();
    return button && button->t ? button->t->text + "cat" : std::string();
}

void CategoryLock::Awake() {
    // A restart must not lock again what the player has paid for.
    const std::string key = Key();
    if (key.size() > 3 && SaveManager::CheckCategoryUnlockState(key))
        if (auto* button = object().GetComponentInParent<CategoryButton>()) button->DisableLock();
}

void CategoryLock::OnPointerClick() {
    // The key is worked out now: the reward is saved even when the lock has gone with its scene.
    const std::string key = Key();
    AskForAdvert([self = engine::Ref<CategoryLock>(this), key] {
        Log::Info("UNLOCK");
        if (self)
            if (auto* button = self->object().GetComponentInParent<CategoryButton>()) button->DisableLock();
        if (key.size() > 3) SaveManager::AddBoughtCategory(key);
    });
}

// --- character ---------------------------------------------------------------------------------------------

std::string CharacterLock::Key() const {
    auto* parent = object().parent();
    auto* picture = parent ? parent->GetComponent<engine::ui::Image>() : nullptr;
    return picture && picture->sprite ? "char" + picture->sprite->name : std::string("char");
}

void CharacterLock::Awake() {
    if (SaveManager::CheckCharUnlockState(Key())) object().SetActive(false);
}

void CharacterLock::OnPointerClick() {
    const std::string key = Key();
    AskForAdvert([self = engine::Ref<CharacterLock>(this), key] {
        // Saving needs no live object, so it comes before the test of self.
        SaveManager::AddUnlockedChar(key);
        if (self) self->object().SetActive(false);
    });
}
