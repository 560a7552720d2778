#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace engine {

// Sprites by path without extension from the resource folder ("stickers/dress/dress_11" ->
// <root>/stickers/dress/dress_11.png). A missing path loads as no sprite and reports nothing; a file that
// does not decode loads as no sprite and is logged once.
class Resources : public Service {
public:
    // Decodes a file; on failure nullopt and, when given, the reason.
    using Decoder = std::function<std::optional<Picture>(const std::filesystem::path&, std::string* error)>;

    static Resources& Get() { return Engine::Get().Service<Resources>(); }

    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& Root() const { return root_; }
    // The platform layer installs the image decoder; without one nothing loads.
    void SetDecoder(Decoder d) { decoder_ = std::move(d); }

    SpritePtr LoadSprite(const std::string& path);
    // Forgets the cached sprite; holders keep theirs until they let go.
    void Release(const std::string& path);
    void ReleaseAll() { cache_.clear(); }
    bool IsLoaded(const std::string& path) const { return cache_.count(path) != 0; }
    std::size_t LoadedCount() const { return cache_.size(); }
    // Paths of the sound and other non-picture files.
    std::filesystem::path FilePath(const std::string& relative) const { return root_ / relative; }

private:
    std::filesystem::path root_;
    Decoder decoder_;
    std::map<std::string, SpritePtr> cache_;
    std::set<std::string> undecodable_;  // logged once, never tried again
};

}  // namespace engine
