/*
 * Drives SaveManager's static operations against a UserDataService living in the same small test
 * world, and checks the outcome in up to three places: the record in memory, Save.json on disk,
 * and the log. The static calls change the service's savesData, and those that persist it leave
 * "SAVE PROGRESS" in the log, which the tests use as the sign of a write. Tests also assign to the
 * record directly to set a starting state, which by itself writes nothing. Each test gets a fresh
 * fixture, so its record starts from defaults.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/files.h"
#include "support/test_world.h"

using engine::Object;

namespace {

class SaveManagerTest : public ::testing::Test {
protected:
    SaveManagerTest() {
        world.engine().Build([] {
            Object::Create("store")->AddComponent<UserDataService>();
            Object::Create("progress")->AddComponent<SaveManager>();
        });
    }
    // Reads the file anew on each call, so a result shows what was on disk at that moment. An
    // absent file becomes the text "null", which parses to a JSON null and makes the comparison
    // fail instead of the parser throwing on empty input.
    nlohmann::json File() {
        return nlohmann::json::parse(engine::Files::ReadAll(world.dataDir() / "Save.json").value_or("null"));
    }
    SavesYG& Record() { return UserDataService::Instance->savesData; }
    testing_support::TestWorld world;
};

TEST_F(SaveManagerTest, KeysShareOneListAndRepeatsAreKept) {
    SaveManager::AddBoughtCategory("haircat");
    SaveManager::AddBoughtCategory("haircat");
    SaveManager::AddUnlockedChar("chargirl_3");
    EXPECT_EQ(Record().boughtCategories, (std::vector<std::string>{"haircat", "haircat", "chargirl_3"}));
    EXPECT_TRUE(SaveManager::CheckCategoryUnlockState("haircat"));
    EXPECT_TRUE(SaveManager::CheckCategoryUnlockState("chargirl_3"));  // either check searches the one list
    EXPECT_TRUE(SaveManager::CheckCharUnlockState("haircat"));
    EXPECT_FALSE(SaveManager::CheckCharUnlockState("chargirl_4"));
    // AddUnlockedChar puts its key in boughtCategories, so this separate field stays empty.
    EXPECT_TRUE(Record().unlockedChars.empty());
    EXPECT_EQ(File()["boughtCategories"].size(), 3u);
}

TEST_F(SaveManagerTest, EveryChangingOperationWritesAndPropertyWritesDoNot) {
    struct Case {
        const char* what;
        std::function<void()> op;
        bool writes;
    };
    const std::vector<Case> cases = {
        {"AddMoney(0)", [] { SaveManager::AddMoney(0); }, true},
        {"SaveLastGirl", [] { SaveManager::SaveLastGirl(2); }, true},
        {"SaveCurrLevel", [] { SaveManager::SaveCurrLevel(1); }, true},
        {"AddBoughtCategory", [] { SaveManager::AddBoughtCategory("bagscat"); }, true},
        {"AddUnlockedChar", [] { SaveManager::AddUnlockedChar("chargirl_2"); }, true},
        {"SaveData", [] { SaveManager::SaveData(); }, true},
        {"RewardIndex", [] { SaveManager::SetRewardIndex(3); }, false},
        {"ExitDateTime", [] { SaveManager::SetExitDateTime({2027, 1, 2, 0, 0, 0}); }, false},
        {"AccessoryNames", [] { SaveManager::AccessoryNames().push_back("hat_30"); }, false},
    };
    // The log is cleared before each operation; otherwise the marker left by an earlier writing
    // case would make the later non-writing ones fail.
    for (const auto& c : cases) {
        world.log().Clear();
        c.op();
        EXPECT_EQ(world.log().Has("SAVE PROGRESS"), c.writes) << c.what;
    }
}

TEST_F(SaveManagerTest, SaveCurrLevelLogsBeforeTheWrite) {
    SaveManager::SaveCurrLevel(3);
    const int saved = world.log().IndexOf("Saved currLevels as 3");
    // Stops here if the line is absent: a negative index would let the order check below pass
    // without proving anything.
    ASSERT_GE(saved, 0);
    EXPECT_GT(world.log().IndexOf("SAVE PROGRESS"), saved);
    EXPECT_EQ(File()["currLevel"], 3);
    SaveManager::SaveCurrLevel(12);  // stored unchanged, no bounds
    EXPECT_EQ(SaveManager::GetCurrLevel(), 12);
}

TEST_F(SaveManagerTest, MoneyGoesNegativeButSaturatesAtTheLimits) {
    // 10 - 25 gives -15, so debt is allowed. INT_MAX - 1 + 5 would overflow and stops at INT_MAX,
    // and INT_MIN + 1 - 5 stops at INT_MIN. INT_MAX + INT_MIN is exactly -1, so opposite extremes
    // must not be clamped.
    const std::vector<std::tuple<int, int, int>> cases = {
        {10, -25, -15}, {INT_MAX - 1, 5, INT_MAX}, {INT_MIN + 1, -5, INT_MIN}, {INT_MAX, INT_MIN, -1}};
    for (auto [start, add, expected] : cases) {
        Record().money = start;
        SaveManager::AddMoney(add);
        EXPECT_EQ(SaveManager::GetMoney(), expected) << start << " + " << add;
    }
    EXPECT_EQ(File()["money"], -1);
}

TEST_F(SaveManagerTest, ExitDateUsesOneFormBothWaysToTheSecond) {
    EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{1970, 1, 1, 0, 0, 0}));
    // Day and month are padded to two digits but the hour is not: 9:59:59, not 09:59:59.
    const std::vector<std::pair<engine::LocalDateTime, std::string>> cases = {
        {{2026, 12, 23, 0, 0, 0}, "23.12.2026 0:00:00"},
        {{2027, 3, 5, 17, 4, 9}, "05.03.2027 17:04:09"},
        {{1999, 10, 31, 9, 59, 59}, "31.10.1999 9:59:59"},
    };
    for (const auto& [t, text] : cases) {
        SaveManager::SetExitDateTime(t);
        EXPECT_EQ(Record().ExitDate, text);
        EXPECT_EQ(SaveManager::ExitDateTime(), t);
    }
    // Impossible dates and times, overlong day or year fields, trailing text, a doubled inner
    // space and a one-digit minute all read as the default value.
    for (const char* junk : {"", "soon", "31.02.2026 0:00:00", "1.1.1970 25:00:00", "123.1.2026 0:00:00",
                             "1.1.20260 0:00:00", "1.1.2026 0:00:00 x", "1.1.2026  0:00:00", "1.1.2026 0:0:00"}) {
        Record().ExitDate = junk;
        EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{})) << junk;
    }
    Record().ExitDate = " \t 5.3.2027 7:04:09 \n";  // white space around the date is fine
    EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{2027, 3, 5, 7, 4, 9}));
}

TEST_F(SaveManagerTest, ExitDateOfAnyLengthReadsWithoutRunningOutOfStack) {
    const std::string date = "05.03.2027 17:04:09";
    // The first two hold a valid date, yet the padding alone makes them unreadable, unlike the
    // short white space accepted above.
    for (const std::string& text : {std::string(30000, ' ') + date, date + std::string(1000000, ' '),
                                    std::string(1000000, '1'), std::string(200000, ' ')}) {
        Record().ExitDate = text;
        EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{}));
    }
    // The warning shows the start of the text, not all of it.
    EXPECT_TRUE(world.log().Contains("(200000 characters)"));
    for (const auto& line : world.log().Texts()) EXPECT_LT(line.size(), 200u);
}

// The operations are static and reach the record through UserDataService, which outlives the
// destroyed object here.
TEST_F(SaveManagerTest, OperationsWorkAfterTheSaveManagerObjectIsGone) {
    Object::Destroy(&SaveManager::instance->object());
    world.Step();
    EXPECT_FALSE(SaveManager::instance);
    SaveManager::AddMoney(6);
    EXPECT_EQ(File()["money"], 6);
}

}  // namespace
