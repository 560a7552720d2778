#include "engine/app.h"

#include "engine/log.h"

namespace engine {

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
        Log::Info("Opening " + url + " as " + address);
    } else {
        Log::Info("Opening " + url);
    }
    if (opener_) opener_(address);
}

void App::RequestCapture(CaptureCallback done) {
    if (done) pending_.push_back(std::move(done));
}

void App::DeliverCaptures() {
    if (pending_.empty()) return;
    // A callback may ask for another capture; that one waits for the next frame.
    auto waiting = std::move(pending_);
    pending_.clear();
    Picture frame = source_ ? source_() : Picture{};
    for (std::size_t i = 0; i + 1 < waiting.size(); ++i) waiting[i](frame);
    waiting.back()(std::move(frame));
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

void App::GetImage(const std::string& url, ImageDone done) {
    HttpGet(url, [this, done = std::move(done)](const HttpResponse& r) {
        if (!done) return;
        if (!r.ok) return done(std::nullopt, r.error);
        auto picture = decoder_ ? decoder_(r.body) : std::nullopt;
        if (!picture) return done(std::nullopt, decoder_ ? "not an image" : "no image decoder");
        done(std::move(picture), "");
    });
}

void App::PollNetwork() {
    auto due = std::move(failLater_);
    failLater_.clear();
    for (auto& f : due) f();
    if (http_) http_->Poll();
}

void App::SetClipboardText(const std::string& text) {
    if (clipboard_.set)
        clipboard_.set(text);
    else
        ownClipboard_ = text;
}

std::string App::ClipboardText() const { return clipboard_.get ? clipboard_.get() : ownClipboard_; }

}  // namespace engine
