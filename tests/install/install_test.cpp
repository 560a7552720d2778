// Installs the built game into a scratch prefix and plays the installed copy, as a player's machine would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::BinaryRun;
const auto Shell = testing_support::RunCommand;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Width and height from a PNG's header; zeros when the file is no PNG.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = engine::Files::ReadAll(file).value_or("");
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    const auto be = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

// Images in a dumped tree that show a sprite.
int ShownSprites(const nlohmann::json& node) {
    int n = node.contains("image") && node["image"]["sprite"].is_string() ? 1 : 0;
    for (const char* list : {"roots", "children"})
        if (node.contains(list))
            for (const auto& child : node[list]) n += ShownSprites(child);
    return n;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::MakeTempDir("install"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the installed game from `cwd` with its data in `data`; a script dumps the menu (the start-up
    // advert closes itself).
    Outcome Play(const fs::path& cwd, const fs::path& data, const std::string& more = "") const {
        const fs::path script = dir_ / "look.txt";
        std::ofstream(script) << "until **/Play\nwait 10f\ndump " << (data / "tree.json").string()
                              << "\n";
        fs::create_directories(cwd);
        return Shell("cd " + Quote(cwd) + " && " + Quote(prefix() / "bin/modavel") +
                     " --store-page " + Quote(testing_support::kTestStorePage) +
                     " --headless --seed 3 --ads result=complete,length=0 --script " + Quote(script) +
                     " --data-dir " + Quote(data) + " " + more);
    }
    fs::path prefix() const { return dir_ / "prefix"; }

    fs::path dir_;
};

TEST_F(Installed, TheInstalledGameFindsItsArtAndWritesItsSaveFromAnotherFolder) {
    const auto install = Shell(Quote(MODAVEL_CMAKE) + " --install " + Quote(MODAVEL_BUILD_DIR) + " --prefix " +
                               Quote(prefix()));
    ASSERT_EQ(install.code, 0) << install.output;

    // The layout desktops and the game look for.
    EXPECT_TRUE(fs::is_regular_file(prefix() / "bin/modavel"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/modavel/manifest.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/modavel/ui/icon.png"));
    EXPECT_EQ(engine::Files::ReadAll(prefix() / "share/applications/modavel.desktop"),
              engine::Files::ReadAll(fs::path(MODAVEL_SOURCE_DIR) / "dist/modavel.desktop"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const auto icon = prefix() / "share/icons/hicolor" / (n + "x" + n) / "apps/modavel.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    // Nothing of the build's own (tests, benchmarks, the art tool) comes along.
    int installedPrograms = 0;
    for (const auto& entry : fs::directory_iterator(prefix() / "bin")) installedPrograms += entry.is_regular_file();
    EXPECT_EQ(installedPrograms, 1);

    const auto version = Shell(Quote(prefix() / "bin/modavel") + " --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, std::string("Modavel ") + MODAVEL_VERSION + "\n");

    // Played from a folder with no art in it: the pictures come from the installed data folder.
    const fs::path data = dir_ / "player data";
    const auto run = Play(dir_ / "elsewhere", data);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string log = engine::Files::ReadAll(data / "modavel.log").value_or("");
    const std::string shared = (prefix() / "share/modavel").string();
    EXPECT_NE(log.find("Resource folder " + shared), std::string::npos) << log;
    EXPECT_EQ(log.find("no resource folder"), std::string::npos) << log;
    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(data / "tree.json").value_or(""), nullptr, false);
    EXPECT_GT(ShownSprites(tree), 5) << tree.dump().substr(0, 2000);
    const auto save = nlohmann::json::parse(engine::Files::ReadAll(data / "Save.json").value_or(""), nullptr, false);
    EXPECT_TRUE(save.is_object() && save.contains("money")) << run.output;
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));

    // --assets still wins over the installed folder.
    fs::create_directories(dir_ / "no art");
    const fs::path other = dir_ / "other data";
    const auto bare = Play(dir_ / "elsewhere", other, "--assets " + Quote(dir_ / "no art"));
    ASSERT_EQ(bare.code, 0) << bare.output;
    const std::string bareLog = engine::Files::ReadAll(other / "modavel.log").value_or("");
    EXPECT_NE(bareLog.find("Resource folder " + (dir_ / "no art").string()), std::string::npos) << bareLog;
    EXPECT_EQ(ShownSprites(nlohmann::json::parse(engine::Files::ReadAll(other / "tree.json").value_or(""), nullptr,
                                                 false)),
              0);
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
    if (Shell("command -v desktop-file-validate").code != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const auto r = Shell("desktop-file-validate " + Quote(fs::path(MODAVEL_SOURCE_DIR) / "dist/modavel.desktop"));
    EXPECT_EQ(r.code, 0) << r.output;
    // It reports hints and warnings without failing; the entry should draw none.
    EXPECT_EQ(r.output, "");
}

}  // namespace
