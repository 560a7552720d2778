#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/gallery.h"
#include "engine/http.h"
#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

// What the game asks of the device: quitting, opening an address, its package identifier, the screen size,
// screen capture, the picture gallery and the network. No SDL here: the platform layer plugs in the URL opener,
// the frame read-back, the image codec and the HTTP client; tests leave them out or plug in their own.
class App : public Service {
public:
    using CaptureCallback = std::function<void(Picture)>;
    using CaptureSource = std::function<Picture()>;
    using UrlOpener = std::function<void(const std::string&)>;
    using PngEncoder = std::function<std::vector<std::uint8_t>(const Picture&)>;
    using ImageDecoder = std::function<std::optional<Picture>(const std::string& bytes)>;
    // Decodes downloaded bytes, giving the decoder's own reason on refusal; runs on a worker thread.
    using DownloadDecoder = std::function<std::optional<Picture>(const std::string& bytes, std::string* error)>;
    // The width and height a picture's header states, read without decoding; nullopt when it cannot tell.
    using HeaderReader = std::function<std::optional<std::pair<std::uint32_t, std::uint32_t>>(const std::string&)>;
    // Downloaded pictures larger than this a side are refused on their header, before any decoding.
    static constexpr std::uint32_t kMaxDownloadSide = 2048;

    static constexpr std::string_view kDefaultPackageIdentifier = "com.modavel.dressup";
    static constexpr std::string_view kMarketPrefix = "market://details?id=";
    static constexpr std::string_view kDefaultStorePage = "https://play.google.com/store/apps/details?id=";
    static constexpr std::string_view kDefaultPrivacyPolicy = "https://modavel.github.io/privacy.html";

    static App& Get() { return Engine::Get().Service<App>(); }
    // Hooks capture delivery into the frame (after drawing). Safe to call more than once.
    static App& Install(Engine& engine);

    void Quit();

    // Every address is recorded, then handed to the opener when one is installed. A desktop has no handler for
    // store addresses, so "market://details?id=X" goes to the opener as the store page address followed by X.
    void OpenURL(const std::string& url);
    // The store's web details page of a package: StorePage() + id.
    std::string StorePageFor(const std::string& packageId) const { return storePage_ + packageId; }
    const std::string& StorePage() const { return storePage_; }
    void SetStorePage(std::string address) { storePage_ = std::move(address); }
    const std::string& PrivacyPolicy() const { return privacyPolicy_; }
    void SetPrivacyPolicy(std::string address) { privacyPolicy_ = std::move(address); }
    const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

    const std::string& PackageIdentifier() const { return packageIdentifier_; }
    void SetPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }

    // The system's clipboard, as text; without a platform, one kept here for the run.
    struct Clipboard {
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    void SetClipboardText(const std::string& text);
    std::string ClipboardText() const;
    void SetClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    // In pixels; the platform keeps it current as the window changes.
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    // The frame being drawn, delivered once it is drawn (this frame's after-draw step when asked before it,
    // else the next frame's). Without a capture source the picture is empty.
    void RequestCapture(CaptureCallback done);
    std::size_t PendingCaptures() const { return pending_.size(); }
    void SetCaptureSource(CaptureSource source) { source_ = std::move(source); }
    // The same frame drawn again at the canvas's full size (1080 x 1920), whatever the window's size: what a
    // saved picture holds. Without a canvas source it is the frame as the window shows it.
    void RequestCanvasCapture(CaptureCallback done);
    std::size_t PendingCanvasCaptures() const { return pendingCanvas_.size(); }
    void SetCanvasCaptureSource(CaptureSource source) { canvasSource_ = std::move(source); }
    // The whole window, the letterbox's bars included (scripts' shots of a wide window). Without a window
    // source it is the canvas part.
    void RequestWindowCapture(CaptureCallback done) {
        if (done) pendingWindow_.push_back(std::move(done));
    }
    void SetWindowCaptureSource(CaptureSource source) { windowSource_ = std::move(source); }
    // Runs at Hook::AfterDraw; reads the frame back once however many captures wait.
    void DeliverCaptures();

    // PNG bytes of a picture; empty without an encoder (no platform) or when encoding fails.
    std::vector<std::uint8_t> EncodePng(const Picture& picture) const;
    void SetPngEncoder(PngEncoder encoder) { encoder_ = std::move(encoder); }

    // The album folders live here; empty (the default) means there is nowhere to save pictures.
    const std::filesystem::path& PicturesDir() const { return picturesDir_; }
    void SetPicturesDir(std::filesystem::path dir) { picturesDir_ = std::move(dir); }
    // Saves picture bytes into PicturesDir()/album under fileName, never overwriting (see Gallery).
    GallerySaveResult SaveToGallery(const std::vector<std::uint8_t>& bytes, std::string_view album,
                                    std::string_view fileName) const;

    // The network: null until the platform (or a test) installs a client. It is polled once a frame.
    HttpClient* Http() const { return http_.get(); }
    void SetHttp(std::shared_ptr<HttpClient> client) { http_ = std::move(client); }
    void SetImageDecoder(ImageDecoder decoder) { decoder_ = std::move(decoder); }
    void SetDownloadDecoder(DownloadDecoder decoder, HeaderReader header) {
        downloadDecoder_ = std::move(decoder);
        headerReader_ = std::move(header);
    }
    // GET through the client. Without one the request fails with "no network" at the next poll, never inside
    // the call, like every other completion.
    void HttpGet(const std::string& url, HttpCallback done);
    // GETs a picture and decodes it: nullopt and the reason on any failure (transfer, status, not an image).
    // The picture is decoded on a worker thread and handed over at a later poll on the main thread; one past
    // kMaxDownloadSide a side is refused on its header first. Given a size, it is kept no larger than that
    // (the size it is shown at). A refusal gives the decoder's own reason.
    using ImageDone = std::function<void(std::optional<Picture>, const std::string& error)>;
    void GetImage(const std::string& url, ImageDone done, int fitWidth = 0, int fitHeight = 0);
    // Pictures being decoded off the main thread.
    std::size_t DecodesInFlight() const { return decoding_.size(); }
    // Runs at Hook::Input: the client's completions and the failures kept for this poll.
    void PollNetwork();

private:
    bool installed_ = false;
    std::string packageIdentifier_{kDefaultPackageIdentifier};
    Vec2 screenSize_{1080, 1920};
    std::vector<std::string> openedUrls_;
    UrlOpener opener_;
    CaptureSource source_, canvasSource_, windowSource_;
    std::vector<CaptureCallback> pending_, pendingCanvas_, pendingWindow_;
    std::string storePage_{kDefaultStorePage};
    std::string privacyPolicy_{kDefaultPrivacyPolicy};
    PngEncoder encoder_;
    std::filesystem::path picturesDir_;
    std::shared_ptr<HttpClient> http_;
    ImageDecoder decoder_;
    std::vector<std::function<void()>> failLater_;  // completions for the next poll
    DownloadDecoder downloadDecoder_;
    HeaderReader headerReader_;
    struct Decoding;
    std::vector<std::shared_ptr<Decoding>> decoding_;
    Clipboard clipboard_;
    std::string ownClipboard_;
};

}  // namespace engine
