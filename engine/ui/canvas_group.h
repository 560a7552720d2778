#pragma once

#include "engine/component.h"
#include "engine/drawable.h"

namespace engine::ui {

// Panel alpha: multiplies down the tree. A panel whose alpha comes to 0, or that does not block raycasts,
// takes no clicks, nor do its children; a non-interactable panel leaves its buttons unclickable but still
// covers what lies beneath.
class CanvasGroup : public ComponentOf<CanvasGroup>, public PanelAlpha {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    float Alpha() const override { return alpha; }
    bool Interactable() const override { return interactable; }
};

}  // namespace engine::ui
