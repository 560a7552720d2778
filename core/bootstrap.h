#pragma once

#include "core/scene_field.h"
#include "engine/component.h"

// The launch scene's start-up: has the record loaded, then continues to `scPhone`.
class Bootstrap : public engine::ComponentOf<Bootstrap> {
public:
    SceneField scPhone;

protected:
    void Start() override;
};
