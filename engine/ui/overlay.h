#pragma once

#include <functional>

#include "engine/component.h"

namespace engine::ui {

// A panel laid over a screen (a pop-up, a card, an advert) that owns the back key while it is open. Open means
// its object is active in the hierarchy. The back-key manager asks `TopOverlay()` before the screen's own
// back action, so back always acts on what the player sees on top.
class Overlay : public ComponentOf<Overlay> {
public:
    // What back does on it, usually what its close control does; empty: back does nothing while it is open.
    std::function<void()> onBack;

    bool IsOpen() const;
    void Back();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The topmost open overlay: of the open ones, the one drawn last (the latest root, then the latest child, all
// the way down). Null when none is open.
Overlay* TopOverlay();

// Adds an overlay to `object` (or reuses the one it has) with `onBack`.
Overlay* MakeOverlay(Object& object, std::function<void()> onBack);

}  // namespace engine::ui
