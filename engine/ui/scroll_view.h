#pragma once

#include "engine/component.h"
#include "engine/drawable.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

class ScrollView;

// A track and a handle. For a linked scroll view the value is its normalized position on the bar's axis, so
// setting the value scrolls the view.
class Scrollbar : public ComponentOf<Scrollbar>, public Drawable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::BottomToTop;
    float size = 0.2f;  // the handle's length as a part of the track, 0..1
    Color trackColor{0, 0, 0, 40};
    Color handleColor{255, 255, 255, 200};
    Ref<ScrollView> scrollView;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    bool IsVertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }

    void Draw(DrawList& out, const DrawContext& ctx) const override;

protected:
    void Awake() override;

private:
    float value_ = 0;
};

// Moves `content` inside `viewport` (which clips it). Normalized positions: vertical 1 = top, 0 = bottom;
// horizontal 0 = left, 1 = right. Dragging inside the viewport and the wheel scroll it, clamped at the ends.
class ScrollView : public ComponentOf<ScrollView>, public PreDraw {
public:
    Ref<Object> content;
    // Empty: the scroll view's own object.
    Ref<Object> viewport;
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 80;  // canvas units per wheel notch
    Ref<Scrollbar> verticalScrollbar;
    Ref<Scrollbar> horizontalScrollbar;

    Object* viewportObject() const { return viewport ? viewport.get() : &object(); }

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);

    // How far the content reaches past the viewport, per axis (0 when it fits).
    Vec2 scrollRange() const;
    // How far the content has moved from its start (left and top edges aligned), per axis.
    Vec2 scrollOffset() const;
    // Clamped to 0..scrollRange.
    void SetScrollOffset(Vec2 offset);
    // Wheel notches; positive (the wheel turned up) shows content further up (or, across, further left).
    void Scroll(float notches);

    void Settle() override;

protected:
    void Awake() override;

private:
    void SyncScrollbars();
};

}  // namespace engine::ui
