/*
 * Checks the daily reward panel and the gift button by running the game with a chosen date and
 * time. The fixture leads each run through the menu, and the test adds the rest of the script and
 * reads dumps and the save file afterwards. The scratch folder is shared by the runs of one test,
 * so a second run on a later date carries on from the save of the first. The last test starts the
 * executable directly, with dates that it must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"
#include "support/script_folder.h"

namespace {

using nlohmann::json;

// Returns an empty object when nothing matches, so callers can ask contains() without a null
// check. That object is static because the function returns a reference; otherwise the reference
// leads into `tree`, which must outlive it. Indexing a key that is absent from a const JSON object
// is undefined, so check for the key first when the object may be missing.
const json& Find(const json& tree, const std::vector<std::string>& steps) {
    static const json none = json::object();
    const json* hit = testing_support::DumpFind(tree, steps);
    return hit ? *hit : none;
}
// Gives an empty string when the object is missing, has no image, or its sprite is not a string.
std::string Sprite(const json& tree, const std::vector<std::string>& steps) {
    const json& n = Find(tree, steps);
    return n.contains("image") && n["image"]["sprite"].is_string() ? n["image"]["sprite"].get<std::string>() : "";
}
// A missing object counts as inactive, so a false result alone does not prove that the object
// exists.
bool Active(const json& tree, const std::vector<std::string>& steps) {
    const json& n = Find(tree, steps);
    return n.contains("activeInHierarchy") && n["activeInHierarchy"].get<bool>();
}

class DailyScript : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    // `date` is put in quotes because it holds a space and has to arrive as one argument. The save
    // from an earlier call in the same test is still there, and that is how a test moves on to the
    // next day.
    void Play(const std::string& date, const std::string& lines) {
        // Each run starts on the menu: play first. Adverts end by themselves at once: the start-up one, and
        // those behind the loading screen.
        const auto run = folder_.Play("play.txt", "until **/Play 20s\nwait 0.6s\nclick **/Play\n" + lines,
                                      "--seed 9 --ads result=complete,length=0 --date '" + date + "'");
        ASSERT_EQ(run.code, 0) << run.output;
    }
    json Read(const std::string& name) const { return folder_.Read(name); }
    testing_support::ScriptFolder folder_{"daily"};
};

// Start the level with nothing on and lose the contest (nothing on is judged far below the rival).
const std::string kContest =
    "until **/Map/Start 20s\n"
    "click **/Map/Start\n"
    "click **/Map/Start\n"
    "wait 2s\n"
    "click **/Completed\n"
    "until **/LoseScreen 20s\n";

TEST_F(DailyScript, TwoEveningsRewardTwoItemsAndTheFirstIsWornFreeInBetween) {
    // The two runs are only 50 minutes apart, 23:30 and 00:20, but fall on different dates. The
    // second reward therefore shows that the calendar day decides, not a span of 24 hours.
    Play("2026-12-23 23:30",
         kContest + "until **/DailyReward/Panel/Take\n"
         "dump " + Path("offer1.json") + "\n"
         "click **/DailyReward/Panel/Take\n"
         "wait 1s\n"
         "dump " + Path("taking.json") + "\n"
         "wait 2.5s\n"
         "dump " + Path("taken.json") + "\n"
         "click **/TryAgain\n"
         "until **/Map/Start 20s\n"
         "click **/Map/Start\n"
         "click **/Map/Start\n"
         "wait 2s\n"
         "click **/Items/Content/dress_40\n"
         "dump " + Path("dressed.json") + "\n");
    const json offer1 = Read("offer1.json");
    EXPECT_EQ(Sprite(offer1, {"DailyReward", "Panel", "Day1"}), "daily_tile_today");
    EXPECT_EQ(Sprite(offer1, {"DailyReward", "Panel", "Day2"}), "daily_tile");
    EXPECT_EQ(Sprite(offer1, {"Day1", "Item"}), "dress_40_off");
    const json taking = Read("taking.json");
    EXPECT_FALSE(Active(taking, {"DailyReward"})) << "TAKE closes the panel at once";
    const json taken = Read("taken.json");
    EXPECT_FALSE(Active(taken, {"DailyReward"}));
    // The panel is already hidden at this point, but the dump holds inactive objects too, so the
    // changed tile can still be checked.
    EXPECT_EQ(Find(taken, {"DailyReward", "Panel", "Day1"})["image"]["sprite"], "daily_tile_done");
    // After the reload the reward is an ordinary free item of its category.
    EXPECT_EQ(Sprite(Read("dressed.json"), {"Girl", "dress"}), "dress_40");
    json save = Read("data/Save.json");
    // The index goes up by one with each daily reward taken: 1 after this run and 2 after the
    // next. ExitDate keeps the day with its time set to midnight.
    EXPECT_EQ(save["RewardIndex"], 1);
    EXPECT_EQ(save["ExitDate"], "23.12.2026 0:00:00");
    EXPECT_EQ(save["AccessoryNames"], json::array({"dress_40"}));

    // Just after midnight the next reward; a second contest that day offers nothing.
    Play("2026-12-24 00:20",
         kContest + "until **/DailyReward/Panel/Take\n"
         "dump " + Path("offer2.json") + "\n"
         "click **/DailyReward/Panel/Take\n"
         "wait 3.5s\n"
         "click **/TryAgain\n" + kContest + "wait 0.5s\n"
         "dump " + Path("again.json") + "\n");
    const json offer2 = Read("offer2.json");
    EXPECT_EQ(Sprite(offer2, {"DailyReward", "Panel", "Day1"}), "daily_tile_done");
    EXPECT_TRUE(Active(offer2, {"Day1", "Check"}));
    EXPECT_EQ(Sprite(offer2, {"DailyReward", "Panel", "Day2"}), "daily_tile_today");
    EXPECT_FALSE(Active(offer2, {"Day2", "Check"}));
    // This run plays kContest twice on the same date. The dump comes after the second loss, when
    // the day's reward has already been taken.
    EXPECT_FALSE(Active(Read("again.json"), {"DailyReward"}));
    save = Read("data/Save.json");
    EXPECT_EQ(save["RewardIndex"], 2);
    EXPECT_EQ(save["ExitDate"], "24.12.2026 0:00:00");
    // The new reward is added behind the earlier one, and the comparison depends on that order.
    EXPECT_EQ(save["AccessoryNames"], json::array({"dress_40", "hair_30"}));
}

