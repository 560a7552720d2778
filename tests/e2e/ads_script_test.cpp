/*
 * Plays the built game from outside: a script of waits and clicks drives it, and the results are
 * read from the scene trees it dumps and from the save it leaves. Play writes and runs a script in
 * the test's folder, Dump adds a line that stores the tree there, and Read loads such a file after
 * the run has ended. The save stays in that folder between runs of one test, so a second Play acts
 * as a restart.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/script_folder.h"

namespace {

using nlohmann::json;
using testing_support::DumpAt;

class AdsScript : public ::testing::Test {
protected:
    testing_support::BinaryRun Play(const std::string& name, const std::string& lines) {
        // A fixed seed keeps the random choices the same from run to run. The test for --no-ads
        // goes to folder_.Play directly, since it passes other options.
        return folder_.Play(name, lines, "--seed 2");
    }
    json Read(const std::string& name) const { return folder_.Read(name); }
    std::vector<std::string> Unlocked() const {
        const auto save = Read("data/Save.json");
        // A save without the member counts as nothing unlocked, so that case fails as a plain list
        // comparison and not as a JSON type error.
        return save.contains("AccessoryNames") ? save["AccessoryNames"].get<std::vector<std::string>>()
                                               : std::vector<std::string>{};
    }
    bool LockShown(const json& tree, const std::string& item) const {
        const json* lock = DumpAt(tree, {"Gameplay", "Items", "Content", item, "Lock"});
        // An item with no Lock node counts as not locked. activeSelf is the lock's own switch and
        // does not depend on whether its parents are shown.
        return lock && (*lock)["activeSelf"].get<bool>();
    }
    // The line break is included so that the result can be joined with other script lines. The
    // name is the one later given to Read.
    std::string Dump(const std::string& name) const { return "dump " + folder_.Path(name) + "\n"; }
    testing_support::ScriptFolder folder_{"ads"};
};

// A newcomer's first minute, with the default adverts: the start-up loading screen and its interstitial, then
// a locked necklace watched to the end (worn and kept after a restart) and another skipped (still locked).
TEST_F(AdsScript, ANewcomerUnlocksAnItemByWatchingToTheEndAndASkipUnlocksNothing) {
    // Both runs begin with these lines, so the restart also passes the loading screen and the
    // interstitial before it reaches the necklaces.
    const std::string start =
        "until **/LoadingPanel/LoadingText\n"
        "until **/AdOverlay/Close\n"
        "click **/AdOverlay/Close\n"
        "until **/Play\nwait 0.6s\nclick **/Play\n"
        "until **/Map/Start\n"
        "click **/Map/Start\nclick **/Map/Start\nwait 2s\n"
        "click **/Categories/Content/necklace\n";
    auto run = Play("first.txt", start +
                                     "click **/necklace_16\n"
                                     "until **/AdOverlay/Complete\n"
                                     "click **/AdOverlay/Complete\n"
                                     "wait 1s\n" +
                                     Dump("watched.json") +
                                     "click **/necklace_15\n"
                                     "until **/AdOverlay/Skip\n"
                                     "click **/AdOverlay/Skip\n"
                                     "wait 1s\n" +
                                     Dump("skipped.json"));
    // The dumps exist only if the script got as far as writing them, so a failed run stops here
    // and shows its own output.
    ASSERT_EQ(run.code, 0) << run.output;
    const json watched = Read("watched.json");
    const json* slot = DumpAt(watched, {"Gameplay", "Girl", "necklace"});
    ASSERT_TRUE(slot);
    EXPECT_TRUE((*slot)["activeSelf"].get<bool>());
    EXPECT_EQ((*slot)["image"]["sprite"], "necklace_16");
    EXPECT_FALSE(LockShown(watched, "necklace_16"));
    const json skipped = Read("skipped.json");
    // The skipped advert for necklace_15 must not change what is worn: the girl still has
    // necklace_16 from the first one.
    EXPECT_EQ((*DumpAt(skipped, {"Gameplay", "Girl", "necklace"}))["image"]["sprite"], "necklace_16");
    EXPECT_TRUE(LockShown(skipped, "necklace_15"));
    EXPECT_EQ(Unlocked(), (std::vector<std::string>{"necklace_16"}));

    // A restart keeps the unlock.
    run = Play("second.txt", start + Dump("restart.json"));
    ASSERT_EQ(run.code, 0) << run.output;
    const json restart = Read("restart.json");
    EXPECT_FALSE(LockShown(restart, "necklace_16"));
    // The skipped item is still locked after the restart, so the skip was not recorded as an
    // unlock either.
    EXPECT_TRUE(LockShown(restart, "necklace_15"));
    EXPECT_EQ(Unlocked(), (std::vector<std::string>{"necklace_16"}));
}

// With --no-ads a locked item is granted at once; the start-up interstitial still plays.
TEST_F(AdsScript, WithNoAdsALockedItemIsGrantedAtOnce) {
    // The script has no step for a rewarded advert: it ends right after the click on necklace_16,
    // and the save must already list that item.
    const auto run = folder_.Play("free.txt",
                                  "until **/AdOverlay/Close\nclick **/AdOverlay/Close\nuntil **/Play\nwait 0.6s\n"
                                  "click **/Play\nuntil **/Map/Start\n"
                                  "click **/Map/Start\nclick **/Map/Start\nwait 2s\n"
                                  "click **/Categories/Content/necklace\nclick **/necklace_16\n",
                                  "--no-ads");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Unlocked(), (std::vector<std::string>{"necklace_16"}));
}

TEST_F(AdsScript, BadAdSettingsAreRefusedOnTheCommandLine) {
    // 3 lies outside the range 0 to 1, so the run must end with code 2. Had the value been taken,
    // --frames 1 would still end the run after one frame instead of leaving it hanging.
    const auto run = testing_support::RunModavel("--headless --frames 1 --ads fill=3");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("bad value for --ads: 'fill=3' (fill must be a chance from 0 to 1, not '3')"),
              std::string::npos)
        << run.output;
    const auto help = testing_support::RunModavel("--help");
    EXPECT_NE(help.output.find("--ads SETTINGS"), std::string::npos);
    EXPECT_NE(help.output.find("--no-ads"), std::string::npos);
}

}  // namespace
