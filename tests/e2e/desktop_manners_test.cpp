// What a desktop player and a packager expect of the executable: --help laid out for a terminal and matched by
// README's option table, the log in the user's state folder, and a second copy's message box.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "engine/files.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"
#include "support/test_world.h"
#include "support/virtual_x.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;

std::vector<std::string> KnownOptions() {
    std::vector<std::string> names;
    app::ParseOptions({}, &names);
    return names;
}

// "--name" at the start of an option line of the help ("  --name ...").
std::vector<std::string> HelpOptions(const std::string& section) {
    std::vector<std::string> names;
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) names.push_back(line.substr(2, line.find_first_of(" =", 2) - 2));
    return names;
}

TEST(Help, PlayersOptionsFirstThenAutomationUnderItsOwnHeadingAllWithin80Columns) {
    const std::string help = app::UsageText();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;

    const std::string heading = "\nAutomation and test options:\n";
    const auto split = help.find(heading);
    ASSERT_NE(split, std::string::npos) << help;
    const auto player = HelpOptions(help.substr(0, split));
    const auto automation = HelpOptions(help.substr(split));
    for (const char* name : {"--script", "--ads", "--frame-time", "--demo", "--font", "--package-id", "--store-page"})
        EXPECT_NE(std::find(automation.begin(), automation.end(), name), automation.end()) << name;
    for (const char* name : {"--window", "--fullscreen", "--data-dir", "--pictures-dir", "--no-ads", "--version",
                             "--help"})
        EXPECT_NE(std::find(player.begin(), player.end(), name), player.end()) << name;

    // Every option the parser knows is described exactly once, and nothing else is.
    std::vector<std::string> described = player;
    described.insert(described.end(), automation.begin(), automation.end());
    std::vector<std::string> known = KnownOptions();
    std::sort(described.begin(), described.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(described, known);
}

TEST(Help, ReadmesOptionTableListsEveryOption) {
    std::ifstream readme(fs::path(MODAVEL_SOURCE_DIR) / "README.md");
    std::set<std::string> listed;
    for (std::string line; std::getline(readme, line);)
        if (line.rfind("| `--", 0) == 0) listed.insert(line.substr(3, line.find_first_of(" `", 3) - 3));
    for (const auto& name : KnownOptions()) EXPECT_TRUE(listed.count(name)) << name << " is not in README.md";
    for (const auto& name : listed) {
        const auto known = KnownOptions();
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name << " is no option";
    }
}

// A scratch home, the XDG variables set as each case says.
class UserFolders : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    fs::path home_ = testing_support::MakeTempDir("home");
};

TEST_F(UserFolders, TheLogGoesToTheStateFolderAndRelativeXdgPathsAreIgnored) {
    struct Case {
        const char* name;
        std::optional<std::string> state, data;  // relative to the home when not absolute
        const char* logIn;                        // expected, relative to the home
        const char* dataIn;
    };
    const std::string abs = home_.string();
    for (const Case& c : {
             Case{"unset", std::nullopt, std::nullopt, ".local/state/modavel", ".local/share/modavel"},
             Case{"set", abs + "/st", abs + "/da", "st/modavel", "da/modavel"},
             Case{"relative", "st", "da", ".local/state/modavel", ".local/share/modavel"},
             Case{"empty", "", "", ".local/state/modavel", ".local/share/modavel"},
         }) {
        const ScopedEnv home("HOME", home_.string());
        const ScopedEnv state("XDG_STATE_HOME", c.state);
        const ScopedEnv data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(app::LogFolder({}), home_ / c.logIn) << c.name;
        EXPECT_EQ(engine::Files::DefaultDataPath(), home_ / c.dataIn) << c.name;
        // A run told its data folder keeps everything of it there, the log too.
        app::Options given;
        given.dataDir = home_ / "given";
        EXPECT_EQ(app::LogFolder(given), home_ / "given") << c.name;
    }
}

