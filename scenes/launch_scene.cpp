#include "scenes/launch_scene.h"

#include "core/bootstrap.h"
#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "shell/back_button_manager.h"
#include "shell/sound_manager.h"

using engine::Object;

namespace scenes {

void BuildLaunchScene() {
    Object::Create("UserDataService")->AddComponent<UserDataService>();
    auto* start = Object::Create("Bootstrap");
    start->AddComponent<SaveManager>();
    start->AddComponent<Bootstrap>()->scPhone = SceneField(kGameplayScene);

    Object::Create("BackButtonManager")->AddComponent<BackButtonManager>();

    Object* sound = Object::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    Object* shortSounds = Object::Create("ShortSound", sound);
    shortSounds->SetActive(false);  // only its copies play
    sm->templateSource = shortSounds->AddComponent<engine::AudioSource>();
    auto* music = Object::Create("Music", sound)->AddComponent<engine::AudioSource>();
    music->clip = engine::AudioClips::Load("sounds/music");
    music->loop = true;
    music->volume = 0.5f;
    music->playOnAwake = true;
    sm->music = music;
    sm->buttonClick = engine::AudioClips::Load("sounds/click");
    sm->cameraSound = engine::AudioClips::Load("sounds/camera");
}


}  // namespace scenes
