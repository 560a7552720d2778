#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

// Plays the short sounds, each on a new copy of a template source, and mutes and unmutes them and the music.
class SoundManager : public engine::ComponentOf<SoundManager> {
public:
    static engine::Ref<SoundManager> inst;

    engine::Ref<engine::AudioSource> templateSource;
    engine::Ref<engine::AudioSource> music;
    engine::AudioClipPtr buttonClick;
    engine::AudioClipPtr cameraSound;

    void PlayButtonClick() { PlaySound(buttonClick, 0, false); }
    void PlaySound(const engine::AudioClipPtr& c, float delay, bool loop);
    engine::Routine Play(engine::AudioClipPtr c, float delay, bool loop);
    void Mute();
    void Unmute();
    bool IsMuted() const;

protected:
    void Awake() override;

private:
    void SetMute(bool mute);
};
