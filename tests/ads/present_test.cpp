#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "ads/present_manager.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "reward_items.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

namespace {

using engine::Object;

const std::vector<std::string>& Presents() { return scenes::kPresentItems; }

class PresentTest : public ::testing::Test {
protected:
    explicit PresentTest(float frameTime = 1.0f / 60.0f) : world(ads_test::RewardCatalogue(), frameTime) {
        engine::Random::Seed(7);
        world.Launch();
        present = world.Find("Gameplay/PresentManager")->GetComponent<PresentManager>();
        button = world.Find("Gameplay/PresentButton");
        home = button->position();
    }
    // The second press on the map starts dressing; returns the game time it did.
    double StartDressing() {
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        return world.engine().Time();
    }
    bool Shown() const { return button->activeInHierarchy(); }
    // Steps until `seconds` after `from`, noting the game times at which a shake began.
    std::vector<double> WatchShakes(double from, double seconds) {
        std::vector<double> starts;
        bool was = engine::Tweens::IsTweening(button);
        while (world.engine().Time() < from + seconds - 1e-6) {
            world.Step();
            const bool now = engine::Tweens::IsTweening(button);
            if (now && !was) starts.push_back(world.engine().Time() - from);
            was = now;
        }
        return starts;
    }
    int Offers(const std::string& item) {
        int n = 0;
        for (const auto& [level, text] : world.log().Lines())
            if (text == "No gift panel in this scene; " + item + " is not offered") ++n;
        return n;
    }
    void UnlockByAdvert(const std::string& id) {
        GameManager::inst->FindItem(id)->unlocked = true;
        present->OnSomeClothUnclokForPresent();
    }

    testing_support::GameWorld world;
    PresentManager* present = nullptr;
    Object* button = nullptr;
    engine::Vec3 home{};
};

TEST_F(PresentTest, ShowsThreeSecondsIntoDressingAndShakesAtOnceAndEveryOneAndAHalfSeconds) {
    ASSERT_FALSE(Shown());
    const double t0 = StartDressing();
    world.StepSeconds(2.9f);
    EXPECT_FALSE(Shown());
    const auto shakes = WatchShakes(t0, 9.1);
    ASSERT_TRUE(Shown());
    ASSERT_EQ(shakes.size(), 5u);
    const double frame = world.frameTime() + 1e-4;
    for (std::size_t i = 0; i < shakes.size(); ++i) EXPECT_NEAR(shakes[i], 3.0 + 1.5 * static_cast<double>(i), frame) << i;
    // Each shake is half a second of random offsets that ends on the button's place.
    world.StepSeconds(0.2f);
    EXPECT_TRUE(engine::Tweens::IsTweening(button));
    world.StepSeconds(0.35f);
    EXPECT_FALSE(engine::Tweens::IsTweening(button));
    EXPECT_EQ(button->position().x, home.x);
    EXPECT_EQ(button->position().y, home.y);
}

TEST_F(PresentTest, LockedGiftItemsStayOutOfTheirCategoryList) {
    StartDressing();
    world.StepSeconds(1.5f);  // the scroll hint opens "dress"
    ASSERT_TRUE(world.Shown("Gameplay/Items/Content/dress_1"));
    ASSERT_NE(world.Find("Gameplay/Items/Content/dress_50"), nullptr);
    EXPECT_FALSE(world.Shown("Gameplay/Items/Content/dress_50"));
}

TEST_F(PresentTest, AClickOffersALockedGiftItemAndTheButtonComesBackThreeMinutesLater) {
    const double t0 = StartDressing();
    world.StepSeconds(3.1f);
    ASSERT_TRUE(Shown());
    world.Click("Gameplay/PresentButton");
    const double clicked = world.engine().Time();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(world.log().Contains("present on button click"));
    int offers = 0;
    for (const auto& id : Presents()) offers += Offers(id);
    EXPECT_EQ(offers, 1);
    // No shake while it rests.
    const auto resting = WatchShakes(clicked, 179.9);
    EXPECT_TRUE(resting.empty());
    EXPECT_FALSE(Shown());
    const auto back = WatchShakes(clicked, 180.2);
    EXPECT_TRUE(Shown());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0], 180.0, world.frameTime() + 1e-4);
    (void)t0;
}

class PresentSlowFrames : public PresentTest {
protected:
    PresentSlowFrames() : PresentTest(0.5f) {}
};

TEST_F(PresentSlowFrames, RepeatedClicksPickEveryLockedGiftItemAtRandom) {
    StartDressing();
    for (int click = 0; click < 40; ++click) {
        ASSERT_TRUE(world.StepUntil([&] { return Shown(); }, 400)) << click;
        world.Click("Gameplay/PresentButton");
    }
    int total = 0;
    for (const auto& id : Presents()) {
        EXPECT_GT(Offers(id), 0) << id;
        total += Offers(id);
    }
    EXPECT_EQ(total, 40);
}

TEST_F(PresentTest, DressingThatEndsBeforeThreeSecondsNeverShowsTheButton) {
    StartDressing();
    world.StepSeconds(1.0f);
    world.Click("Gameplay/Completed");
    const auto shakes = WatchShakes(world.engine().Time(), 10);
    EXPECT_TRUE(shakes.empty());
    EXPECT_FALSE(Shown());
}

TEST_F(PresentTest, TheEndOfDressingStopsTheShakesAndTheButton) {
    StartDressing();
    world.StepSeconds(4.0f);
    ASSERT_TRUE(Shown());
    world.Click("Gameplay/Completed");
    EXPECT_FALSE(Shown());
    world.StepSeconds(0.6f);
    const auto shakes = WatchShakes(world.engine().Time(), 200);
    EXPECT_TRUE(shakes.empty());
    EXPECT_FALSE(Shown());
}

TEST_F(PresentTest, AnUnlockWhileOthersRemainHidesTheButtonAndAPendingReturnStays) {
    StartDressing();
    world.StepSeconds(3.1f);
    world.Click("Gameplay/PresentButton");  // back in 180 s
    UnlockByAdvert(Presents()[0]);
    EXPECT_FALSE(Shown());
    world.StepSeconds(180.1f);
    EXPECT_TRUE(Shown());
}

TEST_F(PresentTest, WhenTheLastGiftItemIsUnlockedTheButtonGoesForGoodAndAClickDoesNothing) {
    StartDressing();
    world.StepSeconds(3.1f);
    ASSERT_TRUE(Shown());
    for (std::size_t i = 0; i + 1 < Presents().size(); ++i) GameManager::inst->FindItem(Presents()[i])->unlocked = true;
    world.Click("Gameplay/PresentButton");  // offers the last one; back in 180 s
    ASSERT_EQ(Offers(Presents().back()), 1);
    UnlockByAdvert(Presents().back());
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(present->IsInvoking("ShowButton"));
    EXPECT_FALSE(present->IsInvoking("ShakeButton"));
    world.StepSeconds(190);
    EXPECT_FALSE(Shown());

    // Shown again by hand with nothing left, a click offers nothing and schedules nothing.
    button->SetActive(true);
    const auto clicks = [&] {
        int n = 0;
        for (const auto& [level, text] : world.log().Lines()) n += text == "present on button click";
        return n;
    };
    const int before = clicks();
    world.Click("Gameplay/PresentButton");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(clicks(), before);
    for (const auto& id : Presents()) EXPECT_LE(Offers(id), 1) << id;
    EXPECT_FALSE(present->IsInvoking("ShowButton"));
}

}  // namespace
