/*
 * Plays whole contest rounds from the menu to the result screen and back to the map, once with
 * nothing worn and once with a full outfit. Each test builds one long script, lets the fixture run
 * it in a scratch folder, and only then reads the scene dumps, the save file and the printed
 * output. The dumps are taken at chosen moments of the run, while Save.json shows the state at its
 * end. Numbers on the screens are compared with each other and with the save, so the tests need
 * not know the exact scores.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/script_folder.h"

namespace {

using nlohmann::json;
using testing_support::DumpFind;

// Gives an empty string when the object is not found or its text is not a string. Callers that
// pass the result to std::stoi then get an exception, which fails the test.
std::string TextAt(const json& tree, const std::vector<std::string>& steps) {
    const json* n = DumpFind(tree, steps);
    return n && (*n)["text"].is_string() ? (*n)["text"].get<std::string>() : "";
}

class ContestScript : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    // Runs `lines` as a script on the data folder "data".
    void Play(const std::string& lines) {
        // Adverts end by themselves as soon as they start: the start-up one, the category locks' and the loading
        // screens'.
        const auto run = folder_.Play("play.txt", lines, "--seed 9 --ads result=complete,length=0");
        // ASSERT_EQ returns from Play alone, and output_ is not set when the run fails.
        ASSERT_EQ(run.code, 0) << run.output;
        output_ = run.output;
    }
    json Read(const std::string& name) const { return folder_.Read(name); }
    testing_support::ScriptFolder folder_{"contest"};
    // What the last successful run printed; the tests look for level names in it.
    std::string output_;
};

// Ends with a newline and with the wardrobe open, so that a test can append its own lines
// directly.
const char* kStart =
    "# play from the menu once its panel has slid in\n"
    "until **/Play\n"
    "wait 0.6s\n"
    "click **/Play\n"
    "until **/Map/Start\n"
    "click **/Map/Start\n"
    "click **/Map/Start\n"
    "# the wardrobe opens with a scroll hint; let it finish\n"
    "wait 2s\n";

TEST_F(ContestScript, NothingOnLosesAndTryAgainReplaysTheSameLevelWithTheMoneyUnchanged) {
    Play(std::string(kStart) +
         "click **/Completed\n"
         "until **/LoseScreen 20s\n"
         "dump " + Path("lose.json") + "\n"
         "# a fresh record's first daily reward comes over the outcome: take it\n"
         "click **/DailyReward/Panel/Take\n"
         "wait 3.5s\n"
         "click **/TryAgain\n"
         "until **/Map/Start\n"
         "wait 0.5s\n"
         "dump " + Path("again.json") + "\n");
    const json lose = Read("lose.json");
    EXPECT_FALSE(DumpFind(lose, {"WinScreen"})->at("activeSelf").get<bool>());
    const int mine = std::stoi(TextAt(lose, {"GirlBar", "Value"}));
    const int theirs = std::stoi(TextAt(lose, {"EnemyBar", "Value"}));
    // Equal scores are accepted here: the win test below asks for strictly more than the rival, so
    // a tie does not count as a win.
    EXPECT_LE(mine, theirs);
    EXPECT_LE(mine, 104);  // nothing on is judged as 55
    int votes = 0;
    // The three votes must add up to the number on the player's bar.
    for (const char* v : {"GirlVote1", "GirlVote2", "GirlVote3"}) votes += std::stoi(TextAt(lose, {v, "Vote", "Number"}));
    EXPECT_EQ(votes, mine);

    const json save = Read("data/Save.json");
    // A loss leaves the record on the first level, counted from 0, and pays nothing.
    EXPECT_EQ(save["currLevel"], 0);
    EXPECT_EQ(save["money"], 0);
    const json again = Read("again.json");
    EXPECT_FALSE(DumpFind(again, {"LoseScreen"})->at("activeSelf").get<bool>());
    EXPECT_EQ(TextAt(again, {"MoneyPanel", "Money"}), "0");
    // The first and last occurrences differ only if the name was printed at least twice. If it
    // were absent, both searches would give npos and the check would fail.
    EXPECT_NE(output_.find("1_streetwear"), output_.rfind("1_streetwear"));  // the first level, twice
}

TEST_F(ContestScript, AFullOutfitWinsAndLaterPaysTheShownWinningsAndOpensTheNextLevel) {
    std::string lines = kStart;
    // The dress category is open when the wardrobe opens (a second press would close it): it comes last.
    for (const char* c : {"hair", "coat", "shoes", "necklace", "earrings", "glasses", "hat", "scarf", "bags", "dogs",
                          "eyebrows", "shadows", "lips", "dress"})
    {
        // A std::string is needed for the comparisons below, since == on two char pointers would
        // compare addresses.
        const std::string cat = c;
        // These categories carry a lock mark that a rewarded advert opens; the next advert takes a moment.
        if (cat == "scarf" || cat == "bags" || cat == "dogs") lines += "click **/Content/" + cat + "/Lock\nwait 1s\n";
        lines += "click **/Categories/Content/" + cat + "\nclick **/" + cat + "_1\n";
    }
    lines += "click **/Completed\n"
             "until **/WinScreen 20s\n"
             "dump " + Path("win.json") + "\n"
             "# a fresh record's first daily reward comes over the outcome: take it; Later has faded in by then\n"
             "click **/DailyReward/Panel/Take\n"
             "wait 3.5s\n"
             "click **/WinScreen/Later\n"
             "until **/Map/Start\n"
             "# the map reads the record at the end of the scene's first frame\n"
             "wait 0.5s\n"
             "dump " + Path("next.json") + "\n";
    Play(lines);

    const json win = Read("win.json");
    const std::string score = TextAt(win, {"WinScreen", "Score"});
    ASSERT_NE(score.find("<sprite=0>"), std::string::npos) << score;
    // std::stoi reads the leading digits and stops at the sprite tag, so the amount has to come
    // first in the text.
    const int winnings = std::stoi(score);
    EXPECT_EQ(std::to_string(winnings), TextAt(win, {"GirlBar", "Value"}));
    EXPECT_GT(winnings, std::stoi(TextAt(win, {"EnemyBar", "Value"})));
    // activeInHierarchy also requires that the parents are active, so this covers the roulette and
    // the win screen around the marker.
    EXPECT_TRUE(DumpFind(win, {"WinScreen", "Roulette", "Marker"})->at("activeInHierarchy").get<bool>());
    EXPECT_TRUE(DumpFind(win, {"GirlEnemy"})->at("activeSelf").get<bool>());

    const json save = Read("data/Save.json");
    EXPECT_EQ(save["currLevel"], 1);
    // The dump was made before Later was clicked and the save is read after the run, so this ties
    // the amount shown to the amount paid.
    EXPECT_EQ(save["money"], winnings);
    const json next = Read("next.json");
    EXPECT_EQ(TextAt(next, {"MoneyPanel", "Money"}), std::to_string(winnings));
    // The first marker fills in with its done picture: a copy laid over it.
    const json* marker = DumpFind(next, {"Markers", "Marker1"});
    ASSERT_TRUE(marker);
    // Asserted because the next line reads the first child.
    ASSERT_EQ((*marker)["children"].size(), 1u);
    EXPECT_EQ((*marker)["children"][0]["image"]["sprite"], "marker_done_1");
    EXPECT_NE(output_.find("2_shopping_time"), std::string::npos);
}

}  // namespace
