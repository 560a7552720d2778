/*
 * Keeps a category's button in step with its outfit slot. Init ties the button to a category and
 * listens to the slot's change event, UpdateLook redraws on each change, and OnDestroy stops the
 * listening. The open mark follows no event: Update compares it with the manager's open category
 * instead.
 */
#include "wardrobe/category_button.h"

#include <string>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "levels/fight_manager.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

bool CategoryButton::ShowPoints() { return engine::Prefs::GetInt(kShowPointsKey, 1) != 0; }

void CategoryButton::Init(const CategoryItemPtr& c) {
    category = c;
    if (t) {
        t->text = c ? c->name : "";
        t->object().SetActive(false);
    }
    if (points) {
        const int p = c ? FightManager::PointsFor(c->name) : 0;
        points->text = "+" + std::to_string(p);
        points->object().SetActive(p > 0 && ShowPoints());
    }
    // The event reports later changes only, so the first look is drawn by hand.
    UpdateLook();
    if (c && c->clothImage) c->clothImage->OnChangeCloth.Subscribe(this, &CategoryButton::UpdateLook);
}

void CategoryButton::UpdateLook() {
    if (!category) return;
    if (category->name == "bg") object().SetActive(false);
    if (btn) btn->transition = engine::ui::Button::Transition::SpriteSwap;
    const bool filled = category->clothImage && category->clothImage->currentCloth;
    if (img) img->sprite = filled ? category->on : category->off;
    // The pressed picture is the opposite of the resting one, so a press shows in either state.
    if (btn) btn->spriteState.pressed = filled ? category->off : category->on;
}

void CategoryButton::Update() {
    if (!openMark) return;
    const bool open = category && GameManager::inst && GameManager::inst->CurrentCategory() == category->name;
    // Switched only on a difference, so an unchanged mark is left alone.
    if (openMark->activeSelf() != open) openMark->SetActive(open);
}

void CategoryButton::DisableLock() {
    if (lockObj) lockObj->SetActive(false);
}

void CategoryButton::EnableLock() {
    if (lockObj) lockObj->SetActive(true);
}

void CategoryButton::OnDestroy() {
    if (category && category->clothImage)
        category->clothImage->OnChangeCloth.Unsubscribe(this, &CategoryButton::UpdateLook);
}
