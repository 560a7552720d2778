/*
 * Plays short command scripts through app::Main inside the test process and judges them by what
 * comes out: the exit code, standard error, captured log messages, JSON dumps of the scene and a
 * PNG shot. The fixture writes the script into a scratch folder, starts the app with a fixed seed,
 * and reads the files the script left there. Both the script and the app's data folder live in
 * that scratch folder, so runs within one test share saved state while separate tests do not. One
 * test leaves the app out and steps a ScriptRunner over a TestWorld, because it has to quit the
 * game at an exact frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/script.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/cairo_png.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

// Runs the app in this process on the demo scene with a script, as `modavel --headless --demo --script` would.
class DemoScript : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        dir_ = testing_support::MakeTempDir("e2e");
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path File(const std::string& name) const { return dir_ / name; }
    // Rewrites script.txt on every call, so one test can play many scripts in turn, and error
    // messages can be matched on that one name. `more` goes after the standard arguments. The
    // write is checked with EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    int Run(const std::string& script, std::vector<std::string> more = {}) {
        const auto file = File("script.txt");
        EXPECT_TRUE(engine::Files::WriteAtomic(file, script).ok);
        std::vector<std::string> args = {"--headless", "--demo", "--seed", "7", "--data-dir", (dir_ / "data").string(),
                                         "--script", file.string()};
        args.insert(args.end(), more.begin(), more.end());
        return app::Main(args);
    }
    // The exit code and what went to standard error.
    std::pair<int, std::string> RunCapturing(const std::string& script, std::vector<std::string> more = {}) {
        // gtest allows one stderr capture at a time, so a test that calls this must not have a
        // capture of its own open.
        testing::internal::CaptureStderr();
        const int code = Run(script, std::move(more));
        return {code, testing::internal::GetCapturedStderr()};
    }
    // An unreadable file gives a null JSON value, so a comparison on one of its fields fails
    // instead of crashing. Text that is not valid JSON makes parse throw, which also fails the
    // test.
    nlohmann::json Dump(const std::string& name) const {
        auto text = engine::Files::ReadAll(File(name));
        return text ? nlohmann::json::parse(*text) : nlohmann::json{};
    }
    // Gives an empty picture when the file is missing or does not decode. Callers must check the
    // size before they read pixels.
    engine::Picture Shot(const std::string& name) const {
        auto bytes = engine::Files::ReadAll(File(name));
        if (!bytes) return {};
        auto pic = testing_support::ReadPngWithCairo(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        return pic ? *pic : engine::Picture{};
    }

    fs::path dir_;
    // Collects messages across the runs of a test, so a test that checks the log after several
    // runs clears it first.
    engine::LogCapture log_;
};

// Follows names downwards, one per level: {"Demo", "Panel", "Label"} matches Demo among the roots,
// then Panel and Label among children. It descends into the first child with a matching name and
// does not come back to try a later sibling of the same name. The path must not be empty. The
// result points into `node`, so the tree has to outlive it; a null result means no match.
const nlohmann::json* Find(const nlohmann::json& node, const std::vector<std::string>& path, std::size_t i = 0) {
    const auto& list = node.contains("roots") ? node["roots"] : node["children"];
    for (const auto& child : list)
        if (child.value("name", "") == path[i]) return i + 1 == path.size() ? &child : Find(child, path, i + 1);
    return nullptr;
}

// The tolerance is inclusive and applies to each colour channel by itself. Alpha is not compared.
bool Near(Color a, Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(DemoScript, ClickingTheButtonChangesTheLabelAndTheShotShowsTheScene) {
    const std::string script = "# the demo's button, pressed once\n"
                               "until Demo/Button\n"
                               "dump " + File("before.json").string() + "\n"
                               "click Demo/Button\n"
                               "\n"
                               "dump " + File("after.json").string() + "\n"
                               "shot " + File("shot.png").string() + "\n";
    ASSERT_EQ(Run(script), 0) << ::testing::PrintToString(log_.Texts());

    const auto beforeTree = Dump("before.json"), afterTree = Dump("after.json");
    // Both trees are named locals because these pointers lead into them.
    const auto* before = Find(beforeTree, {"Demo", "Panel", "Label"});
    const auto* after = Find(afterTree, {"Demo", "Panel", "Label"});
    ASSERT_TRUE(before && after);
    EXPECT_EQ((*before)["text"], "Hello, Modavel!");
    EXPECT_EQ((*after)["text"], "Clicked 1 time");

    // The default 540 x 960 window: canvas units halved.
    const engine::Picture shot = Shot("shot.png");
    // The size is asserted, not just expected, because the pixel positions below only make sense
    // in a picture of this size.
    ASSERT_EQ(shot.width(), 540);
    ASSERT_EQ(shot.height(), 960);
    EXPECT_TRUE(Near(shot.GetPixel(270, 260), {230, 60, 120, 255}, 3));   // the heart sprite
    EXPECT_TRUE(Near(shot.GetPixel(150, 740), {250, 120, 170, 255}, 3));  // the button
    // The panel is half transparent over the backdrop, which only changes from top to bottom.
    const Color backdrop = shot.GetPixel(25, 425), panel = shot.GetPixel(65, 425);
    // Source-over blending with an alpha of 128 out of 255. For example, a panel channel of 40
    // over a backdrop channel of 200 gives (5120 + 25400) / 255 = 119 after rounding down; the
    // tolerance of 3 absorbs rounding differences. Both samples come from row 425, so the backdrop
    // under the panel has the same colour as the one beside it.
    const auto half = [](int top, int below) { return (top * 128 + below * 127) / 255; };
    EXPECT_TRUE(Near(panel, {static_cast<std::uint8_t>(half(40, backdrop.r)), static_cast<std::uint8_t>(half(30, backdrop.g)),
                             static_cast<std::uint8_t>(half(90, backdrop.b)), 255},
                     3));
    // White label text over the panel.
    int white = 0;
    // Looks at 400 x 50 pixels. The bare panel cannot count as white: even over a pure white
    // backdrop its red would be (40 * 128 + 255 * 127) / 255 = 147, far below the 225 that the
    // tolerance of 30 asks for.
    for (int y = 455; y < 505; ++y)
        for (int x = 70; x < 470; ++x)
            if (Near(shot.GetPixel(x, y), {255, 255, 255, 255}, 30)) ++white;
    EXPECT_GT(white, 300);
}

TEST_F(DemoScript, WaitsCountFramesAtTheFixedFrameTime) {
    struct Case {
        const char* wait;
        int frames;
    };
    // At 60 frames a second, 0.5s is 30 frames, and 0.51s is 30.6, which must come out as 31. A
    // number without a unit means seconds. The 0f case shows that no frame has run before the
    // first command.
    for (const Case& c : {Case{"30f", 30}, Case{"0.5s", 30}, Case{"0.51s", 31}, Case{"1", 60}, Case{"0f", 0}}) {
        ASSERT_EQ(Run(std::string("wait ") + c.wait + "\ndump " + File("d.json").string() + "\n"), 0) << c.wait;
        EXPECT_EQ(Dump("d.json")["frame"], c.frames) << c.wait;
    }
}

TEST_F(DemoScript, AnAdsAnswerWithNoAdvertOnScreenWaitsForTheNextOne) {
    ASSERT_EQ(Run("back\nads complete\nads none\n"), 0);
    EXPECT_TRUE(log_.Contains("ads complete: the next advert ends so"));
}

TEST_F(DemoScript, ASoakTapsWhatIsReachableForItsWholeLength) {
    // 5 s at 60 frames a second is the 300 frames the log must name; the 3 is the seed for the
    // random taps.
    ASSERT_EQ(Run("soak 5s 3\ndump " + (dir_ / "soak.json").string() + "\n"), 0);
    EXPECT_TRUE(log_.Contains("Soak: "));
    EXPECT_TRUE(log_.Contains("in 300 frames"));
    // Searched as plain text, since it does not matter where the label sits. A missing dump
    // becomes an empty string and fails the search below.
    const auto dump = engine::Files::ReadAll(dir_ / "soak.json").value_or("");
    EXPECT_NE(dump.find("Clicked "), std::string::npos);  // the demo's one button was tapped
}

// A random player may quit the game (back twice on the menu): the soak ends there without failing and says how
// far it got; any other line cut short by the app closing still fails.
TEST(SoakQuit, AQuitTheGameAsksForEndsTheSoakWithoutFailing) {
    // The same quit is played against both commands, each with a fresh world and frame count, so
    // the command is the only difference.
    for (const bool soak : {true, false}) {
        testing_support::TestWorld world;
        int frames = 0;
        // The runner calls this once per frame, and a false return tells it that the app is
        // closing. Frame 100 asks to quit and returns false, so it is not counted: the soak
        // reports 99 of the 600 frames that 10 s would take.
        app::ScriptRunner runner(world.engine(), world.frameTime(), [&] {
            world.Step();
            if (++frames == 100) world.engine().Quit();  // what the menu's second back press does
            return !world.engine().QuitRequested();
        });
        const auto parsed = app::ParseScript(soak ? "soak 10s 5\n" : "wait 10s\n");
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        const auto r = runner.Run(parsed.commands, "quit.txt");
        EXPECT_EQ(r.ok, soak) << r.message;
        if (soak) {
            EXPECT_TRUE(world.log().Contains("in 99 of 600 frames; the game quit"));
        } else {
            EXPECT_NE(r.message.find("the app closed"), std::string::npos) << r.message;
        }
    }
}

TEST_F(DemoScript, AFailingLineEndsTheRunNamingItsLineAndCommand) {
    struct Case {
        std::string script;
        std::string message;  // what the error must say, after "<script>:"
    };
    const std::vector<Case> cases = {
        {"wait 1f\n\nclick Demo/Missing\nwait 1f\n", "3: click Demo/Missing: no object at Demo/Missing"},
        {"click Demo/Backdrop\n", "1: click Demo/Backdrop: Demo/Backdrop is covered by Demo/Panel"},
        {"# nothing\nuntil Demo/Never 5f\n", "2: until Demo/Never 5f: Demo/Never not active after 5 frames"},
        {"wait 1f\njump Demo\n", "2: jump Demo: unknown command 'jump'"},
        {"wait soon\n", "1: wait soon: needs a time like 2.5s or 30f"},
        {"ads maybe\n", "1: ads maybe: needs complete, skip, fail, none or settings"},
        {"soak soon\n", "1: soak soon: needs a time like 60s or 3600f, then an optional seed"},
        {"soak 5s x\n", "1: soak 5s x: the seed must be a whole number"},
        {"ads fill=2\n", "1: ads fill=2: fill must be a chance from 0 to 1, not '2'"},
        {"key home\n", "1: key home: knows the keys z, y, m, enter, space, f11, f12, backspace, up, down, left, right and escape"},
        {"pad x\n", "1: pad x: knows the gamepad buttons a, b, start, up, down, left, right, leftshoulder, rightshoulder"},
        {"shot " + (dir_ / "script.txt" / "x.png").string() + "\n", "1: shot "},  // a file is no folder
    };
    for (const auto& c : cases) {
        log_.Clear();
        testing::internal::CaptureStderr();
        const int code = Run(c.script);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_NE(err.find("script.txt:" + c.message), std::string::npos) << err;
        // Exactly one newline means the error is one line and nothing else reached standard error.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // Nothing after the failing line ran: the run stopped at frame 1.
    log_.Clear();
    // Had the last wait run as well, the log would speak of 101 frames.
    EXPECT_EQ(Run("wait 1f\nclick Demo/Missing\nwait 100f\n"), 1);
    EXPECT_TRUE(log_.Contains("Closing after 1 frames"));
}

TEST_F(DemoScript, OutputFilesReplaceOnlyRegularFilesAndRefuseAnythingElse) {
    const fs::path kept = File("kept.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // links are made.
    std::ofstream(kept) << "precious";
    fs::create_symlink(kept, File("link"));
    // The target does not exist. A write that followed this link would create it, which the check
    // on "nowhere" below would notice.
    fs::create_symlink(File("nowhere"), File("dangling"));
    // Nothing reads from this pipe, so simply opening it for writing would block the run. The
    // refusal has to come before such an open.
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    fs::create_directory(File("folder"));
    struct Case {
        const char* target;
        const char* says;
    };
    for (const char* command : {"dump", "shot"}) {
        for (const Case& c : {Case{"link", "it is a symbolic link"}, Case{"dangling", "it is a symbolic link"},
                              Case{"fifo", "it is a pipe"}, Case{"folder", "it is a folder"}}) {
            const std::string line = std::string(command) + " " + File(c.target).string();
            const auto [code, err] = RunCapturing(line + "\n");
            EXPECT_EQ(code, 1) << line;
            EXPECT_NE(err.find("script.txt:1: " + line + ": refusing to write " + File(c.target).string() + ": " +
                               c.says),
                      std::string::npos)
                << err;
        }
    }
    // Everything was left as it was.
    EXPECT_EQ(engine::Files::ReadAll(kept), "precious");
    // read_symlink gives the stored target without following it, which shows that the link itself
    // was not replaced by a file.
    EXPECT_EQ(fs::read_symlink(File("link")), kept);
    EXPECT_TRUE(fs::is_symlink(File("dangling")));
    EXPECT_FALSE(fs::exists(File("nowhere")));
    EXPECT_TRUE(fs::is_fifo(File("fifo")));
    EXPECT_TRUE(fs::is_empty(File("folder")));

    // A regular file is overwritten whole, in place, and new folders are made.
    const fs::path old = File("old.json");
    // If the old content were not cut off, x characters left behind the new JSON would make the
    // parse in Dump throw.
    std::ofstream(old) << std::string(100000, 'x');
    // A second name for the same file shows how it is overwritten. Writing a new file and renaming
    // it over old.json would leave old.json with a link count of 1; a count of 2 afterwards means
    // the existing file was written in place.
    fs::create_hard_link(old, File("same.json"));
    ASSERT_EQ(Run("dump " + old.string() + "\ndump " + File("new/sub/tree.json").string() + "\n"), 0);
    EXPECT_EQ(Dump("old.json")["scene"], 100);
    EXPECT_EQ(Dump("new/sub/tree.json")["scene"], 100);
    EXPECT_EQ(fs::hard_link_count(old), 2u);
}

TEST_F(DemoScript, OutOfRangeTimesAreScriptErrorsNamingTheLine) {
    struct Case {
        std::string line;
        std::string says;
    };
    const std::string range = "time out of range: at most 1000000 s or 100000000 frames";
    // 1e400 is too large for a double and the long digit string too large for 64 bits, yet both
    // must be reported as out of range, as must infinity. The values 1000001s and 100000001f are
    // one past their limits. Not-a-number and negative values are no times at all and get the
    // other message. The time limit of `until` obeys the same range.
    for (const Case& c : {Case{"wait 1e300s", range}, Case{"wait 1e300", range}, Case{"wait 1e400s", range},
                          Case{"wait infs", range}, Case{"wait 1000001s", range}, Case{"wait 100000001f", range},
                          Case{"wait 99999999999999999999f", range}, Case{"until Demo/Button 1e300", range},
                          Case{"until Demo/Button 1e300s", range}, Case{"wait nan", "needs a time like 2.5s or 30f"},
                          Case{"wait -1e400", "needs a time like 2.5s or 30f"}}) {
        const auto [code, err] = RunCapturing("wait 1f\n" + c.line + "\n");
        EXPECT_EQ(code, 1) << c.line;
        EXPECT_NE(err.find("script.txt:2: " + c.line + ": " + c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // A wait within the limits that a tiny frame time makes too many frames fails when it comes to run.
    const auto [code, err] = RunCapturing("wait 1f\nwait 1000s\n", {"--frame-time", "0.000001"});
    // 1000 s in steps of 0.000001 s would be 1000000000 frames, ten times the limit. The seconds
    // alone are within range, so only the frame time makes this fail.
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("script.txt:2: wait 1000s: 1000 s at a frame time of 1e-06 s is more than 100000000 frames"),
              std::string::npos)
        << err;
    // The longest waits allowed are still waits.
    EXPECT_EQ(app::ParseScript("wait 1000000s\nwait 100000000f\nuntil Demo/Button 1000000\n").error, "");
}

TEST_F(DemoScript, AFolderGivenAsTheScriptFails) {
    testing::internal::CaptureStderr();
    // Calls app::Main directly because Run would pass a regular file as the script.
    const int code = app::Main({"--headless", "--demo", "--data-dir", (dir_ / "data").string(), "--script",
                                dir_.string()});
    const std::string err = testing::internal::GetCapturedStderr();
    // A script that cannot be read exits with 2, while a line that fails exits with 1.
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("cannot read the script: " + dir_.string() + " is a folder"), std::string::npos) << err;
}

TEST_F(DemoScript, ScriptErrorsEscapeWhatATerminalWouldNotShow) {
    struct Case {
        std::string script;
        std::string says;  // after "script.txt:"
    };
    for (const Case& c : {
             // The line holds a terminal colour sequence, a byte that is never valid in UTF-8, and
             // the delete character. Each unprintable byte must appear as \x and two hex digits,
             // both in the repeated command and in the reason.
             Case{"click Demo/\x1b[31mRed\xff\x7f\n", "1: click Demo/\\x1b[31mRed\\xff\\x7f: no object at "
                                                      "Demo/\\x1b[31mRed\\xff\\x7f"},
             Case{"wait 1f\njump\x1b]0;title\x07\n", "2: jump\\x1b]0;title\\x07: unknown command "
                                                     "'jump\\x1b]0;title\\x07'"},
             // Well-formed UTF-8 stays, except characters that reorder or hide text; a cut sequence is bytes.
             Case{"click Платье\u202eA\xd0\n", "1: click Платье\\u{202E}A\\xd0: no object at"},
         }) {
        const auto [code, err] = RunCapturing(c.script);
        EXPECT_EQ(code, 1) << c.says;
        EXPECT_NE(err.find("script.txt:" + c.says), std::string::npos) << err;
        // None of these bytes can be part of a well-formed multi-byte UTF-8 character, so the
        // Cyrillic text that is kept cannot set this check off.
        for (char raw : {'\x1b', '\x07', '\x7f', '\xff'}) EXPECT_EQ(err.find(raw), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
