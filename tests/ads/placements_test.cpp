/*
 * Runs the interstitial, rewarded and banner placements through whole advert lifetimes against a
 * simulated network. The network settings choose latency, fill and watchdog time, stepping the
 * world moves the clock, and Answer decides how the advert on screen ends. Expectations then read
 * the placement's flags, the network's load and show counts, the log and the caller's callbacks.
 * The order is the same throughout: settings go in before the request they affect, a show is
 * followed by a step before it is answered, and further steps carry the answer back.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/log.h"

namespace {

using ads_fixture::AdsWorld;
using engine::AdNetworkSettings;
using R = AdNetworkSettings::Result;

// Interstitial flags as the states of the placement: (loading, loaded, showing).
std::string State(const InterstitialAd& a) {
    // Showing is tested first, so an advert on screen reads as Showing whatever the other two
    // flags say. Ready likewise wins over Loading.
    if (a.IsAdShowing()) return "Showing";
    if (a.IsLoaded()) return "Ready";
    if (a.IsLoading()) return "Loading";
    return "Idle";
}

// Holds one interstitial with a load latency of 0.5 s. Its first request goes out 1 s after
// creation, so the times in the tests below count from the constructor.
class InterstitialTest : public ::testing::Test {
protected:
    InterstitialTest() {
        world.Net().settings.latency = 0.5f;
        ad = world.Make<InterstitialAd>("InterstitialAd");
    }
    void GetReady() {
        // 1 s before the request plus 0.5 s latency makes 1.5 s; the extra 0.1 s is margin for
        // frame rounding.
        world.StepSeconds(1.6f);
        // ASSERT needs a void function, and a failure here returns from this helper only, not from
        // the test that called it.
        ASSERT_EQ(State(*ad), "Ready");
    }
    // "video" is the placement id the interstitial loads under; the rewarded and banner placements
    // are counted under their own ids.
    int Loads() { return world.Net().Loads("video"); }

    AdsWorld world;
    // Made through the world and not deleted here; use it only while the world exists.
    InterstitialAd* ad = nullptr;
};

// Walks one advert through its full cycle by elapsed time: nothing at 0.9 s, the request out at
// 1.1 s, the advert ready at 1.6 s. The cycle closes with the reload that follows the show.
TEST_F(InterstitialTest, LoadsOneSecondAfterCreationThenWalksIdleLoadingReadyShowingIdle) {
    EXPECT_EQ(InterstitialAd::Instance.get(), ad);
    EXPECT_TRUE(ad->object().IsPersistent());
    world.StepSeconds(0.9f);
    EXPECT_EQ(Loads(), 0);
    EXPECT_EQ(State(*ad), "Idle");
    // 0.9 + 0.2 = 1.1 s: past the request at 1 s, but short of the 1.5 s at which the load
    // finishes, so Loading can be observed.
    world.StepSeconds(0.2f);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(State(*ad), "Loading");
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "Loading interstitial ad..."));
    ad->LoadAd();  // no-op while loading
    world.StepSeconds(0.5f);
    EXPECT_EQ(State(*ad), "Ready");
    EXPECT_TRUE(ad->IsAdReady());
    EXPECT_TRUE(world.log().Has("Interstitial ad loaded successfully"));
    ad->LoadAd();  // no-op once loaded
    // Neither manual LoadAd, the one while loading or the one once loaded, has added to the single
    // automatic request.
    EXPECT_EQ(Loads(), 1);

    int ended = 0;
    ad->ShowAd([&] {
        ++ended;
        EXPECT_TRUE(ad->IsAdShowing());  // the callback runs while the advert still counts as showing
    });
    EXPECT_EQ(State(*ad), "Showing");
    EXPECT_FALSE(ad->IsAdReady());
    EXPECT_TRUE(world.log().Has("Showing interstitial ad..."));
    // One frame lets the network report the start of the show before it is told how the show ends.
    world.Step();
    EXPECT_TRUE(world.log().Has("Ad show started"));
    world.Net().Answer(R::Skip);
    // The answer is not expected within the call itself; two frames are allowed for it to reach
    // the placement and the callback.
    world.Step(2);
    // A skipped interstitial counts as shown.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(State(*ad), "Idle");
    EXPECT_TRUE(world.log().Has("Ad show completed: SKIPPED"));
    EXPECT_TRUE(world.log().Has("Ad shown completed, loading next..."));
    // The next load is asked for 2 s later.
    world.StepSeconds(1.9f);
    EXPECT_EQ(Loads(), 1);
    // 1.9 + 0.2 = 2.1 s, so the two checks bracket the 2 s delay from both sides.
    world.StepSeconds(0.2f);
    EXPECT_EQ(Loads(), 2);
}

// No time is stepped here, so the load that starts comes from ShowAd itself and not from the
// delayed first request. The callback runs inside ShowAd, which lets a caller go on without
// waiting for an advert.
TEST_F(InterstitialTest, ARequestBeforeTheAdvertIsLoadedAnswersAtOnceAndAsksForALoad) {
    int ended = 0;
    ad->ShowAd([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(State(*ad), "Loading");
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "Ad not loaded yet"));
    ad->ShowAd();  // no callback: the same, with nothing to invoke
    // The first ShowAd started a load; the second found it under way and added none.
    EXPECT_EQ(Loads(), 1);
}

// The refused request must not replace the stored callback of the first. The recorded order shows
// it: 2 is called inside its own ShowAd, and 1 waits for the advert to complete, giving {2, 1}.
TEST_F(InterstitialTest, ASecondRequestWhileShowingAnswersAtOnceAndTheFirstWhenTheAdvertEnds) {
    GetReady();
    std::vector<int> order;
    ad->ShowAd([&] { order.push_back(1); });
    ad->ShowAd([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "Ad is already showing"));
    world.Step();
    world.Net().Answer(R::Complete);
    world.Step(2);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Callers continue their flow from the callback, so no outcome may lose it or run it twice. Each
// row gets a fresh world, which keeps log lines and counts from one outcome out of the next.
TEST(InterstitialOutcomes, EveryOutcomeCallsBackExactlyOnce) {
    struct Case {
        const char* name;
        R answer;  // Player: the request is made before any advert is loaded
        const char* log;
    };
    const std::vector<Case> cases = {
        {"not loaded", R::Player, "Ad not loaded yet"},
        {"show failure", R::Fail, "Ad show failed: VIDEO_PLAYER_ERROR - playback stopped"},
        {"skipped", R::Skip, "Ad show completed: SKIPPED"},
        {"completed", R::Complete, "Ad show completed: COMPLETED"},
        {"neither", R::Unknown, "Ad show completed: UNKNOWN"},
        {"never reports", R::Never, "Ad show failed: TIMEOUT - no report from the ad network within 5 s"},
    };
    for (const auto& c : cases) {
        AdsWorld w;
        w.Net().settings.timeout = 5;
        auto* a = w.Make<InterstitialAd>("InterstitialAd");
        // The "not loaded" row skips this wait, so its request meets a placement that has nothing
        // to show.
        if (c.answer != R::Player) w.StepSeconds(1.6f);
        int calls = 0;
        a->ShowAd([&] { ++calls; });
        if (c.answer != R::Player) {
            w.Step();
            w.Net().Answer(c.answer);
        }
        // 10 s outlasts the 5 s watchdog and the 2 s reload delay, so a second callback from
        // either would be counted.
        w.StepSeconds(10);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(w.log().Has(c.log)) << c.name;
        EXPECT_FALSE(a->IsAdShowing()) << c.name;
    }
}

// Times from the show: still showing at about 2.8 s, timed out at about 3.1 s, reloaded by 5.7 s,
// and still Ready at 7.2 s. A late report must not call back again or disturb the advert loaded in
// the meantime.
TEST_F(InterstitialTest, AnAdvertThatNeverReportsIsAShowFailureAfterTheWatchdogAndALateReportChangesNothing) {
    world.Net().settings.timeout = 3;
    world.Net().settings.late = 4;  // the report comes after the watchdog has given up
    GetReady();
    int calls = 0;
    ad->ShowAd([&] { ++calls; });
    world.Step();
    world.Net().Answer(R::Complete);
    world.StepSeconds(2.8f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ad->IsAdShowing());
    // 2.8 + 0.3 = 3.1 s crosses the 3 s watchdog.
    world.StepSeconds(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(State(*ad), "Idle");
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Error,
                                "Ad show failed: TIMEOUT - no report from the ad network within 3 s"));
    // The reload follows 2 s later and the new advert is ready when the stale report arrives.
    world.StepSeconds(2.6f);
    // The timeout at 3 s plus 2 s delay and 0.5 s latency makes 5.5 s; the clock now stands at
    // about 5.7 s.
    EXPECT_EQ(State(*ad), "Ready");
    world.StepSeconds(1.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(State(*ad), "Ready");
    EXPECT_FALSE(world.log().Has("Ad show completed: COMPLETED"));
}

// One cycle is a 2 s wait plus 0.5 s until the load fails, so requests go out at 1.0, 3.5, 6.0 and
// 8.5 s. The checks fall at 1.05, 4.05, 6.55 and 9.05 s, each of the later ones about half a
// second after its request.
TEST_F(InterstitialTest, LoadFailuresAreRetriedEveryTwoSeconds) {
    // With a fill of 0 every load in this test fails. It is set before the first request, which
    // leaves 1 s after creation.
    world.Net().settings.fill = 0;
    world.StepSeconds(1.05f);
    EXPECT_EQ(Loads(), 1);
    world.StepSeconds(0.5f);
    EXPECT_EQ(State(*ad), "Idle");
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Error,
                                "Failed to load interstitial ad: NO_FILL - no advert to fill video"));
    for (int n = 2; n <= 4; ++n) {
        world.StepSeconds(2.5f);
        EXPECT_EQ(Loads(), n);
    }
}

// The callbacks carry a placement id, and the interstitial must ignore ids other than its own.
// This is checked once while Ready and once while Showing, where a mix-up would end the advert and
// run the callback early.
TEST_F(InterstitialTest, CallbacksForAnotherPlacementChangeNothing) {
    GetReady();
    ad->OnAdFailedToLoad("rewardedVideo", engine::AdsLoadError::NoFill, "x");
    ad->OnAdShowComplete("banner", engine::ShowCompletionState::Completed);
    EXPECT_EQ(State(*ad), "Ready");
    int calls = 0;
    ad->ShowAd([&] { ++calls; });
    ad->OnAdShowFailure("rewardedVideo", engine::AdsShowError::InternalError, "x");
    ad->OnAdShowComplete("rewardedVideo", engine::ShowCompletionState::Completed);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(State(*ad), "Showing");
}

// Builds the whole set of advert components and waits until the first rewarded advert has loaded.
// The accessors read the static instances at each call, so they follow whichever component is the
// instance at that moment.
class RewardedTest : public ::testing::Test {
protected:
    RewardedTest() {
        world.MakeAds();
        world.StepSeconds(0.6f);
    }
    RewardedAd& Rewarded() { return *RewardedAd::Instance; }
    AdsManager& Manager() { return *AdsManager::instance; }

    AdsWorld world;
};

TEST_F(RewardedTest, WithAdvertsSwitchedOffTheRewardComesAtOnceAndNothingReachesTheNetwork) {
    Manager().SetAdsEnabledState(false);
    EXPECT_FALSE(Manager().GetAdsEnabledState());
    int paid = 0;
    Manager().ShowRewarded([&] { ++paid; });
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(world.Net().Shows("rewardedVideo"), 0);
    // Interstitials still show.
    world.StepSeconds(1.0f);
    Manager().ShowInter();
    EXPECT_TRUE(InterstitialAd::Instance->IsAdShowing());
    Manager().SwitchAdsEnabledState(true);
    EXPECT_TRUE(Manager().GetAdsEnabledState());
}

// Each request is paid by its own advert: one made while an advert is on screen is dropped (the network would
// refuse a second show), and that advert pays the request it was shown for.
TEST_F(RewardedTest, OnlyACompletedAdvertPaysAndItPaysTheRequestItWasShownFor) {
    // Without a loaded advert the first request would be dropped, and the payments below would
    // prove nothing.
    ASSERT_TRUE(Rewarded().IsLoaded());
    std::vector<std::string> paid;
    Manager().ShowRewarded([&] { paid.push_back("first"); });
    world.Step();
    ASSERT_TRUE(world.Net().IsShowing());
    Manager().ShowRewarded([&] { paid.push_back("second"); });
    // The second request was stopped before the network: the count stays at the one show already
    // running.
    EXPECT_EQ(world.Net().Shows("rewardedVideo"), 1);
    world.Net().Answer(R::Complete);
    world.Step(2);
    EXPECT_EQ(paid, (std::vector<std::string>{"first"}));
    // Gives the next advert time to load, so that "third" is shown and not dropped.
    world.StepSeconds(0.6f);
    Manager().ShowRewarded([&] { paid.push_back("third"); });
    world.Step();
    world.Net().Answer(R::Complete);
    world.Step(2);
    EXPECT_EQ(paid, (std::vector<std::string>{"first", "third"}));
    // An advert plays once: right after one, the placement is loading the next and asks for no show.
    EXPECT_FALSE(Rewarded().IsLoaded());
    // Taken just before the early request, so the comparison does not depend on how many shows
    // came earlier.
    const int shows = world.Net().Shows("rewardedVideo");
    Manager().ShowRewarded([&] { paid.push_back("early"); });
    EXPECT_EQ(world.Net().Shows("rewardedVideo"), shows);
    world.StepSeconds(0.6f);
    EXPECT_TRUE(Rewarded().IsLoaded());
    for (R answer : {R::Skip, R::Unknown, R::Fail}) {
        Manager().ShowRewarded([&] { paid.push_back("unpaid"); });
        world.Step();
        world.Net().Answer(answer);
        world.Step(2);
        // Waits for the reload after each unpaid outcome; otherwise the next round's request would
        // be dropped and its answer never tried.
        world.StepSeconds(0.6f);
    }
    EXPECT_EQ(paid, (std::vector<std::string>{"first", "third"}));
}

// Checks that an unpaid show does not leave the placement stuck. The reload is asked for within
// two frames, without the 2 s pause of the interstitial, and the next request can be served and
// paid.
TEST(RewardedMend, AfterAShowFailureOrASkipTheRewardedPlacementLoadsAgainAndServesTheNextRequest) {
    struct Case {
        const char* name;
        R answer;
    };
    for (const Case c :
         {Case{"show failure", R::Fail}, Case{"skipped", R::Skip}, Case{"neither", R::Unknown}}) {
        AdsWorld w;
        w.MakeAds();
        w.StepSeconds(0.6f);
        const int loadsBefore = w.Net().Loads("rewardedVideo");
        int paid = 0;
        AdsManager::instance->ShowRewarded([&] { ++paid; });
        w.Step();
        w.Net().Answer(c.answer);
        w.Step(2);
        EXPECT_FALSE(RewardedAd::Instance->IsLoaded()) << c.name;
        EXPECT_EQ(w.Net().Loads("rewardedVideo"), loadsBefore + 1) << c.name;
        w.StepSeconds(0.6f);
        AdsManager::instance->ShowRewarded([&] { ++paid; });
        w.Step();
        w.Net().Answer(R::Complete);
        w.Step(2);
        // Two requests were made and one was paid: the first ended without completion, the second
        // completed.
        EXPECT_EQ(paid, 1) << c.name;
    }
}

TEST(RewardedNoFill, ARequestWithNoAdvertLoadedIsDroppedAndAsksForALoadAtMostOnceAtATime) {
    AdsWorld w;
    // Set before the components exist, because the first rewarded load would otherwise succeed.
    w.Net().settings.fill = 0;
    w.MakeAds();
    w.StepSeconds(0.6f);
    ASSERT_FALSE(RewardedAd::Instance->IsLoaded());
    // Raised after the first failure so that the retry stays in flight while the taps below are
    // made.
    w.Net().settings.latency = 2;
    w.StepSeconds(1.1f);  // the retry after the first failure is under way now
    ASSERT_TRUE(RewardedAd::Instance->IsLoading());
    const int loads = w.Net().Loads("rewardedVideo");
    int paid = 0;
    for (int tap = 0; tap < 5; ++tap) {
        AdsManager::instance->ShowRewarded([&] { ++paid; });
        w.Step();
    }
    EXPECT_EQ(w.Net().Loads("rewardedVideo"), loads);  // taps while loading ask for nothing more
    EXPECT_EQ(w.Net().Shows("rewardedVideo"), 0);
    // Lets the 2 s load run out; the dropped taps must not be paid afterwards either.
    w.StepSeconds(3);
    EXPECT_EQ(paid, 0);
    // OnReward, the button's way in, pays the latest request's reward and loads again.
    RewardedAd::Instance->OnReward();
    // The five taps each left a callback that adds 1, so a total of 1 means a single one was
    // invoked.
    EXPECT_EQ(paid, 1);
}

// Records identities and network counts, builds the same components again and compares. The
// placements keep their first instance, while the facade hands the role to the newest. The count
// differences show what each duplicate still did before it was removed.
TEST(AdDuplicates, EachRunLongComponentTreatsASecondOneAsThePartSays) {
    AdsWorld w;
    w.MakeAds();
    auto* inter = InterstitialAd::Instance.get();
    auto* rewarded = RewardedAd::Instance.get();
    auto* banner = BannerAd::Instance.get();
    auto* manager = AdsManager::instance.get();
    w.StepSeconds(2);
    const int videoLoads = w.Net().Loads("video"), rewardedLoads = w.Net().Loads("rewardedVideo");
    const int bannerLoads = w.Net().Loads("banner"), inits = w.Net().Initializations();

    w.MakeAds();  // the launch scene entered again
    // One frame lets the removal of the duplicates take effect before the objects are counted.
    w.Step();
    EXPECT_EQ(InterstitialAd::Instance.get(), inter);
    EXPECT_EQ(RewardedAd::Instance.get(), rewarded);
    EXPECT_EQ(BannerAd::Instance.get(), banner);
    EXPECT_NE(AdsManager::instance.get(), manager);  // every new facade becomes the instance
    EXPECT_EQ(w.engine().FindObjectsOfType<InterstitialAd>().size(), 1u);
    EXPECT_EQ(w.engine().FindObjectsOfType<RewardedAd>().size(), 1u);
    EXPECT_EQ(w.engine().FindObjectsOfType<BannerAd>().size(), 1u);
    EXPECT_EQ(w.engine().FindObjectsOfType<AdsManager>().size(), 2u);
    // Longer than the 1 s before an interstitial's first request, so a surviving duplicate would
    // show up in the "video" count.
    w.StepSeconds(2);
    EXPECT_EQ(w.Net().Loads("video"), videoLoads);                 // removed without a load
    EXPECT_EQ(w.Net().Loads("rewardedVideo"), rewardedLoads + 1);  // removed, but asked for a load
    EXPECT_EQ(w.Net().Loads("banner"), bannerLoads + 1);           // removed, but loaded the banner again
    EXPECT_EQ(w.Net().Initializations(), inits + 1);               // and started the network again
    EXPECT_TRUE(w.Net().BannerShown());
    int banners = 0;
    // Adds the comparison as 0 or 1, counting the root objects with the banner's name.
    for (const auto& r : w.engine().Roots()) banners += r->name() == "AdBanner";
    EXPECT_EQ(banners, 1);
}

}  // namespace

namespace {

// Two completed reports of one advert pay its request once; a report with no advert on screen pays nothing.
TEST(RewardedOnce, AnAdvertsRequestIsPaidOnceHoweverManyReportsReachThePlacement) {
    AdsWorld w;
    w.MakeAds();
    w.StepSeconds(0.6f);
    // Reports are handed straight to the placement here, bypassing the network, so they can arrive
    // at moments it would not choose. This one comes before any show, when no request is waiting.
    RewardedAd::Instance->OnAdShowComplete("rewardedVideo", engine::ShowCompletionState::Completed);
    int paid = 0;
    // The true result also shows that the stray report did not use up the loaded advert.
    ASSERT_TRUE(RewardedAd::Instance->ShowAd([&] { ++paid; }));
    RewardedAd::Instance->OnAdShowComplete("rewardedVideo", engine::ShowCompletionState::Completed);
    RewardedAd::Instance->OnAdShowComplete("rewardedVideo", engine::ShowCompletionState::Completed);
    EXPECT_EQ(paid, 1);
}

}  // namespace
