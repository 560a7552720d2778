#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace app {

// A small scene to check the platform by eye and by script: a backdrop, a sprite, a half-transparent panel
// with a label, a rich-text line with an icon, and a button that changes the label.
constexpr int kDemoScene = 100;

void RegisterDemoScene(engine::Engine& engine);

// Counts the button's clicks on the label.
class DemoCounter : public engine::ComponentOf<DemoCounter> {
public:
    engine::Ref<engine::ui::Text> label;
    int clicks = 0;

    void OnPress();
    static std::string LabelFor(int clicks);
};

}  // namespace app
