#include "ads/placements.h"

#include "ads/ad_notice.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace Log = engine::Log;
using engine::AdNetwork;

engine::Ref<InterstitialAd> InterstitialAd::Instance;
engine::Ref<RewardedAd> RewardedAd::Instance;
engine::Ref<BannerAd> BannerAd::Instance;

namespace {

template <class Listener, class T>
std::weak_ptr<Listener> Self(T* component) {
    return std::dynamic_pointer_cast<Listener>(component->shared_from_this());
}

}  // namespace

// --- interstitial ------------------------------------------------------------------------------------------

void InterstitialAd::Awake() {
    if (!engine::KeepFirstInstance(Instance, this)) return;
    StartRoutine(LoadAdWithDelay(1.0f));
}

engine::Routine InterstitialAd::LoadAdWithDelay(float delay) {
    co_await engine::WaitSeconds{delay};
    if (!m_loaded && !m_isLoading) LoadAd();
}

engine::Routine InterstitialAd::ReloadAdAfterDelay() {
    co_await engine::WaitSeconds{RELOAD_DELAY};
    LoadAd();
}

void InterstitialAd::LoadAd() {
    if (m_isLoading || m_loaded) return;
    m_isLoading = true;
    Log::Info("Loading interstitial ad...");
    AdNetwork::Get().Load(m_id, Self<engine::IAdsLoadListener>(this));
}

void InterstitialAd::ShowAd(std::function<void()> onEnd) {
    if (m_isShowingAd) {
        Log::Warning("Ad is already showing");
        if (onEnd) onEnd();
        return;
    }
    if (m_loaded) {
        m_onEnd = std::move(onEnd);
        m_isShowingAd = true;
        Log::Info("Showing interstitial ad...");
        auto& network = AdNetwork::Get();
        // An advert that never reports back must not hold the game for ever.
        watchdog_ = StartRoutine(Watchdog(network.settings.timeout));
        network.Show(m_id, Self<engine::IAdsShowListener>(this));
        return;
    }
    Log::Warning("Ad not loaded yet");
    if (onEnd) onEnd();
    LoadAd();
}

engine::Routine InterstitialAd::Watchdog(float seconds) {
    co_await engine::WaitRealSeconds{seconds};
    watchdog_ = {};
    char text[96];
    std::snprintf(text, sizeof text, "no report from the ad network within %g s", std::round(seconds * 10) / 10);
    OnAdShowFailure(m_id, engine::AdsShowError::Timeout, text);
}

void InterstitialAd::OnAdLoaded(const std::string& placementId) {
    if (placementId != m_id) return;
    Log::Info("Interstitial ad loaded successfully");
    m_isLoading = false;
    m_loaded = true;
}

void InterstitialAd::OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError error,
                                      const std::string& message) {
    if (placementId != m_id) return;
    Log::Error("Failed to load interstitial ad: " + std::string(engine::Name(error)) + " - " + message);
    m_loaded = false;
    m_isLoading = false;
    StartRoutine(ReloadAdAfterDelay());
}

void InterstitialAd::OnAdShowFailure(const std::string& placementId, engine::AdsShowError error,
                                     const std::string& message) {
    if (placementId != m_id) return;
    // A report for an advert that is over (the watchdog gave up on it) changes nothing.
    if (!m_isShowingAd) return;
    if (watchdog_) StopRoutine(std::exchange(watchdog_, {}));
    Log::Error("Ad show failed: " + std::string(engine::Name(error)) + " - " + message);
    auto onEnd = std::exchange(m_onEnd, nullptr);
    if (onEnd) onEnd();
    m_loaded = false;
    m_isShowingAd = false;
    StartRoutine(ReloadAdAfterDelay());
}

void InterstitialAd::OnAdShowStart(const std::string& placementId) {
    if (placementId != m_id) return;
    Log::Info("Ad show started");
}

void InterstitialAd::OnAdShowClick(const std::string&) {}

void InterstitialAd::OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) {
    if (placementId != m_id) return;
    if (!m_isShowingAd) return;
    Log::Info("Ad show completed: " + std::string(engine::Name(state)));
    HandleAdShown();
}

