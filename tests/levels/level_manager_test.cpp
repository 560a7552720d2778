/*
 * Tests how a level number becomes one of the three variants the level table holds for it. The
 * table is flat, three entries in a row per level, and the saved lastRandomGirl decides which of
 * them a draw may return. The draw stores its pick, so one call shapes the next; the tests
 * therefore set lastRandomGirl before they call. PossibleVariants must follow the same rule
 * without using up random numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/random.h"
#include "levels/level_manager.h"
#include "support/test_world.h"

using engine::Object;

namespace {

class LevelManagerTest : public ::testing::Test {
protected:
    LevelManagerTest() {
        // The test bodies reach the save data through UserDataService::Instance, so the component
        // has to exist before they run.
        world.engine().Build([] { Object::Create("store")->AddComponent<UserDataService>(); });
    }
    testing_support::TestWorld world;
};

TEST(LevelTable, HoldsTwelveLevelsOfThreeVariantsInOrder) {
    const auto& t = LevelManager::levels;
    ASSERT_EQ(t.size(), 36u);
    EXPECT_EQ(t[0].backId, "bg_3");
    EXPECT_EQ(t[0].opponentDressing.front(), "hair_8");
    EXPECT_EQ(t[30].opponentDressing[3], "eyebrows_6_");
    for (int i : {27, 28, 29}) EXPECT_EQ(t[i].backId, "bg_20");
    EXPECT_EQ(t[33].backId, "bg_19");
    EXPECT_EQ(t[35].backId, "bg_19");
    for (std::size_t i = 0; i < t.size(); ++i) {
        // i - i % 3 is the first variant of the same level. For i = 31 that is 30, and 31 / 3 + 1
        // = 11 gives the prefix "11_".
        EXPECT_EQ(t[i].id, t[i - i % 3].id) << i;
        EXPECT_TRUE(t[i].id.starts_with(std::to_string(i / 3 + 1) + "_")) << t[i].id;
        EXPECT_GE(t[i].opponentDressing.size(), 6u);
        EXPECT_LE(t[i].opponentDressing.size(), 11u);
    }
}

TEST_F(LevelManagerTest, NeverPicksTheVariantChosenLast) {
    struct Case {
        int saved;
        std::set<std::size_t> allowed;  // table positions for level 1
    };
    // A saved 0 leaves positions 1 and 2, while another value leaves just position 0. The 7 is no
    // position of level 1 and is treated like 1 or 2.
    for (const auto& c : std::vector<Case>{{1, {0}}, {2, {0}}, {7, {0}}, {0, {1, 2}}}) {
        for (int round = 0; round < 20; ++round) {
            // Set again in each round, because the call below replaces it with its own pick.
            UserDataService::Instance->savesData.lastRandomGirl = c.saved;
            const Level l = LevelManager::GetLevelVariant(0);
            const int chosen = SaveManager::GetLastGirl();
            EXPECT_TRUE(c.allowed.count(static_cast<std::size_t>(chosen))) << "saved " << c.saved;
            EXPECT_EQ(l.backId, LevelManager::levels[static_cast<std::size_t>(chosen)].backId);
        }
    }
}

TEST_F(LevelManagerTest, TwoCallsInARowAlternateAndTheChoiceIsSaved) {
    // Index 3 covers table positions 9 to 11. The saved 0 rules out position 9, and whatever the
    // first call stores then leaves position 9 as the one choice for the second.
    UserDataService::Instance->savesData.lastRandomGirl = 0;
    const Level first = LevelManager::GetLevelVariant(3);
    EXPECT_NE(first.backId, LevelManager::levels[9].backId);
    const Level second = LevelManager::GetLevelVariant(3);
    EXPECT_EQ(second.backId, LevelManager::levels[9].backId);
    EXPECT_EQ(second.id, "4_photosession");
    EXPECT_TRUE(world.log().Has("SAVE PROGRESS"));
}

TEST_F(LevelManagerTest, LevelNumbersMatchTheWholeLeadingNumber) {
    UserDataService::Instance->savesData.lastRandomGirl = 1;
    // Index 0 must not match the entries of levels 10 to 12, which begin with the same digit.
    EXPECT_EQ(LevelManager::GetLevelVariant(0).id, "1_streetwear");
    EXPECT_EQ(LevelManager::GetLevelVariant(9).id, "10_red_carpet");
    EXPECT_EQ(LevelManager::GetLevelVariant(11).id, "12_exhibition_gallery");
    // Index 12 is past the last level and gives a Level with an empty id.
    EXPECT_TRUE(LevelManager::GetLevelVariant(12).id.empty());
}

}  // namespace

namespace {

// What the next start can choose, read without a draw: exactly the variants the choice itself comes out with,
// and the shared generator's sequence is left as it was.
TEST_F(LevelManagerTest, PossibleVariantsAreWhatTheChoiceCanGiveAndDrawNothing) {
    struct Case {
        int level;
        int saved;
        std::vector<std::string> backIds;
    };
    // The expected names stand in table order and repeats are kept: two variants remain for {9, 0}
    // and both use bg_20.
    const std::vector<Case> cases = {
        {0, 0, {"bg_5", "bg_16"}}, {0, 1, {"bg_3"}}, {0, 2, {"bg_3"}}, {0, 7, {"bg_3"}},
        {9, 0, {"bg_20", "bg_20"}}, {11, 0, {"bg_8", "bg_19"}}, {11, 1, {"bg_19"}}, {12, 0, {}},
    };
    for (const auto& c : cases) {
        UserDataService::Instance->savesData.lastRandomGirl = c.saved;
        engine::Random::Seed(5);
        std::vector<std::string> got;
        for (const auto& v : LevelManager::PossibleVariants(c.level)) got.push_back(v.backId);
        EXPECT_EQ(got, c.backIds) << "level " << c.level << ", saved " << c.saved;
        // The first number after Seed(5) and the call must equal the first number after Seed(5)
        // alone. A draw inside PossibleVariants would shift the sequence.
        const int next = engine::Random::Range(0, 1000000);
        engine::Random::Seed(5);
        EXPECT_EQ(engine::Random::Range(0, 1000000), next) << "a draw was taken";
        if (c.backIds.empty()) continue;
        for (int round = 0; round < 10; ++round) {
            UserDataService::Instance->savesData.lastRandomGirl = c.saved;
            const std::string chosen = LevelManager::GetLevelVariant(c.level).backId;
            EXPECT_NE(std::find(got.begin(), got.end(), chosen), got.end()) << chosen;
        }
    }
}

}  // namespace
