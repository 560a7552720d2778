/*
 * Checks the text form in which a look is shared: Encode turns a name and a list of item ids into
 * one line, and Decode turns such a line back into a look or refuses it with a sentence for the
 * player. A round trip pins the layout: prefix, percent-escaped name, comma-separated items and a
 * closing check. A table then feeds Decode good, altered, oversized and unrelated text, and the
 * last test covers the rule for item names by itself. The tests share only the constant kGood.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wardrobe/look_code.h"

namespace {

using look_code::Decode;
using look_code::Encode;

// Built during static initialization, so Encode runs before main here and must not rely on another
// source file's dynamically initialized globals.
const std::string kGood = Encode({"Party night", {"shoes_1", "dress_11", "glasses-accessories_2"}});

// Works on its own copy, so kGood stays intact for the other rows; i must be below the length of
// s.
std::string WithCharAt(std::string s, std::size_t i, char c) {
    s[i] = c;
    return s;
}

TEST(LookCodeTest, ACodeNamesItsItemsAndReadsBackAsTheSameLook) {
    // rfind with position 0 can match only at the start, which makes this a prefix test; the check
    // after the last colon is left to Decode.
    EXPECT_EQ(kGood.rfind("MODAVEL1:Party%20night:shoes_1,dress_11,glasses-accessories_2:", 0), 0u) << kGood;
    std::string why;
    const auto look = Decode(kGood, &why);
    ASSERT_TRUE(look) << why;
    EXPECT_EQ(look->name, "Party night");
    EXPECT_EQ(look->items, (std::vector<std::string>{"shoes_1", "dress_11", "glasses-accessories_2"}));
}

struct Case {
    const char* what;
    std::string code;
    bool reads;
    std::string nameOrWhy;  // the look's name when it reads, else the line shown
    std::vector<std::string> items = {};
};

TEST(LookCodeTest, GoodDamagedOversizedAndForeignCodes) {
    const std::string damaged = "That look code is damaged: copy it again";
    const std::string foreign = "That is not a look code";
    const std::string tooLong = "That text is far too long to be a look code";
    const std::string unicodeName = Encode({"Été à Paris ✿", {"hat_3"}});
    // Only the control characters ESC and BEL go: the printable rest of each terminal sequence
    // stays, which gives "]0;X[2J".
    const std::string hostileName = Encode({"\x1b]0;X\x07\x1b[2J", {"hat_3"}});
    std::vector<std::string> forty;
    // Each of the forty ids has a valid form, so the refusal must come from their number.
    for (int i = 0; i < 40; ++i) forty.push_back("hair_" + std::to_string(i));
    // Index 30 of kGood is the comma after shoes_1 (prefix 0 to 8, name 9 to 21, colon 22, item 23
    // to 29), so that row joins two items into shoes_1xdress_11. The binary row states its length,
    // 13, because its leading zero byte would otherwise end the string at once and test an empty
    // clipboard instead.
    const Case cases[] = {
        {"good", kGood, true, "Party night", {"shoes_1", "dress_11", "glasses-accessories_2"}},
        {"blanks and a newline around it", "  " + kGood + "\r\n", true, "Party night",
         {"shoes_1", "dress_11", "glasses-accessories_2"}},
        {"no name", Encode({"", {"dress_1"}}), true, "Shared look", {"dress_1"}},
        {"a name too long for a look", Encode({std::string(40, 'a'), {"dress_1"}}), true, "Shared look", {"dress_1"}},
        {"a name outside ASCII", unicodeName, true, "Été à Paris ✿", {"hat_3"}},
        {"control characters in the name", hostileName, true, "]0;X[2J", {"hat_3"}},
        {"items of a newer item list still read", Encode({"New", {"capes_1", "dress_99"}}), true, "New",
         {"capes_1", "dress_99"}},
        {"one letter changed", WithCharAt(kGood, 30, 'x'), false, damaged},
        {"the check changed", WithCharAt(kGood, kGood.size() - 1, kGood.back() == '0' ? '1' : '0'), false, damaged},
        {"cut short", kGood.substr(0, kGood.size() - 5), false, damaged},
        {"no check", "MODAVEL1:Party:dress_1", false, damaged},
        {"a bad percent escape", "MODAVEL1:%G1:dress_1:00000000", false, damaged},
        {"an item that is no item name", Encode({"x", {"dress_1", "../../etc/passwd"}}), false, damaged},
        {"an item with a path in it", Encode({"x", {"stickers/dress/dress_1"}}), false, damaged},
        {"an empty item", Encode({"x", {"dress_1", ""}}), false, damaged},
        {"no items", Encode({"x", {}}), false, "That look code holds no items"},
        {"more items than a look holds", Encode({"x", forty}), false,
         "That look code names more items than a look can hold"},
        {"oversized", std::string(look_code::kMaxChars + 1, 'A'), false, tooLong},
        {"oversized behind a good start", kGood + std::string(2000, ','), false, tooLong},
        {"a megabyte", std::string(1 << 20, '%'), false, tooLong},
        {"empty clipboard", "", false, "The clipboard holds no look code: copy one first"},
        {"blanks only", " \n\t ", false, "The clipboard holds no look code: copy one first"},
        {"foreign text", "hello there", false, foreign},
        {"a web address", "https://example.com/look?dress_1", false, foreign},
        {"JSON", R"({"name": "x", "items": ["dress_1"]})", false, foreign},
        {"binary", std::string("\x00\xff\xfe MODAVEL1:", 13), false, foreign},
        {"a newer game's code", "MODAVEL2:abc:dress_1:12345678", false,
         "That look code comes from a newer version of the game"},
        {"lower-case prefix", "modavel1:x:dress_1:00000000", false, foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto look = Decode(c.code, &why);
        // Fatal on a mismatch, because the branch below dereferences look whenever the row says it
        // reads.
        ASSERT_EQ(look.has_value(), c.reads) << why;
        if (c.reads) {
            EXPECT_EQ(look->name, c.nameOrWhy);
            EXPECT_EQ(look->items, c.items);
        } else {
            EXPECT_EQ(why, c.nameOrWhy);
        }
    }
}

TEST(LookCodeTest, ItemNamesHaveTheCatalogueForm) {
    for (const char* good : {"dress_1", "glasses-accessories_12", "bg_3"}) EXPECT_TRUE(look_code::IsItemName(good)) << good;
    // The form alone is tested, not whether the item exists: capes_1 above reads although its row
    // calls it part of a newer list.
    for (const char* bad : {"", "dress", "_1", "dress_", "Dress_1", "dress_1a", "dress 1", "dress/1_2", "dress_1,"})
        EXPECT_FALSE(look_code::IsItemName(bad)) << bad;
}

}  // namespace
