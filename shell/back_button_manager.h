#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"

// Gives the device back key one current action; whoever owns the screen replaces it. The topmost open overlay
// (engine::ui::TopOverlay) comes first: while one is open, back acts on it and the screen's action waits.
class BackButtonManager : public engine::ComponentOf<BackButtonManager> {
public:
    static engine::Ref<BackButtonManager> inst;

    std::function<void()> action;

    void ChangeEscapeAction(std::function<void()> newAction) { action = std::move(newAction); }
    // Sets the live manager's action; logs once and goes on when there is none.
    static void SetAction(std::function<void()> newAction);

protected:
    void Awake() override;
    void Update() override;
};