void InterstitialAd::HandleAdShown() {
    if (watchdog_) StopRoutine(std::exchange(watchdog_, {}));
    // The callback runs while the advert still counts as showing.
    auto onEnd = m_onEnd;
    if (onEnd) onEnd();
    m_loaded = false;
    m_isShowingAd = false;
    m_onEnd = nullptr;
    Log::Info("Ad shown completed, loading next...");
    StartRoutine(ReloadAdAfterDelay());
}

// --- rewarded ----------------------------------------------------------------------------------------------

void RewardedAd::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(&object());
    } else {
        Instance = this;
        object().DontDestroyOnLoad();
    }
    LoadAd();
}

void RewardedAd::LoadAd() { AdNetwork::Get().Load(m_id, Self<engine::IAdsLoadListener>(this)); }

void RewardedAd::ShowAd(std::function<void()> onSuccess) {
    if (m_loaded) {
        m_rewAction = std::move(onSuccess);
        rewardOwed_ = true;
        auto& network = AdNetwork::Get();
        // An advert that never reports back would leave the placement on a spent advert until the next tap.
        if (watchdog_) StopRoutine(watchdog_);
        showing_ = true;
        watchdog_ = StartRoutine(Watchdog(network.settings.timeout));
        network.Show(m_id, Self<engine::IAdsShowListener>(this));
        return;
    }
    LoadAd();
}

engine::Routine RewardedAd::Watchdog(float seconds) {
    co_await engine::WaitRealSeconds{seconds};
    watchdog_ = {};
    char text[96];
    std::snprintf(text, sizeof text, "no report from the ad network within %g s", std::round(seconds * 10) / 10);
    Log::Warning("Rewarded ad show failed: " + std::string(engine::Name(engine::AdsShowError::Timeout)) + " - " +
                 text + "; loading another");
    OnAdShowFailure(m_id, engine::AdsShowError::Timeout, text);
}

void RewardedAd::EndShowing() {
    showing_ = false;
    if (watchdog_) StopRoutine(std::exchange(watchdog_, {}));
}

void RewardedAd::OnReward() {
    if (m_rewAction) m_rewAction();
    LoadAd();
}

void RewardedAd::OnAdLoaded(const std::string& placementId) {
    if (placementId != m_id) return;
    m_loaded = true;
}

void RewardedAd::OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError, const std::string&) {
    if (placementId != m_id) return;
    m_loaded = false;
    LoadAd();
}

// A spent or broken advert is not shown again: drop it and load a fresh one, as the interstitial does.
void RewardedAd::OnAdShowFailure(const std::string& placementId, engine::AdsShowError, const std::string&) {
    if (placementId != m_id) return;
    // The player asked for an advert and none played: say so rather than leave the tap unanswered.
    if (showing_) AdNotice::Show(AdNotice::kNoAdvert);
    EndShowing();
    m_loaded = false;
    LoadAd();
}

void RewardedAd::OnAdShowStart(const std::string&) {}

void RewardedAd::OnAdShowClick(const std::string&) {}

void RewardedAd::OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) {
    if (placementId != m_id) return;
    EndShowing();
    if (state == engine::ShowCompletionState::Completed) {
        // One payment per accepted request: a late report of an earlier advert may already have paid it.
        if (m_rewAction && std::exchange(rewardOwed_, false)) m_rewAction();
        LoadAd();
        return;
    }
    m_loaded = false;
    LoadAd();
}

// --- banner ------------------------------------------------------------------------------------------------

std::string& BannerAd::GameId() {
    static std::string id = "5870741";
    return id;
}

void BannerAd::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(&object());
    } else {
        Instance = this;
        object().DontDestroyOnLoad();
    }
    AdNetwork::Get().Initialize(GameId(), false, std::dynamic_pointer_cast<engine::IAdsInitializationListener>(
                                                     shared_from_this()));
    LoadBanner();
}

void BannerAd::LoadBanner() {
    auto& network = AdNetwork::Get();
    network.SetBannerPosition(engine::BannerPosition::BottomCenter);
    network.LoadBanner(m_id, [] { AdNetwork::Get().ShowBanner(m_id); });
}
