/*
 * Turns a bounded number into the extent of a fill image. The value is clamped when stored and
 * again when read, so a changed range takes effect without a new value. Setting a value updates
 * the fill at once through Settle, which also runs before drawing and so follows changes in range
 * or layout.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine::ui {

void Slider::Awake() { InstallUi(Engine::Get()); }

float Slider::Clamp(float v) const {
    // The limits are sorted because std::clamp needs them in order; minValue may be the larger
    // one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    Settle();
}

void Slider::SetValue(float v) {
    const float before = value();
    SetValueWithoutNotify(v);
    if (value() != before) onValueChanged.Invoke(value());
}

float Slider::normalizedValue() const {
    // A reversed range works since both signs cancel: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    const float span = maxValue - minValue;
    return span != 0 ? std::clamp((value() - minValue) / span, 0.0f, 1.0f) : 0.0f;
}

void Slider::Settle() {
    Image* img = fill.get();
    if (!img) return;
    const float t = normalizedValue();
    if (img->type == Image::Type::Filled) {
        img->SetFillAmount(t);
        return;
    }
    Object& o = img->object();
    const Object* area = o.parent() ? o.parent() : &object();
    const Rect r = LocalRect(*area);
    Vec2 size = o.size();
    Vec3 pos = o.localPosition();
    const Vec2 pv = o.pivot();
    switch (direction) {
        case Direction::LeftToRight:
            size.x = r.w * t;
            pos.x = r.x + pv.x * size.x;
            break;
        case Direction::RightToLeft:
            size.x = r.w * t;
            // Keeps the right edge fixed whatever the pivot: width 200, t 0.25 and pivot 0.5 give
            // size 50 centred at 175, covering 150 to 200.
            pos.x = r.x + r.w - (1 - pv.x) * size.x;
            break;
        case Direction::BottomToTop:
            size.y = r.h * t;
            pos.y = r.y + r.h - (1 - pv.y) * size.y;
            break;
        case Direction::TopToBottom:
            size.y = r.h * t;
            pos.y = r.y + pv.y * size.y;
            break;
    }
    o.SetSize(size);
    o.SetLocalPosition(pos);
}

}  // namespace engine::ui
