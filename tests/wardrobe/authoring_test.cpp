/*
 * Runs named authoring commands against objects of a launched game world and checks what they
 * leave behind. One test compares the wardrobe's name list with the item file on disk, before and
 * after a removal. The other covers the preference store and the girl's scaling, which is read
 * only after simulated time has passed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/authoring.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/gir_mover.h"

namespace {

// Takes one name per line in file order; a file that cannot be opened gives an empty list.
std::vector<std::string> ItemList() {
    std::vector<std::string> names;
    std::ifstream in(std::string(MODAVEL_ASSETS_DIR) + "/items.txt");
    for (std::string line; std::getline(in, line);) names.push_back(line);
    return names;
}

// The labelled editor commands, run the way the automation runner's `author` command runs them.
TEST(Authoring, ItemListCommandsRebuildAndTrimTheNameList) {
    testing_support::GameWorld world({"bg_3", "bg_5", "bg_16", "dress_1"});
    world.Launch();
    auto* wardrobe = world.Find("Gameplay/Wardrobe");
    ASSERT_TRUE(engine::Authoring::Run(*wardrobe, "grab clotiong images"));
    const auto all = ItemList();
    EXPECT_EQ(GameManager::inst->clotingNames, all);  // the worn pictures, in catalogue order
    ASSERT_TRUE(engine::Authoring::Run(*wardrobe, "remove 116"));
    auto expected = all;
    // The index counts from zero, so the 117th name goes and later ones move up by one.
    expected.erase(expected.begin() + 116);
    EXPECT_EQ(GameManager::inst->clotingNames, expected);
    EXPECT_FALSE(engine::Authoring::Run(*wardrobe, "scale up"));  // not a wardrobe command
}

TEST(Authoring, ScaleAndPreferenceCommands) {
    testing_support::GameWorld world({"bg_3", "bg_5", "bg_16", "dress_1"}, 0.1f);
    world.Launch();
    // Stores a key first, so its absence afterwards proves the command deleted something.
    engine::Prefs::SetInt("seen", 1);
    ASSERT_TRUE(engine::Authoring::Run(*world.Find("Gameplay/Wardrobe"), "del prefs"));
    EXPECT_FALSE(engine::Prefs::HasKey("seen"));

    auto* girl = world.Find("Gameplay/Girl");
    ASSERT_TRUE(engine::Authoring::Run(*girl, "scale up"));
    world.StepSeconds(2.1f);
    EXPECT_TRUE(girl->GetComponent<GirMover>()->scaled);
    ASSERT_TRUE(engine::Authoring::Run(*girl, "scale down"));
    world.StepSeconds(2.1f);
    EXPECT_FALSE(girl->GetComponent<GirMover>()->scaled);
}

}  // namespace
