#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine::ui {

// The pictures a sprite-swap button shows in each state; the normal picture is the target image's own sprite.
// A state without a picture shows the normal one.
struct SpriteState {
    SpritePtr highlighted, pressed, selected, disabled;
};

struct ColorBlock {
    Color normal{255, 255, 255, 255};
    Color highlighted{245, 245, 245, 255};
    Color pressed{200, 200, 200, 255};
    Color selected{245, 245, 245, 255};
    Color disabled{200, 200, 200, 128};
};

enum class ButtonState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* ToString(ButtonState s);

// A click is a press and a release on the same button, found by hit testing. Hidden or non-interactable buttons
// get nothing. Pointer input is touch-like: there is no hover, so the highlighted state comes only from code.
class Button : public ComponentOf<Button>, public PreDraw {
public:
    enum class Transition { None, ColorTint, SpriteSwap };

    // Listeners run in order of subscription; a copy made by Instantiate carries the template's listeners.
    Event<> onClick;
    // At the press, a frame or more before the click (which comes at the release, if it is still over the
    // button): for work the click will want done.
    Event<> onPress;
    bool interactable = true;
    bool highlighted = false;
    Transition transition = Transition::ColorTint;
    SpriteState spriteState;
    ColorBlock colors;
    // The image the transition changes; empty: the image on the button's own object.
    Ref<Image> targetGraphic;

    // Own flag and every panel above.
    bool IsInteractable() const;
    ButtonState state() const;
    Image* target() const;

    void Settle() override;

protected:
    void Awake() override;
    void OnDisable() override;
};

}  // namespace engine::ui
