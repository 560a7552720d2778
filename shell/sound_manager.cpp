#include "shell/sound_manager.h"

#include "engine/object.h"
#include "engine/singleton.h"

engine::Ref<SoundManager> SoundManager::inst;

void SoundManager::Awake() { engine::KeepFirstInstance(inst, this); }

void SoundManager::PlaySound(const engine::AudioClipPtr& c, float delay, bool loop) {
    StartRoutine(Play(c, delay, loop));
}

engine::Routine SoundManager::Play(engine::AudioClipPtr c, float delay, bool loop) {
    if (delay > 0) co_await engine::WaitSeconds{delay};
    if (!templateSource || !c) co_return;
    // A copy of its own, under nothing: it takes over the template's volume and mute state. It outlives scene
    // loads, like this manager which removes it, so a click that leaves a scene is heard to its end.
    engine::Object* copy = engine::Object::Instantiate(templateSource->object(), nullptr);
    copy->SetName("Sound " + c->name);
    copy->DontDestroyOnLoad();
    copy->SetActive(true);
    auto* source = copy->GetComponent<engine::AudioSource>();
    source->clip = c;
    source->loop = loop;
    source->Play();
    if (loop) co_return;
    engine::Ref<engine::Object> played(copy);
    co_await engine::WaitSeconds{c->length};
    if (played) engine::Object::Destroy(played.get());
}

void SoundManager::SetMute(bool mute) {
    if (templateSource) templateSource->mute = mute;
    if (music) music->mute = mute;
}

void SoundManager::Mute() { SetMute(true); }
void SoundManager::Unmute() { SetMute(false); }
bool SoundManager::IsMuted() const { return templateSource && templateSource->mute; }
