/*
 * Drives the wardrobe through simulated clicks, the back key and stepped frames, then checks the
 * girl's scale and position against the mover's `scaled` and `animPlaying` flags. The fixture
 * brings every test to the dress category first, so each starts with the figure at rest and not
 * zoomed. The tests expect the scale to jump to 3 as a zoom-in starts but `scaled` to change only
 * when an animation ends, and that gap tells a running zoom from a finished one.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/random.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/gir_mover.h"

namespace {

const std::vector<std::string> kItems = {"bg_3",   "bg_5",      "bg_16",     "lips_1",   "lips_2",  "hair_1",
                                         "hair_2", "earrings_1", "earrings_2", "glasses_1", "glasses_2",
                                         "shoes_1", "shoes_2", "dress_1", "dress_2"};
const std::string kCats = "Gameplay/Categories/Content/";

// The figure zoom, at a fixed 0.1 s frame time so the 2-second animations come out in whole frames.
class ZoomTest : public ::testing::Test {
protected:
    ZoomTest() : world(kItems, 0.1f) {
        // Seeded before the launch, so random choices made while the scene starts repeat from run
        // to run.
        engine::Random::Seed(3);
        world.Launch();
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        world.StepUntil([] { return GameManager::inst->CurrentCategory() == "dress"; }, 100);
        // Borrowed from the running scene, so the clicks above must come first and the pointers
        // serve only while that scene lives.
        mover = GameManager::inst->girlMovier.get();
        girl = &mover->object();
        home = mover->startPos;
    }
    testing_support::GameWorld world;
    GirMover* mover = nullptr;
    engine::Object* girl = nullptr;
    engine::Vec3 home;
};

TEST_F(ZoomTest, ACloseUpCategoryZoomsInAtOnceAndFliesInFromTheMarkerInTwoSeconds) {
    world.Click(kCats + "lips");  // the click lands on the second of its two frames
    EXPECT_EQ(girl->localScale(), (engine::Vec3{3, 3, 3}));
    EXPECT_TRUE(mover->animPlaying);
    EXPECT_FALSE(mover->scaled);
    EXPECT_NE(girl->position(), home);  // on its way from the marker
    // 1.8 s stops short of the two-second end and the next 0.3 s passes it, so the test does not
    // hang on one exact frame.
    world.StepSeconds(1.8f);
    EXPECT_FALSE(mover->scaled);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(mover->scaled);
    EXPECT_FALSE(mover->animPlaying);
    EXPECT_NEAR(girl->position().x, home.x, 0.01);
    EXPECT_NEAR(girl->position().y, home.y, 0.01);
}

TEST_F(ZoomTest, ClosingWithTheBackKeyZoomsOutOnTheNextFrameAndEndsTwoSecondsLater) {
    world.Click(kCats + "hair");
    world.StepSeconds(2.1f);
    ASSERT_TRUE(mover->scaled);
    engine::Input::Get().QueueBackKey(true);
    world.Step();
    engine::Input::Get().QueueBackKey(false);
    world.Step();  // released: the category closes, and a frame tick starts the zoom-out
    EXPECT_FALSE(GameManager::inst->ClothingIsShowing());
    world.Step();
    EXPECT_TRUE(mover->animPlaying);
    world.StepSeconds(1.7f);
    EXPECT_TRUE(mover->scaled);
    world.StepSeconds(0.4f);
    EXPECT_FALSE(mover->scaled);
    EXPECT_EQ(girl->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(girl->position(), home);
}

TEST_F(ZoomTest, CloseUpToCloseUpKeepsTheZoomAndToShoesZoomsOut) {
    world.Click(kCats + "hair");
    world.StepSeconds(2.1f);
    world.Click(kCats + "earrings");
    world.Step(3);
    EXPECT_TRUE(mover->scaled);
    EXPECT_FALSE(mover->animPlaying);
    world.Click(kCats + "shoes");
    EXPECT_TRUE(mover->animPlaying);
    world.StepSeconds(2.1f);
    EXPECT_FALSE(mover->scaled);
}

TEST_F(ZoomTest, OpeningACloseUpDuringAZoomOutZoomsInOnceTheZoomOutHasEnded) {
    world.Click(kCats + "hair");
    world.StepSeconds(2.1f);
    world.Click(kCats + "shoes");  // zoom-out runs
    world.StepSeconds(0.5f);
    world.Click(kCats + "glasses");  // asked while animating: ignored for now
    EXPECT_LT(girl->localScale().x, 3.0f);
    // The click's two frames count too: 0.5 + 0.2 + 1.6 s is past the two seconds.
    world.StepSeconds(1.6f);  // the zoom-out ends, and the frame tick starts the zoom-in
    EXPECT_TRUE(mover->animPlaying);
    EXPECT_EQ(girl->localScale(), (engine::Vec3{3, 3, 3}));
    world.StepSeconds(2.1f);
    EXPECT_TRUE(mover->scaled);
}

TEST_F(ZoomTest, NoZoomWhileVoting) {
    world.Click(kCats + "hair");
    world.StepSeconds(2.1f);
    // The screen changes before the category closes, so the frame ticks that follow already see
    // voting and leave the close-up alone.
    GameManager::inst->currentScreen = GameManager::GameplayScreen::Voting;
    GameManager::inst->HideClothites();
    world.Step(5);
    EXPECT_FALSE(mover->animPlaying);
    EXPECT_TRUE(mover->scaled);
}

}  // namespace
