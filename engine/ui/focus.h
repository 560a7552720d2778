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
// under a panel's shade). A list's items out of sight count too while the focus is in that list (`from`), so the
// arrows run along it, scrolling it; from elsewhere the ring goes to what is in sight. In tree order.
std::vector<Button*> FocusCandidates(const Object* from = nullptr);
// Reached by a tap at its centre, or lying out of sight in a list whose view a tap reaches (no panel over it).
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
