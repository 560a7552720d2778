#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Button;

// Keyboard and gamepad focus. The focused button and whether its ring shows live in the UiSystem; the ring is
// drawn over everything, round the button's rect. Keys move it and press it (the game decides which keys); a
// mouse move or a touch hides the ring.
enum class FocusDirection { Up, Down, Left, Right };

// Buttons a key may focus now: active, enabled and interactable, and reached by a tap at their centre (so none
// under a panel's shade), or lying in a scroll view's content where a tap inside that view reaches the view (a
// list's items out of sight count: focusing one scrolls it in). In tree order.
std::vector<Button*> FocusCandidates();
bool IsFocusable(const Button& button);

// Of `candidates`, the nearest whose centre lies in direction `d` from `from`'s centre (the distance across the
// direction counting double), or null.
Button* NearestInDirection(const Object& from, FocusDirection d, const std::vector<Button*>& candidates);
// The candidate nearest to a point, or null.
Button* NearestTo(Vec2 point, const std::vector<Button*>& candidates);

// Scrolls the scroll views above `object` until it lies wholly in their viewports (as far as they scroll).
void ScrollIntoView(Object& object);

// Presses `button` as a tap at its centre would, through hit testing, marked as coming from a key.
void PressFromKeys(const Button& button);

}  // namespace engine::ui
