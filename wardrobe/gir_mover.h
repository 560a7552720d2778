#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

// Zooms the player's girl for close-up categories: three times larger, flying in from a marker point.
class GirMover : public engine::ComponentOf<GirMover> {
public:
    engine::Ref<engine::Object> movetopoint;
    bool scaled = false;
    bool autoScaled = false;
    bool animPlaying = false;
    engine::Vec3 startPos;

    static constexpr float kDuration = 2.0f;

    void ScaleUp();
    void ScaleDown();
    void ToggleScale();
    void ToggleScaledBool();

protected:
    void Start() override;
    void Update() override;
};
