/*
 * Plays the boutique through its buttons and checks that what is on screen, in memory and in the
 * save file agrees. The fixture writes a save with a chosen amount of money, launches a world on
 * it and steps until the dress category is open. Tests then open the panel, press Buy buttons and
 * compare the results, rereading the save from disk. The last test makes the save write fail
 * partway and expects the purchase to leave no trace, then to succeed on a second try.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/ads_dressup.h"
#include "core/save_manager.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "support/game_world.h"
#include "wardrobe/boutique_panel.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace {

namespace fs = std::filesystem;

// Two locked dresses; a locked gift necklace (necklace_12); a daily reward item (hair_30, locked, held back);
// the dogs category opens only for an advert.
const std::vector<std::string> kItems = {"bg_3",   "bg_5",   "bg_16",      "dress_1",     "dress_2", "dress_3",
                                         "dress_4", "hair_1", "hair_30",   "necklace_1", "necklace_12",
                                         "dogs_1", "dogs_2"};
const std::string kPanel = "Gameplay/BoutiquePanel/";

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BoutiqueTest : public ::testing::Test {
protected:
    void SetUp() override { Start(1500); }
    // The hook is static and outlives the fixture, so it is cleared here even when a failed
    // assertion ends a test early.
    void TearDown() override { engine::Files::SetWriteInterruptForTests(nullptr); }

    // Tests call this again to begin with other money than SetUp gave. The old world is destroyed
    // before the new one is built, because a plain assignment would construct the new one while
    // the old was still alive.
    void Start(int money) {
        world.reset();
        world = std::make_unique<testing_support::GameWorld>(kItems);
        engine::Random::Seed(5);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Launch runs.
        std::ofstream(world->dataDir() / "Save.json") << nlohmann::json{{"money", money}}.dump();
        world->Launch();
        world->Click("Gameplay/Map/Start");
        world->Click("Gameplay/Map/Start");
        ASSERT_TRUE(world->StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    }
    GameManager& Gm() { return *GameManager::inst; }
    BoutiquePanel& Panel() { return *world->Find("Gameplay/BoutiquePanel")->GetComponent<BoutiquePanel>(); }
    // Parses the file afresh on each call, so checks see what reached the disk and not what the
    // game holds in memory.
    nlohmann::json File() { return nlohmann::json::parse(ReadText(world->dataDir() / "Save.json")); }
    std::string Text(const std::string& path) {
        auto* o = world->Find(path);
        return o ? o->GetComponent<engine::ui::Text>()->text : "(none)";
    }
    // Returns null when the tile is gone or the button or one of its parents is inactive, so tests
    // assert on it before using the result.
    engine::ui::Button* Buy(const std::string& id) {
        auto* o = world->Find(kPanel + "Content/" + id + "/Buy");
        return o && o->activeInHierarchy() ? o->GetComponent<engine::ui::Button>() : nullptr;
    }
    // Lists the visible tiles in child order. Children waiting to be destroyed can still be in the
    // list after a purchase rebuilds the page, so they are skipped.
    std::vector<std::string> Tiles() {
        std::vector<std::string> out;
        for (const auto& c : world->Find(kPanel + "Content")->children())
            if (c->activeSelf() && !c->IsPendingDestroy()) out.push_back(c->name());
        return out;
    }
    // An empty string means there is no slot for the category or nothing is worn in it.
    std::string Worn(const std::string& c) {
        auto* s = Gm().SlotFor(c);
        return s && s->currentCloth ? s->currentCloth->id : "";
    }
    // Counts over the whole log of the current world, launch included, so a test takes the
    // difference between two calls.
    long Saves() {
        long n = 0;
        for (const auto& [level, text] : world->log().Lines()) n += text == "SAVE PROGRESS";
        return n;
    }

    std::unique_ptr<testing_support::GameWorld> world;
};

TEST_F(BoutiqueTest, TheOpenCategorysLockedItemsAreOnSaleAtTenCoinsAPointAndDailyAndAdvertOnlyOnesAreNot) {
    world->Click("Gameplay/Controls/Boutique");
    ASSERT_TRUE(world->Shown("Gameplay/BoutiquePanel"));
    EXPECT_EQ(Panel().category(), "dress");
    EXPECT_EQ(Tiles(), (std::vector<std::string>{"dress_3", "dress_4"}));
    EXPECT_EQ(Text(kPanel + "Content/dress_3/Price"), "1000");
    EXPECT_EQ(Text(kPanel + "Card/Money"), "1500");
    EXPECT_EQ(BoutiquePanel::PriceOf(*Gm().FindItem("necklace_12")), 600);
    // The gift necklace is sold like any locked item; the daily reward's hair and the advert-only dogs are not.
    EXPECT_EQ(Panel().OnSale("necklace").size(), 1u);
    EXPECT_TRUE(Panel().OnSale("hair").empty());
    // Still locked, which shows the item was held back from sale and not left out because it was
    // already owned.
    EXPECT_FALSE(Gm().FindItem("hair_30")->unlocked);
    EXPECT_TRUE(Panel().OnSale("dogs").empty());
    EXPECT_FALSE(Gm().FindItem("dogs_2")->unlocked);
    world->Back();
    EXPECT_FALSE(world->Shown("Gameplay/BoutiquePanel"));
    EXPECT_EQ(world->engine().ActiveSceneBuildIndex(), 1);  // back closed the panel only
}

TEST_F(BoutiqueTest, AnAffordableItemIsBoughtInOneWriteUnlockedPutOnAndTheMoneyOnScreenFollows) {
    int unlocks = 0;
    // The callback holds a reference to a local, so it must be unsubscribed before the test
    // returns. Only non-fatal checks stand in between, so a failed one does not skip that step.
    const auto id = AdsDressup::inst->OnUnlockDress.Subscribe([&unlocks] { ++unlocks; });
    world->Click("Gameplay/Controls/Boutique");
    const long savesBefore = Saves();
    world->Click(kPanel + "Content/dress_4/Buy");

    EXPECT_EQ(Saves() - savesBefore, 1);  // the money and the unlock in one write
    const auto file = File();
    EXPECT_EQ(file["money"], 500);
    EXPECT_EQ(file["AccessoryNames"], nlohmann::json::array({"dress_4"}));
    EXPECT_TRUE(Gm().FindItem("dress_4")->unlocked);
    EXPECT_EQ(Worn("dress"), "dress_4");
    EXPECT_EQ(unlocks, 1);
    AdsDressup::inst->OnUnlockDress.Unsubscribe(id);
    EXPECT_EQ(Text("Gameplay/MoneyPanel/Money"), "500");
    EXPECT_EQ(Text(kPanel + "Card/Money"), "500");
    // The strip's button for it lost its lock mark, as after an advert.
    auto* strip = world->Find("Gameplay/Items/Content/dress_4");
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->GetComponent<ClothButton>()->locked->object().activeSelf());
    EXPECT_EQ(Tiles(), (std::vector<std::string>{"dress_3"}));
    ASSERT_NE(Buy("dress_3"), nullptr);
    EXPECT_FALSE(Buy("dress_3")->IsInteractable());
    // 1500 less the 1000 just spent leaves 500, and dress_3 costs 1000, so 500 is missing.
    EXPECT_EQ(Text(kPanel + "Content/dress_3/Buy/Label"), "need 500");
}

TEST_F(BoutiqueTest, AnUnaffordableItemShowsWhatIsMissingAndAPressBuysNothing) {
    // One coin below the price of 1000, the closest amount that must still be refused.
    Start(999);
    world->Click("Gameplay/Controls/Boutique");
    ASSERT_NE(Buy("dress_3"), nullptr);
    EXPECT_FALSE(Buy("dress_3")->IsInteractable());
    EXPECT_EQ(Text(kPanel + "Content/dress_3/Buy/Label"), "need 1");
    const std::string before = ReadText(world->dataDir() / "Save.json");
    world->Click(kPanel + "Content/dress_3/Buy");
    // Asked directly, it refuses too: money never goes below zero through a purchase.
    EXPECT_FALSE(Panel().Buy("dress_3"));
    EXPECT_EQ(SaveManager::GetMoney(), 999);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_EQ(ReadText(world->dataDir() / "Save.json"), before);
}

TEST_F(BoutiqueTest, TheLastLockedItemOfACategoryEmptiesItsPageAndTheNextOpeningShowsAnotherCategory) {
    // Exactly the price of both dresses, so the second purchase also covers spending down to zero.
    Start(2000);
    world->Click("Gameplay/Controls/Boutique");
    world->Click(kPanel + "Content/dress_3/Buy");
    world->Click(kPanel + "Content/dress_4/Buy");
    EXPECT_EQ(SaveManager::GetMoney(), 0);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_EQ(Text(kPanel + "Card/Message"), "Bought dress_4: it is yours");
    world->Click(kPanel + "Close");
    world->Click("Gameplay/Controls/Boutique");
    // With no dress left to sell, the panel moves on to a category that still has something, even
    // though nothing there is affordable: 0 coins against 600.
    EXPECT_EQ(Panel().category(), "necklace");
    EXPECT_EQ(Tiles(), (std::vector<std::string>{"necklace_12"}));
    EXPECT_EQ(Text(kPanel + "Content/necklace_12/Buy/Label"), "need 600");
    // Names are saved in the order they were bought.
    EXPECT_EQ(File()["AccessoryNames"], nlohmann::json::array({"dress_3", "dress_4"}));
}

// A crash between taking the money and writing the unlock: the file layer stops the one write of the purchase.
TEST_F(BoutiqueTest, APurchaseWhoseWriteIsCutShortLeavesNeitherTheMoneyTakenNorTheItemUnlocked) {
    for (const auto stage : {engine::Files::WriteStage::BeforeRename, engine::Files::WriteStage::Flush}) {
        SCOPED_TRACE(stage == engine::Files::WriteStage::Flush ? "flush" : "before rename");
        // Each round ends with a successful purchase, so the next needs a new world with the full
        // 1500 and dress_4 locked again.
        Start(1500);
        world->Click("Gameplay/Controls/Boutique");
        const std::string before = ReadText(world->dataDir() / "Save.json");
        // Interrupts the write only at the stage under test; the other stages proceed normally.
        engine::Files::SetWriteInterruptForTests([stage](engine::Files::WriteStage s) { return s == stage; });
        world->Click(kPanel + "Content/dress_4/Buy");
        // Cleared before the checks, since the later writes in this round have to reach the disk.
        engine::Files::SetWriteInterruptForTests(nullptr);

        EXPECT_EQ(ReadText(world->dataDir() / "Save.json"), before);
        // The file alone is not enough: the balance and the item list in memory must be back at
        // their earlier values too, or a later save would store them.
        EXPECT_EQ(SaveManager::GetMoney(), 1500);
        EXPECT_TRUE(SaveManager::AccessoryNames().empty());
        EXPECT_FALSE(Gm().FindItem("dress_4")->unlocked);
        EXPECT_NE(Worn("dress"), "dress_4");
        EXPECT_EQ(Text(kPanel + "Card/Message"), "The purchase could not be saved, so nothing was bought");
        EXPECT_EQ(Text(kPanel + "Card/Money"), "1500");
        // The next write of anything carries neither.
        SaveManager::AddMoney(0);
        // Adding zero forces a save without changing the balance. Had the failed purchase left
        // anything in memory, it would appear here as 500 coins or as dress_4 in the list.
        EXPECT_EQ(File()["money"], 1500);
        EXPECT_EQ(File()["AccessoryNames"], nlohmann::json::array());
        // And the purchase still works once the disk does.
        world->Click(kPanel + "Content/dress_4/Buy");
        EXPECT_EQ(File()["money"], 500);
        EXPECT_EQ(File()["AccessoryNames"], nlohmann::json::array({"dress_4"}));
    }
}

}  // namespace
