/*
 * Runs automation scripts from a scratch folder and finds nodes in the JSON trees they dump.
 * DumpAt follows an exact path from a root, while DumpFind searches for a path's ending anywhere.
 */
#include "support/script_folder.h"

#include <algorithm>
#include <fstream>

#include "engine/files.h"
#include "support/test_world.h"

namespace testing_support {

using nlohmann::json;

ScriptFolder::ScriptFolder(const std::string& prefix) : dir_(MakeTempDir(prefix)) {}

ScriptFolder::~ScriptFolder() {
    std::error_code ec;
    // The error code version doesn't throw on a failed removal, which would end the program from a
    // destructor.
    std::filesystem::remove_all(dir_, ec);
}

BinaryRun ScriptFolder::Play(const std::string& name, const std::string& lines, const std::string& options) const {
    std::ofstream(dir_ / name) << lines;
    return RunModavel("--headless --window 180x320 " + options + " --script '" + Path(name) + "' --data-dir '" +
                      Path("data") + "'");
}

json ScriptFolder::Read(const std::string& name) const {
    // The `false` turns off exceptions: bad JSON comes back as a discarded value.
    return json::parse(engine::Files::ReadAll(dir_ / name).value_or("{}"), nullptr, false);
}

const json* DumpAt(const json& tree, const std::vector<std::string>& steps) {
    const json* node = nullptr;
    const json* list = &tree["roots"];
    for (const auto& step : steps) {
        node = nullptr;
        // The loop doesn't stop at a match, so among siblings of one name the last is taken. Empty
        // `steps` give nullptr.
        for (const auto& child : *list)
            if (child["name"] == step) node = &child;
        if (!node) return nullptr;
        list = &(*node)["children"];
    }
    return node;
}

namespace {

// `path` holds the names from the root to this node; each call adds its own and takes it off again
// when nothing below matches.
const json* Walk(const json& node, const std::vector<std::string>& steps, std::vector<std::string>& path) {
    path.push_back(node["name"].get<std::string>());
    // Compares the path's tail: A, B, C matches the steps B, C. Empty `steps` match the first
    // root.
    if (path.size() >= steps.size() &&
        std::equal(steps.begin(), steps.end(), path.end() - static_cast<long>(steps.size())))
        return &node;
    for (const auto& c : node["children"])
        if (const json* hit = Walk(c, steps, path)) return hit;
    path.pop_back();
    return nullptr;
}

}  // namespace

const json* DumpFind(const json& tree, const std::vector<std::string>& steps) {
    for (const auto& root : tree["roots"]) {
        std::vector<std::string> path;
        if (const json* hit = Walk(root, steps, path)) return hit;
    }
    return nullptr;
}

}  // namespace testing_support
