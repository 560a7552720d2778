#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "wardrobe/category_item.h"

namespace engine::ui {
class Image;
class Button;
class Text;
}  // namespace engine::ui

// A category's button: shows whether the girl wears something of it; a click opens or closes it.
class CategoryButton : public engine::ComponentOf<CategoryButton> {
public:
    engine::Ref<engine::ui::Image> img;
    engine::Ref<engine::ui::Button> btn;
    CategoryItemPtr category;
    engine::Ref<engine::ui::Text> t;  // the category's name, hidden; the category lock builds its key from it
    engine::Ref<engine::ui::Text> points;  // the points the category adds in the contest, when shown

    // The setting that shows each category's points on its button; on unless the player turned it off.
    static constexpr const char* kShowPointsKey = "showCategoryPoints";
    static bool ShowPoints();
    engine::Ref<engine::Object> lockObj;
    // Shown while this category's items are open in the strip; the worn look stays the button's own.
    engine::Ref<engine::Object> openMark;

    void Init(const CategoryItemPtr& c);
    void UpdateLook();
    void DisableLock();
    void EnableLock();

protected:
    void Update() override;
    void OnDestroy() override;
};
