/*
 * Turns resource paths into shared sprites, decoding their pictures on the calling thread or on
 * one worker. A path given to the worker moves from queue_ to working_ to done_ under the loader's
 * mutex, and the input-step hook then has TakeDecoded put the pixels into sprites. The cache holds
 * sprites weakly; recent_, held_ and soonHeld_ are the strong holds that keep them alive between
 * uses. Two lists, wanted_ and soon_, decide which queued and finished work is kept, so they are
 * changed before Keep is called.
 */
#include "engine/resources.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/log.h"

namespace engine {

namespace {

// A lazy sprite without pixels counts as 0. Each side is widened before multiplying, so the
// product is not formed in int.
std::size_t PixelBytes(const Sprite& s) {
    return s.picture ? static_cast<std::size_t>(s.picture->width()) *
                           static_cast<std::size_t>(s.picture->height()) * sizeof(Color)
                     : 0;
}

void ReportUndecodable(const std::filesystem::path& file, const std::string& why) {
    Log::Warning("Picture " + file.string() + " cannot be shown: " + (why.empty() ? "it does not decode" : why));
}

}  // namespace

// Decodes the pictures of one resource folder: on the main thread when a sprite first asks, and ahead of
// time on one worker thread. Lazy sprites hold it, so they can still decode after the folder changed.
class Resources::Loader : public PictureSource {
  public:
    Loader(std::filesystem::path root, Decoder decoder, std::set<std::string> undecodable)
        : root_(std::move(root)), decoder_(std::move(decoder)), undecodable_(std::move(undecodable)) {}
    // The worker uses this object, and destroying a thread that is still joinable would end the
    // program.
    ~Loader() override { Stop(); }

    const std::filesystem::path& root() const { return root_; }
    const Decoder& decoder() const { return decoder_; }
    // Main thread only.
    std::set<std::string>& undecodable() { return undecodable_; }

    std::filesystem::path FileOf(const std::string& path) const {
        auto file = root_ / path;
        // Appended rather than set as the extension, so a name with a dot keeps all of it: "a.b"
        // gives "a.b.png".
        file += ".png";
        return file;
    }

    std::shared_ptr<const Picture> Decode(const Sprite& sprite) override {
        auto picture = DecodePath(sprite.path);
        if (picture && (picture->width() != sprite.rect.width || picture->height() != sprite.rect.height)) {
            // The file changed since its header was read; the sprite's rect no longer fits it.
            Fail(sprite.path, "it changed since it was first read");
            return nullptr;
        }
        return picture;
    }

    // The path's picture: taken from the worker when it has it or is decoding it, decoded here otherwise;
    // null (reported once) when it does not decode.
    std::shared_ptr<const Picture> DecodePath(const std::string& path) {
        if (!decoder_ || undecodable_.count(path)) return nullptr;
        std::optional<Picture> picture;
        std::string why;
        bool fromWorker = false;
        {
            std::unique_lock lock(m_);
            // Taken off the queue first, so the worker cannot start on it while this thread
            // decodes it. If the worker is already on it, the wait below ends with the result in
            // done_, because Run stores the result and clears working_ under one lock. With b
            // under way and a queued, asking for a does not wait for b: a is removed and decoded
            // here.
            std::erase_if(queue_, [&](const std::string& p) { return p == path; });
            cv_.wait(lock, [&] { return working_ != path; });
            if (auto it = std::find_if(done_.begin(), done_.end(), [&](const Done& d) { return d.path == path; });
                it != done_.end()) {
                picture = std::move(it->picture);
                why = std::move(it->error);
                done_.erase(it);
                fromWorker = true;
            }
        }
        // Decoded with the lock released, so the worker can go on meanwhile. A failed result from
        // the worker also sets fromWorker, which keeps the file from being decoded a second time.
        if (!fromWorker) picture = decoder_(FileOf(path), &why);
        if (!picture) {
            Fail(path, why);
            return nullptr;
        }
        return std::make_shared<const Picture>(std::move(*picture));
    }

