#include <gtest/gtest.h>

#include <fstream>

#include "core/bootstrap.h"
#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/files.h"
#include "support/test_world.h"

using engine::Object;

namespace {

std::string Read(const std::filesystem::path& p) { return engine::Files::ReadAll(p).value_or("<none>"); }
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A launch scene as the game has it: the store, and start-up continuing to scene 1.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        auto& e = world.engine();
        e.RegisterScene(0, "launch", [] {
            Object::Create("store")->AddComponent<UserDataService>();
            Object::Create("boot")->AddComponent<Bootstrap>()->scPhone = SceneField(1);
        });
        e.RegisterScene(1, "next", [] { Object::Create("next"); });
    }
    void Launch() {
        world.engine().LoadScene(0);
        world.Step(2);
    }
    UserDataService& Store() { return *UserDataService::Instance; }
    std::filesystem::path SavePath() const { return world.dataDir() / "Save.json"; }

    testing_support::TestWorld world;
};

TEST_F(StoreTest, FirstLaunchKeepsTheFreshRecordWritesNothingAndContinues) {
    Launch();
    EXPECT_FALSE(world.log().Has("EXISTS"));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(Store().savesData, SavesYG{});
}

TEST_F(StoreTest, FileHoldsTheFourteenMembersInOrderAndReadsBackEqual) {
    Launch();
    auto& r = Store().savesData;
    r.idSave = 7;
    r.money = -12;
    r.language = "en";
    r.boughtCategories = {"haircat", "chargirl_2", "haircat"};
    r.AccessoryNames = {"dress_40", "hair_30", "dress_40"};
    r.currLevel = 5;
    r.lastRandomGirl = 2;
    r.RewardIndex = 3;
    r.ExitDate = "24.12.2026 0:00:00";
    const SavesYG written = r;
    Store().SaveProgress();

    const auto text = Read(SavePath());
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    const auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"idSave", "isFirstSession", "language", "promptDone", "money",
                                              "newPlayerName", "openLevels", "boughtCategories",
                                              "AccessoryNames", "unlockedChars", "currLevel", "lastRandomGirl",
                                              "RewardIndex", "ExitDate"}));
    EXPECT_NE(text.find("\n  \"openLevels\": [\n    false,\n    true,\n    false\n  ],"), std::string::npos);

    r = SavesYG{};
    Store().Initialize();
    EXPECT_EQ(r, written);
    EXPECT_EQ(r.openLevels, (std::vector<bool>{false, true, false}));
}

TEST_F(StoreTest, SecondInitializeLosesUnwrittenChangesAndRunsTheCallbackBeforeReturning) {
    Launch();
    SaveManager::AddMoney(5);
    SaveManager::SetRewardIndex(9);
    bool called = false;
    Store().Initialize([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(SaveManager::GetMoney(), 5);
    EXPECT_EQ(SaveManager::RewardIndex(), 0);
    EXPECT_TRUE(world.log().Has("EXISTS"));
}

TEST_F(StoreTest, ReenteringTheLaunchSceneReloadsTheFileAndTheDuplicateStoreNeverWrites) {
    Launch();
    auto* live = &Store();
    SaveManager::AddMoney(10);
    live->savesData.money = 99;  // changed in memory only
    world.log().Clear();
    world.engine().LoadScene(0);
    world.Step(3);
    EXPECT_EQ(&Store(), live);
    EXPECT_EQ(live->savesData.money, 10);  // the file's value, read again by the new start-up
    EXPECT_FALSE(world.log().Has("SAVE PROGRESS"));
    int stores = 0;
    for (const auto& root : world.engine().Roots())
        if (root->GetComponent<UserDataService>()) ++stores;
    EXPECT_EQ(stores, 1);
}

TEST_F(StoreTest, ClosingTheAppWritesTheRecordIncludingUnsavedPropertyChanges) {
    Launch();
    SaveManager::SetRewardIndex(4);
    SaveManager::SetExitDateTime({2026, 12, 23, 0, 0, 0});
    world.engine().Shutdown();
    EXPECT_TRUE(world.log().Has("SAVE PROGRESS"));
    const auto j = nlohmann::json::parse(Read(SavePath()));
    EXPECT_EQ(j["RewardIndex"], 4);
    EXPECT_EQ(j["ExitDate"], "23.12.2026 0:00:00");
}

struct DamagedFile {
    const char* name;
    std::string content;
};

class DamagedSaveTest : public StoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSaveTest, IsKeptAsideLoggedAndPlayGoesOnWithTheHeldRecord) {
    Write(SavePath(), GetParam().content);
    Launch();
    EXPECT_EQ(Store().savesData, SavesYG{});
    EXPECT_TRUE(world.log().Contains("Save file unusable"));
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    int aside = 0;
    for (const auto& f : std::filesystem::directory_iterator(world.dataDir()))
        if (f.path().filename().string().starts_with("Save.json.broken-")) {
            ++aside;
            EXPECT_EQ(Read(f.path()), GetParam().content);
        }
    EXPECT_EQ(aside, 1);
    SaveManager::AddMoney(1);  // the next save writes a good file again
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest,
                         ::testing::Values(DamagedFile{"Empty", ""}, DamagedFile{"Truncated", "{\"money\": 4"},
                                           DamagedFile{"NotAnObject", "[1, 2]"},
                                           DamagedFile{"Binary", std::string("\x00\xff\x13", 3)}),
                         [](const auto& p) { return p.param.name; });

TEST_F(StoreTest, MissingWrongTypedAndUnknownMembersAreMendedOnLoad) {
    Write(SavePath(), R"({"money": "lots", "currLevel": 4, "AccessoryNames": ["dress_2", 5, "hair_9"],
                          "boughtCategories": null, "extra": true, "ExitDate": "yesterday"})");
    Launch();
    const auto& r = Store().savesData;
    EXPECT_EQ(r.money, 0);
    EXPECT_EQ(r.currLevel, 4);
    EXPECT_EQ(r.AccessoryNames, (std::vector<std::string>{"dress_2", "hair_9"}));
    EXPECT_TRUE(r.boughtCategories.empty());
    EXPECT_TRUE(r.unlockedChars.empty());
    EXPECT_EQ(r.openLevels, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{1970, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(world.log().Contains("money is not a 32-bit integer"));
}

TEST_F(StoreTest, WriteInterruptedBeforeTheRenameLeavesThePreviousFileWhole) {
    Launch();
    SaveManager::AddMoney(3);
    const auto before = Read(SavePath());
    engine::Files::SetWriteInterruptForTests([](auto) { return true; });
    SaveManager::AddMoney(100);
    engine::Files::SetWriteInterruptForTests({});
    EXPECT_EQ(Read(SavePath()), before);
    EXPECT_TRUE(world.log().Contains("Cannot write the save file"));

    // The next launch reads the last whole file and ignores the stray temporary one.
    Store().Initialize();
    EXPECT_EQ(SaveManager::GetMoney(), 3);
}

TEST_F(StoreTest, FailedWriteLogsAnErrorAndPlayGoesOn) {
    Launch();
    SaveManager::AddMoney(3);
    std::filesystem::create_directory(world.dataDir() / "Save.json.tmp");  // the write cannot even start
    SaveManager::AddMoney(4);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "SAVE PROGRESS"));
    EXPECT_TRUE(world.log().Contains("Cannot write the save file"));
    EXPECT_EQ(SaveManager::GetMoney(), 7);
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 3);
}

}  // namespace
