/*
 * Plays the dressing scene through clicks, back presses and frames, and checks when the gift
 * button appears, shakes, rests and goes away. The fixture writes a save record, launches the game
 * from it and finds the button, its manager and the gift panel. A test usually starts dressing,
 * waits past the 3 s mark and clicks the button, then declines with Later or earns the item with
 * Watch. Times are read from the game clock, so results depend on the frame length and not on real
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "ads/ads_dressup.h"
#include "ads/ads_unlock.h"
#include "ads/present_manager.h"
#include "core/saves_yg.h"
#include "engine/ui/canvas_group.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "reward_items.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace {

using engine::Object;

const std::vector<std::string>& Presents() { return scenes::kPresentItems; }

// Subclasses vary two things: a longer frame for tests that span hours of game time, and a save
// record for starting with gifts already owned.
class PresentTest : public ::testing::Test {
protected:
    explicit PresentTest(float frameTime = 1.0f / 60.0f, const SavesYG& record = {})
        : world(ads_test::RewardCatalogue(), frameTime) {
        // Fixed before the launch, so random gift picks and shake offsets repeat from run to run.
        engine::Random::Seed(7);
        // The temporary stream closes at the end of this statement, so the whole record is on disk
        // before the launch.
        std::ofstream(world.dataDir() / "Save.json") << record.ToText();
        world.Launch();
        present = world.Find("Gameplay/PresentManager")->GetComponent<PresentManager>();
        gift = GameManager::inst->adsUnclock.get();
        button = world.Find("Gameplay/PresentButton");
        // Taken before any shake moves the button; shakes must return to exactly this place.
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
        // Starting from the current state keeps a shake that is already running from being counted
        // as a new one.
        bool was = engine::Tweens::IsTweening(button);
        // The small tolerance stops rounding in the summed frame times from adding one frame too
        // many. The end is measured from `from`, not from this call, so time already spent since
        // then counts.
        while (world.engine().Time() < from + seconds - 1e-6) {
            world.Step();
            const bool now = engine::Tweens::IsTweening(button);
            if (now && !was) starts.push_back(world.engine().Time() - from);
            was = now;
        }
        return starts;
    }
    bool PanelShown() const { return world.Shown("Gameplay/AdsUnlock"); }
    // Gives an empty string when the panel is hidden or holds no item, so callers must read it
    // before closing the panel.
    std::string Offered() const { return PanelShown() && gift->clothBtn ? gift->clothBtn->id : ""; }
    // The player closes the gift panel once its Later button has faded in.
    void Later() {
        // The limit is 4 s turned into frames: about 240 at 1/60 s, 8 at half a second.
        ASSERT_TRUE(world.StepUntil([&] { return gift->later->alpha > 0.4f; }, static_cast<int>(4 / world.frameTime())));
        world.Click("Gameplay/AdsUnlock/Window/Later");
        ASSERT_FALSE(PanelShown());
    }
    // The player watches the gift's advert, which here ends by itself, complete.
    void Watch() {
        world.Click("Gameplay/AdsUnlock/Window/Watch");
        ASSERT_TRUE(world.StepUntil([&] { return !PanelShown(); }, static_cast<int>(5 / world.frameTime())));
    }
    // Counts exact matches over the whole log so far; a test that has already clicked needs to
    // compare with an earlier count.
    int ClickLines() {
        int n = 0;
        for (const auto& [level, text] : world.log().Lines()) n += text == "present on button click";
        return n;
    }
    // Leaves just the last gift item locked, which makes the next offer predictable. The list must
    // not be empty, since the end is moved back by one.
    static SavesYG AllGiftsButTheLastOwned() {
        SavesYG r;
        r.AccessoryNames.assign(scenes::kPresentItems.begin(), scenes::kPresentItems.end() - 1);
        return r;
    }

    testing_support::GameWorld world;
    PresentManager* present = nullptr;
    AdsUnlock* gift = nullptr;
    Object* button = nullptr;
    engine::Vec3 home{};
};

// Counted from the start of dressing, 9.1 s hold shakes at 3.0, 4.5, 6.0, 7.5 and 9.0 s, which are
// the five expected.
TEST_F(PresentTest, ShowsThreeSecondsIntoDressingAndShakesAtOnceAndEveryOneAndAHalfSeconds) {
    ASSERT_FALSE(Shown());
    const double t0 = StartDressing();
    world.StepSeconds(2.9f);
    EXPECT_FALSE(Shown());
    const auto shakes = WatchShakes(t0, 9.1);
    ASSERT_TRUE(Shown());
    ASSERT_EQ(shakes.size(), 5u);
    // A start is noticed after the frame in which it happens, so it may be seen up to one frame
    // late.
    const double frame = world.frameTime() + 1e-4;
    for (std::size_t i = 0; i < shakes.size(); ++i) EXPECT_NEAR(shakes[i], 3.0 + 1.5 * static_cast<double>(i), frame) << i;
    // Each shake is half a second of random offsets that ends on the button's place.
    world.StepSeconds(0.2f);
    // The fifth shake began at 9.0 s: at about 9.3 s it still runs, and at about 9.65 s its half
    // second is over.
    EXPECT_TRUE(engine::Tweens::IsTweening(button));
    world.StepSeconds(0.35f);
    EXPECT_FALSE(engine::Tweens::IsTweening(button));
    // Compared exactly, because a small leftover from each shake would let the button drift.
    EXPECT_EQ(button->position().x, home.x);
    EXPECT_EQ(button->position().y, home.y);
}

TEST_F(PresentTest, LockedGiftItemsStayOutOfTheirCategoryList) {
    StartDressing();
    world.StepSeconds(1.5f);  // the scroll hint opens "dress"
    ASSERT_TRUE(world.Shown("Gameplay/Items/Content/dress_1"));
    // The item must exist for the next check to mean that it is hidden and not simply absent.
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
    EXPECT_EQ(ClickLines(), 1);
    ASSERT_TRUE(PanelShown());
    const std::string offered = Offered();
    EXPECT_NE(std::find(Presents().begin(), Presents().end(), offered), Presents().end()) << offered;
    EXPECT_FALSE(GameManager::inst->FindItem(offered)->unlocked);
    Later();
    // No shake while it rests.
    const auto resting = WatchShakes(clicked, 179.9);
    EXPECT_TRUE(resting.empty());
    EXPECT_FALSE(Shown());
    const auto back = WatchShakes(clicked, 180.2);
    EXPECT_TRUE(Shown());
    // The window to 180.2 s holds the shake on return and ends well before the next one at 181.5
    // s.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0], 180.0, world.frameTime() + 1e-4);
    (void)t0;
}

class PresentSlowFrames : public PresentTest {
protected:
    // Half-second frames turn a 180 s rest into 360 steps instead of 10800, which keeps thirty
    // rounds affordable.
    PresentSlowFrames() : PresentTest(0.5f) {}
};

TEST_F(PresentSlowFrames, RepeatedClicksPickEveryLockedGiftItemAtRandom) {
    StartDressing();
    std::map<std::string, int> offers;
    for (int click = 0; click < 30; ++click) {
        // 400 frames are 200 s, enough to cover the 180 s rest.
        ASSERT_TRUE(world.StepUntil([&] { return Shown(); }, 400)) << click;
        world.Click("Gameplay/PresentButton");
        ++offers[Offered()];
        Later();
    }
    for (const auto& id : Presents()) EXPECT_GT(offers[id], 0) << id;
    // Each gift id was found above, so an equal size rules out any other key, including the empty
    // one of a missing offer.
    EXPECT_EQ(offers.size(), Presents().size()) << "only locked gift items";
}

TEST_F(PresentTest, DressingThatEndsBeforeThreeSecondsNeverShowsTheButton) {
    StartDressing();
    world.StepSeconds(1.0f);
    world.Click("Gameplay/Completed");
    // Watches well past the 3 s mark, where a show still scheduled would bring the button up.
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
    // 200 s covers both the 1.5 s shake interval and the 180 s return, so either one left
    // scheduled would be noticed.
    const auto shakes = WatchShakes(world.engine().Time(), 200);
    EXPECT_TRUE(shakes.empty());
    EXPECT_FALSE(Shown());
}

// The return is timed from the click: watching the advert neither cancels it nor moves it while
// other gifts remain locked.
TEST_F(PresentTest, AGiftWatchedToTheEndIsWornAndWithOthersLockedTheButtonReturnsOnTime) {
    StartDressing();
    world.StepSeconds(3.1f);
    world.Click("Gameplay/PresentButton");  // back in 180 s
    const double clicked = world.engine().Time();
    const std::string offered = Offered();
    Watch();
    EXPECT_TRUE(GameManager::inst->FindItem(offered)->unlocked);
    EXPECT_EQ(GameManager::inst->SlotFor(GameManager::inst->FindItem(offered)->categoryName)->currentCloth->id,
              offered);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(present->IsInvoking("ShowButton"));
    WatchShakes(clicked, 180.1);
    EXPECT_TRUE(Shown());
}

// An item unlocked by a rewarded advert while the button is offered hides it when gift items are still locked;
// the shakes go on unseen and nothing brings it back before dressing starts again.
TEST_F(PresentTest, AnUnlockByAdvertWhileTheButtonIsOfferedHidesIt) {
    StartDressing();
    world.StepSeconds(3.1f);
    ASSERT_TRUE(Shown());
    ClothingItemPtr other;
    // Ends with the last locked item that is not a gift; unlocking it leaves the gift items
    // themselves locked.
    for (const auto& item : GameManager::inst->clothes)
        if (item && !item->unlocked && !item->present) other = item;
    ASSERT_TRUE(other);
    // Asks for the advert directly, because the test needs an unlock that does not pass through
    // the gift button.
    AdsDressup::inst->ShowRewardedToUnclockCurrentUnitorn(other);
    ASSERT_TRUE(world.StepUntil([&] { return other->unlocked; }, 5 * 60));  // the advert ends, completed
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(present->IsInvoking("ShowButton"));
    EXPECT_TRUE(present->IsInvoking("ShakeButton"));
    world.StepSeconds(10);
    EXPECT_FALSE(Shown());
}

// The gift panel on top owns the back key: the first back closes it and leaves the open category and the level
// alone; only the next back is the dressing screen's own (closing the category).
TEST_F(PresentTest, BackClosesTheGiftPanelOnTopAndNothingUnderIt) {
    StartDressing();
    world.StepSeconds(3.1f);
    const std::string open = GameManager::inst->CurrentCategory();
    // A category has to be open, or the first back press would have nothing under the panel to
    // disturb.
    ASSERT_FALSE(open.empty());
    world.Click("Gameplay/PresentButton");
    ASSERT_TRUE(PanelShown());
    world.Back();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(GameManager::inst->CurrentCategory(), open);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), scenes::kGameplayScene);
    world.Back();
    EXPECT_NE(GameManager::inst->CurrentCategory(), open);
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), scenes::kGameplayScene);
}

class LastGiftTest : public PresentTest {
protected:
    LastGiftTest() : PresentTest(1.0f / 60.0f, AllGiftsButTheLastOwned()) {}
};

// With nothing left to give, both scheduled calls must be cancelled, not just the button hidden.
// Otherwise the return set by the click would bring back a button with no gift behind it.
TEST_F(LastGiftTest, WhenTheLastGiftItemIsUnlockedTheButtonGoesForGoodAndAClickDoesNothing) {
    StartDressing();
    world.StepSeconds(3.1f);
    ASSERT_TRUE(Shown());
    world.Click("Gameplay/PresentButton");  // offers the last one; back in 180 s
    ASSERT_EQ(Offered(), Presents().back());
    Watch();
    EXPECT_TRUE(GameManager::inst->FindItem(Presents().back())->unlocked);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(present->IsInvoking("ShowButton"));
    EXPECT_FALSE(present->IsInvoking("ShakeButton"));
    // Runs past the 180 s return that the click had scheduled.
    world.StepSeconds(190);
    EXPECT_FALSE(Shown());

    // Shown again by hand with nothing left, a click offers nothing and schedules nothing.
    button->SetActive(true);
    // The earlier click has already logged a line, so the check is for no increase rather than for
    // zero.
    const int before = ClickLines();
    world.Click("Gameplay/PresentButton");
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ClickLines(), before);
    EXPECT_FALSE(present->IsInvoking("ShowButton"));
}

}  // namespace