TEST_F(UserFolders, TheGameLogsToTheStateFolderSavesInTheDataFolderAndLeavesAnOldLogAlone) {
    // An earlier version logged into the data folder.
    fs::create_directories(home_ / ".local/share/modavel");
    const std::string old = "2026-12-01 10:00:00 [info] an old run\n";
    std::ofstream(home_ / ".local/share/modavel/modavel.log") << old;
    fs::create_directories(home_ / "cwd");
    const auto run = testing_support::RunCommand(
        "cd '" + (home_ / "cwd").string() + "' && env -u XDG_DATA_HOME HOME='" + home_.string() +
        "' XDG_STATE_HOME=relative/state '" MODAVEL_BIN_DIR "/modavel' --store-page '" +
        testing_support::kTestStorePage + "' --headless --frames 5");
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string log =
        engine::Files::ReadAll(home_ / ".local/state/modavel/modavel.log").value_or("");
    EXPECT_NE(log.find("Closing after 5 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("data folder " + (home_ / ".local/share/modavel").string()), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(home_ / ".local/share/modavel/Save.json"));
    EXPECT_EQ(engine::Files::ReadAll(home_ / ".local/share/modavel/modavel.log"), old);
    // The relative XDG_STATE_HOME made nothing in the working folder.
    EXPECT_TRUE(fs::is_empty(home_ / "cwd"));
}

TEST(MessageBox, OnlyForAWindowedStartOnADisplay) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> display, wayland, driver;
        bool expected;
    };
    for (const Case& c : {
             Case{"from the desktop menu", {}, ":0", std::nullopt, std::nullopt, true},
             Case{"on Wayland", {}, std::nullopt, "wayland-0", std::nullopt, true},
             Case{"driver asked for", {}, ":0", std::nullopt, "x11", true},
             Case{"headless", {"--headless"}, ":0", std::nullopt, std::nullopt, false},
             Case{"scripted", {"--script", "s.txt"}, ":0", std::nullopt, std::nullopt, false},
             Case{"no display", {}, std::nullopt, std::nullopt, std::nullopt, false},
             Case{"empty display", {}, "", "", std::nullopt, false},
             Case{"tests' dummy driver", {}, ":0", std::nullopt, "dummy", false},
             Case{"offscreen driver", {}, ":0", std::nullopt, "offscreen", false},
         }) {
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        const auto parsed = app::ParseOptions(c.args);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_EQ(app::WantsMessageBox(parsed.options), c.expected) << c.name;
    }
}

TEST(MessageBox, ASecondCopyStartedFromTheMenuSaysItIsAlreadyRunning) {
    const fs::path dir = testing_support::MakeTempDir("second");
    // The first copy holds the data folder's lock.
    std::string error;
    const engine::FolderLock first = engine::Files::LockFolder(dir, &error);
    ASSERT_TRUE(first.held()) << error;
    std::vector<std::pair<std::string, std::string>> boxes;
    app::SetMessageBoxForTests([&](const std::string& title, const std::string& text) {
        boxes.emplace_back(title, text);
    });
    {
        const ScopedEnv display("DISPLAY", ":0");
        const ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::Main({"--data-dir", dir.string()}), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("is using the data folder"), std::string::npos) << err;
        // Headless, the same start says it on standard error only.
        EXPECT_EQ(app::Main({"--headless", "--data-dir", dir.string()}), 1);
    }
    app::SetMessageBoxForTests({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Modavel");
    EXPECT_EQ(boxes[0].second, "Modavel is already running");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(MessageBox, ASecondCopyUnderTheTestsDriverNeverWaitsOnABox) {
    const fs::path dir = testing_support::MakeTempDir("second-bin");
    std::string error;
    const engine::FolderLock first = engine::Files::LockFolder(dir, &error);
    ASSERT_TRUE(first.held()) << error;
    // ctest's dummy video driver: a box would wait for a click that never comes.
    const auto r = testing_support::RunModavel("--frames 3 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("is using the data folder"), std::string::npos) << r.output;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(MessageBox, OnAnXDisplayTheBoxIsOnScreenAndWaitsForThePlayer) {
    const testing_support::VirtualX x(1920, 1080);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/deps.sh installs xvfb)";
    const fs::path dir = testing_support::MakeTempDir("second-x");
    fs::create_directories(dir / "data");
    std::string error;
    const engine::FolderLock first = engine::Files::LockFolder(dir / "data", &error);
    ASSERT_TRUE(first.held()) << error;
    // Started as the desktop menu would: a window wanted, on the display.
    const auto started = testing_support::RunCommand(
        "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + x.display() + " '" MODAVEL_BIN_DIR "/modavel' "
        "--store-page '" + std::string(testing_support::kTestStorePage) + "' --data-dir '" + (dir / "data").string() +
        "' >'" + (dir / "out.txt").string() + "' 2>&1 & echo $!");
    const pid_t pid = std::stoi(started.output);
    bool shown = false;
    for (int i = 0; i < 200 && !shown; ++i) {
        shown = x.HasWindowTitled("Modavel");
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown);
    // It waits for its OK button; the message is on standard error already. (The shell that started it is
    // its parent, not this test, so it is asked whether it lives rather than waited for.)
    EXPECT_EQ(::kill(pid, 0), 0);
    EXPECT_NE(engine::Files::ReadAll(dir / "out.txt").value_or("").find("is using the data folder"),
              std::string::npos);
    // SDL draws the box in a child process of its own, which goes with the X server at the end of the test.
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
