#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace engine::ui {
class Button;
}

// Keyboard undo and redo on the dressing screen (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z), and the redo button's
// look: pressable only while there is something to redo.
class DressingKeys : public engine::ComponentOf<DressingKeys> {
public:
    engine::Ref<engine::ui::Button> redoButton;

protected:
    void Update() override;
};
