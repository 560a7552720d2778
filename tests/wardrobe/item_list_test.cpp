/*
 * Feeds ItemList::Read files that are oversized, malformed or not files at all, and checks the
 * names it returns and what it logs. Each table row writes or creates its own items.txt in a
 * temporary folder, and the one test body reads it back and compares. A LogCapture that lives as
 * long as the fixture collects the messages.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/log.h"
#include "support/test_world.h"
#include "wardrobe/item_list.h"

namespace {

namespace fs = std::filesystem;

// Lines("cat", 2) gives "cat0_1" and "cat1_1", each on its own line.
std::string Lines(const std::string& prefix, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += prefix + std::to_string(i) + "_1\n";
    return text;
}

// A hostile items.txt and the names the wardrobe is built from.
struct HostileList {
    // Also becomes the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> names;  // empty: compared by count below
    std::size_t count;
    const char* logged;  // "" when nothing is logged
};

// GoogleTest finds this by argument lookup and shows the row's name instead of its raw bytes.
void PrintTo(const HostileList& c, std::ostream* os) { *os << c.name; }

class ItemListTable : public ::testing::TestWithParam<HostileList> {
protected:
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = testing_support::MakeTempDir("items");
    engine::LogCapture log;
};

TEST_P(ItemListTable, IsReadWithinItsLimitsAndSkipsWhatNamesNoItem) {
    const auto& c = GetParam();
    const fs::path file = dir / "items.txt";
    c.make(file);
    const auto names = ItemList::Read(file);
    if (!c.names.empty()) {
        EXPECT_EQ(names, c.names);
    }
    // For rows without a names list this is the only check on the result.
    EXPECT_EQ(names.size(), c.count);
    if (*c.logged) {
        EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Texts());
        // One line for the whole list, however many names went.
        EXPECT_EQ(log.Lines().size(), 1u);
    } else {
        // Blank lines, Windows line ends and a missing file are all normal and must stay silent.
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
    }
}

// Binary mode keeps "\r\n" as written. The stream is a temporary, so the file is closed before a
// row goes on to resize it.
void Text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The sizes sit on both sides of the limits. "dress_" plus 58 digits is exactly 64 characters and
// stays, 59 makes 65 and goes. The 50000 "cat" lines come to about 539 KB and are read; 100000
// "category" lines pass 1.1 million bytes, over the 1048576 of 1 MiB, and the whole file is
// refused. Opening a pipe without a writer would normally block, so that row also shows that the
// reader doesn't hang.
INSTANTIATE_TEST_SUITE_P(
    Files, ItemListTable,
    ::testing::Values(
        HostileList{"Whole", [](auto& p) { Text(p, "dress_1\nhair_2\r\n\nbg_1\n"); }, {"dress_1", "hair_2", "bg_1"}, 3,
                    ""},
        HostileList{"AHundredMegabyteLine",
                    [](auto& p) {
                        // A valid first name, so the expected count of 0 shows that an oversized
                        // file is dropped whole, not read up to the limit.
                        Text(p, "dress_1\n");
                        ASSERT_EQ(::truncate(p.c_str(), 100 << 20), 0);  // sparse: costs no disk
                    },
                    {}, 0, "is larger than 1 MiB"},
        HostileList{"NamesPastSixtyFourCharacters",
                    [](auto& p) { Text(p, "dress_" + std::string(58, '1') + "\ndress_" + std::string(59, '1') + "\nhair_1\n"); },
                    {"dress_" + std::string(58, '1'), "hair_1"}, 2, "skipped 1 names longer than 64 characters"},
        HostileList{"ALineOfAMegabyteWithinTheLimit",
                    [](auto& p) { Text(p, "dress_1\n" + std::string(1000000, 'x') + "\nhair_1\n"); },
                    {"dress_1", "hair_1"}, 2, "skipped 1 names longer"},
        HostileList{"FiftyThousandUnknownCategories", [](auto& p) { Text(p, Lines("cat", 50000) + "shoes_1\n"); },
                    {"shoes_1"}, 1, "and 50000 of no known category"},
        HostileList{"AHundredThousandUnknownCategories", [](auto& p) { Text(p, Lines("category", 100000)); }, {}, 0,
                    "is larger than 1 MiB"},
        HostileList{"NamesOfNoCategory", [](auto& p) { Text(p, "_1\nnosuch_2\ndress\n"); }, {"dress"}, 1,
                    "and 2 of no known category"},
        HostileList{"APipe", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, {}, 0,
                    "not a regular file"},
        HostileList{"AFolder", [](auto& p) { fs::create_directory(p); }, {}, 0, "it is a folder"},
        HostileList{"Missing", [](auto&) {}, {}, 0, ""}),
    [](const auto& p) { return p.param.name; });

}  // namespace
