/*
 * Keeps the record of playing voices, a cache of clips by path, and the clock of each playing
 * source. An AudioSource starts a voice through AudioBackend::Play, holds its id, passes volume
 * and mute changes on as frames go by, and stops it once the clip's length has run. The backend's
 * public methods update voices_ and then call the virtual functions a sounding backend overrides.
 */
#include "engine/audio.h"

#include <sndfile.h>

#include <cmath>

#include "engine/files.h"
#include "engine/resources.h"

namespace engine {

// --- AudioBackend ---------------------------------------------------------------------------------------

AudioClipPtr AudioBackend::Load(const std::filesystem::path& file) {
    // A pipe at the name would be waited on.
    if (!Files::Exists(file)) return nullptr;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return nullptr;
    sf_close(f);
    if (info.samplerate <= 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    // Only the header is needed: 22050 frames at 44100 Hz give 0.5 seconds. The check above rules
    // out dividing by zero, and samples stays null here.
    clip->length = static_cast<float>(static_cast<double>(info.frames) / info.samplerate);
    return clip;
}

int AudioBackend::Play(const AudioClipPtr& clip, bool loop, float volume, bool mute) {
    if (!clip) return 0;
    // Ids start at 1, which leaves 0 free to mean "no voice". The record keeps the volume as given
    // while the device gets the clamped gain: 1.5 is stored as 1.5 and played at 1.
    const int id = nextVoice_++;
    voices_[id] = Voice{clip->name, loop, volume, mute};
    StartVoice(id, *clip, loop, Gain(volume, mute));
    return id;
}

void AudioBackend::SetLevel(int voice, float volume, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    it->second.mute = mute;
    SetVoiceGain(voice, Gain(volume, mute));
}

void AudioBackend::Stop(int voice) {
    // An unknown or already stopped id ends here, so StopVoice runs once per voice.
    if (voices_.erase(voice) == 0) return;
    StopVoice(voice);
}

void AudioBackend::StopAll() {
    while (!voices_.empty()) Stop(voices_.begin()->first);
}

int AudioBackend::AudibleCount() const {
    int n = 0;
    for (const auto& [id, v] : voices_) n += v.audible() ? 1 : 0;
    return n;
}

// --- AudioClips -----------------------------------------------------------------------------------------

namespace {
class ClipCache : public Service {
  public:
    std::map<std::string, AudioClipPtr> clips;
};
}  // namespace

namespace AudioClips {

AudioClipPtr Load(const std::string& path) {
    auto& cache = Engine::Get().Service<ClipCache>().clips;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::filesystem::path file = Resources::Get().FilePath(path);
    if (!file.has_extension()) file += ".wav";
    auto clip = Engine::Get().Service<AudioBackend>().Load(file);
    // A failed load is not cached, so the next call tries the file again.
    if (clip) cache[path] = clip;
    return clip;
}

void Release(const std::string& path) {
    // This drops only the cache's reference; a source holding the clip keeps it alive.
    Engine::Get().Service<ClipCache>().clips.erase(path);
}

}  // namespace AudioClips

void ClipPreloader::Update() {
    // Not in the scene's first frame, which is its heaviest.
    if (!pastFirstFrame_) {
        pastFirstFrame_ = true;
        return;
    }
    if (next_ < paths.size()) AudioClips::Load(paths[next_++]);
}

// --- AudioSource ----------------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf(o),
      clip(o.clip),
      loop(o.loop),
      mute(o.mute),
      volume(o.volume),
      playOnAwake(o.playOnAwake) {}

void AudioSource::Play() {
    // Playing again restarts the sound instead of laying a second voice over the first.
    Stop();
    if (!clip) return;
    auto& e = Engine::Get();
    voice_ = e.Service<AudioBackend>().Play(clip, loop, volume, mute);
    time_ = 0;
    startFrame_ = e.FrameCount();
    appliedVolume_ = volume;
    appliedMute_ = mute;
}

void AudioSource::Stop() {
    if (!voice_) return;
    if (Engine::Exists()) Engine::Get().Service<AudioBackend>().Stop(voice_);
    voice_ = 0;
    time_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!voice_) return;
    Apply();
    auto& e = Engine::Get();
    // The frame that started the sound does not count towards its time.
    if (e.FrameCount() <= startFrame_) return;
    time_ += e.DeltaTime();
    const float length = clip ? clip->length : 0;
    if (loop) {
        // Wraps the clock for a loop: with a length of 2, a time of 2.3 becomes 0.3.
        if (length > 0) time_ = std::fmod(time_, length);
        return;
    }
    // Summed frame times can land just under the length, hence the small margin. A clip cleared
    // during playback counts as length 0, so a non-looping source stops here.
    if (time_ >= length - 1e-5f) Stop();
}

void AudioSource::Apply() {
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    Engine::Get().Service<AudioBackend>().SetLevel(voice_, volume, mute);
}

}  // namespace engine
