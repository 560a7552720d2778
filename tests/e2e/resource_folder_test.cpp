/*
 * Checks which art folder the lookup picks by running a table of cases against real directories.
 * Each case builds its own scratch tree, passes the tree's games folder to app::FindResourceFolder
 * as the executable's, and compares the answer with a path inside that tree, or with no answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/resource_folder.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A scratch tree laid out like an install prefix: games/ for the executable, share/games/modavel for the art.
TEST(ResourceFolder, BesideTheExecutableThenUnderThePrefixAndTheOptionOverBoth) {
    struct Case {
        const char* name;
        bool beside, installed;
        const char* chosen;
        std::optional<std::string> expected;  // relative to the tree
    };
    for (const Case& c : {
             Case{"build folder", true, false, "", "games/assets"},
             Case{"installed", false, true, "", "share/games/modavel"},
             Case{"both: the build folder's own wins", true, true, "", "games/assets"},
             Case{"neither", false, false, "", std::nullopt},
             Case{"--assets over both", true, true, "mine", "mine"},
             Case{"--assets even when missing", false, true, "missing", "missing"},
         }) {
        const fs::path root = testing_support::MakeTempDir("resources");
        fs::create_directories(root / "games");
        if (c.beside) fs::create_directories(root / "games/assets");
        if (c.installed) fs::create_directories(root / "share/games/modavel");
        // Only "mine" is created; "missing" stays absent, so its case expects root/missing back
        // although share/games/modavel exists.
        if (std::string(c.chosen) == "mine") fs::create_directories(root / "mine");
        const fs::path chosen = *c.chosen ? root / c.chosen : fs::path();
        const auto found = app::FindResourceFolder(chosen, root / "games");
        // An empty result compares unequal to a path, so it fails here without being dereferenced;
        // the other branch's message reads found only when it holds a path.
        if (c.expected)
            EXPECT_EQ(found, root / *c.expected) << c.name;
        else
            EXPECT_FALSE(found) << c.name << ": " << found->string();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}

}  // namespace
