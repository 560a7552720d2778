#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
//
// Each request gets an identity and, once its advert is asked for, a show listener of its own, so every report
// the network sends names the request whose advert it is. A completed report pays that request, once, whenever
// it arrives (a late one after the watchdog gave up included), and never another. A request whose advert cannot
// start now (none loaded, one still on screen) is answered with the notice and dropped: nothing can pay it.
// At most one load is under way; a failed load is tried again after 1 s, doubling up to 60 s until one succeeds.
class RewardedAd : public engine::ComponentOf<RewardedAd>,
                   public engine::IAdsLoadListener,
                   public engine::IAdsShowListener {
public:
    static engine::Ref<RewardedAd> Instance;
    static constexpr const char* m_id = "rewardedVideo";
    static constexpr float kFirstRetry = 1.0f;  // seconds after the first failed load
    static constexpr float kLastRetry = 60.0f;  // the longest wait between failed loads

    // One request: what it pays, and what became of it. Kept for tests once `KeepRequests(true)` is called.
    struct Request {
        int id = 0;
        std::function<void()> reward;
        bool shown = false;     // its advert was asked for
        bool reported = false;  // its advert's report arrived
        int completedReports = 0;
        int paid = 0;
    };

    bool IsLoaded() const { return m_loaded; }
    bool IsLoading() const { return loading_; }
    bool IsShowing() const { return static_cast<bool>(showing_); }
    float RetryDelay() const { return retryDelay_; }
    void LoadAd();
    // Whether the request's advert was asked for; otherwise it is dropped.
    bool ShowAd(std::function<void()> onSuccess);
    // Bound to a button: the reward of the latest request, then a new load.
    void OnReward();

    // Every request made from now on is kept (tests: a long run would grow the list without end); off clears it.
    static void KeepRequests(bool on);
    static const std::vector<std::shared_ptr<const Request>>& Requests() { return kept_; }

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError error,
                          const std::string& message) override;
    // Reports that come without a request of their own are taken as the advert on screen's.
    void OnAdShowFailure(const std::string& placementId, engine::AdsShowError error,
                         const std::string& message) override;
    void OnAdShowStart(const std::string& placementId) override;
    void OnAdShowClick(const std::string& placementId) override;
    void OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) override;

protected:
    void Awake() override;

private:
    class ShowListener;
    engine::Routine Watchdog(float seconds);
    engine::Routine RetryLoad(float seconds);
    void Failed(std::shared_ptr<Request> request);
    void Completed(std::shared_ptr<Request> request, engine::ShowCompletionState state);
    void EndShowing();

    std::function<void()> m_rewAction;  // the latest request's reward, for OnReward
    bool m_loaded = false;
    bool loading_ = false;
    float retryDelay_ = kFirstRetry;
    engine::RoutineHandle retry_;
    int nextId_ = 0;
    std::shared_ptr<Request> showing_;  // the request whose advert is on screen and has not reported
    std::vector<std::shared_ptr<engine::IAdsShowListener>> listeners_;  // one per shown request, until it reports
    static bool keepRequests_;
    static std::vector<std::shared_ptr<const Request>> kept_;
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
