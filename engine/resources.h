#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace engine {

// Sprites by path without extension from the resource folder ("stickers/dress/dress_11" ->
// <root>/stickers/dress/dress_11.png). A missing path loads as no sprite and reports nothing; a file that
// does not decode loads as no sprite and is logged once.
//
// The cache holds sprites weakly: a picture lives while something holds it (an image showing it, a record),
// plus a small set of the most recently loaded ones, so undo or a reloaded scene does not decode them again.
// Everything else is freed as soon as its last holder lets go, and the renderer frees its texture with it.
class Resources : public Service {
  public:
    // Decodes a file; on failure nullopt and, when given, the reason.
    using Decoder = std::function<std::optional<Picture>(const std::filesystem::path&, std::string* error)>;

    // The recent set: at most this many sprites and this many pixel bytes.
    static constexpr std::size_t kRecentCount = 8;
    static constexpr std::size_t kRecentBytes = std::size_t{24} << 20;

    static Resources& Get() { return Engine::Get().Service<Resources>(); }

    // Forgets everything known about the previous folder.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }
    // The platform layer installs the image decoder; without one nothing loads.
    void SetDecoder(Decoder d) { decoder_ = std::move(d); }

    SpritePtr LoadSprite(const std::string& path);
    // Lets go of the cache's own hold on the path's sprite; holders keep theirs until they let go.
    void Release(const std::string& path);
    // Forgets every sprite (holders keep theirs); undecodable paths stay known.
    void ReleaseAll();
    // Whether the path's sprite is alive (held by someone or recent).
    bool IsLoaded(const std::string& path) const;
    // Sprites alive, and their pixels in bytes.
    std::size_t LoadedCount() const;
    std::size_t LoadedBytes() const;
    std::size_t RecentCount() const { return recent_.size(); }
    // Paths of the sound and other non-picture files.
    std::filesystem::path FilePath(const std::string& relative) const { return root_ / relative; }

  private:
    struct Recent {
        std::string path;
        SpritePtr sprite;
    };
    void Touch(const std::string& path, const SpritePtr& sprite);
    void DropExpired();

    std::filesystem::path root_;
    Decoder decoder_;
    std::map<std::string, std::weak_ptr<Sprite>> cache_;
    std::list<Recent> recent_;  // most recent first
    std::size_t recentBytes_ = 0;
    std::set<std::string> undecodable_;  // logged once, never tried again
};

}  // namespace engine
