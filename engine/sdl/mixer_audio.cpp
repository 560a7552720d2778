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

// The header leaves its local-handler declaration outside its own extern "C"; it needs va_list first.
extern "C" {
#include <alsa/error.h>
}

namespace engine {

// The open device; chunks hold it too, so it closes only after the last of them is freed.
struct MixerDevice {
    int rate = 0;
    int bytesPerFrame = 0;
    ~MixerDevice() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int kFirstChannels = 32;

// The ALSA library prints its complaints straight to standard error: without a sound card about ten lines,
// before SDL even reports the failure. SDL loads the same library, so its handler catches them all. They may
// come from SDL's sound thread, so they are only kept here and logged from the main thread.
struct AlsaNotes {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::string> logged;  // main thread only
};

AlsaNotes& Notes() {
    static AlsaNotes notes;
    return notes;
}

void KeepAlsaNote(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Where the library hushes itself for a while (probing devices), it has set a handler for this thread;
    // its own default hands over to that one, and so do we.
    if (const auto local = snd_lib_error_set_local(nullptr)) {
        snd_lib_error_set_local(local);
        local(file, line, function, err, fmt, args);
        va_end(args);
        return;
    }
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, fmt, args);
#pragma GCC diagnostic pop
    va_end(args);
    std::string note = text;
    if (err != 0) note += std::string(": ") + snd_strerror(err);
    auto& n = Notes();
    std::lock_guard lock(n.mutex);
    if (n.lines.size() < 256) n.lines.push_back(std::move(note));
}

// One log line for what ALSA said since the last call, and nothing for what was logged before.
void LogAlsaNotes() {
    auto& n = Notes();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(n.mutex);
        lines.swap(n.lines);
    }
    if (lines.empty() || !n.logged.insert(lines.back()).second) return;
    // The last line is the one that says what failed ("Unknown PCM default"); the rest lead up to it.
    std::string text = "Sound: ALSA says " + lines.back();
    if (lines.size() > 1) text += " (the last of " + std::to_string(lines.size()) + " lines)";
    Log::Info(text);
}

class MixerSamples : public AudioSamples {
  public:
    MixerSamples(Mix_Chunk* c, std::shared_ptr<MixerDevice> d) : chunk(c), device(std::move(d)) {}
    ~MixerSamples() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
    std::shared_ptr<MixerDevice> device;
};

int Level(float gain) {
    return static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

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
    if (channel == static_cast<int>(channelVoice_.size())) {
        channelVoice_.resize(channelVoice_.size() * 2, 0);
        Mix_AllocateChannels(static_cast<int>(channelVoice_.size()));
    }
    LogAlsaNotes();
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
    voiceChannel_.erase(voice);
}

std::unique_ptr<AudioBackend> OpenMixerAudio() {
    auto silent = [](const std::string& why) {
        LogAlsaNotes();
        Log::Warning("Sound: no audio device (" + why + "); playing silently");
        return std::make_unique<AudioBackend>();
    };
    snd_lib_error_set_handler(KeepAlsaNote);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    LogAlsaNotes();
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
