#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

namespace engine {
class Object;
}

// The item strip's panel shows only while a category is open: with none open (back, or the open category's
// button pressed again) nothing of it is drawn over her feet and her dog, and it takes no taps.
class ItemStrip : public engine::ComponentOf<ItemStrip> {
public:
    engine::Ref<engine::ui::Image> panel;      // the strip's own panel
    engine::Ref<engine::ui::Image> rim;        // the gold rim along its top
    engine::Ref<engine::Object> scrollbar;     // the scrollbar under it

protected:
    void Update() override;

private:
    bool empty_ = false;
    bool hidScrollbar_ = false;
    engine::Color panelColor_{}, rimColor_{};
};
