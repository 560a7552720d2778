#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/run.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/cairo_png.h"
#include "support/run_binary.h"
#include "support/test_world.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBinary = std::string(MODAVEL_BIN_DIR) + "/modavel";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<none>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the built executable with its output going to `output`.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> args = {kBinary};
    for (const auto& a : testing_support::WithTestStorePage(arguments)) args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, kBinary.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

bool WaitForText(const fs::path& file, const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Slurp(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A whole record: JSON holding an object with the fourteen members.
bool WholeRecord(const std::string& text, nlohmann::json* out = nullptr) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || j.size() != 14) return false;
    for (const char* key : {"idSave", "isFirstSession", "language", "promptDone", "money", "newPlayerName",
                            "openLevels", "boughtCategories", "AccessoryNames", "unlockedChars", "currLevel",
                            "lastRandomGirl", "RewardIndex", "ExitDate"})
        if (!j.contains(key)) return false;
    if (out) *out = j;
    return true;
}

// Adverts that end by themselves at once, so start-up reaches the level map in a few seconds of game time.
constexpr const char* kQuickAds = "result=complete,length=0";
const std::string kHeadless = std::string("--headless --ads ") + kQuickAds;

// Plays `script` in this process on the data folder `data`, as the executable would.
int PlayHere(const fs::path& data, const fs::path& script) {
    return app::Main(testing_support::WithTestStorePage(
        {"--headless", "--ads", kQuickAds, "--seed", "4", "--data-dir", data.string(), "--script", script.string()}));
}

