/*
 * Builds a notice banner as a root with a filled rect and a text label, and keeps that root last
 * among the roots. The caller gets plain pointers to the root and the text, to show, hide or
 * reword it.
 */
#include "engine/ui/overlay_banner.h"

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::ui {

OverlayBanner MakeOverlayBanner(const std::string& name, Rect box, Color fill, float fontSize, float inset) {
    Object* root = Object::Create(name);
    root->SetSize({1080, 1920});
    root->SetPivot({0, 0});
    root->DontDestroyOnLoad();

    Object* banner = Object::Create("Banner", root);
    banner->SetSize({box.w, box.h});
    // The position is the middle of the box: one at x 90 with a width of 900 is placed at 540.
    banner->SetLocalPosition({box.x + box.w / 2, box.y + box.h / 2, 0});
    auto* back = banner->AddComponent<Image>();
    back->color = fill;
    back->raycastTarget = false;  // taps go through to the game

    Object* label = Object::Create("Label", banner);
    label->SetSize({box.w - inset, box.h});
    auto* text = label->AddComponent<Text>();
    text->style.fontSize = fontSize;
    text->style.bold = true;
    text->style.color = {255, 255, 255, 255};
    return {root, text};
}

void KeepLastAmongRoots(Object& root) {
    auto& roots = Engine::Get().Roots();
    // Does nothing when the root is already last, so repeated calls cause no reordering.
    if (!roots.empty() && roots.back().get() != &root) root.SetAsLastSibling();
}

}  // namespace engine::ui
