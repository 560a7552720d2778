/*
 * Each test starts the game as a headless run and judges it from outside, by its exit code, its
 * output and the files it leaves. The fixture gives every test a new temporary directory, which
 * holds the save data, the scripts and the pictures. Two of the tests write a script that clicks
 * through the screens and asks for a tree dump and a screenshot, then read those back once the run
 * has ended. The other runs twice on one directory to see the saved record picked up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/picture.h"
#include "engine/sdl/image_codec.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

testing_support::BinaryRun Modavel(const std::string& arguments) { return testing_support::RunModavel(arguments); }

class Newcomer : public ::testing::Test {
protected:
    void SetUp() override { dir = testing_support::MakeTempDir("newcomer"); }
    void TearDown() override {
        // Taking the error code keeps a failed removal from throwing, so leftovers on disk do not
        // fail a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The single quotes keep a path with spaces together as one argument; the path must hold no
    // single quote itself.
    std::string Arg(const fs::path& p) const { return "'" + p.string() + "'"; }
    fs::path dir;
};

TEST_F(Newcomer, AFirstRunSavesTheFreshRecordAndTheSecondReadsIt) {
    // Start-up passes the loading screen, whose interstitial here ends by itself at once.
    const std::string quick = "--headless --frames 200 --ads result=complete,length=0 --date '2026-12-23 18:30' --data-dir ";
    const auto first = Modavel(quick + Arg(dir));
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(first.output.find("EXISTS"), std::string::npos);
    // The record is read between the two runs, so it shows what the first one wrote before the
    // second can touch it.
    const auto text = engine::Files::ReadAll(dir / "Save.json");
    ASSERT_TRUE(text) << first.output;
    // The ordered variant keeps the keys as they stand in the file; plain json would sort them and
    // the order check below would lose its meaning.
    const auto j = nlohmann::ordered_json::parse(*text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    // Comparing whole vectors makes a missing, extra or moved key fail, not just a wrong name.
    EXPECT_EQ(keys, (std::vector<std::string>{"idSave", "isFirstSession", "language", "promptDone", "money",
                                              "newPlayerName", "openLevels", "boughtCategories", "AccessoryNames",
                                              "unlockedChars", "currLevel", "lastRandomGirl", "RewardIndex",
                                              "ExitDate"}));
    EXPECT_EQ(j["language"], "ru");
    EXPECT_EQ(j["newPlayerName"], "Hello!");
    EXPECT_EQ(j["openLevels"], nlohmann::json::parse("[false, true, false]"));
    // The date passed to the run does not reach this field: a first run still leaves the epoch
    // here.
    EXPECT_EQ(j["ExitDate"], "01.01.1970 0:00:00");
    EXPECT_EQ(j["lastRandomGirl"], 0);  // the run ends in the menu: no level has started

    // The same directory is passed again, so this run finds the record the first one left.
    const auto second = Modavel(quick + Arg(dir));
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("EXISTS"), std::string::npos);
}

TEST_F(Newcomer, AScriptDressesTheGirlAndTheShotShowsHer) {
    const fs::path script = dir / "dress.txt";
    const fs::path shot = dir / "dressed.png";
    const fs::path dump = dir / "tree.json";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the game opens it. Start is clicked twice because the first click only brings up the
    // theme card.
    std::ofstream(script) << "# close the start-up advert, play from the menu, start the level and dress the girl\n"
                             "until AdOverlay/Close\n"
                             "click AdOverlay/Close\n"
                             "until Menu/Panels/LevelPanel/Play\n"
                             "wait 0.6s\n"
                             "click Menu/Panels/LevelPanel/Play\n"
                             "until Gameplay/Map/Start\n"
                             "click Gameplay/Map/Start\n"
                             "click Gameplay/Map/Start\n"
                             "until Gameplay/Items/Content/dress_32 3s\n"
                             "click Gameplay/Items/Content/dress_32\n"
                             "click Gameplay/Categories/Content/hair\n"
                             "click Gameplay/Items/Content/hair_23\n"
                             "click Gameplay/Categories/Content/shoes\n"
                             "click Gameplay/Items/Content/shoes_23\n"
                             "wait 2.5s\n"
                             "back\n"
                             "author Gameplay/Wardrobe del prefs\n"
                             "wait 2.5s\n"
                             "dump "
                          << dump.string() << "\nshot " << shot.string() << "\n";
    // The fixed seed keeps random choices the same from run to run. The save data gets its own
    // subdirectory, apart from the script and its results.
    const auto run = Modavel("--headless --seed 5 --script " + Arg(script) + " --data-dir " + Arg(dir / "data"));
    ASSERT_EQ(run.code, 0) << run.output;

    // A missing dump is read as an empty object and malformed text gives a discarded value instead
    // of an exception, so either one shows up as names not found below.
    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(dump).value_or("{}"), nullptr, false);
    const std::string text = tree.dump();
    for (const char* worn : {"dress_32", "hair_23", "shoes_23"}) EXPECT_NE(text.find(worn), std::string::npos) << worn;

    auto bytes = engine::Files::ReadAll(shot);
    ASSERT_TRUE(bytes);
    auto picture = engine::DecodeImage(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width(), 0);
    // The girl stands in the middle: the pixels there are not the plain backdrop everywhere.
    std::set<std::uint32_t> colours;
    // Samples the middle column over the middle half of the height, every seventh row. A picture
    // 1920 high would give rows 480 to 1439, 138 samples.
    for (int y = picture->height() / 4; y < picture->height() * 3 / 4; y += 7) {
        const auto c = picture->GetPixel(picture->width() / 2, y);
        // Packs red, green and blue into one number so the set counts distinct colours: 1, 2, 3
        // becomes 0x010203.
        colours.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
    }
    EXPECT_GT(colours.size(), 20u);
}

// The newcomer's road: pick the third girl, play, dress nothing yet and press the camera. The picture in the
// pictures folder shows her and none of the buttons.
TEST_F(Newcomer, TheThirdGirlPlaysAndTheCameraSavesHerWithoutTheButtons) {
    const fs::path script = dir / "camera.txt";
    const fs::path before = dir / "before.png";
    const fs::path dump = dir / "tree.json";
    // The dump and the shot come before the camera click, so they record the screen with its
    // buttons for comparison with the saved picture. The last wait lets the game run on a little
    // after the click.
    std::ofstream(script) << "until **/AdOverlay/Close\n"
                             "click **/AdOverlay/Close\n"
                             "until **/Play\n"
                             "wait 0.6s\n"
                             "click **/Girl3\n"
                             "click **/Play\n"
                             "until **/Map/Start\n"
                             "click **/Map/Start\n"
                             "click **/Map/Start\n"
                             "wait 3s\n"
                             "dump " << dump.string() << "\n"
                          << "shot " << before.string() << "\n"
                          << "click **/Camera\n"
                             "wait 0.5s\n";
    // The pictures folder is redirected into the test's directory, so the saved picture is found
    // at a known path and removed with the rest.
    const auto run = Modavel("--headless --seed 7 --script " + Arg(script) + " --data-dir " + Arg(dir / "data") +
                             " --pictures-dir " + Arg(dir / "pictures"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Modavel.png"), std::string::npos);

    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(dump).value_or("{}"), nullptr, false);
    // The quotes are part of the search, so only a string that is exactly girl_3 matches, not a
    // longer name or a path ending in it.
    EXPECT_NE(tree.dump().find("\"girl_3\""), std::string::npos);

    // An absent file is passed on as empty bytes rather than read through an empty optional; both
    // results are checked before use.
    const auto shown = engine::DecodeImage(engine::Files::ReadAll(before).value_or(""));
    const auto saved = engine::DecodeImage(engine::Files::ReadAll(dir / "pictures" / "Modavel" / "Modavel.png").value_or(""));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(saved) << run.output;
    // The whole canvas, whatever the window; the shot is the window's size.
    ASSERT_EQ(saved->width(), 1080);
    ASSERT_EQ(saved->height(), 1920);
    // Takes a point in 1080 by 1920 canvas units and scales it to the picture's own size, so one
    // position can be looked up in both pictures. In a 540 by 960 shot, 988, 770 reads pixel 494,
    // 385; in the saved picture it is unchanged.
    auto at = [](const engine::Picture& p, float x, float y) {
        return p.GetPixel(static_cast<int>(x * static_cast<float>(p.width()) / 1080),
                          static_cast<int>(y * static_cast<float>(p.height()) / 1920));
    };
    auto bluish = [](engine::Color c) { return c.b > 200 && c.r < 120; };
    EXPECT_TRUE(bluish(at(*shown, 988, 770)));   // the camera button, below its glyph, on screen
    EXPECT_FALSE(bluish(at(*saved, 988, 770)));  // and not in the picture
    EXPECT_EQ(at(*saved, 580, 470), at(*shown, 580, 470));  // her face is in both
    std::set<std::uint32_t> colours;  // the girl, not a plain backdrop
    // The grid has 55 rows and 16 columns, 880 samples, of which at least 21 must differ in
    // colour.
    for (float y = 300; y < 1400; y += 20)
        for (float x = 420; x < 740; x += 20) {
            const auto c = at(*saved, x, y);
            colours.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
