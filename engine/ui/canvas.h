#pragma once

#include <unordered_set>

#include "engine/draw_list.h"
#include "engine/drawable.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine::ui {

class Button;
class ScrollView;

// Widgets that settle their layout or visual state once a frame just before drawing. The pass visits objects
// active in hierarchy children first, so a list fills its content before the scroll view above measures it.
using engine::PreDraw;

// Routes the frame's pointer events through hit testing (at Hook::Input) and draws the object tree into one
// draw list handed to the Renderer service (at Hook::Draw).
class UiSystem : public Service {
public:
    UiSystem();
    ~UiSystem() override;
    static UiSystem& Get() { return Engine::Get().Service<UiSystem>(); }

    // Finger travel past which a press inside a scroll view becomes a drag and no longer clicks.
    float dragThreshold = 20;

    void ProcessInput();
    void DrawFrame();
    const DrawList& LastFrame() const { return list_; }

    // The button under a held pointer that a release would click.
    bool IsPressed(const Button* b) const;
    // The last button pressed stays selected until a press lands elsewhere.
    bool IsSelected(const Button* b) const { return selected_.get() == b; }
    bool Dragging() const { return dragging_; }
    // The pressable button under a mouse that is not held (a desktop's hover); it shows highlighted.
    Button* Hovered() const;

    bool installed = false;

    // Keyboard and gamepad focus (engine/ui/focus.h): the focused object, null once it is gone or hidden, and
    // whether its ring is drawn. A mouse move or a touch hides the ring; the focus itself stays.
    Object* Focused() const;
    void SetFocus(Object* object) { focused_ = object; }
    bool FocusShown() const { return focusShown_ && Focused(); }
    // The ring is wanted (keys were used since the last mouse move or touch), though its object may be gone.
    bool FocusWanted() const { return focusShown_; }
    void ShowFocus(bool shown) { focusShown_ = shown; }

    // Scroll views register themselves when they wake, so finding the viewports walks no component list.
    void AddScrollView(ScrollView* sv);
    std::unordered_set<const Object*> Viewports();

private:
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void Wheel(Vec2 p, float amount);

    Ref<Button> pressed_;
    Ref<Button> selected_;
    Ref<ScrollView> scroll_;
    Ref<Button> hovered_;
    Ref<Object> focused_;
    bool focusShown_ = false;
    void DrawFocusRing();
    Vec2 pressPos_, pointer_, scrollStart_;
    bool held_ = false;
    bool dragging_ = false;
    DrawList list_;
    std::vector<Ref<ScrollView>> scrollViews_;
};

// Adds the input and drawing hooks to `engine` once; widgets call it when they wake, so a scene with widgets
// needs nothing more. A scene with no widget that still reads the back key must call it itself.
void InstallUi(Engine& engine);

// The topmost drawn raycast target at a canvas point: an image with raycastTarget, a text with raycastTarget,
// an object with a button, or a scroll view's viewport. Hidden objects, objects under a fully transparent or
// non-blocking panel, and parts clipped away by a scroll viewport get nothing.
Object* HitTest(Vec2 canvasPos);
// The enabled button on `hit` or its nearest parent with one.
Button* ButtonFor(Object* hit);

// Queues a press and release at `canvasPos`; the click happens on the next Step.
void Click(Vec2 canvasPos);
Vec2 CenterOf(const Object* object);

// The object's rect in its own units: the pivot sits at the origin.
Rect LocalRect(const Object& o);
Color WithAlpha(Color c, float alphaFactor);
Color Multiply(Color a, Color b);
// Objects whose children a scroll view clips.
std::unordered_set<const Object*> Viewports();

}  // namespace engine::ui
