#include "scenes/launch_scene.h"

#include "core/bootstrap.h"
#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/object.h"

using engine::Object;

namespace scenes {

void BuildLaunchScene() {
    Object::Create("UserDataService")->AddComponent<UserDataService>();
    auto* start = Object::Create("Bootstrap");
    start->AddComponent<SaveManager>();
    start->AddComponent<Bootstrap>()->scPhone = SceneField(kGameplayScene);
}

void BuildGameplayScene() { Object::Create("SaveManager")->AddComponent<SaveManager>(); }

}  // namespace scenes
