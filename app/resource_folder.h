#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace app {

// Where the game's pictures and sounds may be, in the order tried: "assets" beside the executable (the build
// folder), then the install prefix's data folder ("../share/games/modavel" from "games").
std::vector<std::filesystem::path> ResourceFolderPlaces(const std::filesystem::path& executableDir);

// `chosen` (from --assets) when given, whether or not it exists; otherwise the first place that is a folder.
std::optional<std::filesystem::path> FindResourceFolder(const std::filesystem::path& chosen,
                                                        const std::filesystem::path& executableDir);

}  // namespace app
