/*
 * Derives an object's size from an aspect ratio (width over height) each time Settle runs.
 * Depending on the mode, it starts from one of the object's own sides or from the parent's size.
 */
#include "engine/ui/ratio_fitter.h"

#include <algorithm>

#include "engine/object.h"

namespace engine::ui {

void AspectRatioFitter::Awake() { InstallUi(Engine::Get()); }

void AspectRatioFitter::Settle() {
    if (aspectRatio <= 0 || mode == Mode::None) return;
    Object& o = object();
    Vec2 size = o.size();
    switch (mode) {
        case Mode::None: return;
        case Mode::WidthControlsHeight: size.y = size.x / aspectRatio; break;
        case Mode::HeightControlsWidth: size.x = size.y * aspectRatio; break;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            const Object* p = o.parent();
            if (!p) return;
            const Vec2 ps = p->size();
            if (ps.x <= 0 || ps.y <= 0) return;
            // In a 1080 by 1920 parent with a ratio of 1, fitting takes the width and gives 1080
            // by 1080, while enveloping takes the height and gives 1920 by 1920.
            const bool widthBound = (ps.x / ps.y < aspectRatio) == (mode == Mode::FitInParent);
            size = widthBound ? Vec2{ps.x, ps.x / aspectRatio} : Vec2{ps.y * aspectRatio, ps.y};
            // Centre on the parent's rect; local positions are measured from the parent's pivot.
            const Vec2 pp = p->pivot(), pv = o.pivot();
            const Vec3 at = o.localPosition();
            // Uses the new size, not yet set on the object. With a parent pivot of 0 and a width
            // of 1080, an own pivot of 0.5 gives x 540.
            o.SetLocalPosition({(0.5f - pp.x) * ps.x + (pv.x - 0.5f) * size.x,
                                (0.5f - pp.y) * ps.y + (pv.y - 0.5f) * size.y, at.z});
            break;
        }
    }
    o.SetSize(size);
}

}  // namespace engine::ui
