/*
 * Holds a category's items, its two button pictures and the slot they are worn in; it shares
 * ownership of the items, which point back weakly so that neither keeps the other alive.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/sprite.h"
#include "wardrobe/clothing_item.h"

class ClothImage;

// One clothing category and the girl's slot for it.
class CategoryItem {
public:
    bool unlocked = true;
    std::string name;
    std::vector<ClothingItemPtr> clothes;
    engine::SpritePtr on;
    engine::SpritePtr off;
    engine::Ref<ClothImage> clothImage;

    CategoryItem() = default;
    CategoryItem(bool unlocked_, std::string name_) : unlocked(unlocked_), name(std::move(name_)) {}

    // IconPath("hat", true) gives "categories/hat_on".
    static std::string IconPath(const std::string& name, bool on) {
        return "categories/" + name + (on ? "_on" : "_off");
    }
};

using CategoryItemPtr = std::shared_ptr<CategoryItem>;
