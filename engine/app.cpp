#include "engine/app.h"

#include "engine/log.h"

namespace engine {

App& App::Install(Engine& engine) {
    auto& app = engine.Service<App>();
    if (!app.installed_) {
        app.installed_ = true;
        engine.AddHook(Hook::AfterDraw, [&engine] { engine.Service<App>().DeliverCaptures(); });
    }
    return app;
}

void App::Quit() {
    Log::Info("Quit requested");
    Engine::Get().Quit();
}

void App::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (opener_) opener_(url);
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

}  // namespace engine