    // Drawing's share of main-thread decoding: at most `budget` pixels a frame (0: no limit). The first
    // picture of a frame always decodes, so one larger than the budget is never held back for good.
    bool MayDecodeForDraw(const Sprite& sprite) override {
        {
            std::lock_guard lock(m_);
            if (std::any_of(done_.begin(), done_.end(), [&](const Done& d) { return d.path == sprite.path; }))
                return true;  // the worker has it: taking it costs nothing
        }
        if (!IsAtHand(sprite.path)) return false;  // drawn once its bytes have come, never waited for
        // The worker's picture under way counts as this frame's decoding: waiting for it never costs more than
        // decoding it here would.
        if (drawBudget_ == 0) return true;
        const long long cost = static_cast<long long>(sprite.rect.width) * sprite.rect.height;
        // With a budget of 1,000,000, a first picture of 600,000 pixels passes, one of 500,000 is
        // then refused as the sum would be 1,100,000, and one of 400,000 still fits exactly. A
        // first picture of 3,000,000 passes too, but then blocks further ones until NewFrame sets
        // the count to 0.
        if (drawnPixels_ > 0 && drawnPixels_ + cost > drawBudget_) return false;
        drawnPixels_ += cost;
        return true;
    }
    bool DecodeAhead(const Sprite& sprite) override {
        // Without a draw budget draws decode what they show at once, and nothing may take the worker's result.
        if (drawBudget_ == 0 || !decoder_ || sprite.path.empty() || undecodable_.count(sprite.path) ||
            !IsAtHand(sprite.path))
            return false;
        {
            std::lock_guard lock(m_);
            if (stop_) return false;
            // The mark makes Keep spare the path and TakeDecoded accept its result although no
            // list names it. The lock ends before Queue, which takes the same non-recursive mutex.
            forDraw_.insert(sprite.path);
        }
        Queue({sprite.path}, true);
        return true;
    }
    // Whether the path was asked for by DecodeAhead; it is asked for no longer.
    bool TakeForDraw(const std::string& path) {
        std::lock_guard lock(m_);
        return forDraw_.erase(path) > 0;
    }
    void SetDrawBudget(long long pixels) { drawBudget_ = pixels; }
    long long DrawBudget() const { return drawBudget_; }
    void SetAtHand(AtHand a) { atHand_ = std::move(a); }
    const AtHand& atHand() const { return atHand_; }
    bool IsAtHand(const std::string& path) const { return !atHand_ || atHand_(FileOf(path)); }
    void NewFrame() { drawnPixels_ = 0; }

    void Fail(const std::string& path, const std::string& why) {
        // The insert succeeds once per path, which limits the log to one line for each.
        if (undecodable_.insert(path).second) ReportUndecodable(FileOf(path), why);
    }

    // Worker side: decodes the paths in order, each once.
    // `first`: before what is queued already, in their order.
    void Queue(const std::vector<std::string>& paths, bool first = false) {
        std::lock_guard lock(m_);
        if (stop_) return;
        std::size_t at = 0;  // where the next of `first` goes
        for (const auto& p : paths) {
            if (p == working_ ||
                std::any_of(done_.begin(), done_.end(), [&](const Done& d) { return d.path == p; }))
                continue;
            const auto it = std::find(queue_.begin(), queue_.end(), p);
            if (!first) {
                if (it == queue_.end()) queue_.push_back(p);
                continue;
            }
            if (it != queue_.end()) {
                const auto i = static_cast<std::size_t>(it - queue_.begin());
                if (i < at) continue;  // one of these, already placed
                queue_.erase(it);
            }
            // Placing [a, b] first into the queue [x, a, y] takes a out and puts it at 0, then
            // puts b at 1, giving [a, b, x, y]. A second a in the same list is found at 0, below
            // the count of placed ones, and stays where it is.
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(at++), p);
        }
        if (queue_.empty() || running_) return;
        // Assigning over a joinable thread would end the program, so the old one is joined first.
        // This cannot deadlock while m_ is held: running_ turns false in the worker's last locked
        // section, after which it needs the mutex no more.
        if (thread_.joinable()) thread_.join();  // a finished run
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    // Drops waiting and finished work for paths not in `keep` (nor asked for by a draw).
    void Keep(const std::vector<std::string>& keep) {
        const auto kept = [&](const std::string& p) {
            return std::find(keep.begin(), keep.end(), p) != keep.end() || forDraw_.count(p);
        };
        // Taken before kept is first called, as that reads forDraw_. The picture being decoded is
        // left alone: it still lands in done_, where TakeDecoded discards it if nothing wants it
        // by then.
        std::lock_guard lock(m_);
        std::erase_if(queue_, [&](const std::string& p) { return !kept(p); });
        std::erase_if(done_, [&](const Done& d) { return !kept(d.path); });
    }