TEST_F(DailyScript, WhileDressingTheGiftButtonOffersAGiftItemAndItsAdvertPutsItOn) {
    Play("2026-12-23 12:00",
         "until **/Map/Start 20s\n"
         "click **/Map/Start\n"
         "click **/Map/Start\n"
         "wait 2.5s\n"
         "dump " + Path("early.json") + "\n"
         "until **/PresentButton 2s\n"
         "click **/PresentButton\n"
         "until **/AdsUnlock/Window/Watch\n"
         "wait 0.2s\n"
         "click **/AdsUnlock/Window/Watch\n"
         "wait 1s\n"
         "dump " + Path("worn.json") + "\n");
    // The early dump is taken after 2.5 s in the wardrobe; the script then gives the button up to
    // 2 s more to appear.
    EXPECT_FALSE(Active(Read("early.json"), {"PresentButton"})) << "not before three seconds of dressing";
    const json save = Read("data/Save.json");
    ASSERT_EQ(save["AccessoryNames"].size(), 1u);
    const std::string gift = save["AccessoryNames"][0];
    const std::vector<std::string> gifts = {"dress_50", "skirts_20", "blouses_25", "earrings_12", "necklace_12"};
    // Any of the five gifts will do, so the test does not depend on which one the game picks.
    EXPECT_NE(std::find(gifts.begin(), gifts.end(), gift), gifts.end()) << gift;
    const json worn = Read("worn.json");
    // The part before the underscore names the category, and the object under Girl has the same
    // name: "dress_50" gives "dress".
    EXPECT_EQ(Sprite(worn, {"Girl", gift.substr(0, gift.find('_'))}), gift);
    EXPECT_FALSE(Active(worn, {"AdsUnlock"}));
    EXPECT_FALSE(Active(worn, {"PresentButton"}));
    // A gift from the button adds an accessory but does not move the daily rewards forward.
    EXPECT_EQ(save["RewardIndex"], 0);
}

TEST_F(DailyScript, ABadDateIsRefusedOnTheCommandLine) {
    // In turn: a day that February does not have, a date without a time, an hour past 23, the
    // wrong field order, and a year before 1970.
    for (const char* bad : {"2026-02-30 10:00", "2026-12-23", "2026-12-23 24:00", "23.12.2026 10:00", "1969-12-31 10:00"}) {
        // With a single headless frame, a date that was wrongly accepted would end the run quickly
        // with another exit code instead of leaving the game open.
        const auto run = testing_support::RunModavel(std::string("--headless --frames 1 --date '") + bad +
                                                     "' --data-dir '" + Path("data") + "'");
        EXPECT_EQ(run.code, 2) << bad << "\n" << run.output;
        EXPECT_NE(run.output.find("bad value for --date"), std::string::npos) << run.output;
    }
}

}  // namespace
