#include "shell/share_manager.h"

#include "engine/app.h"
#include "engine/log.h"

namespace Log = engine::Log;

namespace {

// The picture of the frame just drawn goes to the gallery; nothing is reported to the player.
void SaveToGallery(const engine::Picture& frame) {
    auto& app = engine::App::Get();
    const auto bytes = app.EncodePng(frame);
    const auto saved = app.SaveToGallery(bytes, ShareManager::kAlbum, ShareManager::kFileName);
    Log::Info(ShareManager::kFileName);
    if (saved.ok)
        Log::Info("Picture saved to " + saved.path.string());
    else
        Log::Error("The picture was not saved: " + saved.error);
}

}  // namespace

void ShareManager::OnSaveImage() {
    for (auto& o : stuffToHide) {
        if (!o || !o->activeInHierarchy()) continue;
        o->SetActive(false);
        stuffToShow.push_back(o);
    }
    captureImage = true;
    delay = 5;
    StartRoutine(TakeScreenshot());
}

engine::Routine ShareManager::TakeScreenshot() {
    for (;;) {
        if (!captureImage) co_return;  // another sequence has finished this capture
        if (delay >= 0) {
            --delay;
            if (delay == 2) {
                // Asked before this frame is drawn, the capture is this frame's picture, delivered after drawing,
                // at the canvas's full size: a small window must not make a small picture.
                engine::App::Get().RequestCanvasCapture(SaveToGallery);
                co_await engine::EndOfFrame{};
            }
        }
        if (delay < 0) {
            captureImage = false;
            for (auto& o : stuffToShow)
                if (o) o->SetActive(true);
            stuffToShow.clear();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