    struct Done {
        std::string path;
        std::optional<Picture> picture;
        std::string error;
    };
    std::vector<Done> TakeDone() {
        std::lock_guard lock(m_);
        // The whole list is swapped out at once, so the caller can work through it without holding
        // up the worker.
        return std::exchange(done_, {});
    }

    void WaitIdle() {
        std::unique_lock lock(m_);
        // Idle means decoded, not handed over: the results stay in done_ until they are taken. A
        // stopped loader counts as idle too.
        cv_.wait(lock, [&] { return stop_ || (!running_ && queue_.empty()); });
    }

    // Final for this loader: stop_ is not set back, so Queue does nothing from then on. DecodePath
    // still works, which lets sprites holding a replaced loader get their pixels. Calling it again
    // does no harm.
    void Stop() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            queue_.clear();
        }
        // Joined outside the lock, because the worker needs the mutex to store its last result.
        // This waits for the picture under way to finish.
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Run() {
        for (;;) {
            std::string path;
            {
                std::lock_guard lock(m_);
                // Finding the queue empty and clearing running_ happen under one lock. Queue
                // therefore either sees a worker that will look at the queue again, or sees none
                // and starts one; no path is left behind in between.
                if (stop_ || queue_.empty()) {
                    running_ = false;
                    cv_.notify_all();
                    return;
                }
                path = std::move(queue_.front());
                queue_.pop_front();
                // Set under the same lock as the pop, so DecodePath and Queue do not find the path
                // in neither place and decode it twice.
                working_ = path;
            }
            std::string why;
            auto picture = decoder_(FileOf(path), &why);
            {
                std::lock_guard lock(m_);
                done_.push_back({path, std::move(picture), std::move(why)});
                working_.clear();
            }
            cv_.notify_all();
        }
    }

    // The root and the decoder are const, so the worker reads them without the lock. Changing
    // either means making a new loader, as SetRoot and SetDecoder do.
    const std::filesystem::path root_;
    const Decoder decoder_;
    std::set<std::string> undecodable_;  // logged once, never tried again
    long long drawBudget_ = 0, drawnPixels_ = 0;  // main thread only
    Resources::AtHand atHand_;                    // main thread only

    // Guards the queue, the path under way, the draw marks, the finished results and both flags.
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> queue_;
    std::string working_;
    std::set<std::string> forDraw_;  // asked for by DecodeAhead
    std::vector<Done> done_;
    std::thread thread_;
    bool running_ = false;
    bool stop_ = false;
};

// An empty loader from the start, so the other methods can use loader_ without a null check.
Resources::Resources() : loader_(std::make_shared<Loader>(std::filesystem::path{}, Decoder{}, std::set<std::string>{})) {}

// Stopped here explicitly, since sprites that outlive this object may still hold the loader and
// delay its destructor.
Resources::~Resources() { loader_->Stop(); }

const std::filesystem::path& Resources::Root() const { return loader_->root(); }

void Resources::SetRoot(std::filesystem::path root) {
    ReleaseAll();
    loader_->Stop();
    const long long budget = loader_->DrawBudget();
    auto atHand = loader_->atHand();
    // The undecodable set starts empty because the same path names another file under the new
    // root. The budget and the at-hand check do not depend on the folder and are carried over.
    loader_ = std::make_shared<Loader>(std::move(root), loader_->decoder(), std::set<std::string>{});
    loader_->SetDrawBudget(budget);
    loader_->SetAtHand(std::move(atHand));
}

void Resources::SetDecoder(Decoder d) {
    loader_->Stop();
    const long long budget = loader_->DrawBudget();
    auto atHand = loader_->atHand();
    // The root stays the same, so the paths known as undecodable are copied and remain refused
    // under the new decoder.
    loader_ = std::make_shared<Loader>(loader_->root(), std::move(d), loader_->undecodable());
    loader_->SetDrawBudget(budget);
    loader_->SetAtHand(std::move(atHand));
}

bool Resources::HasDecoder() const { return static_cast<bool>(loader_->decoder()); }

void Resources::SetDrawDecodeBudget(long long pixels) {
    loader_->SetDrawBudget(std::max(0LL, pixels));
    // The hook's NewFrame resets the pixel count. Without it the budget would be used up once and
    // later pictures would stay refused. Negative budgets become 0, which means no limit and needs
    // no hook.
    if (pixels > 0) InstallHook();
}

void Resources::SetHeaderReader(HeaderReader r) { headerReader_ = std::move(r); }

void Resources::SetAtHand(AtHand a) { loader_->SetAtHand(std::move(a)); }

