/*
 * Checks the daily reward from the date rule up to the whole game. The first tests drive the
 * service alone, by writing the live record and moving a fake clock; the next ones cover the
 * tile's cross-fade and the scene's item lists. The fixture tests then write Save.json, launch the
 * game, play a contest and look at the panel, its tiles and the record on disk. Two stored values
 * carry the state between contests: ExitDate, which blocks an offer on its own day, and
 * RewardIndex, the number of rewards granted and so also the index of the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ads/daily_reward_item_view.h"
#include "ads/daily_reward_service.h"
#include "ads/daily_reward_view.h"
#include "ads/image_do_crossfade.h"
#include "core/save_manager.h"
#include "core/saves_yg.h"
#include "core/user_data_service.h"
#include "engine/datetime.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "levels/contest_calls.h"
#include "reward_items.h"
#include "scenes/launch_scene.h"
#include "shell/menu_manager.h"
#include "support/game_world.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/game_manager.h"

namespace {

using engine::LocalDateTime;
using engine::Object;

// The scene's own list, so that expected ids follow the list when it changes.
const std::vector<std::string>& Rewards() { return scenes::kDailyRewardItems; }

// A fake local clock for one test.
struct FakeClock {
    // The hook captures this object's address and reads `now` at each call. A test can therefore
    // move time by assigning `now`, but the clock must not be copied or moved while it is
    // installed.
    FakeClock() {
        LocalDateTime::SetClockForTests([this] { return now; });
    }
    // Without this the hook would outlive the test and read a destroyed object.
    ~FakeClock() { LocalDateTime::SetClockForTests({}); }
    LocalDateTime now{2026, 12, 23, 10, 0, 0};
};

// --- when a reward is due ---------------------------------------------------------------------------------

struct DueCase {
    // Printed when the case fails, to tell the rows of the table apart.
    const char* what;
    // Day, month, year, then the time, as the record stores it.
    std::string exitDate;
    int rewardIndex;
    LocalDateTime now;
    bool due;
};

TEST(DailyRewardDue, CountsCalendarDaysFromTheStoredDate) {
    // Central Europe: 29 March 2026 has 23 hours, 25 October 25. The count must not depend on it.
    const char* oldTz = std::getenv("TZ");
    // Copied because the setenv below may invalidate the pointer getenv returned. Afterwards oldTz
    // serves only to tell an unset variable from a set one.
    const std::string keptTz = oldTz ? oldTz : "";
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the changed TZ; the same call is needed after restoring it.
    tzset();
    // Each row is a trap for a count by elapsed time. From 29 March 0:00 to 30 March 0:00 only 23
    // hours pass, so dividing by 24 and rounding down would give 0 days, yet a reward is due. From
    // 5 March 13:00 to 6 March 0:05 it is 11 hours and 5 minutes, and again the date has changed,
    // so one is due.
    const std::vector<DueCase> cases = {
        {"the fresh record", "01.01.1970 0:00:00", 0, {2026, 12, 23, 10, 0, 0}, true},
        {"the same day, a minute to midnight", "23.12.2026 0:00:00", 0, {2026, 12, 23, 23, 59, 0}, false},
        {"the next day at midnight", "23.12.2026 0:00:00", 0, {2026, 12, 24, 0, 0, 0}, true},
        {"after the 23-hour day", "29.03.2026 0:00:00", 1, {2026, 3, 30, 0, 0, 0}, true},
        {"after the 25-hour day", "25.10.2026 0:00:00", 1, {2026, 10, 26, 0, 0, 0}, true},
        {"over new year", "31.12.2026 0:00:00", 2, {2027, 1, 1, 0, 1, 0}, true},
        {"a stored time of day counts by its date", "05.03.2026 13:00:00", 0, {2026, 3, 6, 0, 5, 0}, true},
        {"the clock set back", "10.03.2026 0:00:00", 1, {2026, 3, 5, 12, 0, 0}, false},
        {"every reward granted", "01.03.2026 0:00:00", 7, {2026, 3, 9, 12, 0, 0}, false},
        {"an index past the list", "01.03.2026 0:00:00", 9, {2026, 3, 9, 12, 0, 0}, false},
        {"a negative index counts as none granted", "01.03.2026 0:00:00", -3, {2026, 3, 9, 12, 0, 0}, true},
    };
    FakeClock clock;
    testing_support::TestWorld world;
    DailyRewardService* service = nullptr;
    world.engine().Build([&] {
        Object::Create("Store")->AddComponent<UserDataService>();
        service = Object::Create("Service")->AddComponent<DailyRewardService>();
        service->m_rewards = Rewards();
    });
    for (const auto& c : cases) {
        // A reference to the live record, so the service sees these values without a reload. One
        // service runs through all the cases, and both fields are overwritten each time so nothing
        // carries over.
        auto& rec = UserDataService::Instance->savesData;
        rec.ExitDate = c.exitDate;
        rec.RewardIndex = c.rewardIndex;
        clock.now = c.now;
        // EXPECT rather than ASSERT: a failed case must not leave the function before the time
        // zone is put back.
        EXPECT_EQ(service->ShouldReward(), c.due) << c.what;
    }
    if (oldTz)
        setenv("TZ", keptTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DailyRewardDue, GrantingOutsideTheListDoesNothingAndANegativeIndexGrantsTheFirst) {
    FakeClock clock;
    testing_support::TestWorld world;
    DailyRewardService* service = nullptr;
    world.engine().Build([&] {
        Object::Create("Store")->AddComponent<UserDataService>();
        service = Object::Create("Service")->AddComponent<DailyRewardService>();
        service->m_rewards = Rewards();
    });
    auto& rec = UserDataService::Instance->savesData;
    // The list has seven items with indices 0 to 6, so 7 is the first index past its end and 9
    // lies further out. Both must read as finished, and granting must leave index and items alone.
    for (int index : {7, 9}) {
        rec.RewardIndex = index;
        rec.AccessoryNames.clear();
        EXPECT_TRUE(service->IsTodayRewardGranted()) << index;
        service->GrantReward();
        EXPECT_EQ(rec.RewardIndex, index);
        EXPECT_TRUE(rec.AccessoryNames.empty()) << index;
    }
    rec.RewardIndex = -3;
    // A stored -3 is treated as nothing granted, which the getter reports as -1. The grant then
    // hands out item 0 and stores 1; simply adding one to the stored value would have given -2.
    EXPECT_EQ(service->GetRewardIndex(), -1);
    EXPECT_FALSE(service->IsTodayRewardGranted());
    service->GrantReward();
    EXPECT_EQ(rec.RewardIndex, 1);
    EXPECT_EQ(rec.AccessoryNames, std::vector<std::string>{Rewards()[0]});
}

// --- the tile's cross-fade ---------------------------------------------------------------------------------

struct FadeWorld {
    FadeWorld() : world(0.1f) {
        // The tween system is installed before the tile is built, and a world of 0.1 s frames
        // drives it.
        engine::InstallTweens(world.engine());
        world.engine().Build([&] {
            Object* o = Object::Create("Tile");
            o->SetSize({220, 260});
            image = o->AddComponent<engine::ui::Image>();
            image->sprite = engine::Sprite::FromPicture("from", nullptr, {}, {0.5f, 0.5f});
            // An uneven tint, so that a fade which touched the colour channels would show up.
            image->color = {10, 20, 30, 255};
            Object::Create("Item", o);  // what the tile holds stays above the fade
        });
    }
    // Null when no fade is running, which is how the tests see that the temporary child has gone.
    Object* Fade() const { return image->object().FindChild("Crossfade"); }
    testing_support::TestWorld world;
    engine::ui::Image* image = nullptr;
    engine::SpritePtr to = engine::Sprite::FromPicture("to", nullptr, {}, {0.5f, 0.5f});
};

TEST(Crossfade, FadesTheImageOutUnderAChildThatTakesItsPlaceAndThenHandsOverThePicture) {
    FadeWorld f;
    int completed = 0;
    ImageDOCrossfade::DOCrossfadeImage(f.image, f.to, 1.5f, [&] { ++completed; });
    Object* fade = f.Fade();
    ASSERT_NE(fade, nullptr);
    // First among the siblings, so the incoming picture is drawn below "Item", the content the
    // tile already holds.
    EXPECT_EQ(fade->SiblingIndex(), 0);
    EXPECT_EQ(fade->size().x, 220);
    EXPECT_EQ(fade->size().y, 260);
    auto* in = fade->GetComponent<engine::ui::Image>();
    EXPECT_EQ(in->sprite, f.to);
    EXPECT_EQ(in->alpha(), 0);
    f.world.StepSeconds(0.75f);
    EXPECT_GT(in->alpha(), 0.5f);
    // The two alphas mirror each other: what the old picture loses the new one gains, so they add
    // up to 1 on the way.
    EXPECT_NEAR(f.image->alpha() + in->alpha(), 1.0f, 0.01f);
    EXPECT_EQ(f.image->color.r, 10) << "only the alpha changes";
    // 0.75 s + 0.85 s = 1.6 s, just past the 1.5 s fade. By now the image itself has the new
    // sprite at full alpha, and the child has been removed.
    f.world.StepSeconds(0.85f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f.image->sprite, f.to);
    EXPECT_FLOAT_EQ(f.image->alpha(), 1);
    EXPECT_EQ(f.Fade(), nullptr);
}

TEST(Crossfade, StoppedEarlyOnlyTheChildGoes) {
    FadeWorld f;
    int completed = 0;
    ImageDOCrossfade::DOCrossfadeImage(f.image, f.to, 1.5f, [&] { ++completed; });
    f.world.StepSeconds(0.5f);
    const float midway = f.image->alpha();
    // The fade is found by the image's object, not by the child's, so killing that object's tweens
    // stops it. The step that follows gives the child's removal time to take effect.
    engine::Tweens::Kill(&f.image->object());
    f.world.Step();
    EXPECT_EQ(f.Fade(), nullptr);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(f.image->sprite->name, "from");
    // Stopping does not jump to either end: the image stays at the alpha it had reached, with its
    // old sprite, and the completion action is not called.
    EXPECT_FLOAT_EQ(f.image->alpha(), midway);
}

// The scene's own lists against the real catalogue: every reward and gift is an item of a locked half, in a
// category a player can open without an advert, and no item is both.
TEST(RewardLists, NameLockedItemsOfOpenCategoriesOnly) {
    testing_support::GameWorld world;
    world.Launch();
    auto* gm = GameManager::inst.get();
    ASSERT_NE(gm, nullptr);
    std::set<std::string> seen;
    for (const auto* list : {&scenes::kDailyRewardItems, &scenes::kPresentItems})
        for (const auto& id : *list) {
            // The assertion below comes before the item is used, because an id the catalogue lacks
            // yields an empty result.
            auto item = gm->FindItem(id);
            ASSERT_TRUE(item) << id;
            EXPECT_FALSE(item->unlocked) << id;
            EXPECT_EQ(std::count(gm->lockedCategories.begin(), gm->lockedCategories.end(), item->categoryName), 0)
                << id;
            // One set serves both lists, so an id repeated within a list fails as well as one
            // shared between them.
            EXPECT_TRUE(seen.insert(id).second) << id << " twice";
        }
    // The tests above use 7 as the first index past the end and the panel tests count tiles up to
    // Day7, so a change of length has to reach them too.
    EXPECT_EQ(scenes::kDailyRewardItems.size(), 7u);
}

// --- after contests in the gameplay scene ------------------------------------------------------------------

class DailyRewardTest : public ::testing::Test {
protected:
    // Frames last 1/30 s, which is why the step limits below are written as 30 times a number of
    // seconds.
    DailyRewardTest() : world(ads_test::RewardCatalogue(), 1.0f / 30.0f) {}
    // The hook is static and outlives the world. It is cleared here, before the members are
    // destroyed, so that a later test cannot call into this scene.
    ~DailyRewardTest() override { ContestCalls::showDailyRewardIfNeed = nullptr; }

    void LaunchWith(const SavesYG& rec) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the launch reads it.
        std::ofstream(world.dataDir() / "Save.json") << rec.ToText();
        world.Launch();
    }
    void StartDressing() {
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
    }
    // Dresses nothing, presses done and waits for the jury's verdict.
    void PlayContest() {
        StartDressing();
        world.StepSeconds(1.5f);  // the category hint has opened "dress"
        world.Click("Gameplay/Completed");
        // Waits up to 600 frames, or 20 s. Either outcome is accepted, since these tests are about
        // the panel and not the verdict.
        ASSERT_TRUE(world.StepUntil(
            [&] { return world.Shown("Gameplay/WinScreen") || world.Shown("Gameplay/LoseScreen"); }, 30 * 20));
    }
    // The outcome's own button plays on: the scene is left and entered again.
    void PlayOn() {
        if (world.Shown("Gameplay/WinScreen")) {
            world.StepSeconds(1.5f);  // Later fades in
            world.Click("Gameplay/WinScreen/Later");
        } else {
            world.Click("Gameplay/LoseScreen/TryAgain");
        }
        ASSERT_TRUE(ArriveAtTheMap());
    }
    // Behind the loading screen and its advert into the gameplay scene again, to the map's start.
    bool ArriveAtTheMap() {
        // Returns the result instead of asserting, so that a caller can stop its own test when the
        // map does not come up.
        const bool there = world.StepUntil([&] { return world.Shown("Gameplay/Map/Start"); }, 30 * 15);
        world.Step(2);
        return there;
    }
    void TakeAndWatch() {
        world.Click("Gameplay/DailyReward/Panel/Take");
        ASSERT_TRUE(world.StepUntil([&] { return !PanelShown(); }, 30 * 5));
    }
    bool PanelShown() const { return world.Shown("Gameplay/DailyReward"); }
    DailyRewardItemView* Tile(int i) const {
        // Tiles count from 0 here but from 1 in the scene: Tile(0) is "Day1".
        return world.Find("Gameplay/DailyReward/Panel/Day" + std::to_string(i + 1))->GetComponent<DailyRewardItemView>();
    }
    std::string Look(int i) const {
        auto* t = Tile(i);
        // The tile's state is read from its sprite name; an empty string means there is no image
        // or no sprite.
        return t->m_img && t->m_img->sprite ? t->m_img->sprite->name : "";
    }
    // Reads the mark's own flag, so it still answers once the panel around it is hidden.
    bool Checked(int i) const { return Tile(i)->m_checkmark->activeSelf(); }
    nlohmann::json SavedRecord() const {
        // Reads the disk rather than the live record, which proves that a save took place. A
        // missing file is read as an empty object.
        return nlohmann::json::parse(engine::Files::ReadAll(world.dataDir() / "Save.json").value_or("{}"));
    }

    // Declared before the world, so it is installed before the world is built and removed only
    // after the world is gone.
    FakeClock clock;
    testing_support::GameWorld world;
};

TEST_F(DailyRewardTest, TheFirstContestEverOffersTheFirstTileAndTakingItWritesTheRecordBeforeTheAnimation) {
    clock.now = {2026, 12, 23, 21, 0, 0};
    LaunchWith(SavesYG{});
    ASSERT_FALSE(PanelShown());
    PlayContest();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Look(0), "daily_tile_today");
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(Look(i), "daily_tile") << i;
        EXPECT_FALSE(Checked(i)) << i;
    }
    EXPECT_EQ(DailyRewardView::Instance->m_current.get(), Tile(0));

    world.Click("Gameplay/DailyReward/Panel/Take");
    // On disk, and the panel closed in the same tap (nothing to wait for), its tile marked taken.
    const auto saved = SavedRecord();
    EXPECT_EQ(saved["RewardIndex"], 1);
    EXPECT_EQ(saved["ExitDate"], "23.12.2026 0:00:00");
    EXPECT_EQ(saved["AccessoryNames"], nlohmann::json::array({Rewards()[0]}));
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Look(0), "daily_tile_done");
    EXPECT_TRUE(Checked(0));
    EXPECT_EQ(DailyRewardView::Instance->m_current.get(), nullptr);
    // The fade and the check mark together would take 1.5 + 1.75 = 3.25 s. After 4 s an animation
    // left running would have ended, and the panel must still be closed.
    world.StepSeconds(4);
    EXPECT_FALSE(PanelShown());
}

// The grant with its animation (the view's own operation, which the take button no longer waits for): the
// record is written before the tile moves, the tile fades to its taken look in 1.5 s, then the check mark grows
// in 1.75 s and the panel goes.
TEST_F(DailyRewardTest, GrantToCurrentWritesTheRecordThenAnimatesTheTileAndHides) {
    LaunchWith(SavesYG{});
    PlayContest();
    ASSERT_TRUE(PanelShown());
    // Called directly, because a tap on the button closes the panel at once and would leave no
    // animation to watch.
    DailyRewardView::Instance->GrantToCurrent();
    const auto saved = SavedRecord();
    EXPECT_EQ(saved["RewardIndex"], 1);
    EXPECT_EQ(saved["AccessoryNames"], nlohmann::json::array({Rewards()[0]}));
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Checked(0));
    // The mark is switched on from the start but has practically no size; it grows once the fade
    // is over.
    EXPECT_LT(Tile(0)->m_checkmark->localScale().x, 0.01f);
    world.StepSeconds(0.75f);
    ASSERT_NE(world.Find("Gameplay/DailyReward/Panel/Day1/Crossfade"), nullptr);
    EXPECT_LT(Tile(0)->m_img->alpha(), 0.9f);
    // Now 1.75 s in: the fade ended at 1.5 s and the mark is 0.25 s into its growth, so its scale
    // lies between 0 and 1.
    world.StepSeconds(1.0f);
    EXPECT_EQ(Look(0), "daily_tile_done");
    EXPECT_FLOAT_EQ(Tile(0)->m_img->alpha(), 1.0f);
    EXPECT_EQ(world.Find("Gameplay/DailyReward/Panel/Day1/Crossfade"), nullptr);
    const float growing = Tile(0)->m_checkmark->localScale().x;
    EXPECT_GT(growing, 0.0f);
    EXPECT_LT(growing, 1.0f);
    EXPECT_TRUE(PanelShown());
    // 1.75 s + 1.6 s = 3.35 s, just past the end at 3.25 s.
    world.StepSeconds(1.6f);
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(Tile(0)->m_checkmark->localScale().x, 1.0f);
}

TEST_F(DailyRewardTest, ARewardTakenLateInTheEveningIsFollowedByTheNextJustAfterMidnight) {
    clock.now = {2026, 12, 23, 23, 50, 0};
    LaunchWith(SavesYG{});
    PlayContest();
    TakeAndWatch();
    PlayOn();

    // Only 20 minutes after the first grant, but on a new date. The clock moves while the game
    // runs, so no relaunch is needed for the next offer.
    clock.now = {2026, 12, 24, 0, 10, 0};
    PlayContest();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Look(0), "daily_tile_done");
    EXPECT_TRUE(Checked(0));
    EXPECT_EQ(Look(1), "daily_tile_today");
    EXPECT_FALSE(Checked(1));
    EXPECT_EQ(Look(2), "daily_tile");
    TakeAndWatch();
    const auto saved = SavedRecord();
    EXPECT_EQ(saved["RewardIndex"], 2);
    EXPECT_EQ(saved["ExitDate"], "24.12.2026 0:00:00");
    EXPECT_EQ(saved["AccessoryNames"], nlohmann::json::array({Rewards()[0], Rewards()[1]}));
}

TEST_F(DailyRewardTest, ASecondContestOnTheDayOfAGrantShowsNothing) {
    clock.now = {2026, 12, 23, 10, 0, 0};
    LaunchWith(SavesYG{});
    PlayContest();
    TakeAndWatch();
    PlayOn();
    // Eight hours later on the same date, so the stored day still blocks the offer and the index
    // stays at 1.
    clock.now = {2026, 12, 23, 18, 0, 0};
    PlayContest();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(SavedRecord()["RewardIndex"], 1);
}

TEST_F(DailyRewardTest, LeavingTheSceneOnTheOffersDayDropsItForThatDayOnly) {
    clock.now = {2026, 12, 23, 10, 0, 0};
    LaunchWith(SavesYG{});
    PlayContest();
    ASSERT_TRUE(PanelShown());
    // Away to the menu without taking it: leaving stores today. Then play again. The panel on top takes the
    // first back; the next one leaves.
    world.Back();
    EXPECT_FALSE(PanelShown());
    world.Back();
    ASSERT_TRUE(world.WaitForScene(scenes::kMenuScene));
    world.Step();
    ASSERT_TRUE(MenuManager::inst);
    MenuManager::inst->OnPlay();
    ASSERT_TRUE(ArriveAtTheMap());
    // The day is stored although nothing was granted: the date moves on while the index stays at
    // 0. That pair blocks the rest of the day without losing the reward.
    EXPECT_EQ(SavedRecord()["ExitDate"], "23.12.2026 0:00:00");
    EXPECT_EQ(SavedRecord()["RewardIndex"], 0);

    clock.now = {2026, 12, 23, 20, 0, 0};
    PlayContest();
    EXPECT_FALSE(PanelShown());
    PlayOn();

    clock.now = {2026, 12, 24, 9, 0, 0};
    PlayContest();
    ASSERT_TRUE(PanelShown());
    // The first tile again, not the second, because the index did not move.
    EXPECT_EQ(Look(0), "daily_tile_today");
}

TEST_F(DailyRewardTest, TheClockSetBackBeforeTheStoredDateOffersNothing) {
    SavesYG rec;
    // Five days ahead of the clock, so the day count is negative.
    rec.ExitDate = "10.03.2026 0:00:00";
    rec.RewardIndex = 1;
    rec.AccessoryNames = {Rewards()[0]};
    clock.now = {2026, 3, 5, 12, 0, 0};
    LaunchWith(rec);
    PlayContest();
    EXPECT_FALSE(PanelShown());
}

TEST_F(DailyRewardTest, WithEveryRewardGrantedNothingShowsOnAnyLaterDay) {
    SavesYG rec;
    rec.ExitDate = "01.03.2026 0:00:00";
    rec.RewardIndex = 7;
    rec.AccessoryNames = Rewards();
    clock.now = {2026, 3, 9, 12, 0, 0};
    LaunchWith(rec);
    PlayContest();
    EXPECT_FALSE(PanelShown());
    PlayOn();
    // Six weeks on, to show that the end of the list is final and not just a wait for another
    // date.
    clock.now = {2026, 4, 20, 12, 0, 0};
    PlayContest();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(SavedRecord()["RewardIndex"], 7);
}

TEST_F(DailyRewardTest, ANextRewardOwnedAlreadyShowsOnlyTheTakenTilesAndTakeOnlyCloses) {
    SavesYG rec;
    rec.ExitDate = "01.03.2026 0:00:00";
    // Index 2 points at the third item, which the record below already owns. The panel still
    // opens, but no tile is current.
    rec.RewardIndex = 2;
    rec.AccessoryNames = {Rewards()[0], Rewards()[1], Rewards()[2]};  // the third came by an advert
    clock.now = {2026, 3, 9, 12, 0, 0};
    LaunchWith(rec);
    // The second pass shows that closing without a grant leaves the index where it was, so the
    // same panel returns the next day.
    for (int day = 0; day < 2; ++day) {
        PlayContest();
        ASSERT_TRUE(PanelShown()) << day;
        EXPECT_EQ(Look(0), "daily_tile_done");
        EXPECT_EQ(Look(1), "daily_tile_done");
        EXPECT_EQ(Look(2), "daily_tile") << "not offered";
        EXPECT_FALSE(DailyRewardView::Instance->m_current);
        world.Click("Gameplay/DailyReward/Panel/Take");
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(SavedRecord()["RewardIndex"], 2);
        EXPECT_EQ(SavedRecord()["AccessoryNames"].size(), 3u);
        PlayOn();
        // Moved only after PlayOn, because leaving the scene stores the current day. Had the clock
        // changed earlier, 10 March would be stored and the second pass would find nothing due.
        clock.now = {2026, 3, 10, 12, 0, 0};
    }
}

TEST_F(DailyRewardTest, RewardItemsStayOutOfTheWardrobeUntilGrantedAndThenComeFree) {
    clock.now = {2026, 12, 23, 10, 0, 0};
    LaunchWith(SavesYG{});
    const std::string reward = Rewards()[0];  // dress_40: the scroll hint opens its category
    const std::string shown = "Gameplay/Items/Content/" + reward;
    StartDressing();
    world.StepSeconds(1.5f);
    ASSERT_TRUE(world.Shown("Gameplay/Items/Content/dress_1"));
    // Checked apart from visibility: the item's object must exist and be hidden, so a wrong path
    // cannot pass as a hidden item.
    ASSERT_NE(world.Find(shown), nullptr);
    EXPECT_FALSE(world.Shown(shown));
    world.Click("Gameplay/Completed");
    // This contest is finished by hand, since the dressing had to be inspected midway; PlayContest
    // would start a new one.
    ASSERT_TRUE(world.StepUntil([&] { return PanelShown(); }, 30 * 20));
    TakeAndWatch();
    PlayOn();

    StartDressing();
    world.StepSeconds(1.5f);
    ASSERT_TRUE(world.Shown(shown));
    auto* button = world.Find(shown)->GetComponent<ClothButton>();
    // Granted items need no advert: the cloth is unlocked and its lock overlay is off.
    EXPECT_TRUE(button->cloth->unlocked);
    EXPECT_FALSE(button->locked->object().activeSelf());
    world.Click(shown);
    ASSERT_TRUE(world.Shown("Gameplay/Girl/dress"));
    // The item's id is also its sprite's name, so this shows that the tap put on the reward itself
    // and not another dress.
    EXPECT_EQ(world.Find("Gameplay/Girl/dress")->GetComponent<engine::ui::Image>()->sprite->name, reward);
}

}  // namespace
