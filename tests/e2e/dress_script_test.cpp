#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The node at the end of `steps` below a dump's roots, or nullptr.
const json* At(const json& tree, const std::vector<std::string>& steps) {
    const json* node = nullptr;
    const json* list = &tree["roots"];
    for (const auto& step : steps) {
        node = nullptr;
        for (const auto& child : *list)
            if (child["name"] == step) node = &child;
        if (!node) return nullptr;
        list = &(*node)["children"];
    }
    return node;
}

// What the girl's slot for `category` shows, or "" when the slot is hidden.
std::string Worn(const json& tree, const std::string& category) {
    const json* slot = At(tree, {"Gameplay", "Girl", category});
    if (!slot || !(*slot)["activeSelf"].get<bool>()) return "";
    return (*slot)["image"]["sprite"].is_string() ? (*slot)["image"]["sprite"].get<std::string>() : "";
}

class DressScript : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::MakeTempDir("dress"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    json Dump(const std::string& name) const {
        return json::parse(engine::Files::ReadAll(dir_ / name).value_or("{}"), nullptr, false);
    }
    fs::path dir_;
};

// Every category the wardrobe shows, by paths that do not depend on where things sit in the tree. A category
// button and the girl's slot share the category's name, so the button is named with its parent. The first half
// of each category is free and `_1` comes last of those in its strip; the later categories sit below the
// fold of their list.
TEST_F(DressScript, EveryCategoryIsWornByAnywherePathsAndTheMoneyLabelReadsFromTheDump) {
    const std::vector<std::string> first = {"hair",     "blouses", "skirts", "coat",     "shoes",
                                            "necklace", "earrings", "glasses", "hat",    "scarf",
                                            "bags",     "dogs",     "eyebrows", "shadows", "lips"};
    std::ofstream script(dir_ / "dress.txt");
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
    script << "dump " << (dir_ / "separates.json").string() << "\n"
           << "click **/Categories/Content/pants\nclick **/pants_1\n"
           << "dump " << (dir_ / "pants.json").string() << "\n"
           << "click **/Content/dress\nclick **/Items/Content/dress_1\n"
           << "dump " << (dir_ / "dress.json").string() << "\n";
    script.close();

    // A small window: the software renderer's cost grows with pixels, and nothing here looks at them.
    const auto run = testing_support::RunModavel("--headless --seed 3 --window 180x320 --ads result=complete,length=0 "
                                                 "--script '" +
                                                 (dir_ / "dress.txt").string() + "' --data-dir '" +
                                                 (dir_ / "data").string() + "'");
    ASSERT_EQ(run.code, 0) << run.output;

    const json separates = Dump("separates.json"), pants = Dump("pants.json"), dress = Dump("dress.json");
    for (const auto& c : first) EXPECT_EQ(Worn(separates, c), c + "_1") << c;
    // Both lists were scrolled past their first screen to get there.
    EXPECT_LT((*At(separates, {"Gameplay", "Categories"}))["scroll"][1].get<float>(), 0.5f);
    EXPECT_GT((*At(separates, {"Gameplay", "Items"}))["scroll"][0].get<float>(), 0);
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
    const json* money = At(dress, {"Gameplay", "MoneyPanel", "Money"});
    ASSERT_TRUE(money);
    std::string shown = "(no label)";
    for (const auto& c : (*money)["components"])
        if (c["kind"] == "Text") shown = c["text"];
    const auto save = json::parse(engine::Files::ReadAll(dir_ / "data" / "Save.json").value_or("{}"), nullptr, false);
    ASSERT_TRUE(save.contains("money"));
    EXPECT_EQ(shown, std::to_string(save["money"].get<long long>()));
    EXPECT_EQ((*money)["text"], shown);
}

}  // namespace