std::optional<std::filesystem::path> Resources::FileFor(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    // Resource paths are relative names from the scene data; never leave the resource folder.
    const std::filesystem::path rel(path);
    // Joining an absolute path to the root would replace the root altogether.
    if (rel.is_absolute()) return std::nullopt;
    // Compared part by part, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    auto file = loader_->FileOf(path);
    std::error_code ec;
    // The overload with an error code makes a file that cannot be examined count as missing
    // instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

SpritePtr Resources::Alive(const std::string& path) const {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second.lock();
    return nullptr;
}

void Resources::Remember(const std::string& path, const SpritePtr& sprite) {
    // Expired entries are swept whenever a sprite is added, which keeps the map from growing with
    // every path ever loaded.
    DropExpired();
    cache_[path] = sprite;
    Touch(path, sprite);
}

SpritePtr Resources::LoadSprite(const std::string& path) {
    if (auto sprite = Alive(path)) {
        Touch(path, sprite);
        // The living sprite may have come from LazySprite and have no pixels yet, so they are
        // asked for here, and null is returned when that fails.
        return sprite->Pixels() ? sprite : nullptr;
    }
    if (!loader_->decoder() || loader_->undecodable().count(path)) return nullptr;
    const auto file = FileFor(path);
    if (!file) return nullptr;
    auto pic = loader_->DecodePath(path);
    if (!pic) return nullptr;
    auto sprite = Sprite::FromPicture(std::filesystem::path(path).filename().string(), pic,
                                      {0, 0, pic->width(), pic->height()}, {0.5f, 0.5f});
    sprite->path = path;
    sprite->source = loader_;
    Remember(path, sprite);
    return sprite;
}

SpritePtr Resources::LazySprite(const std::string& path) {
    if (auto sprite = Alive(path)) {
        Touch(path, sprite);
        return sprite->DecodeFailed() ? nullptr : sprite;
    }
    if (!headerReader_) return LoadSprite(path);
    if (!loader_->decoder() || loader_->undecodable().count(path)) return nullptr;
    const auto file = FileFor(path);
    if (!file) return nullptr;
    std::string why;
    const auto size = headerReader_(*file, &why);
    if (!size) {
        // Marking the path keeps later calls from opening the file again.
        loader_->Fail(path, why);
        return nullptr;
    }
    // No picture yet, only the size from the header. Decode later compares the pixels with this
    // rect, so a file that was 64 by 64 here and decodes as 64 by 32 is refused.
    auto sprite = Sprite::FromPicture(std::filesystem::path(path).filename().string(), nullptr,
                                      {0, 0, size->width, size->height}, {0.5f, 0.5f});
    sprite->path = path;
    sprite->source = loader_;
    Remember(path, sprite);
    return sprite;
}

// Adds the per-frame step once, however often it is called. The step first takes finished pictures
// while the lists still name them, then queues files that have arrived, and only then lets lists
// run out.
void Resources::InstallHook() {
    if (hooked_) return;
    hooked_ = true;
    Engine& engine = Engine::Get();
    engine.AddHook(Hook::Input, [&engine] {
        auto& res = engine.Service<Resources>();
        res.loader_->NewFrame();
        res.TakeDecoded();
        res.QueueArrived();
        // A list asked for at frame 100 goes at frame 220, as kSoonFrames is 120. It is cleared
        // before the two Keep calls, which would otherwise still find its paths wanted.
        if (!res.soon_.empty() && engine.FrameCount() >= res.soonUntilFrame_) {
            res.soon_.clear();
            res.soonHeld_.clear();
            res.KeepArriving();
            res.loader_->Keep(res.AndDrawsWaiting(res.wanted_));
        }
        if (res.wanted_.empty()) return;
        // Held for the scene that loads next: let go once its first frame (where it takes what it shows) is over.
        if (engine.BuildingSceneId() == res.heldScene_) return;
        // Zero means the scene change has not been noticed yet. If it is first seen at frame count
        // 50, this becomes 51, and the pictures are let go at the first input step with a count of
        // at least 51. The added 1 also keeps the stored value from being zero at frame 0.
        if (res.releaseAfterFrame_ == 0) {
            res.releaseAfterFrame_ = engine.FrameCount() + 1;
        } else if (engine.FrameCount() >= res.releaseAfterFrame_) {
            res.wanted_.clear();
            res.held_.clear();
            res.KeepArriving();
            res.loader_->Keep(res.AndDrawsWaiting(res.soon_));
        }
    });
}

void Resources::Prefetch(const std::vector<std::string>& paths) {
    InstallHook();
    wanted_.clear();
    for (const auto& p : paths)
        if (std::find(wanted_.begin(), wanted_.end(), p) == wanted_.end() && FileFor(p)) wanted_.push_back(p);
    heldScene_ = Engine::Get().BuildingSceneId();
    releaseAfterFrame_ = 0;
    // Pictures that are also on the new list stay held, so they are not decoded again.
    std::erase_if(held_, [&](const auto& entry) {
        return std::find(wanted_.begin(), wanted_.end(), entry.first) == wanted_.end();
    });
    // Old work is dropped before new work is queued, so the worker does not spend time on pictures
    // no longer wanted. Both lists and waiting draws count here, as they share one queue.
    loader_->Keep(AndDrawsWaiting(AllWanted()));
    KeepArriving();
    if (!loader_->decoder()) return;
    loader_->Queue(JobsFor(wanted_, held_));
}

void Resources::PrefetchSoon(const std::vector<std::string>& paths) {
    InstallHook();
    soon_.clear();
    for (const auto& p : paths)
        if (std::find(soon_.begin(), soon_.end(), p) == soon_.end() && FileFor(p)) soon_.push_back(p);
    soonUntilFrame_ = Engine::Get().FrameCount() + kSoonFrames;
    std::erase_if(soonHeld_, [&](const auto& entry) {
        return std::find(soon_.begin(), soon_.end(), entry.first) == soon_.end();
    });
    loader_->Keep(AndDrawsWaiting(AllWanted()));
    KeepArriving();
    if (!loader_->decoder()) return;
    // Queued at the front, ahead of what Prefetch left there. The sprites already decoded go into
    // this list's own map, so either list can end without freeing the other's pictures.
    loader_->Queue(JobsFor(soon_, soonHeld_), true);
}

std::vector<std::string> Resources::AllWanted() const {
    auto all = wanted_;
    for (const auto& p : soon_)
        if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
    return all;
}

std::vector<std::string> Resources::AndDrawsWaiting(std::vector<std::string> paths) const {
    // Without these, replacing a list could throw away the picture a drawn sprite is waiting for.
    for (const auto& [path, weak] : cache_)
        if (auto sprite = weak.lock(); sprite && !sprite->picture && sprite->Waiting() &&
                                       std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    return paths;
}

std::vector<std::string> Resources::JobsFor(const std::vector<std::string>& paths,
                                            std::map<std::string, SpritePtr>& held) {
    std::vector<std::string> jobs;
    for (const auto& p : paths) {
        if (loader_->undecodable().count(p)) continue;
        // Pixels in memory, pixels in a texture and a failed decode all leave the worker nothing
        // to do. A living lazy sprite with none of these goes on to be decoded ahead.
        if (auto sprite = Alive(p); sprite && (sprite->picture || sprite->InTexture() || sprite->DecodeFailed())) {
            held[p] = sprite;
            continue;
        }
        // Asking starts the file on its way; the worker would otherwise wait on it (and hold up the main
        // thread, which a page's worker reads its files through).
        if (loader_->IsAtHand(p))
            jobs.push_back(p);
        else if (std::find(arriving_.begin(), arriving_.end(), p) == arriving_.end())
            arriving_.push_back(p);
    }
    return jobs;
}

void Resources::KeepArriving() {
    const auto all = AllWanted();
    std::erase_if(arriving_, [&](const std::string& p) { return std::find(all.begin(), all.end(), p) == all.end(); });
}

void Resources::QueueArrived() {
    if (arriving_.empty()) return;
    std::vector<std::string> jobs;
    // The predicate also collects: a path that has arrived joins the jobs and leaves arriving_ in
    // the same pass, so it is queued once.
    std::erase_if(arriving_, [&](const std::string& p) {
        if (!loader_->IsAtHand(p)) return false;
        jobs.push_back(p);
        return true;
    });
    loader_->Queue(jobs);
}

std::vector<std::string> Resources::Prefetched() const { return wanted_; }

std::vector<SpritePtr> Resources::DecodedAhead() const {
    std::vector<SpritePtr> ready;
    for (const auto* held : {&soonHeld_, &held_})
        for (const auto& [path, sprite] : *held)
            if (sprite && sprite->picture) ready.push_back(sprite);
    return ready;
}

void Resources::WaitForDecodeAhead() { loader_->WaitIdle(); }

void Resources::TakeDecoded() {
    for (auto& done : loader_->TakeDone()) {
        const bool wanted = std::find(wanted_.begin(), wanted_.end(), done.path) != wanted_.end();
        const bool soon = std::find(soon_.begin(), soon_.end(), done.path) != soon_.end();
        // Taken for every result, even one a list wants too, because a mark left behind would make
        // Keep spare that path later.
        const bool forDraw = loader_->TakeForDraw(done.path);
        auto sprite = Alive(done.path);
        // A sprite left waiting by a draw takes the worker's picture even when no list wants it any more.
        const bool drawWaits = sprite && !sprite->picture && sprite->Waiting();
        if (!wanted && !soon && !forDraw && !drawWaits) continue;
        if (!done.picture) {
            loader_->Fail(done.path, done.error);
            continue;
        }
        if (!wanted && !soon && !sprite) continue;  // the draw that asked for it is gone
        auto pic = std::make_shared<const Picture>(std::move(*done.picture));
        if (sprite) {
            // The pixels go into the existing sprite, so everyone holding it gets them. They are
            // skipped if it already has some or if the size differs from its rect.
            if (!sprite->picture && !sprite->DecodeFailed() && sprite->rect.width == pic->width() &&
                sprite->rect.height == pic->height())
                sprite->picture = pic;
        } else {
            sprite = Sprite::FromPicture(std::filesystem::path(done.path).filename().string(), pic,
                                         {0, 0, pic->width(), pic->height()}, {0.5f, 0.5f});
            sprite->path = done.path;
            sprite->source = loader_;
            DropExpired();
            // The cache entry alone would not keep the new sprite alive. The check above ensures
            // that at least one list wants it, so it is put into held_ or soonHeld_ below.
            cache_[done.path] = sprite;
        }
        if (wanted) held_[done.path] = sprite;
        if (soon) soonHeld_[done.path] = sprite;
    }
}

void Resources::Touch(const std::string& path, const SpritePtr& sprite) {
    if (auto it =
            std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.path == path; });
        it != recent_.end()) {
        recent_.splice(recent_.begin(), recent_, it);
    } else {
        // A picture over the byte limit by itself is not taken in, as it would push out all the
        // others.
        if (PixelBytes(*sprite) > kRecentBytes) return;
        recent_.push_front({path, sprite});
    }
    // Lazy sprites gain their pixels after they were remembered, so the bytes are counted afresh.
    std::size_t bytes = 0;
    for (const auto& r : recent_) bytes += PixelBytes(*r.sprite);
    // A ninth sprite drops the oldest, and three of 10 MiB exceed the 24 MiB limit, so one goes
    // and 20 remain. The newest stays even when it is too large alone, which happens when a lazy
    // sprite entered at 0 bytes and got its pixels later.
    while (recent_.size() > kRecentCount || (bytes > kRecentBytes && recent_.size() > 1)) {
        bytes -= PixelBytes(*recent_.back().sprite);
        recent_.pop_back();
    }
}

