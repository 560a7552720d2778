/*
 * Gives the advert tests a small engine world to run in and a listener that turns network
 * callbacks into text. AdsWorld installs the UI, resets the ad network's settings and can place
 * the three placements and the facade on objects of their own. A test then changes Net().settings,
 * steps frames and checks what is shown, or sends a tap through input. The constructor replaces
 * the settings, so a test has to set its own after building the world.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/placements.h"
#include "engine/ad_network.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "support/test_world.h"

namespace ads_fixture {

// Records every callback the network delivers, in order.
struct Recorder : engine::IAdsLoadListener, engine::IAdsShowListener, engine::IAdsInitializationListener {
    // One string per callback, for example "start <id>" or "load failed <id> <error>". The
    // free-text message is dropped.
    std::vector<std::string> calls;
    void OnAdLoaded(const std::string& id) override { calls.push_back("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, engine::AdsLoadError e, const std::string&) override {
        calls.push_back("load failed " + id + " " + std::string(engine::Name(e)));
    }
    void OnAdShowFailure(const std::string& id, engine::AdsShowError e, const std::string&) override {
        calls.push_back("show failed " + id + " " + std::string(engine::Name(e)));
    }
    void OnAdShowStart(const std::string& id) override { calls.push_back("start " + id); }
    void OnAdShowClick(const std::string& id) override { calls.push_back("click " + id); }
    void OnAdShowComplete(const std::string& id, engine::ShowCompletionState s) override {
        calls.push_back("complete " + id + " " + std::string(engine::Name(s)));
    }
    void OnInitializationComplete() override { calls.push_back("initialised"); }
    void OnInitializationFailed(engine::AdsInitializationError e, const std::string&) override {
        calls.push_back("init failed " + std::string(engine::Name(e)));
    }
};

// A headless engine with the UI and the ad network, stepped 0.1 s a frame.
class AdsWorld : public testing_support::TestWorld {
public:
    explicit AdsWorld(float frameTime = 0.1f) : TestWorld(frameTime) {
        engine::ui::InstallUi(engine());
        Net().settings = {};
    }
    engine::AdNetwork& Net() { return engine::AdNetwork::Get(); }

    // A component on a new root, woken as a scene's would be.
    template <class T>
    T* Make(const std::string& name) {
        T* made = nullptr;
        engine().Build([&] { made = engine::Object::Create(name)->AddComponent<T>(); });
        return made;
    }
    // The three placements and the facade, as the launch scene holds them.
    void MakeAds() {
        Make<BannerAd>("BannerAd");
        Make<InterstitialAd>("InterstitialAd");
        Make<RewardedAd>("RewardedAd");
        Make<AdsManager>("AdsManager");
    }
    bool Shown(const std::string& path) {
        auto* o = engine().FindByPath(path);
        // An object waiting to be destroyed counts as gone, even while it is still active.
        return o && o->activeInHierarchy() && !o->IsPendingDestroy();
    }
    // A player's tap on the object at `path`, through hit testing.
    void Tap(const std::string& path) {
        auto* o = engine().FindByPath(path);
        // A failed assertion returns from Tap only; the calling test runs on without the tap.
        ASSERT_TRUE(o && o->activeInHierarchy()) << path;
        const auto at = engine::ui::CenterOf(o);
        auto* hit = engine::ui::HitTest(at);
        bool reaches = false;
        // The hit may be a child of the target, such as its label, so the walk goes up the parents
        // until it meets the target.
        for (auto* h = hit; h && !reaches; h = h->parent()) reaches = h == o;
        ASSERT_TRUE(reaches) << path << " is covered by " << (hit ? hit->Path() : std::string("nothing"));
        auto& input = engine::Input::Get();
        input.QueuePointer({engine::Input::PointerEvent::Type::Down, at});
        // Press and release are queued in separate frames.
        Step();
        input.QueuePointer({engine::Input::PointerEvent::Type::Up, at});
        Step();
    }
};

}  // namespace ads_fixture
