#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ref.h"

namespace engine {

// Our own advertising network: the game's stand-in for an advertising SDK. Adverts are drawn in the window as
// overlays made of engine UI; what they do (fill, latency, failures, what a shown advert reports) comes from
// AdNetworkSettings. Every listener callback is delivered later, on the main thread, from the frame loop; never
// inside the call that caused it.

enum class AdsInitializationError { InternalError, InvalidArgument };
enum class AdsLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdsShowError { NotInitialized, NotReady, VideoPlayerError, AlreadyShowing, InternalError, Timeout };
enum class ShowCompletionState { Skipped, Completed, Unknown };
enum class BannerPosition { BottomCenter, TopCenter };

std::string_view Name(AdsInitializationError e);
std::string_view Name(AdsLoadError e);
std::string_view Name(AdsShowError e);
std::string_view Name(ShowCompletionState s);

class IAdsInitializationListener {
public:
    virtual ~IAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class IAdsLoadListener {
public:
    virtual ~IAdsLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, AdsLoadError error, const std::string& message) = 0;
};

class IAdsShowListener {
public:
    virtual ~IAdsShowListener() = default;
    virtual void OnAdShowFailure(const std::string& placementId, AdsShowError error, const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& placementId) = 0;
    virtual void OnAdShowClick(const std::string& placementId) = 0;
    virtual void OnAdShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

struct AdNetworkSettings {
    // What a shown advert reports. Player: the overlay waits for the player (close, skip, or watch to the end);
    // the others end the advert by themselves once its countdown has run.
    enum class Result { Player, Complete, Skip, Unknown, Fail, Never };

    float fill = 1;           // chance that a load finds an advert (else "no fill")
    float latency = 0.5f;     // seconds a load takes
    float loadFail = 0;       // chance that a load fails outright
    float showFail = 0;       // chance that a show fails before it starts
    Result result = Result::Player;
    float length = 2;         // the overlay's countdown, seconds
    float late = 0;           // seconds between an advert's end and its report
    float timeout = 60;       // how long the game's placements wait for a shown advert's report
    bool initFail = false;    // initialisation fails; every later load then fails

    // "key=value,key=value": fill, latency, loadfail, showfail, result (player|complete|skip|unknown|fail|none),
    // length, late, timeout, init (ok|fail). Keys not given keep their value in `base`. Empty on error.
    static std::optional<AdNetworkSettings> Parse(std::string_view pairs, const AdNetworkSettings& base,
                                                  std::string* error);
    static std::optional<Result> ParseResult(std::string_view word);
};

class AdNetwork : public Service {
public:
    // Canvas height of the banner strip along the bottom; screens leave it free.
    static constexpr float kBannerHeight = 100;
    // The pictures an advert on screen shows (resource paths).
    static constexpr const char* kRewardedArt = "ads/rewarded";
    static constexpr const char* kInterstitialArt = "ads/interstitial";

    // The current engine's network; its delivery step joins the frame loop on first use.
    static AdNetwork& Get();

    AdNetworkSettings settings;

    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<IAdsInitializationListener> listener);
    void Load(const std::string& placementId, std::weak_ptr<IAdsLoadListener> listener);
    void Show(const std::string& placementId, std::weak_ptr<IAdsShowListener> listener);
    void SetBannerPosition(BannerPosition position) { bannerPosition_ = position; }
    void LoadBanner(const std::string& placementId, std::function<void()> onLoaded);
    void ShowBanner(const std::string& placementId);
    void HideBanner();

    // Ends the advert on screen with `answer`; with none on screen, the next advert shown ends with it as soon as
    // it has started. Player is no answer and is refused.
    bool Answer(AdNetworkSettings::Result answer);

    // The back key on the advert on screen: what its visible close control does (Skip, or Complete once the
    // countdown has run, for a rewarded advert; Close once it shows, for an interstitial), or nothing. Whether
    // it ended the advert.
    bool Back();
    // The advert on screen has run its countdown (a rewarded one says "Reward earned!").
    bool CountdownOver() const;

    bool IsShowing() const { return showing_.has_value(); }
    std::string ShowingPlacement() const { return showing_ ? showing_->placement : ""; }
    bool BannerShown() const { return static_cast<bool>(banner_); }
    bool Initialized() const { return initialized_; }
    // Requests seen, by placement: for tests and the log.
    int Loads(const std::string& placementId) const;
    int Shows(const std::string& placementId) const;
    int Initializations() const { return initializations_; }
    std::size_t PendingCallbacks() const { return queue_.size(); }

    // What the network told the game about each load and show request, kept once `KeepRequestLog(true)` is
    // called (tests; a long run would grow it without end). Only callbacks that reached a live listener count.
    struct Request {
        enum class Kind { Load, Show };
        Kind kind = Kind::Load;
        std::string placement;
        int answers = 0;         // load: loaded or failed to load; show: completed (any state) or failed
        int starts = 0;          // show: show start
        int completed = 0;       // show: completed with the Completed state
        bool silent = false;     // show: the advert closed and the network will never report it
        int queued = 0;          // callbacks for it that are queued and not delivered yet
    };
    void KeepRequestLog(bool on) { keepLog_ = on; }
    const std::vector<Request>& RequestLog() const { return log_; }

    // Delivers what is due; the frame loop calls it at the start of each frame.
    void Poll();

private:
    struct Pending {
        double due;
        std::function<void()> fn;
    };
    struct Showing {
        std::string placement;
        std::weak_ptr<IAdsShowListener> listener;
        double startedAt = 0;
        bool rewarded = false;
        std::optional<AdNetworkSettings::Result> forced;
        Ref<Object> overlay;
        bool started = false;  // the start callback has gone out
        int request = -1;      // its entry in the request log
    };

    void Later(float delay, std::function<void()> fn);
    double Now() const;
    bool Chance(float p) const;
    void Finish(AdNetworkSettings::Result result);
    void BuildOverlay(Showing& s);
    void UpdateOverlay(Showing& s);
    int LogRequest(Request::Kind kind, const std::string& placement);
    void Delivered(int request, bool reached);
    Request* Logged(int request) { return request >= 0 ? &log_[static_cast<std::size_t>(request)] : nullptr; }

    std::vector<Pending> queue_;
    std::optional<Showing> showing_;
    std::optional<AdNetworkSettings::Result> nextAnswer_;
    std::map<std::string, bool> loaded_;
    std::map<std::string, int> loads_, shows_;
    bool initialized_ = false;
    bool initFailed_ = false;
    int initializations_ = 0;
    bool bannerLoaded_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Ref<Object> banner_;
    bool hooked_ = false;
    bool keepLog_ = false;
    std::vector<Request> log_;
};

}  // namespace engine
