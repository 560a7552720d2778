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
    AskForAdvert([self = engine::Ref<CategoryLock>(this)] {
        if (self) self->UnlockCategory();
    });
}

void CategoryLock::UnlockCategory() {
    Log::Info("UNLOCK");
    auto* button = object().GetComponentInParent<CategoryButton>();
    if (!button) return;
    button->DisableLock();
    SaveManager::AddBoughtCategory(Key());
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
    AskForAdvert([self = engine::Ref<CharacterLock>(this)] {
        if (self) self->UnlockCharacter();
    });
}

void CharacterLock::UnlockCharacter() {
    SaveManager::AddUnlockedChar(Key());
    object().SetActive(false);
}
