/*
 * Launches the game on short item lists and checks what GameManager makes of them: the categories
 * and their items, which items are free, the order of the category buttons, and the log lines left
 * by names that fit nowhere. A test hands its names to a GameWorld, calls Launch, and then reads
 * the result from GameManager::inst. The test of saved unlocks also changes the save data and the
 * name list and repeats the build steps by hand, while the last one works through clicks on the
 * buttons.
 */
#include <gtest/gtest.h>

#include "core/user_data_service.h"
#include "support/game_world.h"
#include "wardrobe/category_button.h"
#include "wardrobe/game_manager.h"

namespace {

using testing_support::GameWorld;

// Order and repeats are kept, so a comparison also fails when a category turns up twice.
std::vector<std::string> Names(const std::vector<CategoryItemPtr>& cats) {
    std::vector<std::string> out;
    for (const auto& c : cats) out.push_back(c->name);
    return out;
}

TEST(Catalogue, CategoriesInOrderOfFirstAppearanceWithTheirItemsInCatalogueOrder) {
    GameWorld world({"dress_1", "hair_2", "dress_3", "bg_1"});
    world.Launch();
    auto& gm = *GameManager::inst;
    EXPECT_EQ(Names(gm.categories), (std::vector<std::string>{"dress", "hair", "bg"}));
    ASSERT_EQ(gm.categories[0]->clothes.size(), 2u);
    EXPECT_EQ(gm.categories[0]->clothes[0]->id, "dress_1");
    EXPECT_EQ(gm.categories[0]->clothes[1]->id, "dress_3");
    EXPECT_EQ(gm.clothes[2]->category.lock(), gm.categories[0]);
    EXPECT_EQ(gm.categories[1]->clothImage.get(), gm.SlotFor("hair"));
    EXPECT_EQ(gm.clothes[0]->GetPath(), "stickers/dress/dress_1");
    EXPECT_NE(gm.categories[0]->on, nullptr);  // "categories/dress_on" from the resource folder
}

TEST(Catalogue, FirstHalfOfEveryCategoryIsFreeTheRestNeedsASavedUnlock) {
    struct Case {
        int items;
        std::vector<bool> unlocked;
    };
    // Half is rounded down: 1 hat leaves 0 free, 2 leave 1, 5 leave 2.
    const std::vector<Case> cases = {{1, {false}}, {2, {true, false}}, {5, {true, true, false, false, false}}};
    for (const auto& c : cases) {
        std::vector<std::string> names{"bg_1", "bg_2", "bg_3"};
        for (int i = 1; i <= c.items; ++i) names.push_back("hat_" + std::to_string(i));
        GameWorld world(names);
        world.Launch();
        // The bg names lead the list, which makes the hats category 1.
        const auto& hats = GameManager::inst->categories[1]->clothes;
        std::vector<bool> got;
        for (const auto& h : hats) got.push_back(h->unlocked);
        EXPECT_EQ(got, c.unlocked) << c.items << " hats";
        // Backdrops are exempt from the rule: by halves, only one of these three would be open.
        for (const auto& bg : GameManager::inst->categories[0]->clothes) EXPECT_TRUE(bg->unlocked);
    }
}

TEST(Catalogue, SavedUnlocksOpenLockedItemsAndDuplicatesChangeNothing) {
    GameWorld world({"hat_1", "hat_2", "hat_3", "hat_4", "bg_1"});
    world.Launch();
    auto& gm = *GameManager::inst;
    // hat_1 is free anyway and hat_4 is listed twice. Of the locked half, hat_3 and hat_4, only
    // hat_3 stays shut.
    UserDataService::Instance->savesData.AccessoryNames = {"hat_4", "hat_4", "hat_1", "bg_1"};
    // The order matters: items are made from the names, then grouped afresh, and locked last,
    // because the half rule needs complete groups.
    gm.InitStuffByNames();
    gm.categories.clear();
    gm.CreateTestCategories();
    gm.LockClothing();
    std::vector<bool> got;
    for (const auto& h : gm.categories[0]->clothes) got.push_back(h->unlocked);
    EXPECT_EQ(got, (std::vector<bool>{true, true, false, true}));

    // A category longer than the rule looks ahead: every item of its second half is still judged on its own.
    std::vector<std::string> names;
    std::vector<bool> expected;
    auto& saved = UserDataService::Instance->savesData.AccessoryNames;
    // Neither name is in the list built below, which ends at hat_40 and has no bags, so they must
    // unlock nothing.
    saved = {"hat_99", "bags_3"};
    for (int i = 1; i <= 40; ++i) {
        names.push_back("hat_" + std::to_string(i));
        // Hats 1 to 20 are free. Beyond them 21, 24 and so on up to 39 are saved: 7 open hats
        // scattered among 13 locked ones.
        expected.push_back(i <= 20 || i % 3 == 0);
        if (i > 20 && i % 3 == 0) saved.push_back(names.back());
    }
    gm.clotingNames = names;
    gm.InitStuffByNames();
    gm.categories.clear();
    gm.CreateTestCategories();
    gm.LockClothing();
    got.clear();
    for (const auto& h : gm.categories[0]->clothes) got.push_back(h->unlocked);
    EXPECT_EQ(got, expected);
}

TEST(Catalogue, CategoryButtonsStandInTableOrderWhateverTheNameOrder) {
    GameWorld world({"lips_1", "shoes_1", "hair_1", "bg_1", "dress_1"});
    world.Launch();
    auto* content = world.Find("Gameplay/Categories/Content");
    ASSERT_NE(content, nullptr);
    std::vector<std::string> order;
    for (const auto& child : content->children()) order.push_back(child->name());
    EXPECT_EQ(order, (std::vector<std::string>{"CategoryTemplate", "bg", "hair", "dress", "shoes", "lips"}));
    // The backdrop category gets a button object like the others, but the player doesn't see it.
    EXPECT_FALSE(world.Shown("Gameplay/Categories/Content/bg"));
}

TEST(Catalogue, DataThatBreaksTheBuildIsLoggedAndSkipped) {
    GameManager::girlName = "girl_9";
    // One fault per name: "_7" has nothing before the underscore, "solo" has no underscore, wings
    // has no outfit slot, and bg_99 isn't the backdrop the map asks for.
    GameWorld world({"_7", "dress_1", "wings_1", "wings_2", "solo", "bg_99"});
    // Set again once the world stands, so the launch sees girl_9 whatever the constructor did with
    // this static.
    GameManager::girlName = "girl_9";
    world.Launch();
    auto& gm = *GameManager::inst;
    EXPECT_TRUE(world.log().Contains("No girl figure named girl_9"));
    EXPECT_TRUE(world.log().Contains("No outfit slot named wings"));
    EXPECT_TRUE(world.log().Contains("name no category"));
    EXPECT_TRUE(world.log().Contains("No backdrop item bg_"));
    EXPECT_EQ(gm.FindItem("_7")->categoryName, "whtat is that");
    EXPECT_EQ(gm.FindItem("solo")->category.lock(), nullptr);
    // A missing slot doesn't cost wings its category; "_7" and "solo" add none.
    EXPECT_EQ(Names(gm.categories), (std::vector<std::string>{"dress", "wings", "bg"}));
    gm.OnChooseItem(gm.FindItem("wings_1"));  // no slot: logged, nothing worn
    EXPECT_TRUE(world.log().Contains("No outfit slot named wings for wings_1"));
    world.Step(5);
}

TEST(Catalogue, AnItemWithNoSlotIsLoggedOncePerItemHoweverOftenItIsChosen) {
    GameWorld world({"dress_1", "wings_1", "wings_2", "wings_3", "wings_4"});
    world.Launch();
    world.Click("Gameplay/Map/Start");
    world.Click("Gameplay/Map/Start");
    ASSERT_TRUE(world.StepUntil([] { return GameManager::inst->CurrentCategory() == "dress"; }, 200));
    world.Click("Gameplay/Categories/Content/wings");
    // With four wings the first two are free, so both items clicked here can be chosen.
    for (const char* item : {"wings_1", "wings_1", "wings_2", "wings_1", "wings_2"})
        world.Click(std::string("Gameplay/Items/Content/") + item);
    auto count = [&](const std::string& text) {
        int n = 0;
        // Whole texts are compared, so counting "wings_1" doesn't pick up the longer slot message
        // that ends in the same name.
        for (const auto& t : world.log().Texts()) n += t == text;
        return n;
    };
    EXPECT_EQ(count("No outfit slot named wings for wings_1"), 1);
    EXPECT_EQ(count("No outfit slot named wings for wings_2"), 1);
    EXPECT_EQ(count("wings_1"), 3) << "each choice is still logged by name";
}

}  // namespace
