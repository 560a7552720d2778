#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace engine {

// Decoded samples as a backend keeps them; opaque to everyone else.
class AudioSamples {
  public:
    virtual ~AudioSamples() = default;
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    std::shared_ptr<const AudioSamples> samples;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Where sound goes. This base is the silent backend: it loads clips (their length from the file) and keeps
// the voices it was asked to play, so everything above it behaves the same with or without a device. The
// platform layer installs one that makes sound.
class AudioBackend : public Service {
  public:
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1;
        bool mute = false;
        bool audible() const { return !mute && volume > 0; }
    };

    // A WAV (or any file libsndfile reads); nullptr when it cannot be read.
    virtual AudioClipPtr Load(const std::filesystem::path& file);
    // Starts a voice and returns its id (> 0).
    int Play(const AudioClipPtr& clip, bool loop, float volume, bool mute);
    void SetLevel(int voice, float volume, bool mute);
    void Stop(int voice);
    void StopAll();

    // The voices playing now, by id.
    const std::map<int, Voice>& Voices() const { return voices_; }
    int AudibleCount() const;

  protected:
    static float Gain(float volume, bool mute) {
        return mute ? 0.0f : volume < 0 ? 0.0f : volume > 1 ? 1.0f : volume;
    }
    virtual void StartVoice(int /*voice*/, const AudioClip& /*clip*/, bool /*loop*/, float /*gain*/) {}
    virtual void SetVoiceGain(int /*voice*/, float /*gain*/) {}
    virtual void StopVoice(int /*voice*/) {}

  private:
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
};

// Clips from the resource folder: "sounds/click" -> <root>/sounds/click.wav. Cached per path.
namespace AudioClips {
AudioClipPtr Load(const std::string& path);
void Release(const std::string& path);
}  // namespace AudioClips

// Loads clips into the cache one a frame, so the scene that plays them later does not read and convert them
// in its first frame.
class ClipPreloader : public ComponentOf<ClipPreloader> {
public:
    std::vector<std::string> paths;

protected:
    void Update() override;

private:
    std::size_t next_ = 0;
    bool pastFirstFrame_ = false;
};

// Plays a clip. Its time runs on game frames whatever the backend, so a non-looping source stops after the
// clip's length, and a looping one never does. Copying the object copies the settings, never the playback.
class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;  // applies to a playing source from the next frame on
    float volume = 1;
    bool playOnAwake = false;

    AudioSource() = default;
    AudioSource(const AudioSource& o);

    void Play();
    void Stop();
    bool isPlaying() const { return voice_ != 0; }
    float time() const { return time_; }

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Apply();

    int voice_ = 0;
    float time_ = 0;
    std::uint64_t startFrame_ = 0;
    float appliedVolume_ = 1;
    bool appliedMute_ = false;
};

}  // namespace engine
