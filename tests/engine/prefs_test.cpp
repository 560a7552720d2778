/*
 * Feeds the preferences whole, damaged and oversized files and checks the values read, the line
 * logged and what is left on disk. A file that cannot be taken is moved aside under a new name and
 * the defaults apply; a single bad value falls back alone and the file stays. Preferences are held
 * for the whole process after the first read, so the tests call Reload around their own data
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/prefs.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A marker that sets a missing file apart from an empty one.
    if (!in) return "<none>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> KeptAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().starts_with("prefs.json.broken-")) found.push_back(f.path());
    return found;
}

// A hostile or damaged prefs.json and what the game makes of it.
struct HostilePrefs {
    const char* name;
    std::string text;  // written as prefs.json (a pipe when `pipe`)
    bool keptAside;    // the file cannot be taken: it is kept under a new name, the defaults are used
    int showPoints;    // what GetInt("showPoints", 1) reads
    int width;         // what GetInt("windowWidth", 0) reads
    // Part of the expected log text; empty means that nothing at all may be logged.
    const char* logged;
    bool pipe = false;
};

// GoogleTest finds this by argument type and prints the case name, where the text could run to
// megabytes.
void PrintTo(const HostilePrefs& p, std::ostream* os) { *os << p.name; }

// The object around the brackets counts as a level too, so a depth of 63 gives 64 levels, which is
// just allowed.
std::string Nested(int depth) {
    return R"({"showPoints": 0, "deep": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

class PrefsTable : public ::testing::TestWithParam<HostilePrefs> {
protected:
    // Drops values held from an earlier test, so the first GetInt reads this world's file. The
    // destructor does the same for whatever test follows.
    PrefsTable() { engine::Prefs::Reload(); }
    ~PrefsTable() override { engine::Prefs::Reload(); }
    fs::path File() const { return world.dataDir() / "prefs.json"; }
    testing_support::TestWorld world;
};

TEST_P(PrefsTable, IsReadOnceWithinItsLimitsAndNothingInItIsLostToTheNextWrite) {
    const auto& c = GetParam();
    if (c.pipe)
        ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);  // nobody writes to it: a blocking open would hang
    else
        std::ofstream(File(), std::ios::binary) << c.text;
    EXPECT_EQ(engine::Prefs::GetInt("showPoints", 1), c.showPoints);
    EXPECT_EQ(engine::Prefs::GetInt("windowWidth", 0), c.width);
    if (*c.logged) {
        EXPECT_TRUE(world.log().Contains(c.logged)) << ::testing::PrintToString(world.log().Texts());
    } else {
        EXPECT_TRUE(world.log().Lines().empty()) << ::testing::PrintToString(world.log().Texts());
    }
    const auto aside = KeptAside(world.dataDir());
    if (!c.keptAside) {
        EXPECT_TRUE(aside.empty());
        return;
    }
    ASSERT_EQ(aside.size(), 1u);
    // The kept pipe is not read back: opening it with no writer would block.
    if (!c.pipe) {
        EXPECT_EQ(Slurp(aside[0]), c.text);
    }
    // The next write starts a small fresh file beside the kept one.
    engine::Prefs::SetInt("windowHeight", 700);
    // An exact match, so nothing from the refused file may leak into the new one. The check after
    // it shows that writing does not set a second file aside.
    EXPECT_EQ(Slurp(File()), "{\n  \"windowHeight\": 700\n}");
    EXPECT_EQ(KeptAside(world.dataDir()).size(), 1u);
}

// The large numbers would show a silent cut to 32 bits: 4294967896 is 2^32 + 600 and would read as
// 600, and 18446744073709551615 is 2^64 - 1 and would read as -1. Both must give the default
// instead, with the file left in place.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsTable,
    ::testing::Values(
        HostilePrefs{"Whole", R"({"showPoints": 0, "windowWidth": 700})", false, 0, 700, ""},
        HostilePrefs{"NestedAHundredThousandDeep", Nested(100000), true, 1, 0, "nests deeper than 64 levels"},
        HostilePrefs{"NestedFiftyThousandDeep", Nested(50000), true, 1, 0, "nests deeper than 64 levels"},
        HostilePrefs{"NestedToTheLimit", Nested(63), false, 0, 0, ""},
        HostilePrefs{"LargerThanTheLimit",
                     R"({"showPoints": 0, "pad": ")" + std::string(4u << 20, 'x') + "\"}", true, 1, 0,
                     "larger than 4 MiB"},
        HostilePrefs{"OneBadUtf8Byte", "{\"showPoints\": 0, \"name\": \"caf\xe9\", \"windowWidth\": 700}", true, 1, 0,
                     "not valid JSON"},
        HostilePrefs{"NotAnObject", "[1, 2]", true, 1, 0, "does not hold a JSON object"},
        HostilePrefs{"Empty", "", true, 1, 0, "the file is empty"},
        HostilePrefs{"WidthPast32Bits", R"({"windowWidth": 4294967896})", false, 1, 0,
                     "Preference windowWidth is not a 32-bit integer; using the default"},
        HostilePrefs{"FlagAtTheTopOf64Bits", R"({"showPoints": 18446744073709551615})", false, 1, 0,
                     "Preference showPoints is not a 32-bit integer; using the default"},
        HostilePrefs{"WrongType", R"({"showPoints": "0", "windowWidth": 7.5})", false, 1, 0,
                     "Preference showPoints is not a 32-bit integer"},
        HostilePrefs{"APipe", "", true, 1, 0, "is not a regular file", true}),
    [](const auto& p) { return p.param.name; });

TEST(Prefs, TheFileIsReadOncePerDataFolderAndHeld) {
    engine::Prefs::Reload();
    testing_support::TestWorld world;
    std::ofstream(world.dataDir() / "prefs.json") << R"({"showPoints": 0})";
    EXPECT_EQ(engine::Prefs::GetInt("showPoints", 1), 0);
    // Changed behind the game's back: the held values stand (the wardrobe asks once per button).
    std::ofstream(world.dataDir() / "prefs.json") << R"({"showPoints": 5})";
    EXPECT_EQ(engine::Prefs::GetInt("showPoints", 1), 0);
    engine::Prefs::SetInt("windowWidth", 600);
    // The write saves the held values plus the new one, so showPoints goes back to 0 and the 5 put
    // in the file meanwhile is overwritten.
    EXPECT_EQ(nlohmann::json::parse(Slurp(world.dataDir() / "prefs.json")),
              nlohmann::json::parse(R"({"showPoints": 0, "windowWidth": 600})"));
    engine::Prefs::Reload();
}

}  // namespace
