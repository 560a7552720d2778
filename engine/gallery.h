#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct GallerySaveResult {
    bool ok = false;
    std::filesystem::path path;  // the file written, when ok
    std::string error;           // empty when ok
};

// Saves pictures into picturesDir/album/fileName. An existing file is never overwritten: the name
// gets a number instead ("Name (1).png", "Name (2).png", ...). Each file appears whole or not at all.
class Gallery {
public:
    explicit Gallery(std::filesystem::path picturesDir);

    const std::filesystem::path& PicturesDir() const { return picturesDir_; }

    GallerySaveResult SaveImage(std::span<const std::uint8_t> bytes, std::string_view album,
                                std::string_view fileName) const;

    // One path component that cannot leave its folder: no separators, NUL or control characters, no
    // leading dots (so never "." or ".."), at most 200 bytes; `fallback` when nothing is left.
    static std::string SanitizeName(std::string_view name, std::string_view fallback);

    // XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), else $HOME/Pictures.
    static std::filesystem::path DefaultPicturesDir();

    static constexpr std::string_view kDefaultAlbum = "Modavel";
    static constexpr std::string_view kDefaultFileName = "Modavel.png";

private:
    std::filesystem::path picturesDir_;
};

}  // namespace engine
