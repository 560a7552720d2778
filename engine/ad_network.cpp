/*
 * Simulates an ad network inside the game, with settings read from a line of key=value pairs.
 * Requests to initialise, load or show update counters, decide an outcome and put the report into
 * a queue through Later; Poll, which the first call of Get hooks into the engine's input step,
 * runs the reports that are due. A full-screen advert lives in showing_ from Show until Finish,
 * and its overlay buttons, the back key and Poll end it through Finish. Listeners are held weakly,
 * so a report whose listener has gone is dropped while the network's own state still changes. An
 * advert must be loaded before it is shown, and showing it uses it up.
 */
#include "engine/ad_network.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"

namespace engine {

// The switch has no default, so a compiler can warn when an enumerator is added without a name
// here. The return after it covers a value outside the enum. The views point at string literals,
// so callers may keep them.
std::string_view Name(AdsInitializationError e) {
    switch (e) {
        case AdsInitializationError::InternalError: return "INTERNAL_ERROR";
        case AdsInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    }
    return "UNKNOWN";
}

std::string_view Name(AdsLoadError e) {
    switch (e) {
        case AdsLoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case AdsLoadError::InternalError: return "INTERNAL_ERROR";
        case AdsLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdsLoadError::NoFill: return "NO_FILL";
        case AdsLoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

std::string_view Name(AdsShowError e) {
    switch (e) {
        case AdsShowError::NotInitialized: return "NOT_INITIALIZED";
        case AdsShowError::NotReady: return "NOT_READY";
        case AdsShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case AdsShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case AdsShowError::InternalError: return "INTERNAL_ERROR";
        case AdsShowError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

// Unknown is a real completion state here, so its text is the same as the fallback's for a value
// outside the enum.
std::string_view Name(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped: return "SKIPPED";
        case ShowCompletionState::Completed: return "COMPLETED";
        case ShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// --- settings ----------------------------------------------------------------------------------------------

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
    // hence the cast to unsigned char.
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Text of nothing but whitespace comes back empty, which Parse relies on to skip blank items.
std::string Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Gives nothing unless the whole text is one finite number within the bounds.
std::optional<float> Number(const std::string& text, float lo, float hi) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "5s" would pass as 5 without the end
    // check. It also accepts "inf" and "nan", and a NaN would slip through both range comparisons,
    // so isfinite is needed as well.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return static_cast<float>(v);
}

}  // namespace

// Case does not matter and some results have two spellings; "none" and "never" both mean that the
// advert closes without a report. An unknown word gives nothing, and Parse turns that into its
// error.
std::optional<AdNetworkSettings::Result> AdNetworkSettings::ParseResult(std::string_view word) {
    const std::string w = Lower(word);
    if (w == "player") return Result::Player;
    if (w == "complete" || w == "completed") return Result::Complete;
    if (w == "skip" || w == "skipped") return Result::Skip;
    if (w == "unknown") return Result::Unknown;
    if (w == "fail") return Result::Fail;
    if (w == "none" || w == "never") return Result::Never;
    return std::nullopt;
}

// Works on a copy of `base`, so keys that are not given keep their base values, and a failure part
// of the way through leaves the caller with no half-applied settings. When a key is repeated the
// last one wins.
std::optional<AdNetworkSettings> AdNetworkSettings::Parse(std::string_view pairs, const AdNetworkSettings& base,
                                                          std::string* error) {
    AdNetworkSettings s = base;
    auto fail = [&](const std::string& why) -> std::optional<AdNetworkSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::size_t start = 0;
    bool any = false;
    while (start <= pairs.size()) {
        // With no comma left, find gives npos and min turns it into the end of the text. For
        // "fill=0.5, late=2" the first comma is at 8, so the item is "fill=0.5" and the next
        // search starts at 9; that one ends at 16, the size, and the loop stops after "late=2".
        const std::size_t comma = std::min(pairs.find(',', start), pairs.size());
        const std::string item = Trim(pairs.substr(start, comma - start));
        start = comma + 1;
        // Blank items are allowed, so a doubled or trailing comma does no harm. They do not set
        // `any`, so a text of commas alone is still refused below.
        if (item.empty()) {
            if (comma >= pairs.size()) break;
            continue;
        }
        any = true;
        // Only the first '=' splits the item; a further one belongs to the value.
        const auto eq = item.find('=');
        if (eq == std::string::npos) return fail("'" + item + "' is not key=value");
        const std::string key = Lower(Trim(item.substr(0, eq)));
        const std::string value = Trim(item.substr(eq + 1));
        // Writes the field only when the value is accepted.
        auto number = [&](float& field, float lo, float hi) -> bool {
            const auto v = Number(value, lo, hi);
            if (!v) return false;
            field = *v;
            return true;
        };
        char range[64];
        if (key == "fill" || key == "loadfail" || key == "showfail") {
            float& field = key == "fill" ? s.fill : key == "loadfail" ? s.loadFail : s.showFail;
            if (!number(field, 0, 1)) return fail(key + " must be a chance from 0 to 1, not '" + value + "'");
        } else if (key == "latency" || key == "length" || key == "late" || key == "timeout") {
            float& field = key == "latency" ? s.latency
                           : key == "length"  ? s.length
                           : key == "late"    ? s.late
                                              : s.timeout;
            const float lo = key == "timeout" ? 0.1f : 0.0f;
            std::snprintf(range, sizeof range, "from %g to 3600", static_cast<double>(lo));
            if (!number(field, lo, 3600)) return fail(key + " must be seconds " + range + ", not '" + value + "'");
        } else if (key == "result") {
            const auto r = ParseResult(value);
            if (!r) return fail("result must be player, complete, skip, unknown, fail or none, not '" + value + "'");
            s.result = *r;
        } else if (key == "init") {
            const std::string v = Lower(value);
            if (v != "ok" && v != "fail") return fail("init must be ok or fail, not '" + value + "'");
            s.initFail = v == "fail";
        } else {
            return fail("unknown ad setting '" + key + "'");
        }
        if (comma >= pairs.size()) break;
    }
    if (!any) return fail("no ad settings given");
    return s;
}

// --- the network -------------------------------------------------------------------------------------------

AdNetwork& AdNetwork::Get() {
    auto& e = Engine::Get();
    auto& n = e.Service<AdNetwork>();
    // The hook must be added once only: a second one would run Poll twice in a frame. Without it
    // nothing in the queue would be delivered, so the network has to be reached through Get.
    if (!n.hooked_) {
        n.hooked_ = true;
        e.AddHook(Hook::Input, [&e] { e.Service<AdNetwork>().Poll(); });
    }
    return n;
}

// Due times and the countdown share this clock, so they can be compared with each other.
double AdNetwork::Now() const { return Engine::Get().RealTime(); }

bool AdNetwork::Chance(float p) const {
    // No draw for a certain outcome, so the default settings leave the game's random sequence alone.
    if (p <= 0) return false;
    if (p >= 1) return true;
    return Random::Range(0.0f, 1.0f) < p;
}

// Even a delay of 0 does not call back at once: the function waits for a Poll. A caller can
// therefore finish its own work before its listener hears anything.
void AdNetwork::Later(float delay, std::function<void()> fn) { queue_.push_back({Now() + delay, std::move(fn)}); }

// Returns the entry's index, or -1 while the log is off. Callbacks keep the index rather than a
// pointer because the log may grow, and move its entries, before they run.
int AdNetwork::LogRequest(Request::Kind kind, const std::string& placement) {
    if (!keepLog_) return -1;
    Request r;
    r.kind = kind;
    r.placement = placement;
    // A load gets exactly one report, so it is counted as queued from the start. A show may get a
    // start report and later an ending, so Show and Finish add to the count as they queue each
    // one.
    r.queued = kind == Request::Kind::Load ? 1 : 0;
    log_.push_back(std::move(r));
    return static_cast<int>(log_.size()) - 1;
}

// Called before the listener runs: what it asks for may add requests to the log.
void AdNetwork::Delivered(int request, bool reached) {
    // A report whose listener has gone still leaves the queue count, but is not counted as an
    // answer.
    if (auto* r = Logged(request)) {
        r->queued = std::max(0, r->queued - 1);
        if (reached) ++r->answers;
    }
}

// Counts requests, banners and failed loads included. Using find keeps a question about an unknown
// placement from adding an entry.
int AdNetwork::Loads(const std::string& placementId) const {
    auto it = loads_.find(placementId);
    return it == loads_.end() ? 0 : it->second;
}

int AdNetwork::Shows(const std::string& placementId) const {
    auto it = shows_.find(placementId);
    return it == shows_.end() ? 0 : it->second;
}

void AdNetwork::Initialize(const std::string& gameId, bool testMode,
                           std::weak_ptr<IAdsInitializationListener> listener) {
    ++initializations_;
    // all_of is true for an empty range, so an empty identifier has to be refused separately.
    const bool digits = !gameId.empty() && std::all_of(gameId.begin(), gameId.end(), [](char ch) {
        return std::isdigit(static_cast<unsigned char>(ch));
    });
    const bool ok = digits && !settings.initFail;
    Log::Info("Ad network: initialising game " + gameId + (testMode ? " in test mode" : ""));
    // The flags change here and not at the call, so until the next Poll the network counts as
    // neither initialised nor failed. They are set before the listener is looked at, because Load
    // and Show depend on them even when nobody listens.
    Later(0, [this, ok, digits, listener] {
        initialized_ = ok;
        initFailed_ = !ok;
        auto l = listener.lock();
        if (!l) return;
        if (ok)
            l->OnInitializationComplete();
        else if (!digits)
            l->OnInitializationFailed(AdsInitializationError::InvalidArgument, "the game identifier is not a number");
        else
            l->OnInitializationFailed(AdsInitializationError::InternalError, "initialisation failed");
    });
}

void AdNetwork::Load(const std::string& placementId, std::weak_ptr<IAdsLoadListener> listener) {
    ++loads_[placementId];
    // The outcome is drawn when asked, so a seeded run replays the same adverts.
    enum class Outcome { Loaded, InitFailed, Failed, NoFill } outcome = Outcome::Loaded;
    // The second test catches a load asked for while a failing initialisation is still waiting in
    // the queue, when initFailed_ is not set yet. The order of these branches also fixes the
    // random draws: none after a failed initialisation, then loadFail, then fill.
    if (initFailed_ || (settings.initFail && !initialized_))
        outcome = Outcome::InitFailed;
    else if (Chance(settings.loadFail))
        outcome = Outcome::Failed;
    else if (!Chance(settings.fill))
        outcome = Outcome::NoFill;
    const int request = LogRequest(Request::Kind::Load, placementId);
    Later(settings.latency, [this, placementId, listener, outcome, request] {
        // A flag and not a count: two loads of one placement still allow one show. It is set
        // before the listener runs, so OnAdLoaded may call Show straight away.
        if (outcome == Outcome::Loaded) loaded_[placementId] = true;
        auto l = listener.lock();
        Delivered(request, l != nullptr);
        if (!l) return;
        switch (outcome) {
            case Outcome::Loaded: l->OnAdLoaded(placementId); break;
            case Outcome::InitFailed:
                l->OnAdFailedToLoad(placementId, AdsLoadError::InitializeFailed, "the ad network is not initialised");
                break;
            case Outcome::Failed:
                l->OnAdFailedToLoad(placementId, AdsLoadError::InternalError, "simulated load failure");
                break;
            case Outcome::NoFill:
                l->OnAdFailedToLoad(placementId, AdsLoadError::NoFill, "no advert to fill " + placementId);
                break;
        }
    });
}

// Refusals are checked from the general to the particular, and each is reported at a later Poll
// rather than from inside this call. A show refused because another advert is up, or because
// nothing is loaded, uses up no advert and draws no random number.
void AdNetwork::Show(const std::string& placementId, std::weak_ptr<IAdsShowListener> listener) {
    ++shows_[placementId];
    const int request = LogRequest(Request::Kind::Show, placementId);
    auto failLater = [&](AdsShowError error, std::string message) {
        if (auto* r = Logged(request)) ++r->queued;
        Later(0, [this, placementId, listener, error, message = std::move(message), request] {
            auto l = listener.lock();
            Delivered(request, l != nullptr);
            if (l) l->OnAdShowFailure(placementId, error, message);
        });
    };
    if (showing_) return failLater(AdsShowError::AlreadyShowing, "an advert is already on screen");
    if (initFailed_) return failLater(AdsShowError::NotInitialized, "the ad network is not initialised");
    if (!loaded_[placementId]) return failLater(AdsShowError::NotReady, "no advert loaded for " + placementId);
    // Cleared before the playback failure is decided, so a failed playback uses the advert up too
    // and a new Load is needed.
    loaded_[placementId] = false;  // an advert plays once
    if (settings.result == AdNetworkSettings::Result::Fail || Chance(settings.showFail))
        return failLater(AdsShowError::VideoPlayerError, "simulated playback failure");

    Showing s;
    s.placement = placementId;
    s.listener = listener;
    // The countdown runs from this call, not from the start report that follows at a later Poll.
    s.startedAt = Now();
    // The placement's name alone decides the kind, in any case: "Rewarded_Main" gives the reward
    // overlay, while a name without that word gives the interstitial one.
    s.rewarded = Lower(placementId).find("rewarded") != std::string::npos;
    // Takes the stored answer and clears it, so it applies to one advert. A Show refused above
    // does not reach this line and leaves the answer for the next one.
    s.forced = std::exchange(nextAnswer_, std::nullopt);
    s.request = request;
    showing_ = std::move(s);
    // Built from the stored record and not from `s`, which has been moved from. The overlay's
    // reference must also land in showing_, where the button handlers compare it with their own.
    BuildOverlay(*showing_);
    if (auto* r = Logged(request)) ++r->queued;
    Later(0, [this, placementId, listener, request] {
        // The player may have closed the advert before this Poll, so showing_ can be empty.
        // `started` is set whether or not a listener is left, since Poll will not end an advert by
        // itself without it.
        if (showing_ && showing_->placement == placementId) showing_->started = true;
        auto l = listener.lock();
        if (auto* r = Logged(request)) {
            // Counted by hand because Delivered would record the start as an answer, and only the
            // outcome of a request counts as one.
            --r->queued;
            if (l) ++r->starts;
        }
        if (l) l->OnAdShowStart(placementId);
    });
}

// Forces how the advert on screen ends, or the next one when none is up; a later call replaces an
// earlier answer. Player is refused because it means leaving the choice to the buttons.
bool AdNetwork::Answer(AdNetworkSettings::Result answer) {
    if (answer == AdNetworkSettings::Result::Player) return false;
    if (showing_)
        showing_->forced = answer;  // takes effect at the next delivery, after the start report
    else
        nextAnswer_ = answer;
    return true;
}

void AdNetwork::Finish(AdNetworkSettings::Result result) {
    if (!showing_) return;
    // The record is moved out and showing_ emptied before anything is reported, so a second Finish
    // does nothing and a listener may show another advert as soon as it hears of this one.
    Showing s = std::move(*showing_);
    showing_.reset();
    if (s.overlay) Object::Destroy(s.overlay.get());
    using R = AdNetworkSettings::Result;
    const std::string id = s.placement;
    auto listener = s.listener;
    const int request = s.request;
    switch (result) {
        case R::Player: return;
        case R::Never:
            // Marks the log entry, so a deliberate silence can be told from a report still on its
            // way.
            if (auto* r = Logged(request)) r->silent = true;
            Log::Info("Ad network: the " + id + " advert closed without a report");
            return;
        case R::Fail:
            // Here playback breaks off after the overlay was up, whereas a failure drawn in Show
            // comes before any overlay is built.
            if (auto* r = Logged(request)) ++r->queued;
            Later(settings.late, [this, id, listener, request] {
                auto l = listener.lock();
                Delivered(request, l != nullptr);
                if (l) l->OnAdShowFailure(id, AdsShowError::VideoPlayerError, "playback stopped");
            });
            return;
        case R::Complete:
        case R::Skip:
        case R::Unknown: {
            const auto state = result == R::Complete ? ShowCompletionState::Completed
                               : result == R::Skip   ? ShowCompletionState::Skipped
                                                     : ShowCompletionState::Unknown;
            if (auto* r = Logged(request)) ++r->queued;
            // The overlay is already gone when this waits: with `late` at 2 the report comes about
            // two seconds after the advert closed, and another advert may be on screen by then.
            // That is why the placement, listener and log index are captured by value.
            Later(settings.late, [this, id, listener, state, request] {
                auto l = listener.lock();
                Delivered(request, l != nullptr);
                if (l && state == ShowCompletionState::Completed)
                    if (auto* r = Logged(request)) ++r->completed;
                if (l) l->OnAdShowComplete(id, state);
            });
            return;
        }
    }
}

void AdNetwork::LoadBanner(const std::string& placementId, std::function<void()> onLoaded) {
    ++loads_[placementId];
    // A failed or failing initialisation ends the test before any draw. Here fill is drawn before
    // loadFail, the other way round from Load, and swapping them would change a seeded run.
    const bool filled = !initFailed_ && !settings.initFail && Chance(settings.fill) && !Chance(settings.loadFail);
    Later(settings.latency, [this, filled, onLoaded = std::move(onLoaded)] {
        if (!filled) return;  // a banner that does not load says nothing
        // One flag serves all banner placements, and HideBanner leaves it set, so a hidden banner
        // can be shown again without a new load.
        bannerLoaded_ = true;
        if (onLoaded) onLoaded();
    });
}

// --- what the player sees ----------------------------------------------------------------------------------

namespace {

constexpr float kW = 1080, kH = 1920;

// Places a box by its corner, with x and y measured from the parent's corner, although positions
// are relative to pivots. A 260 by 100 button with a centred pivot has its origin at (-130, -50),
// so a label at 0, 0 of the same size lands at (0, 0), the button's centre.
Object* Box(const std::string& name, Object* parent, float x, float y, float w, float h) {
    Object* o = Object::Create(name, parent);
    o->SetSize({w, h});
    o->SetPivot({0.5f, 0.5f});
    const Vec2 origin = parent ? Vec2{-parent->pivot().x * parent->size().x, -parent->pivot().y * parent->size().y}
                               : Vec2{};
    o->SetLocalPosition({origin.x + x + w / 2, origin.y + y + h / 2, 0});
    return o;
}

ui::Image* Fill(const std::string& name, Object* parent, float x, float y, float w, float h, Color c,
                const std::string& sprite = "") {
    auto* img = Box(name, parent, x, y, w, h)->AddComponent<ui::Image>();
    img->color = c;
    if (!sprite.empty()) {
        // The flat colour remains as a stand-by when the sprite is not found; with a sprite the
        // colour turns white so the fallback shade does not mix with the picture.
        if (auto s = Resources::Get().LazySprite(sprite)) {
            img->sprite = s;
            img->color = {255, 255, 255, 255};
        }
    }
    return img;
}

ui::Text* Label(const std::string& name, Object* parent, float x, float y, float w, float h, const std::string& text,
                float size, Color c, bool bold = false) {
    auto* t = Box(name, parent, x, y, w, h)->AddComponent<ui::Text>();
    t->text = text;
    t->style.fontSize = size;
    t->style.color = c;
    t->style.bold = bold;
    return t;
}

ui::Button* PillButton(const std::string& name, Object* parent, float x, float y, float w, float h,
                       const std::string& text, Color c, const std::string& sprite = "") {
    auto* img = Fill(name, parent, x, y, w, h, c, sprite);
    auto* b = img->object().AddComponent<ui::Button>();
    b->targetGraphic = img;
    // The text is 36% of the button's height, so a button 150 high gets size 54.
    if (!text.empty()) Label("Label", &img->object(), 0, 0, w, h, text, h * 0.36f, {255, 255, 255, 255}, true);
    return b;
}

}  // namespace

void AdNetwork::BuildOverlay(Showing& s) {
    Object* root = Box("AdOverlay", nullptr, 0, 0, kW, kH);
    // The pivot moves to the corner before any child is made, because Box works out a child's
    // place from its parent's pivot at that moment. With the pivot at 0, 0 the coordinates below
    // are plain screen positions.
    root->SetPivot({0, 0});
    root->SetLocalPosition({0, 0, 0});
    root->DontDestroyOnLoad();
    s.overlay = root;
    // The shade takes every tap, so nothing under the advert reacts.
    Fill("Shade", root, 0, 0, kW, kH, {18, 10, 28, 240});
    const std::string art(s.rewarded ? kRewardedArt : kInterstitialArt);
    Fill("Advert", root, 90, 250, 900, 1420, s.rewarded ? Color{255, 183, 77, 255} : Color{79, 195, 247, 255}, art);
    Label("Tag", root, 40, 60, 400, 70, s.rewarded ? "Rewarded ad" : "Advertisement", 40, {255, 255, 255, 200});
    // UpdateOverlay finds "Countdown", "Complete" and "Close" by these names and uses the result
    // unchecked, so a rename has to be made in both places.
    Label("Countdown", root, 240, 1700, 600, 90, "", 52, {255, 255, 255, 255}, true);

    const Ref<Object> self(root);
    auto end = [this, self](AdNetworkSettings::Result r) {
        // Only the overlay of the advert on screen may end it.
        if (showing_ && showing_->overlay == self) Finish(r);
    };
    if (s.rewarded) {
        auto* skip = PillButton("Skip", root, 780, 50, 260, 100, "SKIP", {120, 120, 130, 230}, "ui/skip");
        // Once the overlay says the reward is earned, no way out takes it back.
        skip->onClick.Subscribe([this, end] {
            end(CountdownOver() ? AdNetworkSettings::Result::Complete : AdNetworkSettings::Result::Skip);
        });
        auto* done =
            PillButton("Complete", root, 240, 1500, 600, 150, "GET REWARD", {76, 175, 80, 255}, "ui/get_reward");
        done->onClick.Subscribe([end] { end(AdNetworkSettings::Result::Complete); });
        // Hidden until UpdateOverlay sees the countdown end, so the reward button cannot be tapped
        // early.
        done->object().SetActive(false);
    } else {
        auto* close = PillButton("Close", root, 920, 40, 120, 120, "", {229, 57, 53, 255}, "ui/close");
        close->onClick.Subscribe([end] { end(AdNetworkSettings::Result::Complete); });
        close->object().SetActive(false);
    }
    // The advert owns the back key while it is up: back does what its visible close control does.
    ui::MakeOverlay(*root, [this, self] {
        if (showing_ && showing_->overlay == self) Back();
    });
    auto* advert = root->FindChild("Advert");
    // Tapping the advert itself is its click-through.
    auto* tap = advert->AddComponent<ui::Button>();
    tap->transition = ui::Button::Transition::None;
    tap->onClick.Subscribe([this, self] {
        if (!showing_ || showing_->overlay != self) return;
        const auto id = showing_->placement;
        const auto listener = showing_->listener;
        // The placement and listener are copied, since the advert may have ended by the time this
        // runs. A click ends nothing and is not entered in the request log.
        Later(0, [id, listener] {
            if (auto l = listener.lock()) l->OnAdShowClick(id);
        });
    });
    // Sets the countdown text and the buttons now, so the overlay does not appear with an empty
    // label before the next Poll.
    UpdateOverlay(s);
}

// With a length of 5 and a start at 100 this turns true at 105. The small tolerance keeps a
// rounding error from holding the end back by a frame. False when no advert is up.
bool AdNetwork::CountdownOver() const { return showing_ && settings.length - (Now() - showing_->startedAt) <= 1e-6; }

// Returns true only when it closed the advert.
bool AdNetwork::Back() {
    if (!showing_ || !showing_->overlay) return false;
    using R = AdNetworkSettings::Result;
    if (showing_->rewarded) {
        // Skip is there from the start; past the countdown every close control reports completed.
        Finish(CountdownOver() ? R::Complete : R::Skip);
        return true;
    }
    if (!CountdownOver()) return false;  // an interstitial's Close comes with the end of its countdown
    Finish(R::Complete);
    return true;
}

void AdNetwork::UpdateOverlay(Showing& s) {
    Object* root = s.overlay.get();
    if (!root) return;
    const double left = settings.length - (Now() - s.startedAt);
    // Rounds up so the last second reads 1 and not 0: with 3.8 seconds left it shows 4. Taking off
    // the tolerance first keeps 3.0000005 from showing as 4.
    const int secs = static_cast<int>(std::ceil(std::max(0.0, left) - 1e-6));
    auto* countdown = root->FindChild("Countdown")->GetComponent<ui::Text>();
    // Must stay the same test as CountdownOver, or the label could promise a reward while Skip
    // still reports the advert as skipped.
    const bool over = left <= 1e-6;
    if (s.rewarded) {
        countdown->text = over ? "Reward earned!" : "Reward in " + std::to_string(secs);
        root->FindChild("Complete")->SetActive(over);
    } else {
        countdown->text = over ? "" : "Close in " + std::to_string(secs);
        root->FindChild("Close")->SetActive(over);
    }
}

void AdNetwork::ShowBanner(const std::string& placementId) {
    ++shows_[placementId];
    // The request is counted above even when nothing appears, either because no banner has loaded
    // or because one is already up.
    if (!bannerLoaded_ || banner_) return;
    // y grows downwards, so the bottom strip starts one banner height above 1920.
    const float y = bannerPosition_ == BannerPosition::BottomCenter ? kH - kBannerHeight : 0;
    Object* root = Box("AdBanner", nullptr, 0, y, kW, kBannerHeight);
    root->DontDestroyOnLoad();
    Fill("Strip", root, 0, 0, kW, kBannerHeight, {38, 50, 56, 255});
    Fill("Picture", root, 0, 0, kW, kBannerHeight, {38, 50, 56, 255}, "ads/banner");
    banner_ = root;
}

void AdNetwork::HideBanner() {
    if (banner_) Object::Destroy(banner_.get());
    banner_ = nullptr;
}

void AdNetwork::Poll() {
    const double now = Now();
    std::vector<Pending> due, later;
    // Splitting keeps the order in which reports were queued, so an advert's start report runs
    // ahead of its ending even when both fall due in one Poll.
    for (auto& p : queue_) (p.due <= now + 1e-9 ? due : later).push_back(std::move(p));
    // Done before the callbacks run, because they may call Later; adding to the list being walked
    // would invalidate the loop.
    queue_ = std::move(later);  // whatever the callbacks ask for waits for a later frame
    for (auto& p : due) p.fn();

    if (showing_) {
        using R = AdNetworkSettings::Result;
        // A forced answer comes before the configured result and does not wait for the countdown,
        // only for the start report. Otherwise a result other than Player ends the advert once its
        // length has passed, and with Player the buttons decide while the countdown is redrawn.
        if (showing_->forced && showing_->started) {
            Finish(*showing_->forced);
        } else if (settings.result != R::Player && showing_->started &&
                   now - showing_->startedAt >= settings.length - 1e-6) {
            Finish(settings.result);
        } else {
            UpdateOverlay(*showing_);
        }
    }
    // Adverts draw over everything the game has, the banner over the game and under a full-screen advert.
    if (banner_) banner_->SetAsLastSibling();
    if (showing_ && showing_->overlay) showing_->overlay->SetAsLastSibling();
}

}  // namespace engine
