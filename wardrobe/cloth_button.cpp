/*
 * Draws one item's button and follows the item's outfit slot, so the picture changes when
 * something is put on or taken off there. Init binds an item, asks for its two pictures and
 * subscribes; Hide lets the pictures go and unsubscribes; Reuse clears the button for another
 * Init. following_ remembers whether a subscription exists, which lets StopFollowing be called
 * repeatedly.
 */
#include "wardrobe/cloth_button.h"

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "wardrobe/category_item.h"
#include "wardrobe/cloth_image.h"

ClothImage* ClothButton::Slot() const {
    if (!cloth) return nullptr;
    auto cat = cloth->category.lock();
    return cat ? cat->clothImage.get() : nullptr;
}

void ClothButton::Init(const ClothingItemPtr& item) {
    cloth = item;
    if (!item) return;
    if (t) t->text = item->id;
    id = item->id;
    l = item->unlocked;
    auto& res = engine::Resources::Get();
    item->spriteOff = res.LazySprite(СlothingItem::ButtonPath(item->categoryName, item->id, false));
    item->spriteOn = res.LazySprite(СlothingItem::ButtonPath(item->categoryName, item->id, true));
    Show();
    if (auto* slot = Slot()) {
        slot->OnChangeCloth.Subscribe(this, &ClothButton::Show);
        following_ = true;
    }
}

void ClothButton::Reuse(const ClothButton& tmpl) {
    // Has to come before cloth is reset: the slot is found through the item, and without it the
    // subscription could not be removed.
    StopFollowing();
    cloth.reset();
    id = tmpl.id;
    l = tmpl.l;
    if (img && tmpl.img) img->sprite = tmpl.img->sprite;
    if (btn && tmpl.btn) btn->spriteState = tmpl.btn->spriteState;
    if (t && tmpl.t) {
        t->text = tmpl.t->text;
        t->object().SetActive(tmpl.t->object().activeSelf());
    }
    if (locked && tmpl.locked) locked->object().SetActive(tmpl.locked->object().activeSelf());
}

void ClothButton::StopFollowing() {
    if (!following_) return;
    if (auto* slot = Slot()) slot->OnChangeCloth.Unsubscribe(this, &ClothButton::Show);
    following_ = false;
}

void ClothButton::Show() {
    // After Hide the item has no pictures, so only the lock is brought up to date.
    if (cloth && cloth->spriteOff) {
        auto* slot = Slot();
        const bool worn = slot && slot->currentCloth == cloth;
        if (img) img->sprite = worn ? cloth->spriteOn : cloth->spriteOff;
        if (t) t->object().SetActive(false);
        if (btn) btn->spriteState.pressed = worn ? cloth->spriteOff : cloth->spriteOn;
    }
    UpdateLock();
}

void ClothButton::Hide() {
    if (cloth) {
        auto& res = engine::Resources::Get();
        res.Release(СlothingItem::ButtonPath(cloth->categoryName, cloth->id, false));
        res.Release(СlothingItem::ButtonPath(cloth->categoryName, cloth->id, true));
        // The item is shared with the catalogue, so its own references are dropped too; the button
        // keeps cloth, through which StopFollowing still finds the slot.
        cloth->spriteOff.reset();
        cloth->spriteOn.reset();
    }
    StopFollowing();
}

void ClothButton::UpdateLock() {
    if (locked && cloth) locked->object().SetActive(!cloth->unlocked);
}

void ClothButton::OnDestroy() { StopFollowing(); }
