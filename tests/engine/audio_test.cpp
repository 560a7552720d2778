/*
 * Plays a half-second clip in a world whose frames last 0.1 s and reads the results from the
 * sources and from the backend's voices. The fixture writes the clip, loads it and sets up a
 * template source; tests play that template, copies of it, or sources of their own. Step counts
 * are chosen around the five frames the clip lasts, so changing the frame time or the clip means
 * working them out again.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"
#include "support/test_world.h"
#include "support/wav_file.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        // 4000 samples at 8000 a second. The file and the resource root must both be in place
        // before the load below.
        testing_support::WriteWav(world.dataDir() / "sounds" / "click.wav", 8000, 4000);  // half a second
        Resources::Get().SetRoot(world.dataDir());
        clip = AudioClips::Load("sounds/click");
        templ = Object::Create("sound")->AddComponent<AudioSource>();
        templ->clip = clip;
        templ->volume = 0.4f;
    }
    // As the sound manager plays a short sound: a copy of the template as an object of its own.
    AudioSource* PlayCopy() {
        auto* copy = Object::Instantiate(templ->object(), nullptr)->GetComponent<AudioSource>();
        copy->Play();
        return copy;
    }
    AudioBackend& backend() { return world.engine().Service<AudioBackend>(); }

    // Declared first, so it exists before the constructor creates objects in it and outlives the
    // clip pointer.
    testing_support::TestWorld world{0.1f};
    AudioClipPtr clip;
    AudioSource* templ = nullptr;
};

TEST_F(AudioTest, ClipsLoadFromTheSoundsFolderWithTheirLength) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "click");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(AudioClips::Load("sounds/click"), clip);
    EXPECT_EQ(AudioClips::Load("sounds/none"), nullptr);
}

TEST_F(AudioTest, SilentBackendEndsAClipAfterItsLengthAndLoopsForever) {
    auto* looping = Object::Create("music")->AddComponent<AudioSource>();
    looping->clip = clip;
    looping->loop = true;
    looping->Play();
    templ->Play();

    // Four frames reach 0.4 s, still inside the clip; the fifth reaches 0.5 s and ends it, leaving
    // the looping voice.
    world.Step(4);
    EXPECT_TRUE(templ->isPlaying());
    EXPECT_NEAR(templ->time(), 0.4f, 1e-5);
    world.Step();
    EXPECT_FALSE(templ->isPlaying());
    EXPECT_EQ(backend().Voices().size(), 1u);

    world.StepSeconds(30);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(looping->time(), clip->length);
}

TEST_F(AudioTest, TwoQuickPlaysOverlapOnTwoCopiesThatKeepTheTemplatesSettings) {
    auto* first = PlayCopy();
    world.Step(2);
    auto* second = PlayCopy();
    EXPECT_NE(first, second);
    EXPECT_EQ(backend().AudibleCount(), 2);
    for (const auto& [id, voice] : backend().Voices()) {
        EXPECT_EQ(voice.clip, "click");
        EXPECT_FLOAT_EQ(voice.volume, 0.4f);
    }
    // The first copy had a lead of 0.2 s, so it is now past its end at 0.6 s while the second is
    // at 0.4 s.
    world.Step(4);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    world.Step(2);
    EXPECT_TRUE(backend().Voices().empty());
}

TEST_F(AudioTest, MuteActsOnEachSourceAsItIsSet) {
    templ->mute = true;
    auto* whileMuted = PlayCopy();
    templ->mute = false;  // unmuting the template leaves the copy it made silent
    world.Step();
    EXPECT_TRUE(whileMuted->isPlaying());
    // A muted source keeps its voice and its clock running; it just does not count as audible.
    EXPECT_EQ(backend().AudibleCount(), 0);

    auto* beforeMute = PlayCopy();
    templ->mute = true;  // a sound started just before muting plays to its end
    // After this the muted copy is at 0.4 s and the new one at 0.3 s: both still run, and one is
    // heard.
    world.Step(3);
    EXPECT_TRUE(beforeMute->isPlaying());
    EXPECT_EQ(backend().AudibleCount(), 1);

    beforeMute->mute = true;  // muting a playing source silences it at once
    world.Step();
    EXPECT_TRUE(beforeMute->isPlaying());
    EXPECT_EQ(backend().AudibleCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObject) {
    AudioSource* source = nullptr;
    world.engine().Build([&] {
        source = Object::Create("music")->AddComponent<AudioSource>();
        source->clip = clip;
        source->playOnAwake = true;
        source->loop = true;
    });
    EXPECT_TRUE(source->isPlaying());
    source->object().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend().Voices().empty());
}

}  // namespace
