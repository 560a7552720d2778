#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/script_folder.h"

namespace {

using nlohmann::json;
using testing_support::DumpAt;

// What the girl's slot for `category` shows, or "" when the slot is hidden.
std::string Worn(const json& tree, const std::string& category) {
    const json* slot = DumpAt(tree, {"Gameplay", "Girl", category});
    if (!slot || !(*slot)["activeSelf"].get<bool>()) return "";
    return (*slot)["image"]["sprite"].is_string() ? (*slot)["image"]["sprite"].get<std::string>() : "";
}

class DressScript : public ::testing::Test {
protected:
    json Dump(const std::string& name) const { return folder_.Read(name); }
    testing_support::ScriptFolder folder_{"dress"};
};

// Every category the wardrobe shows, by paths that do not depend on where things sit in the tree. A category
// button and the girl's slot share the category's name, so the button is named with its parent. The first half
// of each category is free and `_1` comes last of those in its strip; the later categories sit below the
// fold of their list.
TEST_F(DressScript, EveryCategoryIsWornByAnywherePathsAndTheMoneyLabelReadsFromTheDump) {
    const std::vector<std::string> first = {"hair",     "blouses", "skirts", "coat",     "shoes",
                                            "necklace", "earrings", "glasses", "hat",    "scarf",
                                            "bags",     "dogs",     "eyebrows", "shadows", "lips"};
    std::ostringstream script;
    script << "# play from the menu once its panel has slid in\nuntil **/Play\nwait 0.6s\nclick **/Play\n"
              "until **/Map/Start\nclick **/Map/Start\nclick **/Map/Start\n"
              "# the wardrobe opens with a scroll hint; let it finish\nwait 2s\n";
    // Categories with a lock mark open for a rewarded advert, which here ends watched by itself; the next
    // advert takes a moment to load.
    const std::set<std::string> locked = {"scarf", "bags", "dogs"};
    for (const auto& c : first) {
        if (locked.count(c)) script << "click **/Content/" << c << "/Lock\nwait 1s\n";
        script << "click **/Content/" << c << "\nclick **/" << c << "_1\n";
    }
    script << "dump " << folder_.Path("separates.json") << "\n"
           << "click **/Categories/Content/pants\nclick **/pants_1\n"
           << "dump " << folder_.Path("pants.json") << "\n"
           << "click **/Content/dress\nclick **/Items/Content/dress_1\n"
           << "dump " << folder_.Path("dress.json") << "\n";

    // A small window: the software renderer's cost grows with pixels, and nothing here looks at them.
    const auto run = folder_.Play("dress.txt", script.str(), "--seed 3 --ads result=complete,length=0");
    ASSERT_EQ(run.code, 0) << run.output;

    const json separates = Dump("separates.json"), pants = Dump("pants.json"), dress = Dump("dress.json");
    for (const auto& c : first) EXPECT_EQ(Worn(separates, c), c + "_1") << c;
    // Both lists were scrolled past their first screen to get there.
    EXPECT_LT((*DumpAt(separates, {"Gameplay", "Categories"}))["scroll"][1].get<float>(), 0.5f);
    EXPECT_GT((*DumpAt(separates, {"Gameplay", "Items"}))["scroll"][0].get<float>(), 0);
    // The clash table takes off what does not go together.
    EXPECT_EQ(Worn(pants, "pants"), "pants_1");
    EXPECT_EQ(Worn(pants, "skirts"), "");
    EXPECT_EQ(Worn(dress, "dress"), "dress_1");
    for (const char* off : {"pants", "skirts", "blouses"}) EXPECT_EQ(Worn(dress, off), "") << off;
    for (const auto& c : first) {
        if (c == "blouses" || c == "skirts") continue;
        EXPECT_EQ(Worn(dress, c), c + "_1") << c;
    }

    // The money label shows the record's money: its text component as the dump lists it.
    const json* money = DumpAt(dress, {"Gameplay", "MoneyPanel", "Money"});
    ASSERT_TRUE(money);
    std::string shown = "(no label)";
    for (const auto& c : (*money)["components"])
        if (c["kind"] == "Text") shown = c["text"];
    const auto save = folder_.Read("data/Save.json");
    ASSERT_TRUE(save.contains("money"));
    EXPECT_EQ(shown, std::to_string(save["money"].get<long long>()));
    EXPECT_EQ((*money)["text"], shown);
}

}  // namespace
