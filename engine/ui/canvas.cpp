/*
 * Routes pointer events to buttons and scroll views, and draws the object tree into one draw list.
 * InstallUi hooks both halves into the frame: ProcessInput for events, DrawFrame for output. A
 * gesture lives in shared state that PointerDown fills, PointerMove may turn from a press into a
 * drag, and PointerUp clears before it clicks. Hit testing walks the tree in the reverse of the
 * order DrawTree paints it, so what is painted last gets the pointer first. Both walks use the
 * same set of viewports for clipping and both multiply panel alpha on the way down, and the two
 * must stay in step.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/drawable.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace engine::ui {

// --- helpers ------------------------------------------------------------------------------------------------

Rect LocalRect(const Object& o) {
    // A 100 by 40 object with its pivot at (0.5, 0.5) gives {-50, -20, 100, 40}.
    const Vec2 s = o.size(), p = o.pivot();
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Color WithAlpha(Color c, float alphaFactor) {
    // Clamping the factor keeps the product within 0..255, so the narrowing cast below can't wrap;
    // alpha 200 at factor 0.5 gives 100.
    const float a = static_cast<float>(c.a) * std::clamp(alphaFactor, 0.0f, 1.0f);
    c.a = static_cast<std::uint8_t>(std::lround(a));
    return c;
}

Color Multiply(Color a, Color b) {
    auto mul = [](std::uint8_t x, std::uint8_t y) {
        // Adding 127 rounds to nearest, and 255 acts as exactly one: 255 with 200 stays 200, while
        // 200 with 128 gives 25727 / 255 = 100.
        return static_cast<std::uint8_t>((static_cast<int>(x) * static_cast<int>(y) + 127) / 255);
    };
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

std::unordered_set<const Object*> Viewports() { return Engine::Get().Service<UiSystem>().Viewports(); }

void UiSystem::AddScrollView(ScrollView* sv) { scrollViews_.emplace_back(sv); }

std::unordered_set<const Object*> UiSystem::Viewports() {
    // Drops views that are gone first, so the loop below can use each pointer without a null test.
    // Inactive views stay registered but clip nothing.
    std::erase_if(scrollViews_, [](const Ref<ScrollView>& r) { return !r; });
    std::unordered_set<const Object*> out;
    for (const auto& r : scrollViews_)
        if (ScrollView* sv = r.get(); sv->IsActiveAndEnabled()) out.insert(sv->viewportObject());
    return out;
}

Vec2 CenterOf(const Object* object) { return object ? object->WorldRect().Center() : Vec2{}; }

void Click(Vec2 canvasPos) {
    auto& in = Engine::Get().Service<Input>();
    // Down has to go in ahead of Up, because PointerUp clicks only what PointerDown noted in
    // pressed_.
    in.QueuePointer({Input::PointerEvent::Type::Down, canvasPos, 0});
    in.QueuePointer({Input::PointerEvent::Type::Up, canvasPos, 0});
}

void InstallUi(Engine& engine) {
    auto& ui = engine.Service<UiSystem>();
    // Every waking button calls this; without the flag each call would add another pair of hooks
    // and the frame would be processed and drawn several times.
    if (ui.installed) return;
    ui.installed = true;
    engine.AddHook(Hook::Input, [&engine] { engine.Service<UiSystem>().ProcessInput(); });
    engine.AddHook(Hook::Draw, [&engine] { engine.Service<UiSystem>().DrawFrame(); });
}

// --- hit testing --------------------------------------------------------------------------------------------

namespace {

bool Contains(const Object& o, Vec2 p) {
    // Taking the point back into the object's own units tests a rotated or scaled object by its
    // real shape, not by its world bounds.
    return LocalRect(o).Contains(o.LocalToWorld().Inverse().Apply(p));
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rects that don't meet give a zero size, not a negative one: spans 0..10 and 20..30 give x0 =
    // 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The rect that takes the pointer for `o`, or nullptr when it is not a raycast target.
const Object* TargetArea(const Object& o) {
    // The first matching component decides. A scroll view answers with its viewport's area, though
    // Visit still reports the scroll view's own object as the hit.
    for (const auto& c : o.components()) {
        if (!c->IsActiveAndEnabled()) continue;
        const Component* raw = c.get();
        if (auto* img = dynamic_cast<const Image*>(raw); img && img->raycastTarget) return &o;
        if (auto* t = dynamic_cast<const Text*>(raw); t && t->raycastTarget) return &o;
        if (auto* t = dynamic_cast<const RichText*>(raw); t && t->raycastTarget) return &o;
        if (dynamic_cast<const Button*>(raw)) return &o;
        if (auto* sv = dynamic_cast<const ScrollView*>(raw)) return sv->viewportObject();
    }
    return nullptr;
}

// Holds the viewport set by reference, so the set must outlive the walk.
struct HitWalk {
    Vec2 p;
    const std::unordered_set<const Object*>& viewports;

    // Reverse draw order: later siblings and their subtrees first, the object itself last.
    Object* Visit(Object& o, float alpha, const Rect* clip) {
        if (!o.activeSelf()) return nullptr;
        if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            // Gives up the whole subtree, not just the panel's own object.
            if (!g->blocksRaycasts || alpha <= 0) return nullptr;
        }
        Rect inner;
        const Rect* childClip = clip;
        // A viewport narrows the clip for its children only; the object itself is still tested
        // against the clip it was given. `inner` lives in this call, so the pointer passed down
        // stays valid through the recursion.
        if (viewports.count(&o)) {
            inner = clip ? Intersect(*clip, o.WorldRect()) : o.WorldRect();
            childClip = &inner;
        }
        const auto& kids = o.children();
        // Counts down without wrapping the unsigned index: three children give 2, 1, 0 and none
        // gives no pass. Children are tried even when the point is outside this object's rect, as
        // they may stick out of it.
        for (std::size_t i = kids.size(); i-- > 0;)
            if (Object* hit = Visit(*kids[i], alpha, childClip)) return hit;
        if (clip && !clip->Contains(p)) return nullptr;
        const Object* area = TargetArea(o);
        if (area && Contains(*area, p)) return &o;
        return nullptr;
    }
};

}  // namespace

Object* HitTest(Vec2 canvasPos) {
    const auto viewports = Viewports();
    HitWalk walk{canvasPos, viewports};
    const auto roots = Engine::Get().Roots();
    for (std::size_t i = roots.size(); i-- > 0;)
        if (Object* hit = walk.Visit(*roots[i], 1, nullptr)) return hit;
    return nullptr;
}

// Climbing lets a press on a label or icon inside a button reach that button. A disabled component
// is passed over, but a non-interactable button is still returned: it stops the search, so a
// button further out doesn't get the press, and callers check IsInteractable themselves.
Button* ButtonFor(Object* hit) {
    for (Object* o = hit; o; o = o->parent())
        if (auto* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

namespace {

ScrollView* ScrollFor(Object* hit) {
    for (Object* o = hit; o; o = o->parent())
        if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->IsActiveAndEnabled()) return sv;
    return nullptr;
}

}  // namespace

// --- input routing ------------------------------------------------------------------------------------------

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

// Tests the current pointer position, so sliding off the button drops its pressed look and sliding
// back restores it. The cheap tests come first because Button::state() asks this for each button,
// and only the held one needs a hit test.
bool UiSystem::IsPressed(const Button* b) const {
    if (!held_ || dragging_ || pressed_.get() != b || !b->object().activeInHierarchy()) return false;
    return ButtonFor(HitTest(pointer_)) == b;
}

void UiSystem::ProcessInput() {
    auto& in = Engine::Get().Service<Input>();
    in.BeginFrame();
    // Listeners may queue more input; that belongs to the next frame.
    const auto events = in.FrameEvents();
    using Type = Input::PointerEvent::Type;
    for (const auto& e : events) {
        // A player who takes the mouse or touches the screen no longer needs the ring.
        if (!e.fromKeys && (e.type == Type::Down || e.type == Type::Move)) focusShown_ = false;
        switch (e.type) {
            case Type::Down: PointerDown(e.position); break;
            case Type::Move: PointerMove(e.position); break;
            case Type::Up: PointerUp(e.position); break;
            case Type::Wheel: Wheel(e.position, e.wheel); break;
        }
    }
}

void UiSystem::PointerDown(Vec2 p) {
    Object* hit = HitTest(p);
    Button* b = ButtonFor(hit);
    pressed_ = b && b->IsInteractable() ? b : nullptr;
    // A press on nothing, or on a button that can't be used, therefore clears the selection.
    selected_ = pressed_;
    scroll_ = ScrollFor(hit);
    if (scroll_) scrollStart_ = scroll_->scrollOffset();
    pressPos_ = pointer_ = p;
    held_ = true;
    dragging_ = false;
    // Comes last, so listeners see the gesture fully set up.
    if (Button* pressed = pressed_.get()) pressed->onPress.Invoke();
}

// hovered_ may still name a button that has since been hidden or made non-interactable, so it is
// filtered on reading.
Button* UiSystem::Hovered() const {
    Button* b = hovered_.get();
    return b && b->object().activeInHierarchy() && b->IsInteractable() ? b : nullptr;
}

void UiSystem::PointerMove(Vec2 p) {
    pointer_ = p;
    if (!held_) {
        // Only a mouse moves unheld: show what a click there would press.
        Button* over = ButtonFor(HitTest(p));
        if (over && !over->IsInteractable()) over = nullptr;
        // The flags change only when the hovered button does, so a highlight set by code on
        // another button is left alone.
        if (over != hovered_.get()) {
            if (hovered_) hovered_->highlighted = false;
            hovered_ = over;
            if (over) over->highlighted = true;
        }
        return;
    }
    ScrollView* sv = scroll_.get();
    // Without a scroll view no drag can start, so a press may wander any distance and still click
    // if it is released on its button.
    if (!sv || !sv->object().activeInHierarchy()) return;
    const Vec2 d = p - pressPos_;
    // Travel must exceed the threshold: at 20, a move of (12, 16) is exactly 20 and still a press,
    // while (15, 20) is 25 and a drag. Clearing pressed_ cancels the click but leaves the button
    // selected.
    if (!dragging_ && std::hypot(d.x, d.y) > dragThreshold) {
        dragging_ = true;
        pressed_ = nullptr;
    }
    if (!dragging_) return;
    // The content follows the finger from where it was pressed.
    const Vec2 now = sv->scrollOffset();
    // Worked from the offset at the press, so small moves don't add up to an error: start 100 with
    // the finger 30 up (d.y = -30) gives 130. An axis that doesn't scroll keeps its present
    // offset.
    sv->SetScrollOffset({sv->horizontal ? scrollStart_.x - d.x : now.x, sv->vertical ? scrollStart_.y - d.y : now.y});
}

void UiSystem::PointerUp(Vec2 p) {
    // The release point counts as a last move, so a jump past the threshold here becomes a drag
    // and doesn't click.
    PointerMove(p);
    Ref<Button> clicked = pressed_;
    const bool wasDrag = dragging_;
    // The gesture is cleared before onClick runs, so a listener finds the pointer already
    // released; `clicked` keeps the button until then.
    pressed_ = nullptr;
    scroll_ = nullptr;
    held_ = false;
    dragging_ = false;
    Button* b = clicked.get();
    // The button may have been hidden or made non-interactable since the press, so both are asked
    // again.
    if (!b || wasDrag || !b->object().activeInHierarchy() || !b->IsInteractable()) return;
    if (ButtonFor(HitTest(p)) != b) return;
    b->onClick.Invoke();
}

Object* UiSystem::Focused() const {
    Object* o = focused_.get();
    return o && o->activeInHierarchy() && !o->IsPendingDestroy() ? o : nullptr;
}

// Over everything, round the focused object's rect: a dark line outside a gold one reads on light and dark alike.
void UiSystem::DrawFocusRing() {
    // FocusShown() also requires a live focused object, which is what lets the next line use
    // Focused() without a null test.
    if (!FocusShown()) return;
    const Rect r = Focused()->WorldRect();
    // `out` is how far the outer edge lies from the rect, and `width` runs inward from there. The
    // side bars fit between the top and bottom ones, so a translucent colour isn't laid twice at
    // the corners.
    const auto frame = [&](float out, float width, Color color) {
        const float x0 = r.x - out, y0 = r.y - out, x1 = r.x + r.w + out, y1 = r.y + r.h + out;
        for (const Rect& side : {Rect{x0, y0, x1 - x0, width}, Rect{x0, y1 - width, x1 - x0, width},
                                 Rect{x0, y0 + width, width, y1 - y0 - 2 * width},
                                 Rect{x1 - width, y0 + width, width, y1 - y0 - 2 * width}}) {
            DrawCommand fill;
            fill.kind = DrawCommand::Kind::Fill;
            fill.rect = side;
            fill.color = color;
            list_.commands.push_back(std::move(fill));
        }
    };
    // The dark band covers 14 to 8 units out and the gold one 8 to 0, so they meet without
    // overlapping.
    frame(14, 6, {60, 20, 70, 230});
    frame(8, 8, {255, 201, 60, 255});
}

void UiSystem::Wheel(Vec2 p, float amount) {
    pointer_ = p;
    if (ScrollView* sv = ScrollFor(HitTest(p))) sv->Scroll(amount);
}

// --- drawing ------------------------------------------------------------------------------------------------

namespace {

void SettleTree(Object& o) {
    if (!o.activeSelf()) return;
    // By index: settling never adds or removes objects or components, but stay safe if a widget's code ever does.
    for (std::size_t i = 0; i < o.ChildCount(); ++i) SettleTree(*o.GetChild(i));
    const auto& settlers = o.drawRoles().settlers;
    for (std::size_t i = 0; i < settlers.size(); ++i)
        if (settlers[i].first->IsActiveAndEnabled()) settlers[i].second->Settle();
}

// How far outside its clip a rect must lie to be left out: well over what rounding the clip outward to whole
// units and a copy to whole window pixels can add, at any window size the game opens at.
constexpr float kCullMargin = 32;

bool WhollyOutside(const Rect& r, const Rect& clip) {
    // With a clip from 0 to 1000 across, a rect starting at 1032 is left out and one starting at
    // 1031 is still drawn.
    return r.x >= clip.x + clip.w + kCullMargin || r.x + r.w <= clip.x - kCullMargin ||
           r.y >= clip.y + clip.h + kCullMargin || r.y + r.h <= clip.y - kCullMargin;
}

// `clip` is the canvas, narrowed by each scroll view's viewport above: what the renderer would let show.
void DrawTree(const Object& o, float alpha, const Rect& clip, DrawList& out,
              const std::unordered_set<const Object*>& viewports) {
    if (!o.activeSelf()) return;
    const auto& roles = o.drawRoles();
    if (const auto [c, panel] = o.Panel(); c && c->enabled()) alpha *= std::clamp(panel->Alpha(), 0.0f, 1.0f);
    // Returning here, before any clip is pushed, keeps pushes and pops paired.
    if (alpha <= 0) return;
    const DrawContext ctx{alpha};
    // Computed once, for the first drawable that could be left out (an off-screen button in a strip).
    int outside = -1;
    // Skips single drawables, not the subtree: children may lie inside the clip while this object
    // is outside. A drawable that can paint beyond its rect is drawn regardless.
    for (const auto& [c, d] : roles.drawables) {
        if (!c->IsActiveAndEnabled()) continue;
        if (d->DrawsInsideRect()) {
            if (outside < 0) outside = WhollyOutside(o.WorldRect(), clip) ? 1 : 0;
            if (outside == 1) continue;
        }
        d->Draw(out, ctx);
    }
    const bool clips = viewports.count(&o) != 0;
    Rect inner = clip;
    // Pushed after the object's own drawables, so a viewport clips its children but not its own
    // picture. The command carries the local rect with its transform, while `inner` keeps the
    // world bounds for culling further down.
    if (clips) {
        DrawCommand push;
        push.kind = DrawCommand::Kind::PushClip;
        push.transform = o.LocalToWorld();
        push.rect = LocalRect(o);
        out.commands.push_back(std::move(push));
        inner = Intersect(clip, o.WorldRect());
    }
    for (const auto& ch : o.children()) DrawTree(*ch, alpha, inner, out, viewports);
    if (clips) {
        DrawCommand pop;
        pop.kind = DrawCommand::Kind::PopClip;
        out.commands.push_back(std::move(pop));
    }
}

}  // namespace

void UiSystem::DrawFrame() {
    auto& engine = Engine::Get();
    const auto roots = engine.Roots();
    // All roots settle before anything is drawn, since settling can change looks and layout; the
    // viewports are gathered after that too.
    for (const auto& r : roots) SettleTree(*r);
    list_.Clear();
    const auto viewports = Viewports();
    const Rect canvas{0, 0, list_.canvasSize.x, list_.canvasSize.y};
    for (const auto& r : roots) DrawTree(*r, 1, canvas, list_, viewports);
    // Added after the whole tree, outside every clip, so nothing covers or cuts the ring.
    DrawFocusRing();
    engine.Service<Renderer>().Render(list_);
}

}  // namespace engine::ui
