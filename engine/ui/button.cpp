/*
 * Works out which state a button is in and shows it on its target image. The state isn't stored:
 * state() derives it on each call from the button's own flags, the panels above it and the pointer
 * state held by UiSystem. Settle() runs before drawing and turns that state into a tint or a
 * sprite, so a changed flag or colour shows at the next frame without any notification. Awake()
 * sees to it that the hooks driving all this are installed.
 */
#include "engine/ui/button.h"

#include "engine/object.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {

const char* ToString(ButtonState s) {
    switch (s) {
        case ButtonState::Normal: return "normal";
        case ButtonState::Highlighted: return "highlighted";
        case ButtonState::Pressed: return "pressed";
        case ButtonState::Selected: return "selected";
        case ButtonState::Disabled: return "disabled";
    }
    return "normal";
}

void Button::Awake() { InstallUi(Engine::Get()); }

void Button::OnDisable() {
    // A hidden button drops its state look so it comes back normal.
    if (Image* img = target()) img->SetStateLook(nullptr, {255, 255, 255, 255});
}

// The walk starts at the button's own object, so a panel placed there counts too; disabled panels
// are passed over.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    // Through the panels noted on each object: this runs for every button every frame.
    for (const Object* o = &object(); o; o = o->parent())
        if (const auto [c, panel] = o->Panel(); c && c->enabled() && !panel->Interactable()) return false;
    return true;
}

Image* Button::target() const {
    if (targetGraphic) return targetGraphic.get();
    return object().GetComponent<Image>();
}

// The order of the tests is the priority: a button both highlighted and selected, as after a mouse
// click, reports Highlighted until the pointer leaves.
ButtonState Button::state() const {
    if (!IsInteractable()) return ButtonState::Disabled;
    if (!Engine::Exists()) return ButtonState::Normal;
    const auto& ui = Engine::Get().Service<UiSystem>();
    if (ui.IsPressed(this)) return ButtonState::Pressed;
    if (highlighted) return ButtonState::Highlighted;
    if (ui.IsSelected(this)) return ButtonState::Selected;
    return ButtonState::Normal;
}

void Button::Settle() {
    Image* img = target();
    if (!img) return;
    const ButtonState s = state();
    switch (transition) {
        case Transition::None: img->SetStateLook(nullptr, {255, 255, 255, 255}); return;
        case Transition::ColorTint: {
            // Indexed by the state's enum value, so the order must match ButtonState: Pressed is 2
            // and picks colors.pressed.
            const Color tints[] = {colors.normal, colors.highlighted, colors.pressed, colors.selected, colors.disabled};
            img->SetStateLook(nullptr, tints[static_cast<int>(s)]);
            return;
        }
        case Transition::SpriteSwap: {
            // Same indexing; the null at Normal leaves the image's own sprite showing.
            const SpritePtr sprites[] = {nullptr, spriteState.highlighted, spriteState.pressed, spriteState.selected,
                                         spriteState.disabled};
            img->SetStateLook(sprites[static_cast<int>(s)], {255, 255, 255, 255});
            return;
        }
    }
}

}  // namespace engine::ui
