#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "ads/loading_panel.h"
#include "ads_fixture.h"
#include "engine/random.h"

namespace {

using ads_fixture::AdsWorld;
using engine::AdNetworkSettings;
using R = AdNetworkSettings::Result;

// Random schedules of what the ad network does (no fill, load and show failures, skips, completions, adverts
// that never report, late reports) under random requests: loading runs, interstitial and rewarded requests.
// Whatever happens, every loading run ends within its bound, no callback runs twice, every interstitial
// callback runs in the end, the game is never left behind a panel or an advert, and a rewarded request is paid
// exactly when a completed report of its own advert came, and never otherwise.
TEST(AdsProperty, RandomAdvertSchedulesNeverLeaveTheGameStuckNorCallBackTwice) {
    constexpr float kTimeout = 5;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 rng(seed);
        engine::Random::Seed(seed);
        auto pick = [&](auto... options) {
            const std::vector<std::common_type_t<decltype(options)...>> v{options...};
            return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
        };
        AdsWorld world(0.1f);
        world.MakeAds();
        RewardedAd::KeepRequests(false);
        RewardedAd::KeepRequests(true);
        world.Net().KeepRequestLog(true);
        std::vector<int> rewardedIds;  // counter ids of the rewarded requests, in the order they were made
        LoadingPanel* panel = world.Make<LoadingPanel>("LoadingPanel");
        panel->delayLoading = {0, 3};

        auto counters = std::make_shared<std::map<int, int>>();  // request id -> calls
        std::map<int, bool> interstitial;                        // request id -> is an interstitial request
        int next = 0;
        auto counted = [&](bool inter) {
            const int id = ++next;
            interstitial[id] = inter;
            (*counters)[id] = 0;
            return [counters, id] { ++(*counters)[id]; };
        };
        float panelUp = 0;

        for (int op = 0; op < 25; ++op) {
            auto& s = world.Net().settings;
            s.fill = pick(0.0f, 0.5f, 1.0f, 1.0f);
            s.loadFail = pick(0.0f, 0.0f, 0.3f);
            s.showFail = pick(0.0f, 0.0f, 0.3f);
            s.latency = pick(0.0f, 0.3f, 2.0f);
            s.result = pick(R::Complete, R::Skip, R::Unknown, R::Fail, R::Never);
            s.length = pick(0.0f, 1.0f, 2.0f);
            s.late = pick(0.0f, 0.0f, 0.5f, 7.0f);
            s.timeout = kTimeout;
            switch (pick(0, 1, 2, 3)) {
                case 0:
                    // A run's callback stays pending only while its run does; a restarted run's never comes.
                    panel->StartLoading(counted(false));
                    panelUp = 0;  // a restart begins a new run
                    break;
                case 1:
                    InterstitialAd::Instance->ShowAd(counted(true));
                    break;
                default:
                    AdsManager::instance->ShowRewarded(counted(false));
                    rewardedIds.push_back(next);
                    break;
            }
            const int frames = pick(1, 3, 10, 40);
            for (int f = 0; f < frames; ++f) {
                world.Step();
                panelUp = panel->object().activeSelf() ? panelUp + 0.1f : 0;
                // The longest a run can last: 1 s, its longest wait, 0.5 s, the watchdog, 0.5 s.
                ASSERT_LT(panelUp, 1 + 3 + 0.5f + kTimeout + 0.5f + 0.5f) << "the loading screen is stuck";
                for (const auto& [id, calls] : *counters) ASSERT_LE(calls, 1) << "request " << id;
            }
        }
        // Let everything settle: late reports, watchdogs, reloads.
        for (int f = 0; f < 200; ++f) {
            world.Step();
            for (const auto& [id, calls] : *counters) ASSERT_LE(calls, 1) << "request " << id;
        }
        EXPECT_FALSE(panel->object().activeSelf());
        EXPECT_FALSE(InterstitialAd::Instance->IsAdShowing());
        EXPECT_FALSE(world.Net().IsShowing());
        for (const auto& [id, inter] : interstitial)
            if (inter) {
                EXPECT_EQ((*counters)[id], 1) << "interstitial request " << id;
            }
        // Rewards follow completed reports, request by request: each paid once if its own advert's report said
        // completed, else never; and every completed report the network gave reached the request it was for.
        const auto requests = RewardedAd::Requests();
        RewardedAd::KeepRequests(false);
        ASSERT_EQ(requests.size(), rewardedIds.size());
        int completedByGame = 0;
        for (std::size_t k = 0; k < requests.size(); ++k) {
            const auto& r = *requests[k];
            const int calls = (*counters)[rewardedIds[k]];
            EXPECT_EQ(calls, r.completedReports > 0 ? 1 : 0) << "rewarded request " << rewardedIds[k];
            EXPECT_EQ(r.paid, calls);
            if (!r.shown) {
                EXPECT_EQ(calls, 0) << "a request with no advert was paid";
            }
            completedByGame += r.completedReports;
        }
        int completedByNetwork = 0;
        for (const auto& r : world.Net().RequestLog())
            if (r.placement == RewardedAd::m_id) completedByNetwork += r.completed;
        EXPECT_EQ(completedByGame, completedByNetwork);
        // And the placements still work: a clean network serves both kinds.
        world.Net().settings = {};
        world.Net().settings.result = R::Complete;
        world.StepSeconds(3);
        int paid = 0, ended = 0;
        InterstitialAd::Instance->ShowAd([&] { ++ended; });
        world.StepSeconds(1);
        world.StepSeconds(2.5f);
        AdsManager::instance->ShowRewarded([&] { ++paid; });
        world.StepSeconds(3);
        if (paid == 0) {
            // A rewarded advert that never reported leaves its placement thinking it is loaded: that request
            // meets a spent advert, which makes the placement load afresh for the next one.
            AdsManager::instance->ShowRewarded([&] { ++paid; });
            world.StepSeconds(3);
        }
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(paid, 1);
    }
}

}  // namespace
