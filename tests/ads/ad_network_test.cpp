/*
 * Tests the advert network from request to callback: loading, showing, the overlay's buttons, the
 * banner, the request log and the parsing of settings. A typical case loads a placement, steps the
 * world past the latency, shows the advert, ends it by an answer, a tap or the passing of time,
 * and steps again so that the report is delivered. Recorder keeps the callbacks as strings in
 * order of arrival, and the expectations compare those lists. The order matters, because a show
 * before its load has arrived is refused and a finished advert needs a new load.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/ui/text.h"

namespace {

using ads_fixture::AdsWorld;
using ads_fixture::Recorder;
using engine::AdNetworkSettings;
using Strings = std::vector<std::string>;

class AdNetworkTest : public ::testing::Test {
protected:
    AdsWorld world;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    // Members are initialised in the order they are declared, so world has to stay above net,
    // which is taken from it.
    engine::AdNetwork& net = world.Net();

    // Reads the latency at the time of the call, so a test may change it first. The extra 0.1 s
    // carries the load past its due time; whether it succeeded is left to the caller to check.
    void LoadAndWait(const std::string& id) {
        net.Load(id, rec);
        world.StepSeconds(net.settings.latency + 0.1f);
    }
};

TEST_F(AdNetworkTest, CallbacksArriveInALaterFrameNeverInsideTheCall) {
    net.Initialize("5870741", false, rec);
    net.Load("video", rec);
    net.Show("banner", rec);  // nothing loaded for it
    EXPECT_TRUE(rec->calls.empty());
    world.Step();
    // The load was asked for before the show, yet the refusal comes first: it needs no latency,
    // while the load is still waiting.
    EXPECT_EQ(rec->calls, (Strings{"initialised", "show failed banner NOT_READY"}));
    // Together with the step above this stays short of the latency; the next 0.1 s goes past it.
    world.StepSeconds(0.3f);
    EXPECT_EQ(rec->calls.size(), 2u);  // the load takes its latency
    world.StepSeconds(0.1f);
    EXPECT_EQ(rec->calls.back(), "loaded video");
    // A callback that asks again gets its answer a frame later, not inside its own delivery.
    rec->calls.clear();
    net.settings.latency = 0;
    net.Load("video", rec);
    // With the latency at zero, a single step is enough to deliver the load's answer.
    world.Step();
    EXPECT_EQ(rec->calls, (Strings{"loaded video"}));
}

TEST(AdNetwork, SettingsDecideFillFailuresAndInitialisation) {
    struct Case {
        std::string settingsText;
        Strings calls;
    };
    // The lists are compared whole, so a missing, extra or reordered callback fails the case. A
    // failed initialisation is reported first and then makes the load fail with its own reason.
    const std::vector<Case> cases = {
        {"fill=0", {"load failed video NO_FILL"}},
        {"loadfail=1", {"load failed video INTERNAL_ERROR"}},
        {"init=fail", {"init failed INTERNAL_ERROR", "load failed video INITIALIZE_FAILED"}},
        {"fill=1,latency=0.2", {"initialised", "loaded video"}},
    };
    for (const auto& c : cases) {
        AdsWorld w;
        auto r = std::make_shared<Recorder>();
        std::string why;
        auto s = AdNetworkSettings::Parse(c.settingsText, {}, &why);
        ASSERT_TRUE(s) << why;
        w.Net().settings = *s;
        // The fill=0 and loadfail cases leave out Initialize, so their lists hold only the load's
        // failure. They also show that a load is answered without it.
        if (c.settingsText.find("fill=0") == std::string::npos && c.settingsText.find("loadfail") == std::string::npos)
            w.Net().Initialize("5870741", false, r);
        w.Net().Load("video", r);
        w.StepSeconds(1);
        EXPECT_EQ(r->calls, c.calls) << c.settingsText;
    }
    // A game identifier that is no number cannot start the network.
    AdsWorld w;
    auto r = std::make_shared<Recorder>();
    w.Net().Initialize("abc", false, r);
    w.Step();
    EXPECT_EQ(r->calls, (Strings{"init failed INVALID_ARGUMENT"}));
}

TEST_F(AdNetworkTest, AShownAdvertPlaysOnceAndASecondShowIsRefused) {
    LoadAndWait("video");
    net.Show("video", rec);
    EXPECT_TRUE(net.IsShowing());
    // The overlay is up as soon as Show returns, while the start callback still waits for the next
    // step.
    EXPECT_TRUE(world.Shown("AdOverlay"));
    // The refusal of the second show leaves the first advert running, which the answer below can
    // still complete.
    net.Show("video", rec);
    world.Step();
    EXPECT_EQ(rec->calls, (Strings{"loaded video", "start video", "show failed video ALREADY_SHOWING"}));
    // The advert is spent: after it, the placement needs a new load.
    ASSERT_TRUE(net.Answer(AdNetworkSettings::Result::Complete));
    world.Step(2);
    EXPECT_FALSE(net.IsShowing());
    EXPECT_EQ(rec->calls.back(), "complete video COMPLETED");
    net.Show("video", rec);
    world.Step();
    EXPECT_EQ(rec->calls.back(), "show failed video NOT_READY");
    // showfail makes a loaded advert fail before it starts.
    net.settings.showFail = 1;
    // Only the show is set to fail, so the load has to succeed first; otherwise the reason would
    // be NOT_READY.
    LoadAndWait("video");
    net.Show("video", rec);
    world.Step();
    EXPECT_EQ(rec->calls.back(), "show failed video VIDEO_PLAYER_ERROR");
    EXPECT_FALSE(world.Shown("AdOverlay"));
}

TEST_F(AdNetworkTest, TheInterstitialOverlayCountsDownThenOffersItsClose) {
    net.settings.length = 2;
    LoadAndWait("video");
    net.Show("video", rec);
    world.Step();
    EXPECT_FALSE(world.Shown("AdOverlay/Close"));
    auto* countdown = world.engine().FindByPath("AdOverlay/Countdown")->GetComponent<engine::ui::Text>();
    // The countdown shows whole seconds: 2 at the start, 1 a second later, and after the next
    // second the Close button is there.
    EXPECT_EQ(countdown->text, "Close in 2");
    // The shade takes taps meant for the game underneath.
    EXPECT_EQ(engine::ui::HitTest({540, 1800})->Path(), "AdOverlay/Shade");
    world.StepSeconds(1.0f);
    EXPECT_EQ(countdown->text, "Close in 1");
    world.StepSeconds(1.0f);
    ASSERT_TRUE(world.Shown("AdOverlay/Close"));
    // The tap reports a click but does not end the advert, so Close must still be tapped to get
    // the completion.
    world.Tap("AdOverlay/Advert");  // its click-through
    world.Tap("AdOverlay/Close");
    world.Step();
    EXPECT_EQ(rec->calls,
              (Strings{"loaded video", "start video", "click video", "complete video COMPLETED"}));
    world.Step();
    EXPECT_EQ(world.engine().FindByPath("AdOverlay"), nullptr);
}

TEST_F(AdNetworkTest, TheRewardedOverlayCanBeSkippedOrWatchedToTheEnd) {
    net.settings.length = 3;
    LoadAndWait("rewardedVideo");
    net.Show("rewardedVideo", rec);
    world.Step();
    // Skip is offered from the first frame, whereas Complete has to wait until the 3 seconds have
    // been watched.
    ASSERT_TRUE(world.Shown("AdOverlay/Skip"));
    EXPECT_FALSE(world.Shown("AdOverlay/Complete"));
    world.Tap("AdOverlay/Skip");
    world.Step();
    EXPECT_EQ(rec->calls.back(), "complete rewardedVideo SKIPPED");

    LoadAndWait("rewardedVideo");
    net.Show("rewardedVideo", rec);
    // 3.1 s is just past the length of 3, so the advert has played out when Complete is looked
    // for.
    world.StepSeconds(3.1f);
    ASSERT_TRUE(world.Shown("AdOverlay/Complete"));
    world.Tap("AdOverlay/Complete");
    world.Step();
    EXPECT_EQ(rec->calls.back(), "complete rewardedVideo COMPLETED");
}

TEST(AdNetwork, AutomaticResultsAndAnswersForTheNextAdvert) {
    struct Case {
        const char* result;
        const char* last;  // the last callback, or "start" when the advert never reports
    };
    // "none" expects the start to remain the last callback, since that advert ends without a
    // report.
    for (const Case c : {Case{"complete", "complete video COMPLETED"}, Case{"skip", "complete video SKIPPED"},
                         Case{"unknown", "complete video UNKNOWN"}, Case{"none", "start video"}}) {
        AdsWorld w;
        auto r = std::make_shared<Recorder>();
        w.Net().settings =
            *AdNetworkSettings::Parse(std::string("length=1,late=0.5,result=") + c.result, {}, nullptr);
        w.Net().Load("video", r);
        w.StepSeconds(0.6f);
        w.Net().Show("video", r);
        // The advert ends at 1 s and its report is due at 1.5 s. At 1.1 s it is therefore off the
        // screen but unreported; the further 0.6 s brings the time to 1.7 s, past the report.
        w.StepSeconds(1.1f);
        EXPECT_FALSE(w.Net().IsShowing()) << c.result;
        EXPECT_EQ(r->calls.back(), "start video")
            << c.result;  // the report comes `late` seconds after the end
        w.StepSeconds(0.6f);
        EXPECT_EQ(r->calls.back(), c.last) << c.result;
    }
    // An answer given with nothing on screen ends the next advert as soon as it has started.
    AdsWorld w;
    auto r = std::make_shared<Recorder>();
    // Player is refused as an answer, while Skip is accepted even with no advert showing and is
    // kept for the next one.
    EXPECT_FALSE(w.Net().Answer(AdNetworkSettings::Result::Player));
    ASSERT_TRUE(w.Net().Answer(AdNetworkSettings::Result::Skip));
    w.Net().Load("video", r);
    w.StepSeconds(0.6f);
    w.Net().Show("video", r);
    w.Step(3);
    EXPECT_EQ(r->calls, (Strings{"loaded video", "start video", "complete video SKIPPED"}));
}

TEST(AdNetwork, TheRequestLogCountsWhatReachedTheListenerRequestByRequest) {
    struct Case {
        const char* settings;
        bool load;          // load before showing
        bool dropListener;  // the listener is gone before the answers come
        int answers, starts, completed;
        bool silent;
    };
    // An answer is a completion or a failure, and completed counts only adverts seen to the end: a
    // skip gives one answer and no completion. A refused or failed show answers without a start.
    // Only "none" is silent, because it starts and never answers; a listener that has gone leaves
    // all counts at zero without making the show silent.
    const std::vector<Case> cases = {
        {"result=complete", true, false, 1, 1, 1, false}, {"result=skip", true, false, 1, 1, 0, false},
        {"result=fail", true, false, 1, 0, 0, false},      {"showfail=1", true, false, 1, 0, 0, false},
        {"result=none", true, false, 0, 1, 0, true},       {"result=complete", false, false, 1, 0, 0, false},
        {"result=complete", true, true, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.load ? "" : ", nothing loaded") + (c.dropListener ? ", gone" : ""));
        AdsWorld w;
        auto r = std::make_shared<Recorder>();
        w.Net().settings = *AdNetworkSettings::Parse(std::string("length=0.5,") + c.settings, {}, nullptr);
        w.Net().KeepRequestLog(true);
        if (c.load) {
            w.Net().Load("video", r);
            w.StepSeconds(0.6f);
        }
        w.Net().Show("video", r);
        // Looked at before any step, while the callback is still waiting. The later check for 0
        // shows that the queue has been emptied, also when the listener is gone.
        ASSERT_EQ(w.Net().RequestLog().back().queued, 1);  // its start or its failure
        // This drops the test's own hold on the listener. If the network kept it alive, the
        // answers would still arrive and the expected zeros would fail.
        if (c.dropListener) r.reset();
        // 1 s outlasts the advert's 0.5 s, so a show that is going to report has done so before
        // the log is read.
        w.StepSeconds(1);
        const auto& log = w.Net().RequestLog();
        // The load has its own entry ahead of the show's, so a case that loads has two.
        ASSERT_EQ(log.size(), c.load ? 2u : 1u);
        if (c.load) {
            EXPECT_EQ(log[0].kind, engine::AdNetwork::Request::Kind::Load);
            EXPECT_EQ(log[0].answers, 1);
        }
        const auto& show = log.back();
        EXPECT_EQ(show.kind, engine::AdNetwork::Request::Kind::Show);
        EXPECT_EQ(show.placement, "video");
        EXPECT_EQ(show.answers, c.answers);
        EXPECT_EQ(show.starts, c.starts);
        EXPECT_EQ(show.completed, c.completed);
        EXPECT_EQ(show.silent, c.silent);
        EXPECT_EQ(show.queued, 0);
        if (r) {
            // The log agrees with what the listener itself received.
            int ends = 0, starts = 0;
            for (const auto& call : r->calls) {
                // rfind with position 0 can match only at the start of the string, which makes it
                // a prefix test. "complete video SKIPPED" and "complete video COMPLETED" both
                // count as one end, whatever the result.
                ends += call.rfind("complete video", 0) == 0 || call.rfind("show failed video", 0) == 0;
                starts += call == "start video";
            }
            EXPECT_EQ(ends, show.answers);
            EXPECT_EQ(starts, show.starts);
        }
    }
    // Without the log nothing is kept.
    AdsWorld w;
    w.Net().Load("video", std::make_shared<Recorder>());
    EXPECT_TRUE(w.Net().RequestLog().empty());
}

TEST(AdNetwork, TheBannerLoadsThenShowsAlongTheBottomAndStays) {
    {
        AdsWorld world;
        auto rec = std::make_shared<Recorder>();
        auto& net = world.Net();
        net.Initialize("5870741", false, rec);
        net.SetBannerPosition(engine::BannerPosition::BottomCenter);
        bool loaded = false;
        // ShowBanner is called from inside the load's own callback, so this also covers a request
        // made during a delivery. The captured variables outlive the steps that run it.
        net.LoadBanner("banner", [&] {
            loaded = true;
            net.ShowBanner("banner");
        });
        EXPECT_FALSE(loaded);
        world.StepSeconds(0.6f);
        ASSERT_TRUE(loaded);
        auto* banner = world.engine().FindByPath("AdBanner");
        ASSERT_NE(banner, nullptr);
        // y grows downwards, so a top edge at 1920 less the banner's height puts its lower edge
        // exactly on the bottom of the canvas.
        EXPECT_EQ(banner->WorldRect().y, 1920 - engine::AdNetwork::kBannerHeight);
        EXPECT_EQ(banner->WorldRect().h, engine::AdNetwork::kBannerHeight);
        EXPECT_TRUE(banner->IsPersistent());
    }
    // With no fill the banner never loads, and nothing says so.
    AdsWorld empty;
    empty.Net().settings.fill = 0;
    bool called = false;
    empty.Net().LoadBanner("banner", [&] { called = true; });
    empty.StepSeconds(2);
    EXPECT_FALSE(called);
}

TEST(AdSettings, ParseTakesKeyValuePairsAndNamesWhatIsWrong) {
    std::string why;
    // Blanks at both ends and after a comma are accepted. The first Parse starts from default
    // settings, and each key given here is checked on its own below.
    auto s = AdNetworkSettings::Parse(
        " fill=0.25, latency=1.5,loadfail=0.1,showfail=0.2,result=skip,length=4,"
        "late=2,timeout=30,init=fail ",
        {}, &why);
    ASSERT_TRUE(s) << why;
    EXPECT_FLOAT_EQ(s->fill, 0.25f);
    EXPECT_FLOAT_EQ(s->latency, 1.5f);
    EXPECT_FLOAT_EQ(s->loadFail, 0.1f);
    EXPECT_FLOAT_EQ(s->showFail, 0.2f);
    EXPECT_EQ(s->result, AdNetworkSettings::Result::Skip);
    EXPECT_FLOAT_EQ(s->length, 4);
    EXPECT_FLOAT_EQ(s->late, 2);
    EXPECT_FLOAT_EQ(s->timeout, 30);
    EXPECT_TRUE(s->initFail);
    // Keys not given keep the base's value.
    auto t = AdNetworkSettings::Parse("fill=0", *s, &why);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->latency, 1.5f);

    struct Bad {
        const char* settingsText;
        const char* says;
    };
    // The cases cover empty text, a missing value, numbers out of range, unknown words and an
    // unknown key. "nan" needs its own case because every ordered comparison with it is false, so
    // a test for "below zero" alone would let it through.
    for (const Bad b : {Bad{"", "no ad settings"}, Bad{"fill", "not key=value"},
                        Bad{"fill=1.5", "fill must be"}, Bad{"latency=-1", "latency must be"},
                        Bad{"latency=nan", "latency must be"}, Bad{"timeout=0", "timeout must be"},
                        Bad{"length=1e9", "length must be"}, Bad{"result=maybe", "result must be"},
                        Bad{"init=soon", "init must be"}, Bad{"colour=red", "unknown ad setting 'colour'"}}) {
        // Cleared so that the message of the case before cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(AdNetworkSettings::Parse(b.settingsText, {}, &why)) << b.settingsText;
        EXPECT_NE(why.find(b.says), std::string::npos) << b.settingsText << ": " << why;
    }
}

}  // namespace
