#include "app/resource_folder.h"

namespace app {

std::vector<std::filesystem::path> ResourceFolderPlaces(const std::filesystem::path& executableDir) {
    // The build passes the data folder relative to the executable's, so an installed tree can be moved.
    return {executableDir / "assets", (executableDir / MODAVEL_INSTALLED_ASSETS).lexically_normal()};
}

std::optional<std::filesystem::path> FindResourceFolder(const std::filesystem::path& chosen,
                                                        const std::filesystem::path& executableDir) {
    if (!chosen.empty()) return chosen;
    for (const auto& place : ResourceFolderPlaces(executableDir)) {
        std::error_code ec;
        if (std::filesystem::is_directory(place, ec)) return place;
    }
    return std::nullopt;
}

}  // namespace app
