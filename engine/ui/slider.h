#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine::ui {

// A value held in [minValue, maxValue], shown by a fill image: a filled image gets the value as its fill
// amount, any other is stretched along the slider's direction inside its parent's rect.
class Slider : public ComponentOf<Slider>, public PreDraw {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<Image> fill;
    Event<float> onValueChanged;

    // Clamped into the current range, so a range changed after the value still bounds it.
    float value() const { return Clamp(value_); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 across the range.
    float normalizedValue() const;

    void Settle() override;

protected:
    void Awake() override;

private:
    float Clamp(float v) const;
    float value_ = 0;
};

}  // namespace engine::ui
