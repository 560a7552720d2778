/*
 * Loads, shows and reloads the adverts of three placements through the shared AdNetwork. An
 * interstitial goes from LoadAd to OnAdLoaded to ShowAd, and a show report or the watchdog ends it
 * and schedules the next load. A rewarded request travels inside its own ShowListener, so Failed
 * and Completed know which request a report settles even after another advert has started. State
 * flags change before each network call, so a report that arrives during the call finds them
 * ready.
 */
#include "ads/placements.h"

#include "ads/ad_notice.h"

#include <algorithm>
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
bool RewardedAd::keepRequests_ = false;
std::vector<std::shared_ptr<const RewardedAd::Request>> RewardedAd::kept_;

void RewardedAd::KeepRequests(bool on) {
    keepRequests_ = on;
    // This drops only the list's share of each request; one still held by showing_ or a listener
    // lives on.
    if (!on) kept_.clear();
}

namespace {

// Gives the network a weak pointer to the component as a listener, which does not keep the
// component alive. The component must already be owned by a shared_ptr, or shared_from_this
// throws.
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
    // ShowAd can start a load during the wait, so the flags are tested again here.
    if (!m_loaded && !m_isLoading) LoadAd();
}

engine::Routine InterstitialAd::ReloadAdAfterDelay() {
    co_await engine::WaitSeconds{RELOAD_DELAY};
    LoadAd();
}

void InterstitialAd::LoadAd() {
    if (m_isLoading || m_loaded) return;
    // Set before Load: if the report came inside the call, setting it afterwards would leave the
    // placement loading for ever.
    m_isLoading = true;
    Log::Info("Loading interstitial ad...");
    AdNetwork::Get().Load(m_id, Self<engine::IAdsLoadListener>(this));
}

void InterstitialAd::ShowAd(std::function<void()> onEnd) {
    if (m_isShowingAd) {
        Log::Warning("Ad is already showing");
        // The refused caller is released at once, and m_onEnd keeps the callback of the advert
        // already on screen.
        if (onEnd) onEnd();
        return;
    }
    if (m_loaded) {
        // The callback and the flag must be in place before Show, since a report that finds
        // m_isShowingAd false is ignored and the callback would wait for the watchdog.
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
    // Cleared first, so that OnAdShowFailure does not stop the routine it is being called from.
    watchdog_ = {};
    char text[96];
    // Rounds to a tenth of a second: 7.26 becomes 72.6, then 73, and prints as 7.3; a whole 5
    // prints without decimals.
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
    // The wait is the same RELOAD_DELAY after each failure; it does not grow as the rewarded
    // placement's does.
    StartRoutine(ReloadAdAfterDelay());
}

void InterstitialAd::OnAdShowFailure(const std::string& placementId, engine::AdsShowError error,
                                     const std::string& message) {
    if (placementId != m_id) return;
    // A report for an advert that is over (the watchdog gave up on it) changes nothing.
    if (!m_isShowingAd) return;
    if (watchdog_) StopRoutine(std::exchange(watchdog_, {}));
    Log::Error("Ad show failed: " + std::string(engine::Name(error)) + " - " + message);
    // Taken out before it runs, so it cannot run twice. m_isShowingAd is still true here, so a
    // ShowAd made by the callback is refused and its own callback runs at once.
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
    // The state is only logged: a skipped advert releases the caller just as a finished one does.
    Log::Info("Ad show completed: " + std::string(engine::Name(state)));
    HandleAdShown();
}

void InterstitialAd::HandleAdShown() {
    // Stopped before the callback, so a timeout cannot end the same advert a second time. A ShowAd
    // made inside the callback is turned away without touching m_onEnd, so clearing m_onEnd
    // afterwards loses no request.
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

// The show listener of one request: the network's reports for its advert reach the placement with the request.
class RewardedAd::ShowListener : public engine::IAdsShowListener {
public:
    ShowListener(engine::Ref<RewardedAd> owner, std::shared_ptr<Request> request)
        : owner_(std::move(owner)), request_(std::move(request)) {}
    void OnAdShowFailure(const std::string& placementId, engine::AdsShowError, const std::string&) override {
        if (placementId == m_id && owner_) owner_->Failed(request_);
    }
    void OnAdShowStart(const std::string&) override {}
    void OnAdShowClick(const std::string&) override {}
    void OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) override {
        if (placementId == m_id && owner_) owner_->Completed(request_, state);
    }

    // Compares the pointers, not the ids: a listener matches just the request object it was made
    // for.
    bool Is(const std::shared_ptr<Request>& request) const { return request_ == request; }

private:
    engine::Ref<RewardedAd> owner_;
    std::shared_ptr<Request> request_;
};

void RewardedAd::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(&object());
    } else {
        Instance = this;
        object().DontDestroyOnLoad();
    }
    LoadAd();
}

void RewardedAd::LoadAd() {
    // One load at a time; a loaded advert waits for its request.
    if (loading_ || m_loaded) return;
    // This load takes the place of a waiting retry. RetryLoad clears retry_ before it calls here,
    // so it does not stop itself.
    if (retry_) StopRoutine(std::exchange(retry_, {}));
    loading_ = true;
    AdNetwork::Get().Load(m_id, Self<engine::IAdsLoadListener>(this));
}

engine::Routine RewardedAd::RetryLoad(float seconds) {
    co_await engine::WaitSeconds{seconds};
    retry_ = {};
    LoadAd();
}

