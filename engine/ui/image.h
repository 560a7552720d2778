#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/drawable.h"
#include "engine/picture.h"
#include "engine/sprite.h"

namespace engine::ui {

// A sprite, or without one a plain rect in `color`, drawn at the object's rect.
class Image : public ComponentOf<Image>, public Drawable {
public:
    enum class Type { Simple, Filled };
    // Only vertical filling from the bottom edge is drawn.
    enum class FillMethod { Vertical };

    SpritePtr sprite;
    Color color{255, 255, 255, 255};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Vertical;
    bool preserveAspect = false;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // The colour's alpha as 0..1; the other channels stay.
    float alpha() const { return static_cast<float>(color.a) / 255.0f; }
    void SetAlpha(float a);

    // What a button's state puts over the image: a sprite shown instead of `sprite` (none: `sprite`) and a tint.
    void SetStateLook(SpritePtr stateSprite, Color tint);
    const SpritePtr& shownSprite() const { return stateSprite_ ? stateSprite_ : sprite; }

    void Draw(DrawList& out, const DrawContext& ctx) const override;
    bool DrawsInsideRect() const override { return true; }  // preserveAspect and fills only shrink the rect

protected:
    void Awake() override;

private:
    float fillAmount_ = 1;
    SpritePtr stateSprite_;
    Color tint_{255, 255, 255, 255};
};

// The resource paths of the pictures the images in the tree under `root` show, inactive ones included, each
// once: what a screen about to open draws, to decode ahead.
std::vector<std::string> PicturePathsUnder(const Object& root);

}  // namespace engine::ui
