#include "ads/loading_panel.h"

#include <cmath>
#include <memory>

#include "ads/placements.h"
#include "core/user_data_service.h"
#include "engine/ad_network.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Log = engine::Log;

engine::Ref<LoadingPanel> LoadingPanel::Instance;

void LoadingPanel::Awake() {
    if (Instance && Instance.get() != this) {
        // The launch scene entered again: its start-up belongs to the live panel, which runs it once more so the
        // player is handed on behind the loading screen instead of being left on an empty scene.
        if (isGameStartLoading && Instance->isGameStartLoading) Instance->RunStartUp();
        engine::Object::Destroy(&object());
        return;
    }
    Instance = this;
    object().DontDestroyOnLoad();
    if (isGameStartLoading)
        RunStartUp();
    else
        object().SetActive(false);
}

void LoadingPanel::RunStartUp() {
    if (IsRunning(startUpRun_)) return;
    // Leaving for the start-up's scene: a later run's action has no scene left to act on.
    if (loadingRun) {
        StopRoutine(loadingRun);
        loadingRun = {};
        onEndAction = nullptr;
    }
    object().SetActive(true);
    object().SetAsLastSibling();
    engine::Resources::Get().Prefetch(engine::ui::PicturePathsUnder(object()));
    if (IsRunning(prefetchRun_)) StopRoutine(prefetchRun_);
    if (!nextScenePictures.empty()) prefetchRun_ = StartRoutine(PrefetchNextScene());
    startUpRun_ = StartRoutine(Loading(static_cast<float>(maxDelayStartLoading), true));
}

std::vector<std::string> LoadingPanel::Pictures() const {
    auto pictures = engine::ui::PicturePathsUnder(object());
    if (InterstitialAd::Instance) pictures.emplace_back(engine::AdNetwork::kInterstitialArt);
    return pictures;
}

engine::Routine LoadingPanel::PrefetchNextScene() {
    // After the screen's first frame: the worker decoding beside the upload of its backdrop slows that frame by
    // a third.
    const std::uint64_t from = engine::Engine::Get().FrameCount();
    auto drawn = [from] { return engine::Engine::Get().FrameCount() > from + 1; };
    co_await engine::WaitUntil{drawn};
    // Its own pictures stay first: the screen is drawn while the next scene's decode.
    auto pictures = Pictures();
    pictures.insert(pictures.end(), nextScenePictures.begin(), nextScenePictures.end());
    engine::Resources::Get().Prefetch(pictures);
}

void LoadingPanel::StartLoading(std::function<void()> onEnd) {
    if (loadingRun) StopRoutine(loadingRun);
    object().SetActive(true);
    object().SetAsLastSibling();  // over the scene that asked
    const float maxDelay = engine::Random::Range(delayLoading.first, delayLoading.second);
    onEndAction = std::move(onEnd);
    loadingRun = StartRoutine(Loading(maxDelay, false));
}

engine::Routine LoadingPanel::Loading(float maxDelay, bool startUp) {
    running_ = true;
    auto& e = engine::Engine::Get();
    co_await engine::WaitSeconds{1.0f};
    float elapsed = 0;
    if (!InterstitialAd::Instance) {
        Log::Error("InterstitialAd instance is null!");
        FinishLoading(startUp);
        co_return;
    }
    for (;;) {
        if (!(elapsed < maxDelay)) {
            Log::Warning("Ad not ready in time, continuing without ad");
            FinishLoading(startUp);
            co_return;
        }
        if (auto* inter = InterstitialAd::Instance.get(); inter && inter->IsAdReady()) break;
        elapsed += e.DeltaTime();
        co_await engine::NextFrame{};
    }
    Log::Info("Ad is ready, showing...");
    auto done = std::make_shared<bool>(false);
    InterstitialAd::Instance->ShowAd([done] { *done = true; });
    co_await engine::WaitSeconds{0.5f};
    auto over = [done] {
        auto* inter = InterstitialAd::Instance.get();
        return *done || !inter || !inter->IsAdShowing();
    };
    co_await engine::WaitUntil{over};
    co_await engine::WaitSeconds{0.5f};
    FinishLoading(startUp);
}

void LoadingPanel::FinishLoading(bool startUp) {
    // The hand-over to the next scene belongs to the start-up run only; a later run ends with its caller's
    // action alone, or every level would end in the start-up's scene.
    if (startUp && isGameStartLoading) {
        const int next = scPhone.BuildIndex();
        auto load = [next] { engine::Engine::Get().LoadScene(next); };
        if (UserDataService::Instance)
            UserDataService::Instance->Initialize(load);
        else {
            Log::Error("No record store in the launch scene; playing on with no saved progress");
            load();
        }
    }
    running_ = false;
    object().SetActive(false);
    if (startUp) {
        startUpRun_ = {};
        return;
    }
    auto action = std::exchange(onEndAction, nullptr);
    loadingRun = {};
    if (action) action();
}

// --- the animated text and the spinner ---------------------------------------------------------------------

void DotsAnimation::OnEnable() {
    if (textComponent && textComponent->text.empty()) textComponent->text = baseText;
    StartAnimation();
}

void DotsAnimation::OnDisable() { StopAnimation(); }

void DotsAnimation::StartAnimation() {
    if (animationRun) StopRoutine(animationRun);
    animationRun = StartRoutine(AnimateDots());
}

void DotsAnimation::StopAnimation() {
    if (animationRun) StopRoutine(animationRun);
    animationRun = {};
    if (textComponent) textComponent->text = baseText;
}

engine::Routine DotsAnimation::AnimateDots() {
    int count = 0;
    for (;;) {
        if (count > maxDots) count = 0;
        UpdateTextWithDots(count);
        co_await engine::WaitSeconds{animationSpeed};
        ++count;
    }
}

void DotsAnimation::UpdateTextWithDots(int dotCount) {
    if (textComponent) textComponent->text = baseText + std::string(static_cast<std::size_t>(dotCount), '.');
}

// Rotations grow clockwise on our y-down canvas.
void LoadingSpinner::Update() {
    object().SetRotation(std::fmod(object().rotation() + rotationSpeed * engine::Engine::Get().DeltaTime(), 360.0f));
}
