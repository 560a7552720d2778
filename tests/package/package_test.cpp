// The Debian packages ./package makes, as a distribution's checker and a player's machine see them: lintian on the
// pair (and the debug symbols), their fields, the hardened and stripped executable, and an install into a
// scratch root with dpkg that starts the game from there and removes it again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "support/installed_game.h"
#include "support/run_binary.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Quote;
// Runs a command line; the tests read the exit code and the output of the result.
const auto Shell = testing_support::RunCommand;

// Made by the ctest fixture package.Build (cpack -B this folder).
const fs::path kPackages = MODAVEL_PACKAGE_DIR;
// A Debian version is the upstream version, a hyphen and the package revision. The file names, the
// Version fields and the game's dependency on its data use this full form, while the program's own
// --version prints MODAVEL_VERSION alone.
const std::string kVersion = std::string(MODAVEL_VERSION) + "-" + MODAVEL_DEB_REVISION;
const fs::path kGame = kPackages / ("modavel_" + kVersion + "_amd64.deb");
const fs::path kData = kPackages / ("modavel-data_" + kVersion + "_all.deb");
const fs::path kSymbols = kPackages / ("modavel-dbgsym_" + kVersion + "_amd64.ddeb");

// Reads one control field with dpkg-deb -f. The newlines at the end are cut so that the value can
// be compared whole; those inside a longer field, such as Description, stay for Lines to split.
std::string Field(const fs::path& deb, const std::string& name) {
    auto r = Shell("dpkg-deb -f " + Quote(deb) + " " + name);
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
}

// A newline at the end adds no empty entry, and empty text gives an empty list, so a loop over the
// result then runs no checks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Packages : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a package that was not
        // built is reported by its path and not as a string of failing tools.
        for (const auto& p : {kGame, kData, kSymbols}) ASSERT_TRUE(fs::is_regular_file(p)) << p << " was not made";
    }
};

