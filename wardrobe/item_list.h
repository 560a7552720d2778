#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The list of item names the wardrobe is built from ("items.txt" in the resource folder), one name a line.
namespace ItemList {
inline constexpr std::size_t kMaxBytes = 1u << 20;  // the game's own list is a few KiB
inline constexpr std::size_t kMaxNameBytes = 64;

// The names to build from, in order. A file larger than kMaxBytes, or one that cannot be read (a folder or a
// pipe at the name included), gives none, logged as an error. Empty lines are skipped silently; names longer
// than kMaxNameBytes and names whose category (the text before the first "_") is none of the wardrobe's are
// skipped with one warning for the whole list.
std::vector<std::string> Read(const std::filesystem::path& file);
// The same for text already read; `source` names it in the log.
std::vector<std::string> Parse(const std::string& text, const std::string& source);
}  // namespace ItemList