bool RewardedAd::ShowAd(std::function<void()> onSuccess) {
    // Stored even when the request is then refused, so OnReward runs the reward of the latest
    // call, shown or not.
    m_rewAction = onSuccess;
    auto request = std::make_shared<Request>();
    request->id = ++nextId_;
    request->reward = std::move(onSuccess);
    // Kept before the checks below, so refused requests are listed too, with shown still false.
    if (keepRequests_) kept_.push_back(request);
    auto& network = AdNetwork::Get();
    // Both tests are needed: OnReward can load the next advert while the current one is still
    // showing.
    if (!m_loaded || showing_) {
        // Nothing can start for it now: the player is told (unless an advert is on screen) and taps again later.
        if (!network.IsShowing()) AdNotice::Show(AdNotice::kNoAdvert);
        LoadAd();
        return false;
    }
    m_loaded = false;  // an advert plays once
    request->shown = true;
    showing_ = request;
    auto listener = std::make_shared<ShowListener>(engine::Ref<RewardedAd>(this), request);
    // The list owns the listener. The watchdog clears showing_ but leaves this entry, so a late
    // report can still reach its request.
    listeners_.push_back(listener);
    // An advert that never reports back would leave the placement on a spent advert for ever.
    if (watchdog_) StopRoutine(watchdog_);
    watchdog_ = StartRoutine(Watchdog(network.settings.timeout));
    network.Show(m_id, listener);
    return true;
}

engine::Routine RewardedAd::Watchdog(float seconds) {
    co_await engine::WaitRealSeconds{seconds};
    watchdog_ = {};
    char text[96];
    std::snprintf(text, sizeof text, "no report from the ad network within %g s", std::round(seconds * 10) / 10);
    Log::Warning("Rewarded ad show failed: " + std::string(engine::Name(engine::AdsShowError::Timeout)) + " - " +
                 text + "; loading another");
    // The request stays payable: a late "completed" report still pays it, once.
    showing_ = nullptr;
    // The request is not marked as reported here; doing so would make Completed ignore the late
    // report.
    LoadAd();
}

// Callers first check that their request is the one in showing_. Otherwise a late report for an
// older advert would stop the watchdog of the advert now on screen.
void RewardedAd::EndShowing() {
    showing_ = nullptr;
    if (watchdog_) StopRoutine(std::exchange(watchdog_, {}));
}

void RewardedAd::OnReward() {
    if (m_rewAction) m_rewAction();
    LoadAd();
}

void RewardedAd::OnAdLoaded(const std::string& placementId) {
    if (placementId != m_id) return;
    loading_ = false;
    m_loaded = true;
    // The next failure starts again from the shortest wait.
    retryDelay_ = kFirstRetry;
}

void RewardedAd::OnAdFailedToLoad(const std::string& placementId, engine::AdsLoadError, const std::string&) {
    if (placementId != m_id) return;
    loading_ = false;
    m_loaded = false;
    if (retry_) StopRoutine(retry_);
    // Uses the current wait, then doubles it for the next failure: 1, 2, 4, 8, 16, 32, then 60,
    // because 64 is over the cap.
    retry_ = StartRoutine(RetryLoad(retryDelay_));
    retryDelay_ = std::min(retryDelay_ * 2, kLastRetry);
}

// A report for one request; only the first counts. Reports of an advert the watchdog gave up on change nothing
// on screen now.
void RewardedAd::Failed(std::shared_ptr<Request> request) {
    if (!request || std::exchange(request->reported, true)) return;
    // This may destroy the listener that is making the call. The request is passed by value, so it
    // outlives both this and the clearing of showing_. The cast holds because ShowAd is the one
    // place that fills the list, with ShowListener objects.
    std::erase_if(listeners_, [&](const auto& l) { return static_cast<ShowListener*>(l.get())->Is(request); });
    if (showing_ != request) return;
    // The player asked for an advert and none played: say so rather than leave the tap unanswered.
    AdNotice::Show(AdNotice::kNoAdvert);
    EndShowing();
    LoadAd();
}

void RewardedAd::Completed(std::shared_ptr<Request> request, engine::ShowCompletionState state) {
    if (!request || std::exchange(request->reported, true)) return;
    std::erase_if(listeners_, [&](const auto& l) { return static_cast<ShowListener*>(l.get())->Is(request); });
    if (showing_ == request) {
        // Ended before the reward runs, so a request made by the reward is not refused because of
        // this advert.
        EndShowing();
        LoadAd();
    }
    // A skipped advert has used up its single report by now, so it can never pay later.
    if (state != engine::ShowCompletionState::Completed) return;
    ++request->completedReports;
    if (request->paid == 0 && request->reward) {
        // Counted before the reward runs, so nothing the reward calls can pay this request again.
        ++request->paid;
        auto reward = request->reward;  // the reward may make another request
        reward();
    }
}

// Reports that reach the placement itself carry no request: they belong to the advert on screen, if any.
void RewardedAd::OnAdShowFailure(const std::string& placementId, engine::AdsShowError, const std::string&) {
    if (placementId != m_id) return;
    // With no advert on screen showing_ is null, and Failed returns at once.
    Failed(showing_);
}

void RewardedAd::OnAdShowStart(const std::string&) {}

void RewardedAd::OnAdShowClick(const std::string&) {}

void RewardedAd::OnAdShowComplete(const std::string& placementId, engine::ShowCompletionState state) {
    if (placementId != m_id) return;
    Completed(showing_, state);
}

// --- banner ------------------------------------------------------------------------------------------------

std::string& BannerAd::GameId() {
    // Callers may assign through the returned reference, but Awake reads the value when it starts
    // the network, so a change must come before that.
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
    // The callback captures nothing, as m_id is a static constant, so it does not depend on this
    // component still existing.
    network.LoadBanner(m_id, [] { AdNetwork::Get().ShowBanner(m_id); });
}
