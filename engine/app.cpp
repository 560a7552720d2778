/*
 * Passes the game's requests to the callbacks and client the platform plugs in, with a fallback or
 * a plain error where one is not set. Captures, requests made without a client and picture decodes
 * are queued by the call that asks, then answered from two frame hooks: DeliverCaptures after
 * drawing and PollNetwork at input. Install adds those hooks, so queued work comes back only once
 * it has run or those two methods are called directly.
 */
#include "engine/app.h"

#include <chrono>
#include <future>

#include "engine/log.h"

namespace engine {

// The flag lives in the engine's own App, so a second call finds it set and does not add the hooks
// twice, which would poll twice a frame.
App& App::Install(Engine& engine) {
    auto& app = engine.Service<App>();
    if (!app.installed_) {
        app.installed_ = true;
        engine.AddHook(Hook::AfterDraw, [&engine] { engine.Service<App>().DeliverCaptures(); });
        engine.AddHook(Hook::Input, [&engine] { engine.Service<App>().PollNetwork(); });
    }
    return app;
}

void App::Quit() {
    Log::Info("Quit requested");
    Engine::Get().Quit();
}

void App::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    std::string address = url;
    if (url.rfind(kMarketPrefix, 0) == 0) {
        // No store app on a desktop: its web details page of the same package instead.
        address = StorePageFor(url.substr(kMarketPrefix.size()));
        Log::Info("Opening " + Log::Outside(url) + " as " + Log::Outside(address));
    } else {
        Log::Info("Opening " + Log::Outside(url));
    }
    if (opener_) opener_(address);
}

void App::RequestCapture(CaptureCallback done) {
    if (done) pending_.push_back(std::move(done));
}

void App::RequestCanvasCapture(CaptureCallback done) {
    if (done) pendingCanvas_.push_back(std::move(done));
}

void App::DeliverCaptures() {
    // A callback may ask for another capture; that one waits for the next frame.
    auto deliver = [](std::vector<CaptureCallback>& list, const CaptureSource& source) {
        if (list.empty()) return;
        // The list is emptied before any callback runs, since a callback may push onto it. The
        // wait for the next frame holds within one list: a canvas capture asked for by a callback
        // of pending_ is still served in this same pass, because pendingCanvas_ comes after it.
        auto waiting = std::move(list);
        list.clear();
        Picture frame = source ? source() : Picture{};
        // Every callback but the last gets a copy and the last takes the picture itself: three
        // waiting cost two copies. The early return above guarantees that back() exists.
        for (std::size_t i = 0; i + 1 < waiting.size(); ++i) waiting[i](frame);
        waiting.back()(std::move(frame));
    };
    deliver(pending_, source_);
    deliver(pendingCanvas_, canvasSource_ ? canvasSource_ : source_);
    deliver(pendingWindow_, windowSource_ ? windowSource_ : source_);
}

std::vector<std::uint8_t> App::EncodePng(const Picture& picture) const {
    if (!encoder_ || picture.width() <= 0 || picture.height() <= 0) return {};
    return encoder_(picture);
}

GallerySaveResult App::SaveToGallery(const std::vector<std::uint8_t>& bytes, std::string_view album,
                                     std::string_view fileName) const {
    if (picturesDir_.empty()) return {false, {}, "no pictures folder"};
    if (bytes.empty()) return {false, {}, "no picture to save"};
    return Gallery(picturesDir_).SaveImage(bytes, album, fileName);
}

void App::HttpGet(const std::string& url, HttpCallback done) {
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!done) done = [](const HttpResponse&) {};
    if (http_) {
        http_->Get(url, std::move(done));
        return;
    }
    failLater_.push_back([done = std::move(done)] {
        HttpResponse r;
        r.error = "no network";
        done(r);
    });
}

// The future comes from std::async, so dropping the last reference to an unfinished job blocks
// until its worker ends.
struct App::Decoding {
    std::future<std::pair<std::optional<Picture>, std::string>> result;
    ImageDone done;
};

void App::GetImage(const std::string& url, ImageDone done, int fitWidth, int fitHeight) {
    HttpGet(url, [this, done = std::move(done), fitWidth, fitHeight](const HttpResponse& r) mutable {
        if (!done) return;
        if (!r.ok) return done(std::nullopt, r.error);
        // Either side alone can refuse: 2048 x 2048 passes, 2049 x 10 does not. A header that
        // cannot be read goes on to the decoder.
        if (headerReader_) {
            if (const auto size = headerReader_(r.body);
                size && (size->first > kMaxDownloadSide || size->second > kMaxDownloadSide)) {
                return done(std::nullopt, "the picture is " + std::to_string(size->first) + " x " +
                                              std::to_string(size->second) + ", larger than the " +
                                              std::to_string(kMaxDownloadSide) + " x " +
                                              std::to_string(kMaxDownloadSide) + " a download may be");
            }
        }
        // The decoder is copied, so the worker never reads App's members, which the main thread
        // may replace meanwhile.
        DownloadDecoder decode = downloadDecoder_;
        if (!decode && decoder_) {
            decode = [plain = decoder_](const std::string& bytes, std::string* error) {
                auto p = plain(bytes);
                if (!p && error) *error = "not an image";
                return p;
            };
        }
        if (!decode) return done(std::nullopt, "no image decoder");
        // Decoding a large picture takes frames: it runs on a worker and the result comes back at a later poll.
        auto job = std::make_shared<Decoding>();
        job->done = std::move(done);
        job->result = std::async(std::launch::async, [decode = std::move(decode), bytes = std::move(r.body),
                                                      fitWidth, fitHeight] {
            std::string error;
            auto picture = decode(bytes, &error);
            // Both sizes must be positive to shrink; the default 0 x 0 keeps the decoded size.
            if (picture && fitWidth > 0 && fitHeight > 0) *picture = picture->ShrunkToFit(fitWidth, fitHeight);
            if (!picture && error.empty()) error = "not an image";
            return std::make_pair(std::move(picture), std::move(error));
        });
        decoding_.push_back(std::move(job));
    });
}

void App::PollNetwork() {
    // Moved out first: a failure callback may call HttpGet again and append to failLater_, and
    // that entry waits for the next poll.
    auto due = std::move(failLater_);
    failLater_.clear();
    for (auto& f : due) f();
    if (http_) http_->Poll();
    // Finished decodes are handed over here, on the main thread, in the order they were asked for.
    while (!decoding_.empty() &&
           decoding_.front()->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // Only the front job is tested, without blocking, so a finished second job waits for a
        // slow first one. The job leaves the list before its callback runs, so the callback sees
        // DecodesInFlight without it.
        auto job = decoding_.front();
        decoding_.erase(decoding_.begin());
        auto [picture, error] = job->result.get();
        if (job->done) job->done(std::move(picture), error);
    }
}

void App::SetClipboardText(const std::string& text) {
    if (clipboard_.set)
        clipboard_.set(text);
    else
        ownClipboard_ = text;
}

std::string App::ClipboardText() const { return clipboard_.get ? clipboard_.get() : ownClipboard_; }

}  // namespace engine
