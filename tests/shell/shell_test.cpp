/*
 * Checks the sound manager and the back-key manager by driving frames by hand and looking at what
 * each leaves behind. The sound tests launch the gameplay scene, trigger sounds through the
 * manager or by clicks and key presses, and then read the audio backend's list of voices, where a
 * muted voice still counts as present. The back-key tests use a bare world with one manager object
 * and count how often its action runs. In both, time moves only when a test steps the world, so
 * the number of steps between an act and its check is part of the test.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "scenes/launch_scene.h"
#include "shell/back_button_manager.h"
#include "shell/sound_manager.h"
#include "support/game_world.h"

using engine::Object;

namespace {

// The launch scene's sound manager, with the gameplay scene behind it.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() : world({"bg_3", "bg_5", "bg_16", "dress_1"}, 0.05f) { world.Launch(); }
    SoundManager& Sm() { return *SoundManager::inst; }
    engine::AudioBackend& Audio() { return world.engine().Service<engine::AudioBackend>(); }
    // Counts audible clicks only, while Playing also counts muted voices; a test that mutes needs
    // both to tell a silent voice from a missing one.
    int Clicks() {
        int n = 0;
        for (const auto& [id, v] : Audio().Voices())
            if (v.clip == "click" && v.audible()) ++n;
        return n;
    }
    int Playing(const std::string& clip) {
        int n = 0;
        for (const auto& [id, v] : Audio().Voices())
            if (v.clip == clip) ++n;
        return n;
    }
    testing_support::GameWorld world;
};

TEST_F(SoundTest, MusicLoopsAndClicksOverlapOnCopiesThatGoAwayAfterTheClip) {
    EXPECT_EQ(Playing("music"), 1);
    Sm().PlayButtonClick();
    world.Step();
    Sm().PlayButtonClick();
    EXPECT_EQ(Clicks(), 2);
    // The 0.2 s past the clip's length leaves frames for the finished copy's object to be removed
    // as well as its voice.
    world.StepSeconds(Sm().buttonClick->length + 0.2f);
    EXPECT_EQ(Playing("click"), 0);
    EXPECT_EQ(world.Find("Sound click"), nullptr);
    EXPECT_EQ(Playing("music"), 1);
}

TEST_F(SoundTest, MutingSilencesNewSoundsAndTheMusicButNotSoundsAlreadyPlaying) {
    auto audible = [&](const std::string& clip) {
        int n = 0;
        for (const auto& [id, v] : Audio().Voices())
            if (v.clip == clip && v.audible()) ++n;
        return n;
    };
    // The clip has to outlast the two frames stepped below, or the check that it plays on through
    // the mute would find no voice.
    Sm().PlaySound(Sm().cameraSound, 0, false);  // 0.35 s long
    world.Step();
    Sm().Mute();
    Sm().PlayButtonClick();
    world.Step();
    EXPECT_EQ(audible("camera"), 1);  // started before muting: plays on
    EXPECT_EQ(Playing("click"), 1);
    EXPECT_EQ(audible("click"), 0);
    EXPECT_EQ(audible("music"), 0);
    Sm().Unmute();
    world.Step();
    EXPECT_EQ(audible("click"), 0);  // the muted copy stays silent
    EXPECT_EQ(audible("music"), 1);
}

TEST_F(SoundTest, TheSoundButtonMutesAndUnmutesTheMusicAndShowsItsState) {
    // A missing music voice reads as silent, so the check after the second click also proves that
    // the voice is still there.
    auto musicAudible = [&] {
        for (const auto& [id, v] : Audio().Voices())
            if (v.clip == "music") return v.audible();
        return false;
    };
    world.Click("Gameplay/Sound");
    world.Step();
    EXPECT_TRUE(Sm().IsMuted());
    EXPECT_FALSE(musicAudible());
    EXPECT_EQ(world.Find("Gameplay/Sound")->GetComponent<engine::ui::Image>()->sprite->name, "sound_off");
    world.Click("Gameplay/Sound");
    world.Step();
    EXPECT_FALSE(Sm().IsMuted());
    EXPECT_TRUE(musicAudible());
}

TEST_F(SoundTest, ADelayedLoopingSoundStartsLateAndNeverEnds) {
    Sm().PlaySound(Sm().cameraSound, 0.5f, true);
    // 0.4 s falls short of the 0.5 s delay; the next 0.2 s bring the total to 0.6 s, just past it.
    world.StepSeconds(0.4f);
    EXPECT_EQ(Playing("camera"), 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(Playing("camera"), 1);
    // Thirty seconds is over eighty times the clip's 0.35 s, so only a looping voice can be left.
    world.StepSeconds(30);
    EXPECT_EQ(Playing("camera"), 1);
}

TEST_F(SoundTest, SoundsPlayOnAcrossSceneLoadsUntilTheirClipEnds) {
    Sm().PlaySound(Sm().cameraSound, 0, true);
    world.Step();
    // The back key leaves for the menu: its click starts in the frame the scene load happens.
    world.Back();
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 0);
    world.Step();
    EXPECT_EQ(Clicks(), 1) << "the back key's click is cut by the scene load";
    ASSERT_NE(world.Find("Sound click"), nullptr);
    // The launch scene hands on to the menu behind the loading screen: a second load, by which the click is over.
    ASSERT_TRUE(world.StepUntil([&] { return world.engine().ActiveSceneBuildIndex() == scenes::kMenuScene; }, 200));
    world.StepSeconds(Sm().buttonClick->length + 0.2f);
    EXPECT_EQ(Playing("click"), 0);
    EXPECT_EQ(world.Find("Sound click"), nullptr);
    // A looping sound plays until the run ends, whatever scenes come and go.
    world.engine().LoadScene(1);
    world.StepSeconds(1);
    // Exactly one of each: the loads neither cut the looping voices nor start a second music voice
    // on the return to gameplay.
    EXPECT_EQ(Playing("camera"), 1);
    EXPECT_NE(world.Find("Sound camera"), nullptr);
    EXPECT_EQ(Playing("music"), 1);
}

class BackKeyTest : public ::testing::Test {
protected:
    BackKeyTest() {
        engine::ui::InstallUi(world.engine());
        world.engine().Build([] { Object::Create("back")->AddComponent<BackButtonManager>(); });
    }
    // Only queues the key change; the tests step the world after it before they look for an
    // effect.
    void Press() { engine::Input::Get().QueueBackKey(true); }
    void Release() { engine::Input::Get().QueueBackKey(false); }
    testing_support::TestWorld world;
};

TEST_F(BackKeyTest, ActsOnReleaseOncePerPressAndNothingWithoutAnAction) {
    Press();
    world.Step();
    Release();
    world.Step();  // no action set: nothing happens
    // Set up after a full press and release without an action; the count staying at 0 below also
    // shows that the earlier press is not kept and replayed.
    int calls = 0;
    BackButtonManager::inst->ChangeEscapeAction([&] { ++calls; });
    Press();
    world.Step(10);  // held
    EXPECT_EQ(calls, 0);
    Release();
    world.Step();
    EXPECT_EQ(calls, 1);
    Press();
    world.Step();
    Release();
    // Three frames after the release rather than one: an action repeated while the key is up would
    // push the count past 2.
    world.Step(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(BackKeyTest, ASecondManagerRemovesItselfAndTheLiveOneKeepsItsAction) {
    int calls = 0;
    BackButtonManager::inst->action = [&] { ++calls; };
    // Kept to compare identity later: the first manager must still be the registered one, not a
    // replacement that took over its action.
    auto* live = BackButtonManager::inst.get();
    world.engine().Build([] { Object::Create("again")->AddComponent<BackButtonManager>(); });
    world.Step();
    EXPECT_EQ(world.engine().FindByPath("again"), nullptr);
    EXPECT_EQ(BackButtonManager::inst.get(), live);
    Press();
    world.Step();
    Release();
    world.Step();
    // One release gives one call, so the removed duplicate neither swallowed the key nor ran the
    // action a second time.
    EXPECT_EQ(calls, 1);
}

}  // namespace