void Resources::DropExpired() {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.expired(); });
}

void Resources::Release(const std::string& path) {
    // A sprite still held elsewhere stays findable, so loading it again never makes a second copy.
    if (auto it = cache_.find(path); it != cache_.end() && it->second.expired()) cache_.erase(it);
    // If this was the last hold, the sprite is freed here and its cache entry expires. The next
    // DropExpired removes that entry.
    if (auto it =
            std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.path == path; });
        it != recent_.end())
        recent_.erase(it);
}

void Resources::ReleaseAll() {
    cache_.clear();
    recent_.clear();
    held_.clear();
    wanted_.clear();
    soon_.clear();
    soonHeld_.clear();
    arriving_.clear();
    // Empties the worker's queue and results too, except for paths marked by DecodeAhead.
    loader_->Keep({});
}

bool Resources::IsLoaded(const std::string& path) const {
    auto it = cache_.find(path);
    return it != cache_.end() && !it->second.expired();
}

bool Resources::IsDecoded(const std::string& path) const {
    const auto sprite = Alive(path);
    // Looks at the picture directly, because asking through Pixels() could start a decode.
    return sprite && sprite->picture;
}

std::size_t Resources::LoadedCount() const {
    // Entries of freed sprites can remain in the map until the next sweep, so its size would count
    // too many.
    return static_cast<std::size_t>(std::count_if(cache_.begin(), cache_.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

std::size_t Resources::LoadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, weak] : cache_)
        if (auto sprite = weak.lock()) bytes += PixelBytes(*sprite);
    return bytes;
}

}  // namespace engine
