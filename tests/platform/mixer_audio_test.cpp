/*
 * Plays sound sources through the backend that InstallMixerAudio registers, first with SDL's dummy
 * driver and then with a driver name that cannot open. SDL_AUDIODRIVER has to be set before the
 * install, because that is when the backend is chosen. Each test then writes a short WAV into the
 * world's data folder and points Resources there before loading the clip.
 */
#include "engine/sdl/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "support/test_world.h"
#include "support/wav_file.h"

using namespace engine;

namespace {

TEST(MixerAudioTest, PlaysOverlappingSourcesOnChannelsOfTheirOwn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TestWorld world{0.1f};
    InstallMixerAudio(world.engine());
    auto* mixer = dynamic_cast<MixerAudio*>(&world.engine().Service<AudioBackend>());
    ASSERT_NE(mixer, nullptr) << "the dummy driver opens a device";

    testing_support::WriteWav(world.dataDir() / "sounds" / "click.wav", 8000, 4000);
    Resources::Get().SetRoot(world.dataDir());
    const auto clip = AudioClips::Load("sounds/click");
    ASSERT_NE(clip, nullptr);
    // 4000 samples at 8000 a second last 0.5 s.
    EXPECT_NEAR(clip->length, 0.5f, 0.01f);

    auto* templ = Object::Create("sound")->AddComponent<AudioSource>();
    templ->clip = clip;
    auto* music = Object::Instantiate(templ->object(), nullptr)->GetComponent<AudioSource>();
    music->loop = true;
    music->Play();
    templ->Play();
    EXPECT_EQ(mixer->PlayingChannels(), 2);
    music->mute = true;
    world.Step();
    // A muted source keeps its channel: it still counts as playing, but not as audible.
    EXPECT_EQ(mixer->AudibleCount(), 1);

    templ->Stop();
    EXPECT_EQ(mixer->PlayingChannels(), 1);
    world.StepSeconds(2);
    // Two seconds is four clip lengths, so without the loop this source would have ended.
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_EQ(mixer->PlayingChannels(), 0);
}

TEST(MixerAudioTest, NoDeviceFallsBackToSilenceWithOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing_support::TestWorld world{0.1f};
    InstallMixerAudio(world.engine());
    auto& backend = world.engine().Service<AudioBackend>();
    EXPECT_EQ(dynamic_cast<MixerAudio*>(&backend), nullptr);
    ASSERT_EQ(world.log().Lines().size(), 1u);
    EXPECT_TRUE(world.log().Contains("playing silently"));

    testing_support::WriteWav(world.dataDir() / "sounds" / "click.wav", 8000, 2000);
    Resources::Get().SetRoot(world.dataDir());
    auto* source = Object::Create("sound")->AddComponent<AudioSource>();
    source->clip = AudioClips::Load("sounds/click");
    source->Play();
    // 2000 samples last 0.25 s: two steps reach 0.2 s, inside the clip, and the third reaches 0.3
    // s, past its end.
    world.Step(2);
    EXPECT_TRUE(source->isPlaying());
    world.Step(1);
    EXPECT_FALSE(source->isPlaying());
    // The variable outlives this test, so a later test in the same process would inherit the bad
    // name.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
