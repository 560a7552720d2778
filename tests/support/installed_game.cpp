/*
 * Helpers for tests of an installed copy of the game: they run it from a given folder with a
 * script that dumps the menu tree, count the sprites in such a tree, and read picture sizes from
 * PNG files.
 */
#include "support/installed_game.h"

#include <fstream>

#include "engine/files.h"

namespace testing_support {

namespace fs = std::filesystem;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = engine::Files::ReadAll(file).value_or("");
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    const auto be = [&](std::size_t at) {
        int v = 0;
        // Big-endian: 00 00 02 D0 gives 720. The unsigned cast keeps D0 from being sign-extended
        // over the higher bytes.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

int ShownSprites(const nlohmann::json& node) {
    int n = node.contains("image") && node["image"]["sprite"].is_string() ? 1 : 0;
    for (const char* list : {"roots", "children"})
        if (node.contains(list))
            for (const auto& child : node[list]) n += ShownSprites(child);
    return n;
}

BinaryRun PlayInstalled(const fs::path& binary, const fs::path& cwd, const fs::path& data, const std::string& more) {
    fs::create_directories(data);
    fs::create_directories(cwd);
    const fs::path script = data / "look.txt";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the game starts.
    std::ofstream(script) << "until **/Play\nwait 10f\ndump " << (data / "tree.json").string() << "\n";
    return RunCommand("cd " + Quote(cwd) + " && " + Quote(binary) + " --store-page " + Quote(kTestStorePage) +
                      " --headless --seed 3 --ads result=complete,length=0 --script " + Quote(script) +
                      " --data-dir " + Quote(data) + " " + more);
}

}  // namespace testing_support
