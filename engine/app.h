#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

// What the game asks of the device: quitting, opening an address, its package identifier, the screen size and
// screen capture. No SDL here: the platform layer plugs in the URL opener and the frame read-back, tests leave
// them out and look at what was asked.
class App : public Service {
public:
    using CaptureCallback = std::function<void(Picture)>;
    using CaptureSource = std::function<Picture()>;
    using UrlOpener = std::function<void(const std::string&)>;

    static constexpr std::string_view kDefaultPackageIdentifier = "com.modavel.dressup";

    static App& Get() { return Engine::Get().Service<App>(); }
    // Hooks capture delivery into the frame (after drawing). Safe to call more than once.
    static App& Install(Engine& engine);

    void Quit();

    // Every address is recorded, then handed to the opener when one is installed.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

    const std::string& PackageIdentifier() const { return packageIdentifier_; }
    void SetPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }

    // In pixels; the platform keeps it current as the window changes.
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    // The frame being drawn, delivered once it is drawn (this frame's after-draw step when asked before it,
    // else the next frame's). Without a capture source the picture is empty.
    void RequestCapture(CaptureCallback done);
    std::size_t PendingCaptures() const { return pending_.size(); }
    void SetCaptureSource(CaptureSource source) { source_ = std::move(source); }
    // Runs at Hook::AfterDraw; reads the frame back once however many captures wait.
    void DeliverCaptures();

private:
    bool installed_ = false;
    std::string packageIdentifier_{kDefaultPackageIdentifier};
    Vec2 screenSize_{1080, 1920};
    std::vector<std::string> openedUrls_;
    UrlOpener opener_;
    CaptureSource source_;
    std::vector<CaptureCallback> pending_;
};

}  // namespace engine