TEST_F(Packages, LintianReportsNoErrorAndNoWarning) {
    // Checked by itself, so that a missing tool is not mistaken for a fault in the packages.
    ASSERT_EQ(Shell("command -v lintian").code, 0) << "lintian is not installed: run bash scripts/deps.sh";
    // --fail-on makes the exit code non-zero for warnings as well as errors.
    const auto r = Shell("lintian --fail-on error,warning " + Quote(kGame) + " " + Quote(kData) + " " +
                         Quote(kSymbols));
    EXPECT_EQ(r.code, 0) << r.output;
    // lintian starts an error line with "E: " and a warning line with "W: ". rfind(x, 0) == 0 is
    // true just when the line begins with x, and each such line becomes a failure of its own that
    // shows its text.
    for (const auto& line : Lines(r.output))
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

TEST_F(Packages, TheGameDependsOnItsArchitectureIndependentData) {
    EXPECT_EQ(Field(kGame, "Package"), "modavel");
    EXPECT_EQ(Field(kData, "Package"), "modavel-data");
    EXPECT_EQ(Field(kGame, "Architecture"), "amd64");
    EXPECT_EQ(Field(kData, "Architecture"), "all");
    for (const auto& deb : {kGame, kData}) {
        EXPECT_EQ(Field(deb, "Section"), "games") << deb;
        EXPECT_EQ(Field(deb, "Version"), kVersion) << deb;
        const std::string maintainer = Field(deb, "Maintainer");
        // regex_match has to cover the whole field: a name, a space, then an address in angle
        // brackets whose domain ends in a dot and lower-case letters.
        EXPECT_TRUE(std::regex_match(maintainer, std::regex(".+ <[^@ ]+@[^@ ]+\\.[a-z]+>"))) << maintainer;
        EXPECT_EQ(maintainer.find("localhost"), std::string::npos) << maintainer;
        // A summary line, then an extended description wrapped within 80 columns.
        const auto description = Lines(Field(deb, "Description"));
        ASSERT_GE(description.size(), 2u) << deb;
        for (const auto& line : description) EXPECT_LE(line.size(), 80u) << line;
    }
    const std::string depends = Field(kGame, "Depends");
    // The equals sign ties the game to data of the same version and revision. dpkg will not
    // configure it against another build's data.
    EXPECT_NE(depends.find("modavel-data (= " + kVersion + ")"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
    // Packages ending in -dev carry headers for building, and a player's machine needs the runtime
    // libraries alone.
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    const std::string recommends = Field(kGame, "Recommends");
    for (const char* p : {"xdg-utils", "ca-certificates"}) EXPECT_NE(recommends.find(p), std::string::npos) << p;
    // The pictures are all in the data package, the program in the game's.
    const std::string gameFiles = Shell("dpkg-deb -c " + Quote(kGame)).output;
    const std::string dataFiles = Shell("dpkg-deb -c " + Quote(kData)).output;
    // There is no slash at the end of the searched path, so an entry for the folder itself would
    // be found too, not just files inside it.
    EXPECT_EQ(gameFiles.find("usr/share/games/modavel"), std::string::npos);
    EXPECT_NE(dataFiles.find("./usr/share/games/modavel/manifest.txt"), std::string::npos);
    EXPECT_EQ(dataFiles.find("usr/games/"), std::string::npos);
}

TEST_F(Packages, TheExecutableIsHardenedAndStrippedItsSymbolsInTheDbgsymPackage) {
    const fs::path dir = testing_support::MakeTempDir("deb-x");
    // -x unpacks the files without running package scripts or touching the package database.
    ASSERT_EQ(Shell("dpkg-deb -x " + Quote(kGame) + " " + Quote(dir / "game")).code, 0);
    ASSERT_EQ(Shell("dpkg-deb -x " + Quote(kSymbols) + " " + Quote(dir / "symbols")).code, 0);
    const std::string exe = Quote(dir / "game/usr/games/modavel");
    const std::string dynamic = Shell("readelf -dW " + exe).output;
    // BIND_NOW has the loader resolve imported functions at start. Together with GNU_RELRO, the
    // table of their addresses can then be made read-only before the program runs. PIE lets the
    // executable be loaded at varying addresses.
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("PIE"), std::string::npos) << dynamic;
    EXPECT_NE(Shell("readelf -lW " + exe).output.find("GNU_RELRO"), std::string::npos);
    // Fortified calls (memcpy and friends checked against the buffer's size) and a stack protector.
    const std::string symbols = Shell("readelf --dyn-syms -W " + exe).output;
    EXPECT_TRUE(std::regex_search(symbols, std::regex("__[a-z]+_chk"))) << "no fortified calls";
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
    const std::string sections = Shell("readelf -SW " + exe).output;
    EXPECT_EQ(sections.find(".debug_info"), std::string::npos);
    EXPECT_EQ(sections.find(".symtab"), std::string::npos);
    // The symbols are under the executable's build id.
    std::smatch id;
    const std::string notes = Shell("readelf -n " + exe).output;
    // The id is captured in two parts, because debug files are stored in a folder named by its
    // first two hex digits: abcdef12 becomes ab/cdef12.debug. A debugger finds the symbols by this
    // path, so the two packages must come from the same build.
    ASSERT_TRUE(std::regex_search(notes, id, std::regex("Build ID: ([0-9a-f]{2})([0-9a-f]+)"))) << notes;
    const fs::path debug = dir / "symbols/usr/lib/debug/.build-id" / id[1].str() / (id[2].str() + ".debug");
    ASSERT_TRUE(fs::is_regular_file(debug)) << debug;
    EXPECT_NE(Shell("readelf -SW " + Quote(debug)).output.find(".debug_info"), std::string::npos);
    // With an error_code, remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A scratch root with this machine's package list, so dpkg checks the Depends against what is installed here.
class ScratchRoot : public Packages {
protected:
    void SetUp() override {
        Packages::SetUp();
        // dpkg keeps its records below the root it is given and expects these folders to be there
        // before the first install.
        fs::create_directories(root_ / "var/lib/dpkg/info");
        fs::create_directories(root_ / "var/lib/dpkg/updates");
        fs::copy_file("/var/lib/dpkg/status", root_ / "var/lib/dpkg/status");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // --root moves both the install folder and dpkg's database, so the machine's own packages stay
    // as they are.
    testing_support::BinaryRun Dpkg(const std::string& arguments) const {
        return Shell("dpkg --root=" + Quote(root_) + " " + arguments);
    }
    fs::path dir_ = testing_support::MakeTempDir("deb-root");
    // Initialised from dir_, so dir_ has to stay declared above it. The working and data folders
    // of the played game lie beside root_, not in it, and so do not count as leftovers.
    fs::path root_ = dir_ / "root";
};

TEST_F(ScratchRoot, ThePairInstallsRunsFromThereAndLeavesNothingOnRemoval) {
    // Both packages go into one command, so the game's exact dependency on the data is met within
    // the same run.
    const auto install = Dpkg("-i " + Quote(kData) + " " + Quote(kGame));
    ASSERT_EQ(install.code, 0) << install.output;
    for (const char* file : {"usr/games/modavel", "usr/share/games/modavel/manifest.txt",
                             "usr/share/applications/io.github.modavel.Modavel.desktop",
                             "usr/share/metainfo/io.github.modavel.Modavel.metainfo.xml",
                             "usr/share/icons/hicolor/256x256/apps/modavel.png", "usr/share/man/man6/modavel.6.gz",
                             "usr/share/doc/modavel/copyright", "usr/share/doc/modavel-data/copyright"})
        EXPECT_TRUE(fs::is_regular_file(root_ / file)) << file;
    EXPECT_NE(Dpkg("-L modavel").output.find("/usr/share/man/man6/modavel.6.gz"), std::string::npos);

    const fs::path exe = root_ / "usr/games/modavel";
    const auto version = Shell(Quote(exe) + " --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "Modavel " + std::string(MODAVEL_VERSION) + "\n");
    const fs::path data = dir_ / "data";
    const auto run = testing_support::PlayInstalled(exe, dir_ / "cwd", data);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string log = engine::Files::ReadAll(data / "modavel.log").value_or("");
    // The path must lie in the scratch root. This shows that the game found the resources
    // installed with it and not a copy elsewhere on the machine.
    EXPECT_NE(log.find("Resource folder " + (root_ / "usr/share/games/modavel").string()), std::string::npos) << log;
    // A file that is missing becomes empty text, and the false turns exceptions off, so text that
    // does not parse gives a discarded value instead of a throw.
    const auto tree = nlohmann::json::parse(engine::Files::ReadAll(data / "tree.json").value_or(""), nullptr, false);
    EXPECT_GT(testing_support::ShownSprites(tree), 5);

    // Purging removes configuration files too, which a plain removal leaves behind.
    const auto remove = Dpkg("--purge modavel modavel-data");
    ASSERT_EQ(remove.code, 0) << remove.output;
    // Nothing but dpkg's own records is left.
    std::vector<std::string> left;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
        const auto rel = fs::relative(it->path(), root_).string();
        // dpkg's database is under var/lib, so that path and its parent var are passed over.
        // Anything else, var/cache for one, would be reported.
        if (rel == "var" || rel.rfind("var/lib", 0) == 0) continue;
        left.push_back(rel);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
