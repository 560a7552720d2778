#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine::ui {
class Button;
enum class FocusDirection;
}

// Keys a desktop player expects, and a gamepad's: Enter or Space presses the screen's main button (start, done,
// later, try again, play), M mutes, F12 presses the camera. The arrows (a gamepad's D-pad and left stick) move a
// focus ring between the buttons of the screen or of the panel on top; Enter, Space and A then press the focused
// button, Start the main one. They stand aside while a text field has the keyboard, but for Up and Down, which
// leave the field. Esc and B are the back key and F11 full screen, handled where the keys are read; the shoulder
// buttons step through the wardrobe's categories (DressingKeys).
class DesktopKeys : public engine::ComponentOf<DesktopKeys> {
public:
    // The main buttons by object name, first match wins among those a click at their centre would press.
    static constexpr const char* kMainButtons[] = {"Start", "Completed", "Later", "TryAgain", "Play"};
    // Where the ring goes first on a panel with none of those: the daily reward's take, a rewarded advert's
    // GET REWARD.
    static constexpr const char* kPanelButtons[] = {"Take", "Complete"};

    // The button Enter would press now, or none.
    static engine::ui::Button* MainButton();
    // Shows the ring and puts it on a button the keys can press when it is on none: the main button, else the
    // one nearest where the ring was. Returns the focused button, or none when nothing can be pressed.
    static engine::ui::Button* EnsureFocus();
    // Puts the ring on `button` and scrolls it into view.
    static void Focus(engine::ui::Button& button);

protected:
    void Awake() override;
    void Update() override;

private:
    void Move(engine::ui::FocusDirection d);
    void Press(bool mainIfHidden);
};
