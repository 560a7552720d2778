/*
 * Saves small byte strings as pictures below a scratch pictures folder and checks the resulting
 * path, content, permissions and error. SaveImage takes an album and a file name, cleans both, and
 * gives a numbered name when the wanted one is taken. The last test checks where the pictures
 * folder itself comes from, which depends on HOME, XDG_CONFIG_HOME and a user-dirs.dirs file.
 * Scratch folders and changed environment variables are scoped to each test.
 */
#include "engine/gallery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using engine::Gallery;

// Owns a fresh folder for as long as the object lives; everything below it goes with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random numbers make up the name, so that runs side by side do not share a folder.
        path_ = fs::temp_directory_path() / ("modavel-gallery-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no promised order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Gallery, SameNameGetsNumberedAndNothingIsOverwritten) {
    TempDir tmp;
    const Gallery gallery(tmp.path());
    // The lengths differ, so a later save written over an earlier one would show in the content.
    const std::string contents[] = {"first picture", "second", "third, longer than the others"};
    const std::string expected[] = {"Modavel.png", "Modavel (1).png", "Modavel (2).png"};
    for (int i = 0; i < 3; ++i) {
        const auto r = gallery.SaveImage(Bytes(contents[i]), "Modavel", "Modavel.png");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.path, tmp.path() / "Modavel" / expected[i]);
        EXPECT_EQ(r.error, "");
    }
    // Read back only after the last save, to catch a later save that damages an earlier file.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(tmp.path() / "Modavel" / expected[i]), contents[i]) << expected[i];
    // No temporary file is left behind.
    EXPECT_EQ(Listing(tmp.path() / "Modavel"), (std::vector<std::string>{expected[1], expected[2], expected[0]}));  // sorted
}

TEST(Gallery, SavedPicturesAreReadableByOthers) {
    TempDir tmp;
    const auto r = Gallery(tmp.path()).SaveImage(Bytes("x"), "A", "a.png");
    ASSERT_TRUE(r.ok) << r.error;
    struct stat st {};
    ASSERT_EQ(::stat(r.path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the owner writes, everybody
    // reads.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Gallery, NamesAreSanitisedIntoTheFolder) {
    struct Case {
        std::string album, file;
        std::string expected;  // relative to the pictures folder
    };
    // Separators and control characters become underscores, and leading dots and outer spaces go.
    // "../../etc" turns into ".._.._etc" and then "_.._etc". A name with nothing left, such as
    // "..", falls back to Modavel. The explicit length 7 keeps the zero byte inside the string.
    const Case cases[] = {
        {"Modavel", "look.png", "Modavel/look.png"},
        {"", "", "Modavel/Modavel.png"},
        {"..", "..", "Modavel/Modavel.png"},
        {"../../etc", "x.png", "_.._etc/x.png"},
        {"/etc", "/passwd", "_etc/_passwd"},
        {"My Looks", "a\\b.png", "My Looks/a_b.png"},
        {"A", std::string("a\0b.png", 7), "A/a_b.png"},
        {"A", "line\nbreak.png", "A/line_break.png"},
        {"A", ".hidden.png", "A/hidden.png"},
        {"  ", "  spaced.png  ", "Modavel/spaced.png"},
        {"Álbum", "Été.png", "Álbum/Été.png"},
    };
    for (const auto& c : cases) {
        // Each case needs its own folder: two of them expect Modavel/Modavel.png, and in a shared
        // one the second would be numbered.
        TempDir tmp;
        const auto r = Gallery(tmp.path()).SaveImage(Bytes("p"), c.album, c.file);
        ASSERT_TRUE(r.ok) << c.expected << ": " << r.error;
        EXPECT_EQ(r.path, tmp.path() / c.expected);
        EXPECT_EQ(Read(tmp.path() / c.expected), "p") << c.expected;
    }
}

TEST(Gallery, LongNamesAreCutWithoutSplittingCharacters) {
    std::string name;
    for (int i = 0; i < 150; ++i) name += "é";  // two bytes each
    const std::string cut = Gallery::SanitizeName(name, "x");
    // The name is 300 bytes long, and the cut at 200 falls exactly between two characters, after
    // the hundredth.
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut, name.substr(0, 200));
    const std::string odd = "a" + name;  // the cut would fall inside a character
    // Here "a" and 99 two-byte characters fill 199 bytes. The next character would end at byte
    // 201, so it is dropped whole.
    EXPECT_EQ(Gallery::SanitizeName(odd, "x"), odd.substr(0, 199));
}

TEST(Gallery, UnwritableFolderGivesAnError) {
    TempDir tmp;
    const fs::path file = tmp.path() / "not-a-folder";
    // A plain file stands where the pictures folder should be, so no album folder can be created
    // below it. The temporary stream closes at the end of the statement, which puts the byte on
    // disk before the save.
    std::ofstream(file) << "x";
    const auto r = Gallery(file).SaveImage(Bytes("p"), "A", "a.png");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(Read(file), "x");
}

using testing_support::ScopedEnv;

TEST(Gallery, DefaultPicturesDirFollowsUserDirs) {
    TempDir tmp;
    const std::string home = (tmp.path() / "home").string();
    struct Case {
        std::optional<std::string> userDirs;  // nullopt: no file
        std::string expected;
    };
    // Only an uncommented, quoted, absolute path counts, with $HOME expanded and escaped quotes
    // resolved. A relative path, or $HOME alone, falls back to Pictures in the home folder.
    const Case cases[] = {
        {std::nullopt, home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My\\\"Pics\"\n", home + "/My\"Pics"},
        {"# XDG_PICTURES_DIR=\"/nope\"\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=relative\n", home + "/Pictures"},
    };
    const fs::path config = tmp.path() / "config";
    fs::create_directories(config);
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.string());
    for (const auto& c : cases) {
        // Clears the previous case's file; a case with nullopt must find none.
        fs::remove(config / "user-dirs.dirs");
        if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << *c.userDirs;
        EXPECT_EQ(Gallery::DefaultPicturesDir(), fs::path(c.expected)) << c.userDirs.value_or("(none)");
    }
    // Without XDG_CONFIG_HOME the file is looked for under ~/.config.
    ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    // The home folder has not existed until now, so the cases above also show that the path is
    // worked out without it.
    fs::create_directories(fs::path(home) / ".config");
    std::ofstream(fs::path(home) / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(Gallery::DefaultPicturesDir(), fs::path(home + "/Fotos"));
}

}  // namespace
