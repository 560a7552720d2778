#include "ads/loading_panel.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "core/user_data_service.h"
#include "engine/random.h"
#include "engine/ui/text.h"

namespace {

using ads_fixture::AdsWorld;
using engine::Object;
using R = engine::AdNetworkSettings::Result;

struct PanelDef {
    bool startUp = false;
    int maxDelayStartLoading = 3;
    std::pair<float, float> delayLoading{3, 3};
};

// A launch scene of its own: the record store, the interstitial and a loading panel with its animated text.
void BuildLaunch(PanelDef def) {
    Object::Create("UserDataService")->AddComponent<UserDataService>();
    Object::Create("InterstitialAd")->AddComponent<InterstitialAd>();
    Object* root = Object::Create("LoadingPanel");
    auto* panel = root->AddComponent<LoadingPanel>();
    panel->isGameStartLoading = def.startUp;
    panel->maxDelayStartLoading = def.maxDelayStartLoading;
    panel->delayLoading = def.delayLoading;
    panel->scPhone = SceneField(1);
    Object* text = Object::Create("LoadingText", root);
    auto* label = text->AddComponent<engine::ui::Text>();
    text->AddComponent<DotsAnimation>()->textComponent = label;
}

class LoadingPanelTest : public ::testing::Test {
protected:
    LoadingPanelTest() : world(0.05f) {
        engine::Random::Seed(4);
        world.engine().RegisterScene(0, "Launch", [this] { BuildLaunch(def); });
        world.engine().RegisterScene(1, "Next", [] { Object::Create("Next"); });
    }
    void Launch(PanelDef d) {
        def = d;
        world.engine().LoadScene(0);
    }
    LoadingPanel& Panel() { return *LoadingPanel::Instance; }
    bool Up() { return LoadingPanel::Instance && Panel().object().activeSelf(); }
    // Seconds stepped until the panel is down, at most `limit`.
    float SecondsUntilDown(float limit = 60) {
        float t = 0;
        while (Up() && t < limit) {
            world.Step();
            t += world.frameTime();
        }
        return t;
    }

    AdsWorld world;
    PanelDef def;
};

TEST_F(LoadingPanelTest, ALongestWaitOfZeroFinishesAfterOneSecondEvenWithAnAdvertReady) {
    Launch({});
    world.StepSeconds(2);  // the interstitial is ready from 1.5 s
    ASSERT_TRUE(InterstitialAd::Instance->IsAdReady());
    Panel().delayLoading = {0, 0};
    int ended = 0;
    Panel().StartLoading([&] { ++ended; });
    EXPECT_TRUE(Up());
    EXPECT_NEAR(SecondsUntilDown(), 1.0f, 0.06f);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "Ad not ready in time, continuing without ad"));
    EXPECT_FALSE(InterstitialAd::Instance->IsAdShowing());
}

TEST_F(LoadingPanelTest, AnAdvertReadyAfterWaitingIsShownAndThePanelOutlastsIt) {
    world.Net().settings.latency = 2.3f;  // asked for at 1.0 s: ready 2.3 s into the panel's wait
    world.Net().settings.result = R::Complete;
    world.Net().settings.length = 1;
    Launch({});
    Panel().delayLoading = {5, 5};
    int ended = 0;
    Panel().StartLoading([&] { ++ended; });
    const float up = SecondsUntilDown();
    EXPECT_TRUE(world.log().Has("Ad is ready, showing..."));
    EXPECT_TRUE(world.log().Has("Ad show completed: COMPLETED"));
    // 1.0 s, the 2.3 s wait, then the advert (its first 0.5 s overlap the panel's own half second) and 0.5 s
    // after it; its reports take a frame or two.
    EXPECT_GE(up, 1.0f + 2.3f + 1.0f + 0.5f);
    EXPECT_LT(up, 1.0f + 2.3f + 1.0f + 0.5f + 0.25f);
    EXPECT_EQ(ended, 1);
}

TEST_F(LoadingPanelTest, ARestartDropsTheFirstActionAndEachWaitStaysWithinItsRange) {
    world.Net().settings.fill = 0;  // no advert: every run waits its longest
    Launch({});
    std::vector<int> ended;
    Panel().StartLoading([&] { ended.push_back(1); });
    world.StepSeconds(1.5f);
    Panel().StartLoading([&] { ended.push_back(2); });
    const float up = SecondsUntilDown();
    EXPECT_EQ(ended, (std::vector<int>{2}));
    EXPECT_NEAR(up, 1.0f + 3.0f, 0.11f);  // delayLoading (3, 3): at most 3 s of waiting
    // Drawn from its range each time: (2, 4) gives runs between 3 and 5 s.
    Panel().delayLoading = {2, 4};
    for (int i = 0; i < 5; ++i) {
        Panel().StartLoading();
        const float t = SecondsUntilDown();
        EXPECT_GE(t, 2.95f);
        EXPECT_LE(t, 5.06f);
    }
}

