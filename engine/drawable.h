#pragma once

#include "engine/draw_list.h"

namespace engine {

// What a drawing pass hands down the tree.
struct DrawContext {
    float alpha = 1;  // product of the panel alphas above
};

// Implemented by components that put something on screen. The drawing pass visits objects active in hierarchy
// in tree order (parent before children, children in sibling order) and calls Draw on each drawable component.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Draw(DrawList& out, const DrawContext& ctx) const = 0;
    // True when all Draw puts on screen lies inside the object's rect: the drawing pass then leaves it out
    // while that rect is wholly clipped away, so its picture is neither decoded nor given a texture.
    virtual bool DrawsInsideRect() const { return false; }
};

// Implemented by components that settle their layout before the drawing pass (children before parents).
class PreDraw {
public:
    virtual ~PreDraw() = default;
    virtual void Settle() = 0;
};

// Implemented by panels whose alpha multiplies down the tree while drawing, and which may leave the buttons
// below them unclickable.
class PanelAlpha {
public:
    virtual ~PanelAlpha() = default;
    virtual float Alpha() const = 0;
    virtual bool Interactable() const = 0;
};


}  // namespace engine
