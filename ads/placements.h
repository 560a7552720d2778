#pragma once

#include <functional>
#include <string>

#include "engine/ad_network.h"
#include "engine/component.h"
#include "engine/ref.h"

// The game's three advert placements. Each lives for the whole run and is the load and show listener of its
// own requests; callbacks for another placement's identifier are ignored.

// Full-screen adverts shown behind loading screens. A request's callback always runs, exactly once.
class InterstitialAd : public engine::ComponentOf<InterstitialAd>,
                       public engine::IAdsLoadListener,
                       public engine::IAdsShowListener {
public:
    static engine::Ref<InterstitialAd> Instance;
    static constexpr const char* m_id = "video";
    static constexpr float RELOAD_DELAY = 2.0f;

    bool IsAdReady() const { return m_loaded && !m_isShowingAd; }
    bool IsAdShowing() const { return m_isShowingAd; }
    bool IsLoading() const { return m_isLoading; }
    bool IsLoaded() const { return m_loaded; }

    void LoadAd();
    void ShowAd(std::function<void()> onEnd = {});

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError error,
                          const std::string& message) override;
    void OnAdShowFailure(const std::string& placementId, engine::AdsShowError error,
                         const std::string& message) override;
    void OnAdShowStart(const std::string& placementId) override;
    void OnAdShowClick(const std::string& placementId) override;
    void OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) override;

protected:
    void Awake() override;

private:
    engine::Routine LoadAdWithDelay(float delay);
    engine::Routine ReloadAdAfterDelay();
    engine::Routine Watchdog(float seconds);
    void HandleAdShown();
    bool IsLive() const { return Instance.get() == this; }

    std::function<void()> m_onEnd;
    bool m_loaded = false;
    bool m_isShowingAd = false;
    bool m_isLoading = false;
    engine::RoutineHandle watchdog_;
};

// Adverts the player chooses to watch for a reward; the reward runs only when one is watched to the end.
class RewardedAd : public engine::ComponentOf<RewardedAd>,
                   public engine::IAdsLoadListener,
                   public engine::IAdsShowListener {
public:
    static engine::Ref<RewardedAd> Instance;
    static constexpr const char* m_id = "rewardedVideo";

    bool IsLoaded() const { return m_loaded; }
    bool IsShowing() const { return showing_; }
    void LoadAd();
    void ShowAd(std::function<void()> onSuccess);
    // Bound to a button: the reward of the latest request, then a new load.
    void OnReward();

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError error,
                          const std::string& message) override;
    void OnAdShowFailure(const std::string& placementId, engine::AdsShowError error,
                         const std::string& message) override;
    void OnAdShowStart(const std::string& placementId) override;
    void OnAdShowClick(const std::string& placementId) override;
    void OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) override;

protected:
    void Awake() override;

private:
    engine::Routine Watchdog(float seconds);
    void EndShowing();

    std::function<void()> m_rewAction;
    bool m_loaded = false;
    bool rewardOwed_ = false;  // the accepted request has not been paid yet
    bool showing_ = false;     // an advert was asked for and has not reported yet
    engine::RoutineHandle watchdog_;
};

// The banner along the bottom of the screen; creating it also starts the ad network.
class BannerAd : public engine::ComponentOf<BannerAd>, public engine::IAdsInitializationListener {
public:
    static engine::Ref<BannerAd> Instance;
    static constexpr const char* m_id = "banner";
    // The advertising account's game identifier: a setting, not a field of any placement.
    static std::string& GameId();

    void OnInitializationComplete() override {}
    void OnInitializationFailed(engine::AdsInitializationError, const std::string&) override {}

protected:
    void Awake() override;

private:
    void LoadBanner();
};