// The notice banner's left end (canvas 230, 222), clear of its text, shows its dark red in the shot.
void ExpectNoticeIn(const fs::path& shot) {
    const std::string bytes = Slurp(shot);
    const auto picture = testing_support::ReadPngWithCairo(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(picture);
    const float s = static_cast<float>(picture->width()) / 1080.0f;
    const auto c = picture->GetPixel(static_cast<int>(230 * s), static_cast<int>(222 * s));
    EXPECT_LT(c.g, 60) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_GT(c.r, 80) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_LT(c.b, 90) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

class SaveSafety : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Files::SetFaultForTests({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Quoted(const fs::path& p) const { return "'" + p.string() + "'"; }
    fs::path dir = testing_support::MakeTempDir("safety");
};

TEST_F(SaveSafety, ASecondCopyOnTheSameDataFolderSaysSoAndLeavesTheFirstOnesProgress) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "Save.json") << R"({"money": 900, "currLevel": 5})";
    const pid_t first = Spawn({"--headless", "--ads", kQuickAds, "--data-dir", data.string()}, dir / "first.txt");
    ASSERT_GT(first, 0);
    // The first copy waits on the menu once it has read its progress.
    ASSERT_TRUE(WaitForText(dir / "first.txt", "EXISTS")) << Slurp(dir / "first.txt");
    const std::string progress = Slurp(data / "Save.json");

    const auto second = testing_support::RunModavel(kHeadless + " --frames 30 --data-dir " + Quoted(data));
    EXPECT_EQ(second.code, 1) << second.output;
    EXPECT_NE(second.output.find("another copy of the game (process " + std::to_string(first) +
                                 ") is using the data folder"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(Slurp(data / "Save.json"), progress);
    // It did not even write to the log: one start is logged, the first copy's.
    const std::string log = Slurp(data / "modavel.log");
    EXPECT_EQ(log.find("starting"), log.rfind("starting")) << log;

    ::kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With the first gone, the folder is free again.
    const auto third = testing_support::RunModavel(kHeadless + " --frames 3 --data-dir " + Quoted(data));
    EXPECT_EQ(third.code, 0) << third.output;
}

// Two copies both ran when modavel.lock was a folder or a link: the lock is the folder's own now.
TEST_F(SaveSafety, NothingAtTheLockFilesNameLetsASecondCopyIn) {
    for (const char* what : {"a folder", "a link"}) {
        SCOPED_TRACE(what);
        const fs::path data = dir / what;
        fs::create_directories(data);
        if (std::string(what) == "a folder")
            fs::create_directory(data / "modavel.lock");
        else
            fs::create_symlink("nowhere", data / "modavel.lock");
        const fs::path said = dir / (std::string(what) + ".txt");
        const pid_t first = Spawn({"--headless", "--ads", kQuickAds, "--data-dir", data.string()}, said);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(WaitForText(said, "starting")) << Slurp(said);
        const auto second = testing_support::RunModavel(kHeadless + " --frames 30 --data-dir " + Quoted(data));
        EXPECT_EQ(second.code, 1) << second.output;
        EXPECT_NE(second.output.find("another copy of the game"), std::string::npos) << second.output;
        ::kill(first, SIGTERM);
        ASSERT_EQ(::waitpid(first, nullptr, 0), first);
        EXPECT_EQ(fs::symlink_status(data / "modavel.lock").type(),
                  std::string(what) == "a folder" ? fs::file_type::directory : fs::file_type::symlink);
    }
}

TEST_F(SaveSafety, StartUpRemovesTemporariesOfWritesThatDidNotFinish) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "Save.json.tmp-Ab12Cd") << "{\"money\": 1";
    std::ofstream(data / "Save.json.tmp") << "";
    std::ofstream(data / "keep.txt") << "mine";
    const auto run = testing_support::RunModavel(kHeadless + " --frames 3 --data-dir " + Quoted(data));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_FALSE(fs::exists(data / "Save.json.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(data / "Save.json.tmp"));
    EXPECT_TRUE(fs::exists(data / "keep.txt"));
    EXPECT_NE(run.output.find("Removed Save.json.tmp-Ab12Cd"), std::string::npos) << run.output;
    EXPECT_TRUE(WholeRecord(Slurp(data / "Save.json")));
}

// The real executable, killed outright at random moments while it loads and saves over and over, then started
// again on the same folder. Before each run the probe stamps the record with the run's number (idSave, which
// the game only stores), so a file from an earlier run showing up again would be caught. MODAVEL_KILL_RUNS sets
// the number of kills (the README's thousand-kill command); MODAVEL_KILL_SEED replays one sequence.
TEST_F(SaveSafety, KilledAtRandomMomentsTheSaveIsAlwaysWholeAndNeverGoesBack) {
    const char* runsText = std::getenv("MODAVEL_KILL_RUNS");
    const int runs = runsText ? std::max(1, std::atoi(runsText)) : 8;
    const char* seedText = std::getenv("MODAVEL_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("MODAVEL_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    const fs::path data = dir / "data";
    const fs::path script = dir / "saves.txt";
    {
        // Each back key reloads the launch scene (the save is read) and the level map (the save is written).
        std::ofstream out(script);
        for (int i = 0; i < 200; ++i) out << "back\nwait 1f\n";
    }
    const fs::path output = dir / "run.txt";
    int killedMidSave = 0, temporariesLeft = 0, lastStamp = 0;
    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        nlohmann::json record;
        const bool stamped = fs::exists(data / "Save.json");
        if (stamped) {
            ASSERT_TRUE(WholeRecord(Slurp(data / "Save.json"), &record));
            record["idSave"] = run;
            ASSERT_TRUE(engine::Files::WriteAtomic(data / "Save.json", record.dump(2)).ok);
        }
        const pid_t child = Spawn({"--headless", "--ads", kQuickAds, "--seed", std::to_string(run), "--data-dir",
                                   data.string(), "--script", script.string()},
                                  output);
        ASSERT_GT(child, 0);
        // The moment is counted from the start of the frame loop, so a busy machine does not shift every kill
        // into start-up.
        WaitForText(output, "starting");
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1200)(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        const std::string said = Slurp(output);
        EXPECT_EQ(said.find("Save file unusable"), std::string::npos) << said;
        const auto lastSave = said.rfind("SAVE PROGRESS");
        if (lastSave != std::string::npos && said.find('\n', lastSave) + 1 == said.size()) ++killedMidSave;
        if (!fs::exists(data / "Save.json")) {
            // Only before the first save of all: once there is a file, there always is.
            EXPECT_FALSE(stamped);
            EXPECT_EQ(said.find("1_streetwear"), std::string::npos) << said;  // logged after that save
            continue;
        }
        nlohmann::json after;
        ASSERT_TRUE(WholeRecord(Slurp(data / "Save.json"), &after)) << Slurp(data / "Save.json");
        if (stamped) {
            EXPECT_EQ(after["idSave"], run);
        }
        lastStamp = stamped ? run : lastStamp;
        for (const auto& f : fs::directory_iterator(data))
            if (engine::Files::IsWriteTemporary(f.path().filename().string())) ++temporariesLeft;
    }
    // A clean start removes whatever the kills left half-written, and reads the last save.
    const auto last = testing_support::RunModavel(kHeadless + " --frames 3 --data-dir " + Quoted(data));
    ASSERT_EQ(last.code, 0) << last.output;
    for (const auto& f : fs::directory_iterator(data))
        EXPECT_FALSE(engine::Files::IsWriteTemporary(f.path().filename().string())) << f.path();
    nlohmann::json final;
    ASSERT_TRUE(WholeRecord(Slurp(data / "Save.json"), &final));
    EXPECT_EQ(final["idSave"], lastStamp);
    std::cout << "[ kill probe ] " << runs << " kills, " << killedMidSave << " right after a save began, "
              << temporariesLeft << " temporary files left behind and removed at the next start\n";
}

// The kill probe for the other data files: the game saves a look, deletes it and clears its preferences over
// and over, and is killed outright at random moments. Before each run the probe stamps Looks.json with a look
// named after the run (the script's own look comes after it, so its delete leaves the stamp) and prefs.json
// with the run's number, so a file from an earlier run showing up again would be caught.
TEST_F(SaveSafety, KilledAtRandomMomentsLooksAndPrefsAreAlwaysWholeAndNeverGoBack) {
    const char* runsText = std::getenv("MODAVEL_KILL_RUNS");
    const int runs = runsText ? std::max(1, std::atoi(runsText)) : 8;
    const char* seedText = std::getenv("MODAVEL_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("MODAVEL_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    const fs::path data = dir / "data";
    fs::create_directories(data);
    const auto script = [&](const fs::path& file, int rounds) {
        std::ofstream out(file);
        for (int i = 0; i < rounds; ++i)
            out << "until **/Play 30s\nwait 0.6s\nclick **/Play\nuntil Gameplay/Map/Start 30s\n"
                   "click Gameplay/Map/Start\nclick Gameplay/Map/Start\nuntil **/dress_1\nclick **/dress_1\n"
                   "click Gameplay/Controls/Looks\ntype Probe\nclick Gameplay/LooksPanel/Card/Save\n"
                   "click Gameplay/LooksPanel/Card/Grid/Look2/Delete\nauthor Gameplay/Wardrobe del prefs\n"
                   "back\nback\nback\n";
    };
    const auto stamp = [&](int run) {
        const nlohmann::json looks = {{"looks", {{{"name", "Run " + std::to_string(run)}, {"items", {"hair_1"}}}}}};
        ASSERT_TRUE(engine::Files::WriteAtomic(data / "Looks.json", looks.dump(2)).ok);
        ASSERT_TRUE(engine::Files::WriteAtomic(data / "prefs.json", nlohmann::json{{"probe", run}}.dump(2)).ok);
    };
    const auto whole = [](const fs::path& file, nlohmann::json& out) {
        out = nlohmann::json::parse(Slurp(file), nullptr, false);
        return out.is_object();
    };
    const auto keptAside = [&] {
        int n = 0;
        for (const auto& f : fs::directory_iterator(data))
            if (f.path().filename().string().find(".broken-") != std::string::npos) ++n;
        return n;
    };

    // One whole round first: the script does reach every write.
    const fs::path once = dir / "once.txt";
    script(once, 1);
    stamp(0);
    const auto clean = testing_support::RunModavel(kHeadless + " --seed 1 --data-dir " + Quoted(data) +
                                                   " --script " + Quoted(once));
    ASSERT_EQ(clean.code, 0) << clean.output;
    nlohmann::json looks, prefs;
    ASSERT_TRUE(whole(data / "Looks.json", looks));
    EXPECT_EQ(looks["looks"].size(), 1u);
    EXPECT_EQ(looks["looks"][0]["name"], "Run 0");
    ASSERT_TRUE(whole(data / "prefs.json", prefs));
    EXPECT_TRUE(prefs.empty());  // cleared by the game

    const fs::path loop = dir / "looks.txt";
    script(loop, 40);
    const fs::path output = dir / "run.txt";
    int temporariesLeft = 0, cleared = 0;
    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        stamp(run);
        const pid_t child = Spawn({"--headless", "--ads", kQuickAds, "--seed", std::to_string(run), "--data-dir",
                                   data.string(), "--script", loop.string()},
                                  output);
        ASSERT_GT(child, 0);
        WaitForText(output, "starting");
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        const std::string said = Slurp(output);
        EXPECT_EQ(said.find("unusable"), std::string::npos) << said;
        EXPECT_EQ(keptAside(), 0);
        ASSERT_TRUE(whole(data / "Looks.json", looks)) << Slurp(data / "Looks.json");
        ASSERT_TRUE(looks["looks"].is_array());
        ASSERT_GE(looks["looks"].size(), 1u);
        EXPECT_EQ(looks["looks"][0]["name"], "Run " + std::to_string(run));
        ASSERT_TRUE(whole(data / "prefs.json", prefs)) << Slurp(data / "prefs.json");
        const nlohmann::json stamped = {{"probe", run}};
        EXPECT_TRUE(prefs.empty() || prefs == stamped) << prefs.dump();
        if (prefs.empty()) ++cleared;
        for (const auto& f : fs::directory_iterator(data))
            if (engine::Files::IsWriteTemporary(f.path().filename().string())) ++temporariesLeft;
    }
    const auto last = testing_support::RunModavel(kHeadless + " --frames 3 --data-dir " + Quoted(data));
    ASSERT_EQ(last.code, 0) << last.output;
    for (const auto& f : fs::directory_iterator(data))
        EXPECT_FALSE(engine::Files::IsWriteTemporary(f.path().filename().string())) << f.path();
    std::cout << "[ kill probe ] looks and prefs: " << runs << " kills, " << cleared
              << " after the game had written both files, " << temporariesLeft
              << " temporary files left behind and removed at the next start\n";
}

// The app in this process, so the disk can be made to fail: the save can be neither read nor moved aside.
TEST_F(SaveSafety, WhenSavingIsOffTheWindowSaysSoAboveEveryScene) {
    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string progress = R"({"money": 900, "currLevel": 5})";
    std::ofstream(data / "Save.json") << progress;
    engine::Files::SetFaultForTests([](engine::Files::FileOp op, const fs::path& p) {
        if (p.filename() != "Save.json") return 0;
        return op == engine::Files::FileOp::Read ? EACCES : EPERM;
    });
    const fs::path script = dir / "off.txt";
    std::ofstream(script) << "until **/Play\n"
                             "wait 0.6s\n"
                             "click **/Play\n"
                             "until Gameplay/Map/Start\n"
                             "shot " << (dir / "map.png").string() << "\n"
                             "click Gameplay/Map/Start\n"
                             "click Gameplay/Map/Start\n"
                             "wait 1s\n"
                             "shot " << (dir / "dressing.png").string() << "\n"
                             "click Gameplay/Controls/Undress\n"
                             "back\n"
                             "until **/Play\n"
                             "wait 0.6s\n"
                             "click **/Play\n"
                             "until Gameplay/Map/Start\n"
                             "wait 1f\n"
                             "dump " << (dir / "tree.json").string() << "\n"
                             "shot " << (dir / "again.png").string() << "\n";
    const int code = PlayHere(data, script);
    engine::Files::SetFaultForTests({});
    engine::Log::SetQuiet(false);
    ASSERT_EQ(code, 0) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("Progress will not be saved this run"));
    EXPECT_EQ(Slurp(data / "Save.json"), progress);  // after saves in play and at the close

    const auto tree = nlohmann::json::parse(Slurp(dir / "tree.json"), nullptr, false);
    ASSERT_TRUE(tree.is_object());
    const auto& roots = tree["roots"];
    int notice = -1, scene = -1;
    for (int i = 0; i < static_cast<int>(roots.size()); ++i) {
        if (roots[i]["name"] == "SavingOffNotice") notice = i;
        if (roots[i]["name"] == "Gameplay") scene = i;
    }
    ASSERT_GE(notice, 0);
    EXPECT_GT(notice, scene);  // drawn above the reloaded scene
    EXPECT_NE(roots[notice].dump().find("Progress is not being saved"), std::string::npos);

    for (const char* shot : {"map.png", "dressing.png", "again.png"}) {
        SCOPED_TRACE(shot);
        ExpectNoticeIn(dir / shot);
    }
}

// A full disk or a read-only folder: the first saves fail (every write stops at its flush, as a full disk does),
// the window says so, the game tries again at each save, and the notice goes when one goes through.
TEST_F(SaveSafety, FailingSavesAreShownOnScreenUntilOneGoesThrough) {
    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The disk has room again once the script has dumped the first screen.
    const fs::path full = dir / "full.json";
    engine::Files::SetWriteInterruptForTests([full](engine::Files::WriteStage stage) {
        return stage == engine::Files::WriteStage::Flush && !fs::exists(full);
    });
    const fs::path script = dir / "full.txt";
    std::ofstream(script) << "until **/Play\n"
                             "wait 0.6s\n"
                             "click **/Play\n"
                             "until Gameplay/Map/Start\n"
                             "click Gameplay/Map/Start\n"
                             "click Gameplay/Map/Start\n"
                             "wait 1s\n"
                             "shot " << (dir / "full.png").string() << "\n"
                             "dump " << full.string() << "\n"
                             // leaving the level saves
                             "back\n"
                             "back\n"
                             "until **/Play\n"
                             "wait 0.6s\n"
                             "shot " << (dir / "room.png").string() << "\n"
                             "dump " << (dir / "room.json").string() << "\n";
    const int code = PlayHere(data, script);
    engine::Files::SetWriteInterruptForTests({});
    engine::Log::SetQuiet(false);
    ASSERT_EQ(code, 0) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("Saving fails; the game tries again at the next save"));
    EXPECT_TRUE(log.Contains("Saving works again"));
    EXPECT_FALSE(log.Contains("Progress will not be saved this run"));
    EXPECT_TRUE(WholeRecord(Slurp(data / "Save.json")));
    const auto hasNotice = [](const fs::path& dump) {
        const auto tree = nlohmann::json::parse(Slurp(dump), nullptr, false);
        for (const auto& root : tree["roots"])
            if (root["name"] == "SavingOffNotice") return true;
        return false;
    };
    EXPECT_TRUE(hasNotice(full));
    EXPECT_FALSE(hasNotice(dir / "room.json"));
    ExpectNoticeIn(dir / "full.png");
}

// Pipes where the game expects files: as the log file it would hang start-up before the first frame, as the
// item list it would hang entering a level. Both are refused at once, and the game plays on. (The shell's
// timeout ends a run that hangs, which then fails here.)
TEST_F(SaveSafety, PipesAsTheLogFileAndTheItemListAreRefusedWithoutWaiting) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    ASSERT_EQ(::mkfifo((data / "modavel.log").c_str(), 0600), 0);
    // The resource folder, with a pipe for its item list: links to everything else.
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (const auto& f : fs::directory_iterator(MODAVEL_ASSETS_DIR))
        if (f.path().filename() != "items.txt") fs::create_symlink(f.path(), assets / f.path().filename());
    ASSERT_EQ(::mkfifo((assets / "items.txt").c_str(), 0600), 0);
    const fs::path script = dir / "level.txt";
    std::ofstream(script) << "until **/Play 20s\nwait 0.6s\nclick **/Play\nuntil Gameplay/Map/Start 20s\n"
                             "click Gameplay/Map/Start\nclick Gameplay/Map/Start\nwait 1s\n";
    const auto run = testing_support::RunModavel(kHeadless + " --data-dir " + Quoted(data) + " --assets " +
                                                     Quoted(assets) + " --script " + Quoted(script),
                                                 "timeout 60");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("cannot open log file: " + (data / "modavel.log").string() + " is a pipe"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The item list items.txt cannot be used"), std::string::npos) << run.output;
    EXPECT_EQ(fs::status(data / "modavel.log").type(), fs::file_type::fifo);
}

}  // namespace
