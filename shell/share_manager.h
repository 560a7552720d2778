#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

// Saves a picture of the screen to the gallery album "Modavel" as "Modavel.png", with the listed interface
// objects hidden for the frames around the capture.
class ShareManager : public engine::ComponentOf<ShareManager> {
public:
    static constexpr const char* kAlbum = "Modavel";
    static constexpr const char* kFileName = "Modavel.png";

    std::vector<engine::Ref<engine::Object>> stuffToHide;
    std::vector<engine::Ref<engine::Object>> stuffToShow;
    bool captureImage = false;
    int delay = 5;

    void OnSaveImage();
    void OnShare() { OnSaveImage(); }
    engine::Routine TakeScreenshot();
};
