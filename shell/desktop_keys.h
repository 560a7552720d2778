#pragma once

#include "engine/component.h"

namespace engine::ui {
class Button;
}

// Keys a desktop player expects: Enter or Space presses the screen's main button (start, done, later, try
// again, play), M mutes, F12 presses the camera. They stand aside while a text field has the keyboard; Esc is the
// back key and F11 full screen, both handled where the keyboard is read.
class DesktopKeys : public engine::ComponentOf<DesktopKeys> {
public:
    // The main buttons by object name, first match wins among those a click at their centre would press.
    static constexpr const char* kMainButtons[] = {"Start", "Completed", "Later", "TryAgain", "Play"};

    // The button Enter would press now, or none.
    static engine::ui::Button* MainButton();

protected:
    void Awake() override;
    void Update() override;
};
