#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

namespace testing_support {

// A scratch folder for runs of the built game on automation scripts, removed with the object; "data" there is
// the runs' data folder, so one run's save is the next one's.
class ScriptFolder {
public:
    explicit ScriptFolder(const std::string& prefix);
    ~ScriptFolder();
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes `lines` to the script `name` and runs it headless in a small window (nothing here reads pixels):
    // `--headless --window 180x320 OPTIONS --script NAME --data-dir data`.
    BinaryRun Play(const std::string& name, const std::string& lines, const std::string& options = "") const;
    // A JSON file of the folder (a dump, "data/Save.json"): `{}` when missing, a discarded value when not JSON.
    nlohmann::json Read(const std::string& name) const;

private:
    std::filesystem::path dir_;
};

// The node at the end of `steps` (child names, from a root down) in a `dump` tree, or nullptr.
const nlohmann::json* DumpAt(const nlohmann::json& tree, const std::vector<std::string>& steps);
// The first node, depth first, whose path from a root ends in `steps`, or nullptr.
const nlohmann::json* DumpFind(const nlohmann::json& tree, const std::vector<std::string>& steps);

}  // namespace testing_support