TEST_F(LoadingPanelTest, AnAdvertThatNeverReportsKeepsThePanelUpUntilThePlacementGivesUp) {
    world.Net().settings.result = R::Never;
    world.Net().settings.timeout = 8;
    Launch({});
    world.StepSeconds(2);
    int ended = 0;
    Panel().StartLoading([&] { ++ended; });
    world.StepSeconds(6);
    EXPECT_TRUE(Up());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(world.Net().IsShowing());  // the advert has gone; its report never comes
    const float more = SecondsUntilDown();
    EXPECT_EQ(ended, 1);
    EXPECT_LT(more, 4.5f);
    EXPECT_TRUE(world.log().Contains("Ad show failed: TIMEOUT"));
}

TEST_F(LoadingPanelTest, TheStartUpRunHandsOverOnceAndLaterRunsEndWithTheirCallersActionAlone) {
    world.Net().settings.fill = 0;
    Launch({.startUp = true});
    world.Step();
    EXPECT_TRUE(Up());
    world.StepSeconds(3.9f);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
    EXPECT_FALSE(Up());
    EXPECT_TRUE(Panel().object().IsPersistent());

    // A level's reload behind the same panel: only the caller's action, no start-up hand-over.
    world.engine().RegisterScene(2, "Level", [] { Object::Create("Level"); });
    Panel().StartLoading([&] { world.engine().LoadScene(2); });
    SecondsUntilDown();
    world.Step(2);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 2);
}

TEST_F(LoadingPanelTest, EnteringTheLaunchSceneAgainRunsTheLivePanelsStartUpOnceMore) {
    world.Net().settings.fill = 0;
    Launch({.startUp = true});
    world.StepSeconds(4.5f);
    ASSERT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
    LoadingPanel* live = LoadingPanel::Instance.get();
    int dropped = 0;
    live->StartLoading([&] { ++dropped; });  // the back key during a later run
    world.StepSeconds(0.5f);

    world.engine().LoadScene(0);
    world.Step(2);
    EXPECT_EQ(LoadingPanel::Instance.get(), live);
    EXPECT_EQ(world.engine().FindObjectsOfType<LoadingPanel>().size(), 1u);
    EXPECT_TRUE(Up());
    world.StepSeconds(4.2f);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);  // behind the loading screen, on to play
    EXPECT_EQ(dropped, 0);
}

TEST_F(LoadingPanelTest, APanelWithoutTheStartUpFlagHidesAndASecondOneStartsNothing) {
    Launch({.startUp = false});
    world.Step();
    EXPECT_FALSE(Up());
    LoadingPanel* live = LoadingPanel::Instance.get();
    world.engine().LoadScene(0);
    world.StepSeconds(6);
    EXPECT_EQ(LoadingPanel::Instance.get(), live);
    EXPECT_FALSE(Up());
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 0);
}

TEST_F(LoadingPanelTest, WithNoInterstitialTheRunEndsAfterItsFirstSecond) {
    world.engine().RegisterScene(3, "Bare", [] {
        Object* root = Object::Create("LoadingPanel");
        root->AddComponent<LoadingPanel>();
    });
    world.engine().LoadScene(3);
    world.Step();
    int ended = 0;
    Panel().StartLoading([&] { ++ended; });
    EXPECT_NEAR(SecondsUntilDown(), 1.0f, 0.06f);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Error, "InterstitialAd instance is null!"));
}

TEST_F(LoadingPanelTest, TheDotsCycleThroughFourStatesAndStartAgainWhenShownAgain) {
    world.Net().settings.fill = 0;
    Launch({});
    auto* text = world.engine().FindByPath("LoadingPanel/LoadingText")->GetComponent<engine::ui::Text>();
    Panel().StartLoading();
    world.Step();
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(text->text);
        world.StepSeconds(0.25f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
    // Hidden: back to the bare word; shown again: from no dots.
    Panel().object().SetActive(false);
    EXPECT_EQ(text->text, "Loading");
    text->text.clear();
    Panel().object().SetActive(true);
    EXPECT_EQ(text->text, "Loading");
    world.StepSeconds(0.25f);
    EXPECT_EQ(text->text, "Loading.");
}

TEST(LoadingSpinnerTest, TurnsClockwiseAtItsSpeed) {
    AdsWorld world(0.1f);
    LoadingSpinner* spinner = world.Make<LoadingSpinner>("Spinner");
    world.StepSeconds(1.0f);
    EXPECT_NEAR(spinner->object().rotation(), 90.0f, 0.01f);  // positive angles turn clockwise on screen
}

}  // namespace
