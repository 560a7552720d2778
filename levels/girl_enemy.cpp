/*
 * Turns a list of clothing ids into pictures on the opponent's figure. Each id is looked up among
 * the wardrobe's clothes, and the item's category name then picks the slot object of the same
 * name. TakeOn shows the result at once, while PicturesFor makes the same match but only returns
 * the paths, so the two must keep matching alike.
 */
#include "levels/girl_enemy.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

void GirlEnemy::TakeOn(const std::vector<std::string>& clothIds) {
    if (!gm) gm = engine::Engine::Get().FindObjectOfType<GameManager>();
    for (const auto& id : clothIds) {
        ClothingItemPtr item;
        if (gm)
            for (const auto& c : gm->clothes)
                if (c && c->id == id) {
                    item = c;
                    break;
                }
        // The level table should only name worn items with a slot here; anything else is skipped, said once.
        if (!item) {
            // The insert succeeds only for a new id, so repeated calls don't log it again.
            if (said_.insert(id).second) Log::Error("The opponent cannot wear " + id + ": no such item");
            continue;
        }
        ClothImage* slot = nullptr;
        for (const auto& s : clothImages)
            if (s && s->object().name() == item->categoryName) {
                slot = s.get();
                break;
            }
        if (!slot) {
            if (said_.insert(id).second)
                Log::Error("The opponent cannot wear " + id + ": no slot named " + item->categoryName);
            continue;
        }
        // Slots the list doesn't reach keep their state, and of two ids in one category the later
        // picture stays.
        slot->object().SetActive(true);
        if (slot->img) slot->img->sprite = engine::Resources::Get().LazySprite(item->GetPath());
    }
}

std::vector<std::string> GirlEnemy::PicturesFor(const std::vector<std::string>& clothIds) {
    if (!gm) gm = engine::Engine::Get().FindObjectOfType<GameManager>();
    std::vector<std::string> paths;
    if (!gm) return paths;
    for (const auto& id : clothIds)
        for (const auto& c : gm->clothes)
            if (c && c->id == id) {
                const bool slotted = std::any_of(clothImages.begin(), clothImages.end(), [&](const auto& s) {
                    return s && s->object().name() == c->categoryName;
                });
                if (slotted) paths.push_back(c->GetPath());
                // The first item with the id settles it, slotted or not, as in TakeOn.
                break;
            }
    return paths;
}
