/*
 * Makes the item strip invisible while no clothing is showing and restores it afterwards. Update
 * polls the wardrobe each frame but touches the colours only when the state changes.
 */
#include "wardrobe/item_strip.h"

#include "engine/object.h"
#include "wardrobe/game_manager.h"

void ItemStrip::Update() {
    auto* gm = GameManager::inst.get();
    const bool empty = !gm || !gm->ClothingIsShowing();
    if (empty != empty_) {
        // Acting only on a change keeps the saved colours intact: a second save while hidden would
        // store alpha 0.
        empty_ = empty;
        if (empty) {
            if (panel) panelColor_ = panel->color, panel->color.a = 0, panel->raycastTarget = false;
            if (rim) rimColor_ = rim->color, rim->color.a = 0;
        } else {
            if (panel) panel->color = panelColor_, panel->raycastTarget = true;
            if (rim) rim->color = rimColor_;
        }
    }
    if (!scrollbar) return;
    // Others hide the scrollbar too (the contest, the camera): it comes back only where this hid it.
    if (empty && scrollbar->activeSelf()) {
        scrollbar->SetActive(false);
        // Remembers that the hiding was done here.
        hidScrollbar_ = true;
    } else if (!empty && hidScrollbar_) {
        scrollbar->SetActive(true);
        hidScrollbar_ = false;
    }
}
