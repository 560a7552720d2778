#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// What a data file may cost: it is read whole, so both limits are checked before anything is built from it.
struct JsonLimits {
    std::size_t maxBytes = 4u << 20;
    int maxDepth = 64;  // objects and arrays inside each other
};

inline constexpr JsonLimits kSmallDataFile{4u << 20, 64};  // preferences, saved looks
inline constexpr JsonLimits kSaveFile{16u << 20, 64};

struct JsonRead {
    bool missing = false;            // nothing at the path: not damage
    nlohmann::json value;            // the document; null unless `problem` is empty and the file was there
    std::string problem;             // why the file cannot be taken whole (unreadable, too large, too deep, ...)
    std::vector<std::string> notes;  // what was read other than written: numbers too large read as null
};

// The one reader of the game's JSON data files. Checks the size before reading, then the depth and the syntax
// in one pass that builds nothing, and only then builds the document. A number too large for a double (1e400)
// reads as null (noted), in one more linear pass, so a single such member does not cost the whole file.
JsonRead ParseJsonText(const std::string& text, const JsonLimits& limits);
JsonRead ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits);

}  // namespace engine
