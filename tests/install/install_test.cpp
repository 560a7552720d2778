// Installs the built game into a scratch prefix and plays the installed copy, as a player's machine would; checks
// the files that describe it to desktops and software centres.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/files.h"
#include "support/installed_game.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

using testing_support::PngSize;
using testing_support::Quote;
using testing_support::ShownSprites;
const auto Shell = testing_support::RunCommand;
// Source copies under dist are the reference: installed files are compared with them, and the
// validators run on them directly.
const fs::path kDist = fs::path(MODAVEL_SOURCE_DIR) / "dist";
// The id serves as the base name of the desktop and metainfo files and must also appear inside the
// metainfo, as its id and its launchable.
const std::string kAppId = "io.github.modavel.Modavel";

// Gives each test a temporary folder that is removed afterwards. prefix() merely names a path
// inside it; the install command fills it.
class Installed : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::MakeTempDir("install"); }
    void TearDown() override {
        // With an error code, remove_all reports failure through `ec` instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path prefix() const { return dir_ / "prefix"; }

    fs::path dir_;
};

TEST_F(Installed, TheInstalledGameFindsItsArtAndWritesItsSaveFromAnotherFolder) {
    const auto install = Shell(Quote(MODAVEL_CMAKE) + " --install " + Quote(MODAVEL_BUILD_DIR) + " --prefix " +
                               Quote(prefix()));
    ASSERT_EQ(install.code, 0) << install.output;

    // A game's layout: the program in games/, its data in share/games/modavel, and what desktops, software
    // centres and man read where they look for it.
    EXPECT_TRUE(fs::is_regular_file(prefix() / "games/modavel"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/games/modavel/manifest.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/games/modavel/ui/icon.png"));
    EXPECT_EQ(engine::Files::ReadAll(prefix() / "share/applications" / (kAppId + ".desktop")),
              engine::Files::ReadAll(kDist / (kAppId + ".desktop")));
    EXPECT_EQ(engine::Files::ReadAll(prefix() / "share/metainfo" / (kAppId + ".metainfo.xml")),
              engine::Files::ReadAll(kDist / (kAppId + ".metainfo.xml")));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/man/man6/modavel.6.gz"));
    for (const char* package : {"modavel", "modavel-data"}) {
        EXPECT_EQ(engine::Files::ReadAll(prefix() / "share/doc" / package / "copyright"),
                  engine::Files::ReadAll(kDist / "copyright"));
        EXPECT_TRUE(fs::is_regular_file(prefix() / "share/doc" / package / "changelog.Debian.gz"));
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const auto icon = prefix() / "share/icons/hicolor" / (n + "x" + n) / "apps/modavel.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    // Nothing of the build's own (tests, benchmarks, the art tool) comes along.
    EXPECT_FALSE(fs::exists(prefix() / "bin"));
    int installedPrograms = 0;
    // is_regular_file() adds 1 for each plain file, so a count of 1 proves that the game is the
    // one program there.
    for (const auto& entry : fs::directory_iterator(prefix() / "games")) installedPrograms += entry.is_regular_file();
    EXPECT_EQ(installedPrograms, 1);

    const auto version = Shell(Quote(prefix() / "games/modavel") + " --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, std::string("Modavel ") + MODAVEL_VERSION + "\n");

    // Played from a folder with no art in it: the pictures come from the installed data folder.
    const fs::path data = dir_ / "player data";
    // The working folder holds no art, so finding pictures depends on the installed layout. The
    // data folder has a space in its name and later provides the log, the tree and the save to
    // examine.
    const auto run = testing_support::PlayInstalled(prefix() / "games/modavel", dir_ / "elsewhere", data);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string log = engine::Files::ReadAll(data / "modavel.log").value_or("");
    EXPECT_NE(log.find("Resource folder " + (prefix() / "share/games/modavel").string()), std::string::npos) << log;
    EXPECT_EQ(log.find("no resource folder"), std::string::npos) << log;
    // The last argument, false, turns exceptions off: invalid JSON yields a discarded value. For
    // the save below this makes is_object() false, so a missing or broken file fails the check
    // with the run's output instead of throwing.
    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(data / "tree.json").value_or(""), nullptr, false);
    EXPECT_GT(ShownSprites(tree), 5) << tree.dump().substr(0, 2000);
    const auto save = nlohmann::json::parse(engine::Files::ReadAll(data / "Save.json").value_or(""), nullptr, false);
    EXPECT_TRUE(save.is_object() && save.contains("money")) << run.output;
    // Nothing may be written to the working folder; the save and the log belong in the data
    // folder.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));

    // --assets still wins over the installed folder.
    fs::create_directories(dir_ / "no art");
    const fs::path other = dir_ / "other data";
    // A second data folder keeps this run's log and tree apart from the first run's. With an empty
    // art folder the tree must show 0 sprites, where the installed data gave more than 5.
    const auto bare = testing_support::PlayInstalled(prefix() / "games/modavel", dir_ / "elsewhere", other,
                                                     "--assets " + Quote(dir_ / "no art"));
    ASSERT_EQ(bare.code, 0) << bare.output;
    const std::string bareLog = engine::Files::ReadAll(other / "modavel.log").value_or("");
    EXPECT_NE(bareLog.find("Resource folder " + (dir_ / "no art").string()), std::string::npos) << bareLog;
    EXPECT_EQ(ShownSprites(nlohmann::json::parse(engine::Files::ReadAll(other / "tree.json").value_or(""), nullptr,
                                                 false)),
              0);
}

// The checkers are installed by scripts/deps.sh (./test); without them these tests fail rather than pass unseen.
void RequireTool(const std::string& tool) {
    // A failed ASSERT returns from this helper alone, so the calling test runs on but is already
    // marked as failed.
    ASSERT_EQ(Shell("command -v " + tool).code, 0) << tool << " is not installed: run bash scripts/deps.sh";
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
    RequireTool("desktop-file-validate");
    const auto r = Shell("desktop-file-validate " + Quote(kDist / (kAppId + ".desktop")));
    EXPECT_EQ(r.code, 0) << r.output;
    // It reports hints and warnings without failing; the entry should draw none.
    EXPECT_EQ(r.output, "");
}

TEST(Metainfo, PassesAppstreamcliValidate) {
    RequireTool("appstreamcli");
    // --strict fails on warnings and infos too; no network in tests (the screenshots are on the project's site).
    const auto r = Shell("appstreamcli validate --no-net --strict " + Quote(kDist / (kAppId + ".metainfo.xml")));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Validation was successful"), std::string::npos) << r.output;
}

TEST(Metainfo, NamesTheDesktopEntryItsLicenceScreenshotsAndAdvertising) {
    const std::string xml = engine::Files::ReadAll(kDist / (kAppId + ".metainfo.xml")).value_or("");
    EXPECT_NE(xml.find("<id>" + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("<project_license>MIT</project_license>"), std::string::npos);
    EXPECT_NE(xml.find("<summary>"), std::string::npos);
    EXPECT_NE(xml.find("<description>"), std::string::npos);
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    // The level must be one of the three listed; an entry of none would not match.
    EXPECT_TRUE(std::regex_search(xml, std::regex("<content_attribute id=\"money-advertising\">(mild|moderate|intense)")));
    // Every screenshot is one scripts/screens.sh takes for the metainfo, its copy for the site in dist/screenshots.
    const std::string screens = engine::Files::ReadAll(fs::path(MODAVEL_SOURCE_DIR) / "scripts/screens.sh").value_or("");
    std::smatch listed;
    // `listed` points into `screens`, so that string has to stay alive while the match is read.
    ASSERT_TRUE(std::regex_search(screens, listed, std::regex("\nmetainfo=\"([a-z_ ]+)\"")));
    // Spaces at both ends allow whole-word searches: looking for " map " does not hit "map_two".
    const std::string names = " " + listed[1].str() + " ";
    // Groups 1 to 3 are width, height and file name. The regex is a named object because the
    // iterator keeps a pointer to it while the loop runs.
    const std::regex image(
        R"re(<image type="source" width="(\d+)" height="(\d+)">https://[^<]*/([a-z_]+\.png)</image>)re");
    int shots = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it, ++shots) {
        const std::string name = (*it)[3];
        // Dropping the last 4 characters removes ".png": "a_b.png" is looked up as "a_b".
        EXPECT_NE(names.find(" " + name.substr(0, name.size() - 4) + " "), std::string::npos)
            << name << " is not among the metainfo shots of scripts/screens.sh";
        // The size stated in the XML must be the real size of the PNG.
        EXPECT_EQ(PngSize(kDist / "screenshots" / name), std::make_pair(std::stoi((*it)[1]), std::stoi((*it)[2])))
            << name;
    }
    // The count also catches a pattern that matches nothing, since the loop body would then have
    // checked nothing.
    EXPECT_GE(shots, 4);
}

TEST(ManPage, FormatsWithoutWarningsAndCoversOptionsFilesAndExitCodes) {
    RequireTool("man");
    const fs::path page = kDist / "modavel.6";
    // The order of the redirections matters: stderr is sent to the captured output first, then
    // stdout is discarded, which leaves just the warnings. Swapped, both would be lost. The fixed
    // locale and width keep the line wrapping equal on different machines.
    const auto warnings = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + Quote(page) + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings.output, "");
    // Here the reverse is kept: the formatted page without the warnings.
    const auto text = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + Quote(page) + " 2>/dev/null");
    for (const char* part : {"SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "--window", "--data-dir", "--pictures-dir",
                             "--fullscreen", "Save.json", "Looks.json", "/usr/share/games/modavel", "modavel.log"})
        EXPECT_NE(text.output.find(part), std::string::npos) << part;
}

}  // namespace
