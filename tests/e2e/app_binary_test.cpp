#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "support/run_binary.h"
#include "support/test_world.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Outcome = testing_support::BinaryRun;

const std::string kBinary = std::string(MODAVEL_BIN_DIR) + "/modavel";

Outcome RunBinary(const std::string& arguments, const std::string& environment = "") {
    return testing_support::RunModavel(arguments, environment);
}

class AppBinary : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::MakeTempDir("bin"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string LogText() const { return engine::Files::ReadAll(dir_ / "modavel.log").value_or(""); }

    fs::path dir_;
};

TEST_F(AppBinary, HeadlessRunOfAFewFramesExitsCleanly) {
    const auto r = RunBinary("--headless --frames 3 --data-dir '" + dir_.string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(LogText().find("Closing after 3 frames (frame limit)"), std::string::npos) << LogText();
}

// One line a frame after the header: number, frame and work times in ms, resident KiB, the scene's name.
TEST_F(AppBinary, TheFrameLogHasALinePerFrameWithTimesMemoryAndScene) {
    const fs::path log = dir_ / "frames.txt";
    const auto r = RunBinary("--headless --frames 40 --data-dir '" + dir_.string() + "' --frame-log '" + log.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(log);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "# frame frame_ms work_ms rss_kib scene");
    long long expected = 1;
    std::string line;
    std::vector<std::string> scenes;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long long frame = 0;
        double frameMs = -1, workMs = -1;
        long rss = 0;
        std::string scene, rest;
        ASSERT_TRUE(fields >> frame >> frameMs >> workMs >> rss >> scene) << line;
        EXPECT_FALSE(fields >> rest) << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(workMs, 0);
        EXPECT_GE(frameMs, workMs - 0.01) << line;  // the work is part of the frame
        EXPECT_GT(rss, 10 * 1024) << line;           // the game's own memory, in KiB
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    }
    EXPECT_EQ(expected, 41);
    EXPECT_EQ(scenes.front(), "Launch");

    // Written only as a regular file: a folder or a link at the path is refused before the game starts.
    fs::create_directory(dir_ / "folder");
    fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "link.txt");
    for (const char* name : {"folder", "link.txt"}) {
        const auto refused =
            RunBinary("--headless --frames 2 --data-dir '" + dir_.string() + "' --frame-log '" + (dir_ / name).string() + "'");
        EXPECT_EQ(refused.code, 2) << name;
        EXPECT_NE(refused.output.find("cannot write the frame log"), std::string::npos) << refused.output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere.txt"));
}

TEST_F(AppBinary, TheLogFileIsRotatedRatherThanGrowingForEver) {
    // Earlier runs left a log well past the limit.
    const std::string old(3 * 1024 * 1024, 'o');
    { std::ofstream(dir_ / "modavel.log") << old << "\n"; }
    const auto r = RunBinary("--headless --frames 3 --data-dir '" + dir_.string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_LE(fs::file_size(dir_ / "modavel.log"), engine::Log::kFileBytes);
    EXPECT_NE(LogText().find("Closing after 3 frames (frame limit)"), std::string::npos);
    EXPECT_EQ(LogText().find("ooo"), std::string::npos);
    EXPECT_EQ(fs::file_size(dir_ / "modavel.1.log"), old.size() + 1) << "the old log is kept beside it";
}

TEST_F(AppBinary, BadCommandLinesExitWithTwoAndSayWhy) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    for (const Case& c : {Case{"--bogus", "unknown option --bogus"}, Case{"--frames", "--frames needs a value"},
                          Case{"--frames=-1", "bad value for --frames"}, Case{"--window 12", "bad value for --window"},
                          Case{"--headless=yes", "--headless takes no value"},
                          Case{"--store-page file:///etc/passwd", "bad value for --store-page"},
                          Case{"--pictures-dir=", "bad value for --pictures-dir"},
                          Case{"--renderer vulkan", "bad value for --renderer"},
                          Case{"--frame-log", "--frame-log needs a value"}}) {
        const auto r = RunBinary(c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    const auto help = RunBinary("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--pictures-dir", "--store-page", "--frame-log", "--renderer"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST_F(AppBinary, WithoutADisplayItSaysSoInOneLineNamingHeadless) {
    const auto r = RunBinary("--frames 1 --data-dir '" + dir_.string() + "'",
                             "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST_F(AppBinary, WithoutASoundDeviceOnlyTheGameSpeaksAndTheSoundLibraryGoesToTheLog) {
    // A window on SDL's invisible driver, so sound is looked for as in play (headless runs use a silent device).
    struct Case {
        const char* environment;
        const char* logged;  // what the sound library said, in our log once; empty: whatever this machine has
    };
    for (const Case& c :
         {Case{"env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy", ""},
          Case{"env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=modavel-no-such-device",
               "Sound: ALSA says Unknown PCM modavel-no-such-device"}}) {
        const auto r = RunBinary("--frames 1 --data-dir '" + dir_.string() + "'", c.environment);
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << c.environment << "\n" << r.output;
        const std::string log = LogText();
        const auto says = log.find("Sound: ALSA says");
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_LT(says, log.find("Sound: no audio device")) << log;
        }
        if (says != std::string::npos) {
            EXPECT_EQ(log.find("Sound: ALSA says", says + 1), std::string::npos) << log;
        }
        fs::remove(dir_ / "modavel.log");
    }
}

TEST_F(AppBinary, TerminationSignalClosesTheAppThroughItsShutdown) {
    for (int sig : {SIGTERM, SIGINT}) {
        std::vector<std::string> args = {kBinary};
        for (const auto& a : testing_support::WithTestStorePage({"--headless", "--data-dir", dir_.string()}))
            args.push_back(a);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, kBinary.c_str(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        // Wait until the loop is running, then ask it to stop as a desktop session would.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (LogText().find("starting") == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0) << sig;
        const std::string log = LogText();
        const auto closing = log.rfind("(signal " + std::to_string(sig) + ")");
        ASSERT_NE(closing, std::string::npos) << log;
        // The record store's disabled call runs in the shutdown and writes the save.
        EXPECT_NE(log.find("SAVE PROGRESS", closing), std::string::npos) << log;
        fs::remove(dir_ / "modavel.log");
        // Each run starts without a save: one stopped before start-up has read an existing file leaves it alone.
        fs::remove(dir_ / "Save.json");
    }
}

TEST_F(AppBinary, AnOutputFileThatCannotBeWrittenWholeFailsTheRun) {
    // A file size limit makes the write stop part way, as a full disk would; the signal the limit sends is
    // ignored, so the write returns the error.
    const fs::path script = dir_ / "shot.txt", shot = dir_ / "out" / "shot.png";
    ASSERT_TRUE(engine::Files::WriteAtomic(script, "shot " + shot.string() + "\n").ok);
    const auto r = RunBinary("--headless --demo --script '" + script.string() + "' --data-dir '" + dir_.string() + "'",
                             "trap '' XFSZ; ulimit -f 8;");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("shot " + shot.string() + ": cannot write " + shot.string()), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(shot));  // no half-written picture is left
    EXPECT_NE(LogText().find("Closing after 1 frames (script end)"), std::string::npos) << LogText();
}

}  // namespace
