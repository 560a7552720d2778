/*
 * Scrolls a content object by moving it in world space and keeps the linked bars in step. The
 * offset is not stored: it is measured from the world rects of content and viewport, so a content
 * moved from elsewhere reports its new offset too. Moves made here go through SetScrollOffset,
 * which clamps to the range and then pushes size and value into the bars. A bar set through
 * SetValue drives the view, and the view answers with SetValueWithoutNotify, so the two never call
 * each other in a loop.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/ui/list_layout.h"

namespace engine::ui {

// --- Scrollbar ----------------------------------------------------------------------------------------------

void Scrollbar::Awake() { InstallUi(Engine::Get()); }

void Scrollbar::SetValueWithoutNotify(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void Scrollbar::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // The view may write back into this bar while it scrolls, so the comparison below sees the
    // value after the view settled. With a vertical view whose content fits, asking its bar for
    // 0.3 ends at 1, the position of an empty range.
    if (ScrollView* sv = scrollView.get()) {
        if (IsVertical())
            sv->SetVerticalNormalizedPosition(value_);
        else
            sv->SetHorizontalNormalizedPosition(value_);
    }
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::Draw(DrawList& out, const DrawContext& ctx) const {
    const Rect track = LocalRect(object());
    const Affine m = object().LocalToWorld();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Fill;
    cmd.transform = m;
    cmd.rect = track;
    cmd.color = WithAlpha(trackColor, ctx.alpha);
    if (cmd.color.a > 0) out.commands.push_back(cmd);

    const float part = std::clamp(size, 0.0f, 1.0f);
    Rect handle = track;
    switch (direction) {
        case Direction::LeftToRight:
        // The handle travels over what the track has left beside it. A track 200 wide with size
        // 0.25 has a handle of 50 and 150 of travel, so value 0.4 puts it 60 from the left, or 90
        // for RightToLeft.
        case Direction::RightToLeft: {
            handle.w = track.w * part;
            const float t = direction == Direction::LeftToRight ? value_ : 1 - value_;
            handle.x = track.x + (track.w - handle.w) * t;
            break;
        }
        case Direction::BottomToTop:
        case Direction::TopToBottom: {
            handle.h = track.h * part;
            // y grows downwards, so BottomToTop is the flipped case: value 1 gives t = 0, the
            // handle at the top.
            const float t = direction == Direction::TopToBottom ? value_ : 1 - value_;
            handle.y = track.y + (track.h - handle.h) * t;
            break;
        }
    }
    cmd.rect = handle;
    cmd.color = WithAlpha(handleColor, ctx.alpha);
    if (cmd.color.a > 0) out.commands.push_back(cmd);
}

// --- ScrollView ---------------------------------------------------------------------------------------------

namespace {

// The content's list fills it before anything measures it, so a position set in the frame a list changed
// already sees the new size.
void SettleContent(Object* content) {
    if (!content) return;
    if (auto* layout = content->GetComponent<ListLayout>(); layout && layout->enabled()) layout->Settle();
}

}  // namespace

void ScrollView::Awake() {
    auto& engine = Engine::Get();
    InstallUi(engine);
    engine.Service<UiSystem>().AddScrollView(this);
}

// A content 900 high in a viewport 600 high gives 300; a smaller content gives 0 instead of a
// negative range, which std::clamp could not take as an upper bound.
Vec2 ScrollView::scrollRange() const {
    if (!content) return {};
    const Rect c = content->WorldRect(), v = viewportObject()->WorldRect();
    return {std::max(0.0f, c.w - v.w), std::max(0.0f, c.h - v.h)};
}

Vec2 ScrollView::scrollOffset() const {
    if (!content) return {};
    const Rect c = content->WorldRect(), v = viewportObject()->WorldRect();
    return {v.x - c.x, v.y - c.y};
}

void ScrollView::SetScrollOffset(Vec2 offset) {
    if (!content) return;
    const Vec2 range = scrollRange();
    const Vec2 target{std::clamp(offset.x, 0.0f, range.x), std::clamp(offset.y, 0.0f, range.y)};
    const Vec2 now = scrollOffset();
    const Vec3 p = content->position();
    // The offset is viewport edge minus content edge, so a larger offset needs the content moved
    // the other way. Going from 50 to 120 takes 70 off its position.
    content->SetPosition({p.x - (target.x - now.x), p.y - (target.y - now.y), p.z});
    SyncScrollbars();
}

float ScrollView::verticalNormalizedPosition() const {
    const float range = scrollRange().y;
    // The offset runs down from the top while the position runs up from the bottom: offset 75 in a
    // range of 300 gives 0.75. An empty range reports the top and avoids a division by zero.
    return range > 0 ? std::clamp(1 - scrollOffset().y / range, 0.0f, 1.0f) : 1.0f;
}

void ScrollView::SetVerticalNormalizedPosition(float v) {
    // Has to come before the range is read, or the position would be turned into an offset with
    // the old content size.
    SettleContent(content.get());
    const float range = scrollRange().y;
    SetScrollOffset({scrollOffset().x, (1 - std::clamp(v, 0.0f, 1.0f)) * range});
}

float ScrollView::horizontalNormalizedPosition() const {
    const float range = scrollRange().x;
    return range > 0 ? std::clamp(scrollOffset().x / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::SetHorizontalNormalizedPosition(float v) {
    SettleContent(content.get());
    const float range = scrollRange().x;
    SetScrollOffset({std::clamp(v, 0.0f, 1.0f) * range, scrollOffset().y});
}

// With both axes on, the wheel moves the vertical one only. With both off, the offset stays but is
// still clamped.
void ScrollView::Scroll(float notches) {
    Vec2 offset = scrollOffset();
    // The wheel turned up shows what lies further up: the content moves down, its offset shrinks.
    if (vertical)
        offset.y -= notches * wheelStep;
    else if (horizontal)
        offset.x -= notches * wheelStep;
    SetScrollOffset(offset);
}

void ScrollView::Settle() {
    if (!content) return;
    // Keeps the content inside its range after it shrank or grew.
    const Vec2 now = scrollOffset();
    const Vec2 range = scrollRange();
    const Vec2 clamped{std::clamp(now.x, 0.0f, range.x), std::clamp(now.y, 0.0f, range.y)};
    // std::clamp hands back an in-range value unchanged, so the exact comparison is enough. The
    // bars are synced even without a move, because a resized content or viewport changes the
    // handle's length.
    if (clamped.x != now.x || clamped.y != now.y)
        SetScrollOffset(clamped);
    else
        SyncScrollbars();
}

void ScrollView::SyncScrollbars() {
    const Rect c = content ? content->WorldRect() : Rect{};
    const Rect v = viewportObject()->WorldRect();
    if (Scrollbar* sb = verticalScrollbar.get()) {
        // Links the bar back so that its SetValue reaches this view; a link already set is kept.
        if (!sb->scrollView) sb->scrollView = this;
        sb->size = c.h > 0 ? std::clamp(v.h / c.h, 0.0f, 1.0f) : 1.0f;
        sb->SetValueWithoutNotify(verticalNormalizedPosition());
    }
    if (Scrollbar* sb = horizontalScrollbar.get()) {
        if (!sb->scrollView) sb->scrollView = this;
        sb->size = c.w > 0 ? std::clamp(v.w / c.w, 0.0f, 1.0f) : 1.0f;
        sb->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
}

}  // namespace engine::ui
