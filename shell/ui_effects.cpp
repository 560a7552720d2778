#include "shell/ui_effects.h"

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/tween.h"

engine::Ref<UIEffects> UIEffects::inst;

namespace {

// Half the screen as the player sees it: the 1080-wide design canvas is the whole screen.
constexpr float kHalfScreen = 540;

}  // namespace

void UIEffects::Awake() { engine::KeepFirstInstance(inst, this); }

void UIEffects::ShowPanelFromRightWithFadeIn(engine::ui::CanvasGroup* panel) {
    if (!panel) return;
    engine::Object* o = &panel->object();
    o->SetActive(true);
    o->SetAsLastSibling();
    // A slide still under way ends at its place first, so a second entrance starts from the rest position
    // rather than from wherever the first one had got to.
    engine::Tweens::Kill(o, true);
    const engine::Vec3 rest = o->localPosition();
    o->SetLocalPosition({rest.x + kHalfScreen, rest.y, rest.z});
    engine::Tweens::LocalMove(o, rest, kPanelTime).SetEase(engine::Ease::OutExpo);
    panel->alpha = 0;
    StartRoutine(FadeTo(panel, 1, kPanelTime));
}

void UIEffects::FadeCanvaseGroup(engine::ui::CanvasGroup* canvasGroup, float aValue, float aTime) {
    if (canvasGroup) StartRoutine(FadeTo(canvasGroup, aValue, aTime));
}

engine::Routine UIEffects::FadeTo(engine::Ref<engine::ui::CanvasGroup> canvasGroup, float aValue, float aTime) {
    if (!canvasGroup) co_return;
    const float a0 = canvasGroup->alpha;
    float t = 0;
    for (;;) {
        canvasGroup->alpha = a0 + t * (aValue - a0);
        co_await engine::NextFrame{};
        if (!canvasGroup) co_return;  // its panel went with its scene
        t += engine::Engine::Get().DeltaTime() / aTime;
        // The last step lands on the target itself: a panel left a step short stays see-through and blended
        // for the rest of its life. Also ends a fade of no length.
        if (!(t < 1)) {
            canvasGroup->alpha = aValue;
            co_return;
        }
    }
}

void UIEffects::ShakeObject(engine::Object* go) {
    if (!go) return;
    engine::Tweens::ShakePosition(go, 0.5f, engine::Vec3{30, 30, 0});
    engine::Tweens::ShakeRotation(go, 0.5f, 30);
}

void MoveFrom::Start() {
    engine::Object* o = &object();
    // Forward is the object's z axis; turning about z does not change it.
    const engine::Vec3 rest = o->position();
    o->SetPosition({rest.x, rest.y, rest.z - 1000});
    engine::Tweens::Move(o, rest, 2.5f).SetEase(engine::Ease::OutExpo);
}
