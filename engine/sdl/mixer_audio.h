#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

namespace engine {

struct MixerDevice;

// Sound through SDL_mixer: each voice on a channel of its own, the channel count growing when all are busy.
class MixerAudio : public AudioBackend {
  public:
    explicit MixerAudio(std::shared_ptr<MixerDevice> device);
    ~MixerAudio() override;

    AudioClipPtr Load(const std::filesystem::path& file) override;
    // Channels sounding now (a voice's channel frees itself when a clip ends on its own).
    int PlayingChannels() const;

  protected:
    void StartVoice(int voice, const AudioClip& clip, bool loop, float gain) override;
    void SetVoiceGain(int voice, float gain) override;
    void StopVoice(int voice) override;

  private:
    int ChannelOf(int voice) const;

    std::shared_ptr<MixerDevice> device_;
    std::vector<int> channelVoice_;  // the voice started last on each channel
    std::map<int, int> voiceChannel_;
};

// Opens the audio device. When none opens, logs one line and gives the silent backend instead.
std::unique_ptr<AudioBackend> OpenMixerAudio();
// Installs OpenMixerAudio()'s backend as the engine's audio service.
void InstallMixerAudio(Engine& engine);

}  // namespace engine
