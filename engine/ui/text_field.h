#pragma once

#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

namespace engine::ui {

class Text;

// A one-line field the player types into. A tap on it (its object needs a button) calls Focus; while it has
// the focus it takes the typed text from the input (the system's text input events), Backspace takes back a
// character and Enter raises onSubmit. It holds the keyboard through Input's text focus, so shortcuts stand aside.
class TextField : public ComponentOf<TextField> {
public:
    Ref<Text> label;
    std::string placeholder;
    std::size_t maxChars = 24;  // characters (code points), not bytes
    Event<> onSubmit;

    const std::string& value() const { return value_; }
    void SetValue(std::string v);
    void Focus();
    void Blur();
    bool focused() const { return focused_; }
    // The field that has the keyboard now, if any.
    static TextField* WithKeyboard();

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    std::string value_;
    bool focused_ = false;
    float blink_ = 0;
};

}  // namespace engine::ui
