#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/canvas_group.h"

// The menu's panel entrance (slide in from the right while fading in), a general alpha fade and a shake.
// One instance lives for the whole run, so fades it runs go on across a scene change while their panel lives.
class UIEffects : public engine::ComponentOf<UIEffects> {
public:
    static engine::Ref<UIEffects> inst;

    static constexpr float kPanelTime = 0.5f;

    void ShowPanelFromRightWithFadeIn(engine::ui::CanvasGroup* panel);
    void FadeCanvaseGroup(engine::ui::CanvasGroup* canvasGroup, float aValue, float aTime);
    // Steps the alpha towards aValue once a frame; the last value set is the one for the last progress below 1.
    engine::Routine FadeTo(engine::Ref<engine::ui::CanvasGroup> canvasGroup, float aValue, float aTime);
    void ShakeObject(engine::Object* go);

protected:
    void Awake() override;
};

// Lets an object fly in to its place along its forward axis when it first becomes active.
class MoveFrom : public engine::ComponentOf<MoveFrom> {
protected:
    void Start() override;
};
