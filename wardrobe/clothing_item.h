#pragma once

#include <memory>
#include <string>

#include "engine/sprite.h"

class CategoryItem;

// One clothing item. Everything about it follows from its name: "dress_11" is of category "dress".
class СlothingItem {
public:
    std::string id;
    bool unlocked = true;
    engine::SpritePtr cloth;
    engine::SpritePtr spriteOff;
    engine::SpritePtr spriteOn;
    std::string categoryName;
    bool present = false;
    std::weak_ptr<CategoryItem> category;

    СlothingItem(std::string id_, bool unlocked_, engine::SpritePtr cloth_, engine::SpritePtr spriteOff_,
                 engine::SpritePtr spriteOn_, std::string categoryName_)
        : id(std::move(id_)),
          unlocked(unlocked_),
          cloth(std::move(cloth_)),
          spriteOff(std::move(spriteOff_)),
          spriteOn(std::move(spriteOn_)),
          categoryName(std::move(categoryName_)) {}

    // "stickers/" + category + "/" + id: the worn picture.
    std::string GetPath() const { return "stickers/" + categoryName + "/" + id; }
    // Records the unlock in the player record (repeats are kept) and writes it.
    void Save() const;

    // The category part of an item name: the text before the first "_".
    static std::string CategoryOf(const std::string& name) { return name.substr(0, name.find('_')); }
    static std::string ButtonPath(const std::string& category, const std::string& id, bool on) {
        return "BTNSSTICKERS/" + category + "/" + id + (on ? "_on" : "_off");
    }
};

using ClothingItemPtr = std::shared_ptr<СlothingItem>;
