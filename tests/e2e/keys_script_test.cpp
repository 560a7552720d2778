// The automation runner's keys and gamepad on the built game: `key` with the arrows and escape, `pad` through a
// virtual gamepad, and the dump's mark on the focused button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/script_folder.h"

namespace {

// The path of the one object the dump marks focused, or "" (several are a failure).
std::string FocusedIn(const nlohmann::json& dump) {
    std::string found;
    int count = 0;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                              const std::string& at) {
        const std::string path = at.empty() ? o["name"].get<std::string>() : at + "/" + o["name"].get<std::string>();
        if (o.value("focused", false)) {
            found = path;
            ++count;
        }
        for (const auto& c : o["children"]) walk(c, path);
    };
    for (const auto& r : dump["roots"]) walk(r, "");
    EXPECT_LE(count, 1);
    return found;
}

TEST(KeysScript, KeysAndAVirtualGamepadMoveAndPressTheFocusedButtonAndTheDumpMarksIt) {
    testing_support::ScriptFolder folder("keys");
    const auto run = folder.Play("keys.txt",
                                 std::string("until **/LevelPanel/Play 30s\n"
                                 "wait 0.5s\n") +
                                 "dump " + folder.Path("none.json") + "\n"
                                 "key down\n"
                                 "dump " + folder.Path("play.json") + "\n"
                                 "key enter\n"
                                 "until **/Map/Start 30s\n"
                                 "wait 0.5s\n"
                                 "pad start\n"
                                 "wait 0.5s\n"
                                 "pad a\n"
                                 "until **/Categories/Content/dress/Open 5s\n"
                                 "pad left\n"
                                 "pad rightshoulder\n"
                                 "wait 0.3s\n"
                                 "dump " + folder.Path("dressing.json") + "\n"
                                 "key escape\n"
                                 "wait 0.3s\n"
                                 "dump " + folder.Path("closed.json") + "\n",
                                 "--seed 3 --ads result=complete,length=0");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(FocusedIn(folder.Read("none.json")), "");  // no ring before a key
    EXPECT_EQ(FocusedIn(folder.Read("play.json")), "Menu/Panels/LevelPanel/Play");
    // The shoulder stepped from the open category to the next one and the ring followed it.
    const std::string focused = FocusedIn(folder.Read("dressing.json"));
    EXPECT_EQ(focused.rfind("Gameplay/Categories/Content/", 0), 0u) << focused;
    EXPECT_NE(focused, "Gameplay/Categories/Content/dress");
    EXPECT_NE(run.output.find("Gamepad connected: Modavel virtual gamepad"), std::string::npos);
    // Escape, the back key, closed the category: no item button is shown.
    const auto closed = folder.Read("closed.json");
    const auto* items = testing_support::DumpAt(closed, {"Gameplay", "Items", "Content"});
    ASSERT_NE(items, nullptr);
    for (const auto& c : (*items)["children"]) EXPECT_FALSE(c["activeSelf"].get<bool>()) << c["name"];
    const auto dressing = folder.Read("dressing.json");
    const auto* shown = testing_support::DumpAt(dressing, {"Gameplay", "Items", "Content"});
    ASSERT_NE(shown, nullptr);
    int active = 0;
    for (const auto& c : (*shown)["children"]) active += c["activeSelf"].get<bool>();
    EXPECT_GT(active, 0);
}

}  // namespace
