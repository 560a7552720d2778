/*
 * Starts the game from a prepared save record and checks what the level map makes of it: the level
 * in play, the markers, the start button and the step that completes a look. LaunchAtLevel writes
 * the record, launches and then looks up the Map, so it has to come before any use of map. The
 * last test needs no game and drives a single TimeCounter in a small world.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/saves_yg.h"
#include "core/user_data_service.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "wardrobe/cloth_image.h"
#include "levels/map.h"
#include "levels/time_counter.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

namespace {

std::vector<std::string> Backdrops() {
    std::vector<std::string> names;
    for (int i = 1; i <= 24; ++i) names.push_back("bg_" + std::to_string(i));
    names.push_back("dress_1");
    return names;
}

class MapTest : public ::testing::Test {
protected:
    // The seed is fixed before the launch so that random draws, such as the level variant, repeat
    // from run to run.
    MapTest() : world(Backdrops(), 0.1f) { engine::Random::Seed(11); }
    // The level is the zero-based index kept in the save: LaunchAtLevel(3) plays the level whose
    // id starts with "4_".
    void LaunchAtLevel(int level) {
        SavesYG rec;
        rec.currLevel = level;
        std::ofstream(world.dataDir() / "Save.json") << rec.ToText();
        // A game already running writes its own record when its gameplay scene is left (the daily reward
        // stores the day), so that record must say the same.
        if (UserDataService::Instance) UserDataService::Instance->savesData = rec;
        world.Launch();
        map = world.Find("Gameplay/LevelMap")->GetComponent<Map>();
    }
    // A marker without a sprite gives an empty name, so a comparison fails with a message instead
    // of reading through null.
    std::string MarkerSprite(int i) { return map->images[i]->sprite ? map->images[i]->sprite->name : ""; }
    // The filling copy is the first child of the current marker, and null is returned when there
    // is no child. currentImage must be set, which the caller asserts first.
    engine::ui::Image* BlinkCopy() {
        auto* marker = &map->currentImage->object();
        return marker->ChildCount() ? marker->GetChild(0)->GetComponent<engine::ui::Image>() : nullptr;
    }

    testing_support::GameWorld world;
    Map* map = nullptr;
};

TEST_F(MapTest, AFreshPlayerStartsLevelOneWithNoMarkerDone) {
    LaunchAtLevel(0);
    EXPECT_EQ(map->current.id, "1_streetwear");
    EXPECT_TRUE(world.log().Has("1_streetwear"));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(MarkerSprite(i), "marker_" + std::to_string(i + 1));
    EXPECT_FALSE(map->currentImage);
    EXPECT_EQ(map->money->text, "0");
    EXPECT_FALSE(world.Shown("Gameplay/Completed"));
    // The bg slot must wear the backdrop of the very variant that was drawn, not just one of the
    // level's backdrops.
    EXPECT_EQ(GameManager::inst->SlotFor("bg")->currentCloth->id, map->current.backId);
}

TEST_F(MapTest, LevelFourShowsTwoDoneMarkersAndTheThirdFillsFiveTimes) {
    LaunchAtLevel(3);
    EXPECT_EQ(map->current.id, "4_photosession");
    EXPECT_EQ(MarkerSprite(0), "marker_done_1");
    EXPECT_EQ(MarkerSprite(1), "marker_done_2");
    // With index 3 the third level is the one just finished. Its marker keeps the plain sprite,
    // and the done sprite is on the copy that fills over it.
    EXPECT_EQ(MarkerSprite(2), "marker_3");
    ASSERT_TRUE(map->currentImage);
    EXPECT_EQ(map->currentImage.get(), map->images[2].get());
    auto* fill = BlinkCopy();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->sprite->name, "marker_done_3");
    EXPECT_EQ(fill->type, engine::ui::Image::Type::Filled);

    // Five fills of a second each: count the drops back to empty.
    int drops = 0;
    float last = fill->fillAmount();
    // With the world's step of 0.1 s, 70 frames last 7 s, which leaves room after the five fills
    // to see that the amount stays at 1.
    for (int frame = 0; frame < 70; ++frame) {
        world.Step();
        if (fill->fillAmount() < last) ++drops;
        last = fill->fillAmount();
    }
    // Five fills have four drops between them; the last one stays full.
    EXPECT_EQ(drops, 4);
    EXPECT_EQ(fill->fillAmount(), 1.0f);
}

TEST_F(MapTest, AfterTheTwelfthLevelPlayWrapsToTheFirst) {
    LaunchAtLevel(12);
    EXPECT_TRUE(world.log().Has("MAXLEVEL"));
    // Index 12 is one past the last level, 11. The order in the log shows that the end was noticed
    // before the 0 was stored.
    EXPECT_LT(world.log().IndexOf("MAXLEVEL"), world.log().IndexOf("Saved currLevels as 0"));
    EXPECT_EQ(UserDataService::Instance->savesData.currLevel, 0);
    EXPECT_EQ(map->current.id, "1_streetwear");
    EXPECT_FALSE(map->currentImage);
}

TEST_F(MapTest, AStoredLevelBelowTheFirstStartsOverAtTheFirst) {
    // The second value is the smallest int. It is written as a subtraction because 2147483648 does
    // not fit an int.
    for (int level : {-1, -2147483647 - 1}) {
        SCOPED_TRACE(level);
        // Both passes share one world, so the first pass's MAXLEVEL would otherwise satisfy the
        // check in the second.
        world.log().Clear();
        LaunchAtLevel(level);
        EXPECT_TRUE(world.log().Has("MAXLEVEL"));
        EXPECT_FALSE(world.log().Contains("nothing to play"));
        EXPECT_EQ(UserDataService::Instance->savesData.currLevel, 0);
        EXPECT_EQ(nlohmann::json::parse(std::ifstream(world.dataDir() / "Save.json"))["currLevel"], 0);
        EXPECT_EQ(map->current.id, "1_streetwear");
        EXPECT_TRUE(world.log().Contains("1_streetwear"));
        EXPECT_EQ(MarkerSprite(0), "marker_1");
    }
}

TEST_F(MapTest, TheLastLevelIsTheExhibitionGallery) {
    LaunchAtLevel(11);
    EXPECT_EQ(map->current.id, "12_exhibition_gallery");
    EXPECT_EQ(MarkerSprite(9), "marker_done_10");
    EXPECT_EQ(MarkerSprite(10), "marker_11");
}

TEST_F(MapTest, TheStartButtonPulsesAndTheThemeMatchesTheLevel) {
    LaunchAtLevel(9);
    auto* start = &map->startButton->object();
    float biggest = 1;
    for (int i = 0; i < 6; ++i) {
        world.Step();
        // Keeps the peak over six steps, so the check does not depend on the step in which the
        // pulse reaches 1.2.
        biggest = std::max(biggest, start->localScale().x);
    }
    EXPECT_NEAR(biggest, 1.2f, 0.01f);
    world.Click("Gameplay/Map/Start");
    EXPECT_NE(map->themeBottom->sprite, nullptr);
    EXPECT_NE(map->themeBottom->sprite->name.find("10_red_carpet"), std::string::npos);
}

TEST_F(MapTest, CompletingHidesTheMoneyAndTimerAndSetsVoting) {
    LaunchAtLevel(0);
    world.Click("Gameplay/Map/Start");
    // The first click sets the theme, as the test above checks; the timer is looked at after the
    // second.
    world.Click("Gameplay/Map/Start");
    EXPECT_TRUE(map->timerIsRunning);
    EXPECT_EQ(map->timerValue, 60);
    world.Click("Gameplay/Completed");
    EXPECT_EQ(GameManager::inst->currentScreen, GameManager::GameplayScreen::Voting);
    EXPECT_FALSE(map->timerIsRunning);
    EXPECT_FALSE(world.Shown("Gameplay/MoneyPanel"));
    EXPECT_FALSE(world.Shown("Gameplay/TimerPanel"));
    EXPECT_FALSE(world.Shown("Gameplay/Completed"));
}

TEST(TimeCounterTest, CountsDownInRealTimeAndRunsOut) {
    testing_support::TestWorld world(0.5f);
    TimeCounter* counter = nullptr;
    world.engine().Build([&] { counter = engine::Object::Create("c")->AddComponent<TimeCounter>(); });
    counter->timer = 10;
    world.engine().SetTimeScale(0);  // game time stopped; the countdown still runs
    counter->StartCounting();
    // Steps of half a second keep the sums exact. 10 - 4.5 leaves 5.5 and no sound, and one more
    // step reaches 5.0, where the sound starts. The 3 s spent paused take nothing off, and 5.5 s
    // more go past zero.
    world.StepSeconds(4.5f);
    EXPECT_FALSE(counter->clockSoundIsPlaing);
    world.Step();
    EXPECT_TRUE(counter->clockSoundIsPlaing);
    counter->PauseCounting();
    world.StepSeconds(3);
    EXPECT_FLOAT_EQ(counter->timer, 5.0f);
    counter->UnpauseCounting();
    world.StepSeconds(5.5f);
    EXPECT_EQ(counter->state, TimeCounter::CounterState::OutOfTime);
}

}  // namespace
