/*
 * Plays sounds through SDL_mixer, or falls back to a plain AudioBackend when no device opens.
 * OpenMixerAudio starts SDL audio, opens the mixer and records the output format in a shared
 * MixerDevice, which Load then needs to work out clip lengths. StartVoice puts a loaded clip on a
 * free channel and records the pairing in two tables, voice to channel and channel to voice. Later
 * gain and stop calls go through ChannelOf, which trusts a pairing only while both tables agree.
 */
#include "engine/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl/target.h"


namespace engine {

// The open device; chunks hold it too, so it closes only after the last of them is freed.
struct MixerDevice {
    int rate = 0;
    int bytesPerFrame = 0;
    ~MixerDevice() {
        // The mixer closes before the audio subsystem it runs on is shut down.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int kFirstChannels = 32;


class MixerSamples : public AudioSamples {
  public:
    MixerSamples(Mix_Chunk* c, std::shared_ptr<MixerDevice> d) : chunk(c), device(std::move(d)) {}
    // The chunk is freed in the body, before the device member lets go of its share, so the mixer
    // is still open at that point.
    ~MixerSamples() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
    std::shared_ptr<MixerDevice> device;
};

int Level(float gain) {
    // Adding a half rounds to the nearest step: a gain of 0.7 gives 89.6 of 128, which becomes 90.
    return static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

// The table starts with as many entries as OpenMixerAudio allocates channels; 0 marks a channel
// without a voice.
MixerAudio::MixerAudio(std::shared_ptr<MixerDevice> device)
    : device_(std::move(device)), channelVoice_(static_cast<std::size_t>(kFirstChannels), 0) {}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
}

AudioClipPtr MixerAudio::Load(const std::filesystem::path& file) {
    // SDL opens with a blocking open: a pipe at the name would stop the game.
    if (std::string why; !Files::Exists(file)) {
        if (!Files::RegularOrMissing(file, &why)) Log::Warning("cannot load the sound " + why);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    // Bytes to seconds: at 44100 Hz with 4 bytes a frame, 352800 bytes last 2 seconds.
    clip->length =
        static_cast<float>(static_cast<double>(chunk->alen) / device_->bytesPerFrame / device_->rate);
    clip->samples = std::make_shared<MixerSamples>(chunk, device_);
    return clip;
}

int MixerAudio::PlayingChannels() const {
    return Mix_Playing(-1);
}

void MixerAudio::StartVoice(int voice, const AudioClip& clip, bool loop, float gain) {
    const auto* samples = dynamic_cast<const MixerSamples*>(clip.samples.get());
    if (!samples) return;  // loaded without a device
    int channel = 0;
    while (channel < static_cast<int>(channelVoice_.size()) && Mix_Playing(channel)) ++channel;
    // With all 32 channels busy the count doubles to 64, and channel 32, the first new one, is
    // used.
    if (channel == static_cast<int>(channelVoice_.size())) {
        channelVoice_.resize(channelVoice_.size() * 2, 0);
        Mix_AllocateChannels(static_cast<int>(channelVoice_.size()));
    }
    LogAudioNotes();
    // The level goes on before the sound so a muted voice never starts loud.
    Mix_Volume(channel, Level(gain));
    if (Mix_PlayChannel(channel, samples->chunk, loop ? -1 : 0) < 0) {
        Log::Warning(std::string("Sound: cannot play ") + clip.name + ": " + Mix_GetError());
        return;
    }
    channelVoice_[static_cast<std::size_t>(channel)] = voice;
    voiceChannel_[voice] = channel;
}

int MixerAudio::ChannelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    // A channel whose clip ended may carry someone else's voice by now.
    return channelVoice_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void MixerAudio::SetVoiceGain(int voice, float gain) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, Level(gain));
}

void MixerAudio::StopVoice(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        channelVoice_[static_cast<std::size_t>(ch)] = 0;
    }
    // The entry goes even when the channel has passed to another voice, whose sound plays on.
    voiceChannel_.erase(voice);
}

std::unique_ptr<AudioBackend> OpenMixerAudio() {
    auto silent = [](const std::string& why) {
        LogAudioNotes();
        Log::Warning("Sound: no audio device (" + why + "); playing silently");
        return std::make_unique<AudioBackend>();
    };
    RouteAudioNotes();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = Mix_GetError();
        // No MixerDevice exists yet to undo the subsystem start, so it is undone here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    LogAudioNotes();
    auto device = std::make_shared<MixerDevice>();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    device->rate = rate;
    device->bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    Mix_AllocateChannels(kFirstChannels);
    return std::make_unique<MixerAudio>(std::move(device));
}

void InstallMixerAudio(Engine& engine) {
    engine.SetService<AudioBackend>(OpenMixerAudio());
}

}  // namespace engine
