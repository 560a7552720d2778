#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "wardrobe/clothing_item.h"

namespace engine::ui {
class Image;
class Button;
class Text;
}  // namespace engine::ui
class ClothImage;

// An item's button in the open category: shows whether it is worn and whether it is locked.
class ClothButton : public engine::ComponentOf<ClothButton> {
public:
    engine::Ref<engine::ui::Image> img;
    engine::Ref<engine::ui::Button> btn;
    ClothingItemPtr cloth;
    std::string id;
    bool l = false;
    engine::Ref<engine::ui::Text> t;
    engine::Ref<engine::ui::Image> locked;

    void Init(const ClothingItemPtr& item);
    // Back to how a fresh copy of `tmpl` starts, so the button can be given another item with Init.
    void Reuse(const ClothButton& tmpl);
    void Show();
    void Hide();
    void UpdateLock();

protected:
    void OnDestroy() override;

private:
    ClothImage* Slot() const;
    void StopFollowing();
    bool following_ = false;
};
