/*
 * Checks how the player's record travels between memory and Save.json, using real files in the
 * test world's data folder. Files are prepared with Write, then Launch loads a scene with the
 * store and Bootstrap, which reads the file into savesData and moves on to scene 1.
 * SaveManager::AddMoney saves at once, while SetRewardIndex and SetExitDateTime change memory
 * until a later save or the closing of the app. Disk failures come from hooks set through static
 * calls on engine::Files, so they outlive the statement that sets them and must be cleared before
 * a save is expected to work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "core/bootstrap.h"
#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

using engine::Object;

namespace {

// Reads past the file layer, so an injected fault never hides what is on disk.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file gives a text that differs from an empty file's "", so a comparison can tell
    // the two apart.
    if (!in) return "<none>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream is closed at the end of the statement, so the whole text has been handed to
// the file system before a following Launch reads it.
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A launch scene as the game has it: the store, and start-up continuing to scene 1.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        auto& e = world.engine();
        // The builder runs at each load of scene 0, not once. Loading it again therefore creates a
        // second store beside the one that survived, which the re-entry tests depend on.
        e.RegisterScene(0, "launch", [] {
            Object::Create("store")->AddComponent<UserDataService>();
            Object::Create("boot")->AddComponent<Bootstrap>()->scPhone = SceneField(1);
        });
        e.RegisterScene(1, "next", [] { Object::Create("next"); });
    }
    void Launch() {
        // Two steps are enough for Bootstrap to have the file read and for scene 1 to become
        // active; tests check both straight after this call.
        world.engine().LoadScene(0);
        world.Step(2);
    }
    UserDataService& Store() { return *UserDataService::Instance; }
    std::filesystem::path SavePath() const { return world.dataDir() / "Save.json"; }

    // Being a fixture member, the world outlives the locals of a test body. Guards such as
    // FaultyDisk and Reset are thus destroyed while the engine still exists.
    testing_support::TestWorld world;
};

TEST_F(StoreTest, FirstLaunchKeepsTheFreshRecordWritesNothingAndContinues) {
    Launch();
    // "EXISTS" is logged when a save file was found and read, so its absence shows that the fresh
    // record was kept for want of a file.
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
    // Both lists repeat an entry on purpose: a store that sorted them or dropped duplicates would
    // fail the comparison after reading back.
    r.boughtCategories = {"haircat", "chargirl_2", "haircat"};
    r.AccessoryNames = {"dress_40", "hair_30", "dress_40"};
    r.currLevel = 5;
    r.lastRandomGirl = 2;
    r.RewardIndex = 3;
    r.ExitDate = "24.12.2026 0:00:00";
    // A copy is needed because r refers to the live record, which is reset and loaded again
    // further down.
    const SavesYG written = r;
    Store().SaveProgress();

    const auto text = Read(SavePath());
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    // ordered_json keeps the members in file order. Plain nlohmann::json would sort them by name
    // and hide a change of order.
    const auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"idSave", "isFirstSession", "language", "promptDone", "money",
                                              "newPlayerName", "openLevels", "boughtCategories",
                                              "AccessoryNames", "unlockedChars", "currLevel", "lastRandomGirl",
                                              "RewardIndex", "ExitDate"}));
    EXPECT_NE(text.find("\n  \"openLevels\": [\n    false,\n    true,\n    false\n  ],"), std::string::npos);

    // Clearing the record first means that equality with the copy can come from nothing but the
    // file.
    r = SavesYG{};
    Store().Initialize();
    EXPECT_EQ(r, written);
    // The fresh list already has three entries, so a load that appended to it instead of replacing
    // it would end with six.
    EXPECT_EQ(r.openLevels, (std::vector<bool>{false, true, false}));
}

// AddMoney(5) reaches the file and SetRewardIndex(9) does not. Reading the file again therefore
// keeps money at 5 and puts RewardIndex back to 0. The callback's flag is checked without stepping
// a frame, so it has to run inside Initialize.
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
    // The address is kept to prove that Instance still names the first store after a second one
    // has been created by the reload.
    auto* live = &Store();
    SaveManager::AddMoney(10);
    live->savesData.money = 99;  // changed in memory only
    // AddMoney has already logged a save. Without clearing, the check for "SAVE PROGRESS" below
    // would find that line instead of one from the duplicate.
    world.log().Clear();
    world.engine().LoadScene(0);
    world.Step(3);
    EXPECT_EQ(&Store(), live);
    EXPECT_EQ(live->savesData.money, 10);  // the file's value, read again by the new start-up
    EXPECT_FALSE(world.log().Has("SAVE PROGRESS"));
    // Counting the roots shows two things at once: the first store outlived the scene change, and
    // the duplicate did not stay.
    int stores = 0;
    for (const auto& root : world.engine().Roots())
        if (root->GetComponent<UserDataService>()) ++stores;
    EXPECT_EQ(stores, 1);
}

TEST_F(StoreTest, ClosingTheAppWritesTheRecordIncludingUnsavedPropertyChanges) {
    Launch();
    SaveManager::SetRewardIndex(4);
    // The date is stored as day.month.year with an hour that has no leading zero, so midnight on
    // 23 December becomes "23.12.2026 0:00:00".
    SaveManager::SetExitDateTime({2026, 12, 23, 0, 0, 0});
    world.engine().Shutdown();
    EXPECT_TRUE(world.log().Has("SAVE PROGRESS"));
    const auto j = nlohmann::json::parse(Read(SavePath()));
    EXPECT_EQ(j["RewardIndex"], 4);
    EXPECT_EQ(j["ExitDate"], "23.12.2026 0:00:00");
}

// Closed during the loading screen, before start-up has read the file: the fresh record must not replace it.
TEST_F(StoreTest, ClosingBeforeTheFileIsReadLeavesItAsItWas) {
    // This scene has the store but no Bootstrap, so two frames pass without the file being read. A
    // save at shutdown would then replace money 42 with the fresh 0.
    world.engine().RegisterScene(2, "loading", [] { Object::Create("store")->AddComponent<UserDataService>(); });
    const std::string saved = "{\"money\": 42}";
    Write(SavePath(), saved);
    world.engine().LoadScene(2);
    world.Step(2);
    world.engine().Shutdown();
    EXPECT_EQ(Read(SavePath()), saved);
    EXPECT_FALSE(world.log().Has("SAVE PROGRESS"));
}

// The name becomes the test's suffix, so it may hold only letters, digits and underscores. The
// content is a std::string because one case has a zero byte in it.
struct DamagedFile {
    const char* name;
    std::string content;
};

class DamagedSaveTest : public StoreTest, public ::testing::WithParamInterface<DamagedFile> {};

// A file that cannot be used as a whole is renamed with its bytes unchanged, and nothing is taken
// from it. In the Truncated case the text shows money 4, yet the record stays fresh and
// AddMoney(1) saves 1, not 5.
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

// The Binary case passes its length of 3, since its leading zero byte would otherwise make an
// empty string. For nesting, the outer object counts as a level: 1 + 64 lists is 65, one too many,
// while BadSaveTable loads 1 + 63 = 64. The padding in the size cases is 16 << 20 = 16777216 bytes
// before the remaining text is added.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest,
                         ::testing::Values(DamagedFile{"Empty", ""}, DamagedFile{"Truncated", "{\"money\": 4"},
                                           DamagedFile{"NotAnObject", "[1, 2]"},
                                           DamagedFile{"Binary", std::string("\x00\xff\x13", 3)},
                                           // Past the reader's limits: refused before anything is built.
                                           DamagedFile{"NestedPastTheDepthLimit",
                                                       R"({"AccessoryNames": )" + std::string(100000, '[') +
                                                           std::string(100000, ']') + "}"},
                                           DamagedFile{"NestedOneLevelPastTheLimit",
                                                       "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}"},
                                           DamagedFile{"LargerThanTheSizeLimit",
                                                       R"({"money": 5, "newPlayerName": ")" +
                                                           std::string(16u << 20, 'x') + "\"}"},
                                           DamagedFile{"HugeNumbersPastTheSizeLimit",
                                                       R"({"money": 5, "pad": ")" + std::string(16u << 20, ' ') +
                                                           "\", \"n\": [" + std::string(62 * 6, ' ') + "1e999]}"}),
                         [](const auto& p) { return p.param.name; });

// Mending works member by member. A wrong type falls back to the fresh value, a list loses its
// wrong entries but keeps the order of the others, and an absent member such as openLevels stays
// fresh. A date that cannot be parsed reads as 1 January 1970.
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
    // The hook answers true at whichever stage it is asked, so the save stops at the first one. It
    // is cleared straight after the failing save so that later file work runs normally.
    engine::Files::SetWriteInterruptForTests([](auto) { return true; });
    SaveManager::AddMoney(100);
    engine::Files::SetWriteInterruptForTests({});
    EXPECT_EQ(Read(SavePath()), before);
    EXPECT_TRUE(world.log().Contains("Cannot write the save file"));

    // The next launch reads the last whole file and ignores the stray temporary one.
    Store().Initialize();
    // Memory held 103 after the failed save; reading the file again brings back the 3 of the last
    // completed one.
    EXPECT_EQ(SaveManager::GetMoney(), 3);
}

// Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor is
// part of the result, so the number is useful for comparing two calls and not by itself.
int OpenFileCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir)) names.push_back(f.path().filename().string());
    // Directory order is unspecified, so the names are sorted before a test compares them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(StoreTest, FailedFlushLogsAnErrorClosesTheFileAndPlayGoesOn) {
    Launch();
    SaveManager::AddMoney(3);
    const int open = OpenFileCount();
    // Failing at Flush alone lets the earlier stages run, so there is a temporary file that has to
    // be closed and removed on the error path.
    engine::Files::SetWriteInterruptForTests([](auto stage) { return stage == engine::Files::WriteStage::Flush; });
    SaveManager::AddMoney(4);
    engine::Files::SetWriteInterruptForTests({});
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "SAVE PROGRESS"));
    EXPECT_TRUE(world.log().Contains("Cannot write the save file"));
    EXPECT_EQ(OpenFileCount(), open);  // the temporary file was closed
    EXPECT_EQ(FilesIn(world.dataDir()), (std::vector<std::string>{"Save.json"}));  // and removed
    // A failed save does not undo the change in memory: the player has 3 + 4 = 7 while the file
    // still says 3.
    EXPECT_EQ(SaveManager::GetMoney(), 7);
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 3);
}

// A full disk or a read-only folder: every write fails. The player is told on screen, each save tries again,
// and the notice goes once one goes through.
TEST_F(StoreTest, FailingSavesShowTheNoticeTryAgainAndHideItOnceASaveGoesThrough) {
    Launch();
    SaveManager::AddMoney(3);
    const auto notice = [&] {
        // The label is looked up at each call, because it may not exist before the first failure
        // and a kept pointer could go stale. Not found counts as not shown.
        auto* label = world.engine().FindByPath("SavingOffNotice/Banner/Label");
        return label && label->activeInHierarchy();
    };
    EXPECT_FALSE(notice());
    int attempts = 0;
    engine::Files::SetWriteInterruptForTests([&](auto stage) {
        // The hook can be asked at several stages of one save, so counting at Flush alone gives
        // one count per attempt.
        if (stage == engine::Files::WriteStage::Flush) ++attempts;
        return stage == engine::Files::WriteStage::Flush;
    });
    SaveManager::AddMoney(4);
    world.Step();
    EXPECT_TRUE(notice());
    EXPECT_TRUE(Store().SavingFails());
    EXPECT_TRUE(Store().SavingEnabled());  // not off: the next save tries again
    SaveManager::AddMoney(5);
    world.engine().LoadScene(1);
    world.Step(3);
    // The two AddMoney calls account for both attempts; the scene change between them adds none.
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(notice());
    EXPECT_EQ(world.engine().FindByPath("SavingOffNotice/Banner/Label")->Root(),
              world.engine().Roots().back().get());  // one banner, above the new scene
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 3);  // the previous file stays whole
    engine::Files::SetWriteInterruptForTests({});
    SaveManager::AddMoney(1);
    world.Step(2);
    EXPECT_FALSE(notice());
    EXPECT_FALSE(Store().SavingFails());
    // The amounts from the failed saves were held in memory, so the first good save writes them
    // all: 3 + 4 + 5 + 1 = 13.
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 13);
    EXPECT_TRUE(world.log().Contains("Saving works again"));
}

// As the game runs, the record is written off the frame: the newest of several saves lands, a failed write
// shows its notice from the next frame's update, and closing puts what was given last on disk before it ends.
TEST_F(StoreTest, SavesWrittenInTheBackgroundLandTheNewestRecordReportFailuresAndFinishOnClosing) {
    // With the flag off, as Reset leaves it, a save is on disk when AddMoney returns. With it on,
    // the test has to flush before it reads the file.
    UserDataService::writeInBackground = true;
    struct Reset {
        ~Reset() {
            // Pending writes are finished first, so that none is still running when the hook and
            // the flag change. As a destructor this also runs when the test is left early.
            engine::Files::FlushWrites();
            engine::Files::SetWriteInterruptForTests({});
            UserDataService::writeInBackground = false;
        }
    } reset;
    Launch();
    // The amounts add up to 1 + 2 + 3 + 4 + 5 = 15. Earlier records may be skipped in favour of
    // newer ones, so the test asks for the final sum and not for five writes.
    for (int i = 1; i <= 5; ++i) SaveManager::AddMoney(i);
    Store().FlushSaves();
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 15);

    engine::Files::SetWriteInterruptForTests([](auto stage) { return stage == engine::Files::WriteStage::Flush; });
    SaveManager::AddMoney(4);
    // Waiting at the file layer finishes the write without giving the store its result, which
    // leaves the moment before the frame's update open to inspection.
    engine::Files::FlushWrites();
    EXPECT_FALSE(Store().SavingFails());  // told at the frame's update, on this thread
    world.Step();
    EXPECT_TRUE(Store().SavingFails());
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 15);  // the previous file stays whole
    engine::Files::SetWriteInterruptForTests({});

    SaveManager::AddMoney(1);
    world.engine().Shutdown();
    // The failed 4 was still in memory, so closing writes 15 + 4 + 1 = 20. No flush comes before
    // the read: Shutdown itself has to wait for the write.
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 20);
}

// Reads and renames that fail as a disk or permission error would; root (CI) meets neither.
class FaultyDisk {
public:
    FaultyDisk(int readError, int renameError) {
        // The two error numbers are captured by value because the hook outlives the constructor's
        // parameters. Returning 0 means no fault. Other file names are left alone, and for
        // Save.json an operation that is not a read gets renameError.
        engine::Files::SetFaultForTests([=](engine::Files::FileOp op, const std::filesystem::path& p) {
            if (p.filename() != "Save.json") return 0;
            return op == engine::Files::FileOp::Read ? readError : renameError;
        });
    }
    ~FaultyDisk() { engine::Files::SetFaultForTests({}); }
    // The destructor clears the one shared hook, so a copy going out of scope would end the fault
    // while the first object is still meant to hold it.
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;
};

// The order of the result is unspecified. Callers check that there is exactly one entry before
// using kept[0], or that there is none.
std::vector<std::filesystem::path> SetAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& f : std::filesystem::directory_iterator(dir))
        if (f.path().filename().string().starts_with("Save.json.broken-")) found.push_back(f.path());
    return found;
}

TEST_F(StoreTest, AnUnreadableSaveIsMovedAsideAndNeverWrittenOver) {
    const std::string progress = R"({"money": 900, "currLevel": 7})";
    for (int error : {EACCES, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        Write(SavePath(), progress);
        {
            // Reading fails while moving works, and just for the launch: the inner block ends the
            // fault, so the save below meets a healthy disk.
            const FaultyDisk disk(error, 0);
            Launch();
        }
        EXPECT_TRUE(world.log().Contains(std::strerror(error)));
        EXPECT_TRUE(world.log().Contains("kept as Save.json.broken-"));
        EXPECT_EQ(Store().savesData, SavesYG{});
        EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
        SaveManager::AddMoney(1);  // the first save writes a new file beside the kept one
        const auto kept = SetAside(world.dataDir());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Read(kept[0]), progress);
        EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 1);
        EXPECT_TRUE(Store().SavingEnabled());
        // The next round needs a clean start. A leftover kept file would make the count 2, and
        // since an unreadable file leaves the held record as it is, money 1 would survive into the
        // check for a fresh one.
        std::filesystem::remove(kept[0]);
        std::filesystem::remove(SavePath());
        Store().savesData = SavesYG{};
    }
}

TEST_F(StoreTest, AnUnreadableSaveThatCannotBeMovedTurnsSavingOffAndTheWindowSaysSo) {
    const std::string progress = R"({"money": 900})";
    Write(SavePath(), progress);
    // Here the fault lasts to the end of the test, so the second start-up and the closing meet it
    // too. Read goes around the hook and can still see the file.
    const FaultyDisk disk(EACCES, EPERM);
    Launch();
    // Saving is switched off for the run because any write would replace progress that could be
    // neither read nor moved. This differs from a failing write, where SavingEnabled stays true
    // and the next save tries again.
    EXPECT_FALSE(Store().SavingEnabled());
    EXPECT_TRUE(world.log().Contains("could not be moved aside"));
    EXPECT_TRUE(world.log().Contains("Progress will not be saved this run"));
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);

    SaveManager::AddMoney(5);
    world.engine().LoadScene(0);  // the menu and back: the notice stays, above the new scene
    world.Step(3);
    auto* label = world.engine().FindByPath("SavingOffNotice/Banner/Label");
    ASSERT_TRUE(label && label->activeInHierarchy());
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "Progress is not being saved");
    EXPECT_EQ(world.engine().Roots().back().get(), label->Root());
    // It takes no taps: a press on it reaches whatever is below.
    EXPECT_EQ(engine::ui::HitTest(engine::ui::CenterOf(label)), nullptr);

    world.engine().Shutdown();
    // Neither AddMoney(5) nor the save on closing touched the file, although memory and file
    // differ.
    EXPECT_EQ(Read(SavePath()), progress);
    EXPECT_TRUE(SetAside(world.dataDir()).empty());
    EXPECT_TRUE(world.log().Contains("Not saved: saving is off for this run"));
}

TEST_F(StoreTest, ASaveFolderIsMovedAsideNamedInTheLog) {
    // The inner folder makes Save.json a folder with content, so the test also shows that it is
    // moved whole.
    std::filesystem::create_directories(SavePath() / "inside");
    Launch();
    EXPECT_TRUE(world.log().Contains("it is a folder"));
    const auto kept = SetAside(world.dataDir());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(world.log().Contains("kept as " + kept[0].filename().string()));
    EXPECT_TRUE(std::filesystem::is_directory(kept[0] / "inside"));
    SaveManager::AddMoney(2);
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["money"], 2);
}

TEST_F(StoreTest, ASaveLinkIsReadAndWrittenThroughAndStaysALink) {
    const auto elsewhere = world.dataDir() / "cloud";
    std::filesystem::create_directory(elsewhere);
    Write(elsewhere / "real.json", R"({"money": 40})");
    // The target is relative to the link's own folder. A save that renamed its temporary file onto
    // the link would replace the link with a plain file and leave real.json at 40, so the write
    // has to go to the target.
    std::filesystem::create_symlink("cloud/real.json", SavePath());
    Launch();
    EXPECT_EQ(SaveManager::GetMoney(), 40);
    SaveManager::AddMoney(2);
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(nlohmann::json::parse(Read(elsewhere / "real.json"))["money"], 42);
    EXPECT_EQ(FilesIn(elsewhere), (std::vector<std::string>{"real.json"}));
}

// What each damaged or odd save loads as; everything not named keeps the file's value.
struct BadSave {
    const char* name;
    std::string text;
    // Edits a record that already has idSave 5 and language "en", so a case states nothing but
    // what its own members change.
    std::function<void(SavesYG&)> expect;  // the record the file should load as, from the fresh one
    // Text the log must contain. Cases that load without complaint use "EXISTS", which shows that
    // the file was read.
    const char* logged;
    bool keptBeside = false;  // a member there fell back: the file as it was is kept beside
};

// GoogleTest finds this by argument lookup and prints the name; otherwise a report could carry
// texts of 100000 characters and more.
void PrintTo(const BadSave& b, std::ostream* os) { *os << b.name; }

class BadSaveTable : public StoreTest, public ::testing::WithParamInterface<BadSave> {};

TEST_P(BadSaveTable, LoadsWhatCanBeReadAndKeepsFreshValuesForTheRest) {
    Write(SavePath(), GetParam().text);
    Launch();
    SavesYG expected;
    // Record puts these two members in front of the tested ones. They must survive in each case,
    // so a loader that gave up on the whole file would fail even where nothing else is expected.
    expected.idSave = 5;
    expected.language = "en";
    GetParam().expect(expected);
    EXPECT_EQ(Store().savesData, expected);
    EXPECT_TRUE(world.log().Contains(GetParam().logged)) << ::testing::PrintToString(world.log().Texts());
    // This holds for the date behind 100000 spaces as well: its text stays in the record
    // unchanged, but it is not read as a date.
    EXPECT_EQ(SaveManager::ExitDateTime(), (engine::LocalDateTime{1970, 1, 1, 0, 0, 0}));  // read at start-up
    const auto kept = SetAside(world.dataDir());
    if (!GetParam().keptBeside) {
        EXPECT_TRUE(kept.empty());
        return;
    }
    // Kept once, before the first save writes the fresh values over the only copy.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read(kept[0]), GetParam().text);
    EXPECT_TRUE(world.log().Contains("fell back to their fresh values; the file as it was is kept as " +
                                     kept[0].filename().string()));
    // This save replaces Save.json with mended values, which has to come before Initialize runs
    // again: the damaged file would otherwise still be there to be kept a second time.
    SaveManager::AddMoney(1);
    EXPECT_EQ(Read(kept[0]), GetParam().text);
    EXPECT_EQ(nlohmann::json::parse(Read(SavePath()))["idSave"], 5);
    Store().Initialize();  // a whole file now: nothing more is kept
    EXPECT_EQ(SetAside(world.dataDir()).size(), 1u);
}

// The members follow a comma, so an empty argument would not give valid JSON.
std::string Record(const std::string& members) { return R"({"idSave": 5, "language": "en", )" + members + "}"; }

// The cases sit on both sides of a limit: -2147483648 fits in 32 bits and loads, 2147483648 does
// not and falls back to 0. In the list case, -1e999 and a 1 with 400 zeros are both beyond a
// double, so two entries are dropped and {true, false} remains. A byte order mark is accepted on
// reading, though the store writes none.
INSTANTIATE_TEST_SUITE_P(
    Saves, BadSaveTable,
    ::testing::Values(
        BadSave{"MoneyAboveSigned64Bits", Record(R"("money": 18446744073709551615)"), [](auto&) {},
                "money is not a 32-bit integer", true},
        BadSave{"MoneyAbove32Bits", Record(R"("money": 2147483648)"), [](auto&) {}, "money is not a 32-bit integer",
                true},
        BadSave{"MoneyAtTheLimit", Record(R"("money": -2147483648)"),
                [](auto& r) { r.money = -2147483648; }, "EXISTS"},
        BadSave{"MoneyAFraction", Record(R"("money": 3.5)"), [](auto&) {}, "money is not a 32-bit integer", true},
        BadSave{"MoneyAsText", Record(R"("money": "1234")"), [](auto&) {}, "money is not a 32-bit integer", true},
        BadSave{"MoneyTooLargeForADouble", Record(R"("money": 1e400, "currLevel": 3)"),
                [](auto& r) { r.currLevel = 3; }, "the number 1e400 is too large to read", true},
        BadSave{"HugeNumbersInAList", Record(R"("openLevels": [true, -1e999, false, 1)" + std::string(400, '0') +
                                             "]"),
                [](auto& r) { r.openLevels = {true, false}; }, "openLevels holds 2 entries of the wrong type", true},
        BadSave{"SixtyThreeHugeNumbersAtTheEnd",
                Record(R"("currLevel": 2, "unknown": [)" + [] {
                    // Of the 63 numbers the log sums up the last 55, which leaves 8 reported
                    // before that. The list belongs to an unknown member, yet the file is still
                    // kept beside the new one.
                    std::string list;
                    for (int i = 0; i < 63; ++i) list += (i ? ", " : "") + std::string("1e999");
                    return list;
                }() + "]"),
                [](auto& r) { r.currLevel = 2; }, "55 more numbers are too large to read", true},
        BadSave{"ABooleanOfTheWrongType", Record(R"("isFirstSession": 1)"), [](auto&) {},
                "isFirstSession is not a boolean", true},
        BadSave{"AListThatIsNoList", Record(R"("AccessoryNames": "dress_2")"), [](auto&) {},
                "AccessoryNames is not a list", true},
        BadSave{"NegativeLevel", Record(R"("currLevel": -4)"), [](auto& r) { r.currLevel = -4; }, "EXISTS"},
        BadSave{"DateAfterALongRunOfSpaces", Record(R"("ExitDate": ")" + std::string(100000, ' ') + "1.1.2026\""),
                [](auto& r) { r.ExitDate = std::string(100000, ' ') + "1.1.2026"; }, "EXISTS"},
        BadSave{"NestedToTheDepthLimit", Record(R"("AccessoryNames": )" + std::string(63, '[') +
                                                std::string(63, ']')),
                [](auto&) {}, "AccessoryNames holds an entry of the wrong type", true},
        BadSave{"ByteOrderMark", "\xEF\xBB\xBF" + Record(R"("money": 3)"), [](auto& r) { r.money = 3; },
                "EXISTS"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
