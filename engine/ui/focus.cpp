/*
 * Finds which buttons the keys may focus, picks the next one and acts on it. Focusability rests on
 * hit testing: FocusCandidates walks the tree through Collect and IsFocusable, and its list feeds
 * NearestInDirection or NearestTo. ScrollIntoView then brings a chosen item into sight, and
 * PressFromKeys sends the press through the pointer queue. No focus state is held here; callers
 * pass in the object they start from.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui {

namespace {

// An object counts as inside itself; a null `o` is inside nothing.
bool Inside(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The search starts at the parent, so a scroll view's own object yields the next view out.
// ScrollIntoView relies on this to climb. Disabled or inactive views are passed over.
ScrollView* EnclosingScrollView(const Object* o) {
    for (const Object* at = o ? o->parent() : nullptr; at; at = at->parent())
        if (auto* sv = at->GetComponent<ScrollView>(); sv && sv->IsActiveAndEnabled()) return sv;
    return nullptr;
}

bool Reached(const Button& b) { return ButtonFor(HitTest(CenterOf(&b.object()))) == &b; }

// An inactive or dying object ends the walk for its whole subtree. IsFocusable also accepts items
// out of sight in any list, so the second test keeps those just for the list the focus is in. A
// button is added before its children, which gives tree order.
void Collect(Object& o, const ScrollView* list, std::vector<Button*>& out) {
    if (!o.activeSelf() || o.IsPendingDestroy()) return;
    if (auto* b = o.GetComponent<Button>(); b && IsFocusable(*b))
        if (Reached(*b) || (list && EnclosingScrollView(&o) == list)) out.push_back(b);
    for (const auto& c : o.children()) Collect(*c, list, out);
}

}  // namespace

bool IsFocusable(const Button& b) {
    const Object& o = b.object();
    if (!o.activeInHierarchy() || o.IsPendingDestroy() || !b.IsActiveAndEnabled() || !b.IsInteractable()) return false;
    if (Reached(b)) return true;
    const Vec2 centre = CenterOf(&o);
    // Out of sight in a list: focusable while a tap inside the list's view reaches the list (no panel over it).
    const ScrollView* sv = EnclosingScrollView(&o);
    if (!sv || !sv->content || !Inside(&o, sv->content.get())) return false;
    const Rect v = sv->viewportObject()->WorldRect();
    // With a side under 2 the bounds below would cross, and std::clamp is undefined when the low
    // bound exceeds the high one.
    if (v.w <= 2 || v.h <= 2) return false;
    // The point of the viewport nearest to the button's centre, kept 1 unit inside the edges. With
    // a viewport from x 100 to 500, a centre at x 900 is tested at 499.
    const Vec2 at{std::clamp(centre.x, v.x + 1, v.x + v.w - 1), std::clamp(centre.y, v.y + 1, v.y + v.h - 1)};
    const Object* hit = HitTest(at);
    return hit && Inside(hit, &sv->object());
}

std::vector<Button*> FocusCandidates(const Object* from) {
    const ScrollView* list = from ? EnclosingScrollView(from) : nullptr;
    // A button in the scroll view but outside its content does not move with the list, so starting
    // from it brings in no items out of sight.
    if (list && (!list->content || !Inside(from, list->content.get()))) list = nullptr;
    std::vector<Button*> out;
    for (const auto& root : Engine::Get().Roots()) Collect(*root, list, out);
    return out;
}

// Screen y grows downwards, so Up negates dy. Ties go to the earlier candidate, since a later one
// must score strictly less.
Button* NearestInDirection(const Object& from, FocusDirection d, const std::vector<Button*>& candidates) {
    const Vec2 c = CenterOf(&from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (&b->object() == &from) continue;
        const Vec2 p = CenterOf(&b->object());
        const float dx = p.x - c.x, dy = p.y - c.y;
        float along = 0, across = 0;
        switch (d) {
            case FocusDirection::Up: along = -dy, across = dx; break;
            case FocusDirection::Down: along = dy, across = dx; break;
            case FocusDirection::Left: along = -dx, across = dy; break;
            case FocusDirection::Right: along = dx, across = dy; break;
        }
        // Drops candidates behind, level with or less than 1 unit ahead of the start.
        if (along < 1) continue;
        // Sideways distance counts double. Going right, a button 100 ahead and 40 off scores 180
        // and loses to one 150 straight ahead, which scores 150.
        const float score = along + 2 * std::abs(across);
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

Button* NearestTo(Vec2 point, const std::vector<Button*>& candidates) {
    Button* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        const Vec2 p = CenterOf(&b->object());
        const float d = std::hypot(p.x - point.x, p.y - point.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

void ScrollIntoView(Object& object) {
    for (ScrollView* sv = EnclosingScrollView(&object); sv; sv = EnclosingScrollView(&sv->object())) {
        if (!sv->content || !Inside(&object, sv->content.get())) continue;
        // Read afresh at each level, after the inner view has been given its new offset.
        const Rect t = object.WorldRect(), v = sv->viewportObject()->WorldRect();
        // The smallest shift that brings the span in: with a view of 100..500, an item at 450..560
        // gives 60 and one at 70..180 gives -30.
        const auto axis = [](float t0, float t1, float v0, float v1) -> float {
            if (t0 < v0) return t0 - v0;
            if (t1 > v1) return t1 - v1;
            return 0;
        };
        const Vec2 want{sv->horizontal ? axis(t.x, t.x + t.w, v.x, v.x + v.w) : 0,
                        sv->vertical ? axis(t.y, t.y + t.h, v.y, v.y + v.h) : 0};
        if (want.x != 0 || want.y != 0) sv->SetScrollOffset(sv->scrollOffset() + want);
    }
}

// The events are queued, not handled here, and name a point rather than the button, so whatever
// hit testing finds there receives the press. Down must go in before Up.
void PressFromKeys(const Button& button) {
    const Vec2 at = CenterOf(&button.object());
    auto& in = Engine::Get().Service<Input>();
    in.QueuePointer({Input::PointerEvent::Type::Down, at, 0, true});
    in.QueuePointer({Input::PointerEvent::Type::Up, at, 0, true});
}

}  // namespace engine::ui
