/*
 * Checks the level table against the item list in the assets folder. Each backdrop and each
 * opponent item must be listed there by name, backdrops must belong to category bg, and no
 * opponent look may hold two items of one category.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "levels/level_manager.h"
#include "wardrobe/clothing_item.h"

namespace {

// The item list the art tool writes must hold every item the level table names.
TEST(LevelItems, EveryItemOfTheLevelTableIsInTheItemList) {
    std::ifstream in(std::string(MODAVEL_ASSETS_DIR) + "/items.txt");
    ASSERT_TRUE(in) << "no item list in " << MODAVEL_ASSETS_DIR;
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);) names.insert(line);
    for (const auto& level : LevelManager::levels) {
        EXPECT_TRUE(names.count(level.backId)) << level.id << ": " << level.backId;
        EXPECT_EQ(СlothingItem::CategoryOf(level.backId), "bg");
        std::set<std::string> categories;
        for (const auto& id : level.opponentDressing) {
            EXPECT_TRUE(names.count(id)) << level.id << ": " << id;
            // insert().second is false when the category is already in the set, so the second item
            // of a category fails here.
            EXPECT_TRUE(categories.insert(СlothingItem::CategoryOf(id)).second) << level.id << " repeats " << id;
        }
    }
}

}  // namespace
