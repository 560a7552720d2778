#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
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
//
// `LoadSprite` decodes at once. `LazySprite` reads only the file's header (its size, and whether it is a
// picture the game can show at all) and leaves the pixels to the sprite's first draw or `Pixels()` call, so
// scenes name every picture they might show and decode only those they do.
//
// The cache holds sprites weakly: a picture lives while something holds it (an image showing it, a record),
// plus a small set of the most recently loaded ones, so undo or a reloaded scene does not decode them again.
// Everything else is freed as soon as its last holder lets go, and the renderer frees its texture with it.
class Resources : public Service {
  public:
    // Decodes a file; on failure nullopt and, when given, the reason.
    using Decoder = std::function<std::optional<Picture>(const std::filesystem::path&, std::string* error)>;
    // Reads a file's header: the picture's size, or nullopt (and the reason) when it is no picture the
    // decoder would take.
    struct PictureSize {
        int width = 0, height = 0;
    };
    using HeaderReader =
        std::function<std::optional<PictureSize>(const std::filesystem::path&, std::string* error)>;
    // Whether a file's bytes are at hand; false means the platform has started bringing them (a page fetches
    // its files when first wanted) and asks again later. Called on the main thread only.
    using AtHand = std::function<bool(const std::filesystem::path&)>;

    // The recent set: at most this many sprites and this many pixel bytes.
    static constexpr std::size_t kRecentCount = 8;
    static constexpr std::size_t kRecentBytes = std::size_t{24} << 20;

    Resources();
    ~Resources() override;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    static Resources& Get() { return Engine::Get().Service<Resources>(); }

    // Forgets everything known about the previous folder.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const;
    // The platform layer installs the image decoder; without one nothing loads.
    void SetDecoder(Decoder d);
    bool HasDecoder() const;
    // The platform layer installs the header reader too; without one LazySprite decodes at once.
    void SetHeaderReader(HeaderReader r);
    // Where files arrive over time (the browser), drawing and decoding ahead wait for a picture's bytes
    // instead of reading it in place: a sprite whose file is not at hand is `Waiting()` and drawn a later
    // frame, and a decode ahead is queued once its file is there. Without it every file is at hand.
    void SetAtHand(AtHand a);

    SpritePtr LoadSprite(const std::string& path);
    // The path's sprite with its pixels left for later; the same sprite LoadSprite gives while it lives.
    SpritePtr LazySprite(const std::string& path);

    // Decodes these pictures ahead on a worker thread, so showing them later costs no decoding. The pixels
    // are handed over on the main thread, at the input step of a later frame (or at once when a sprite asks
    // for them first), and the pictures are held until the frame after the next scene load's first frame, or
    // until the next Prefetch, whose list replaces this one. Paths that are missing, undecodable or already
    // decoded cost nothing more.
    void Prefetch(const std::vector<std::string>& paths);
    // Paths held or being decoded ahead now.
    std::vector<std::string> Prefetched() const;
    // Decodes these ahead too, before what Prefetch asked for and beside it (its list stays as it is): for
    // what a screen shows in a moment, such as an item list about to open. The list replaces the previous
    // one of this kind and is let go kSoonFrames frames after it was asked for; by then what shows it holds
    // its own pictures.
    void PrefetchSoon(const std::vector<std::string>& paths);
    std::vector<std::string> PrefetchedSoon() const { return soon_; }
    static constexpr std::uint64_t kSoonFrames = 120;
    // The sprites decoded ahead that still have their pixels, the soon list's first: what a renderer may make
    // textures of before they are drawn.
    std::vector<SpritePtr> DecodedAhead() const;
    // Hands over what the worker has finished; the frame hook calls it, tests may too.
    void TakeDecoded();
    // Blocks until the worker has nothing queued or under way. For tests that step frames faster than real
    // time: a picture the worker is decoding is drawn at a later frame's hand-over, however many frames pass.
    void WaitForDecodeAhead();

    // Pictures a frame's drawing may decode on the main thread, in pixels (0, the default: no limit). Past
    // it, a picture first drawn waits for the next frame (or for the worker decoding it ahead), so a screen
    // that shows many new pictures at once shows them over a few frames instead of stalling one.
    void SetDrawDecodeBudget(long long pixels);

    // Lets go of the cache's own hold on the path's sprite; holders keep theirs until they let go.
    void Release(const std::string& path);
    // Forgets every sprite (holders keep theirs); undecodable paths stay known.
    void ReleaseAll();
    // Whether the path's sprite is alive (held by someone or recent).
    bool IsLoaded(const std::string& path) const;
    // Whether the path's sprite is alive and has its pixels.
    bool IsDecoded(const std::string& path) const;
    // Sprites alive, and their decoded pixels in bytes.
    std::size_t LoadedCount() const;
    std::size_t LoadedBytes() const;
    std::size_t RecentCount() const { return recent_.size(); }
    // Paths of the sound and other non-picture files.
    std::filesystem::path FilePath(const std::string& relative) const { return Root() / relative; }

    class Loader;

  private:
    struct Recent {
        std::string path;
        SpritePtr sprite;
    };
    // The file of a resource path; nullopt for paths that may not be loaded or do not exist.
    std::optional<std::filesystem::path> FileFor(const std::string& path) const;
    SpritePtr Alive(const std::string& path) const;
    void Remember(const std::string& path, const SpritePtr& sprite);
    void Touch(const std::string& path, const SpritePtr& sprite);
    void DropExpired();
    void InstallHook();
    // Both lists' paths: what the worker keeps.
    std::vector<std::string> AllWanted() const;
    // `paths` and those of the sprites a draw left waiting for their pixels: what the worker may not drop.
    std::vector<std::string> AndDrawsWaiting(std::vector<std::string> paths) const;
    // Holds the decoded ones among `paths` in `held`; of the others, those whose files are at hand are
    // returned for the worker and the rest wait in `arriving_`.
    std::vector<std::string> JobsFor(const std::vector<std::string>& paths, std::map<std::string, SpritePtr>& held);
    // Queues the wanted paths whose files have come since Prefetch asked for them.
    void QueueArrived();
    // Lets go of the arriving paths neither list wants now.
    void KeepArriving();

    std::shared_ptr<Loader> loader_;
    HeaderReader headerReader_;
    std::map<std::string, std::weak_ptr<Sprite>> cache_;
    std::list<Recent> recent_;  // most recent first
    // Pictures decoded ahead, held for the next scene; the scene that was current when they were asked for.
    std::map<std::string, SpritePtr> held_;
    std::vector<std::string> wanted_;
    // The short-lived list and its pictures, and the frame it goes at.
    std::vector<std::string> soon_;
    std::map<std::string, SpritePtr> soonHeld_;
    std::uint64_t soonUntilFrame_ = 0;
    std::vector<std::string> arriving_;  // wanted by either list, their files not at hand yet
    int heldScene_ = 0;
    std::uint64_t releaseAfterFrame_ = 0;
    bool hooked_ = false;
};

}  // namespace engine
