#include "core/saving_off_notice.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using engine::Object;

SavingOffNotice* SavingOffNotice::Show() {
    Object* root = Object::Create("SavingOffNotice");
    root->SetSize({1080, 1920});
    root->SetPivot({0, 0});
    root->DontDestroyOnLoad();
    auto* notice = root->AddComponent<SavingOffNotice>();

    // Between the category column and the right-hand buttons, under the money panel and the sound button.
    constexpr float w = 640, h = 56, x = 220, y = 194;
    Object* banner = Object::Create("Banner", root);
    banner->SetSize({w, h});
    banner->SetLocalPosition({x + w / 2, y + h / 2, 0});
    auto* back = banner->AddComponent<engine::ui::Image>();
    back->color = {110, 20, 45, 215};
    back->raycastTarget = false;  // taps go through to the game

    Object* label = Object::Create("Label", banner);
    label->SetSize({w - 24, h});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->text = kText;
    text->style.fontSize = 32;
    text->style.bold = true;
    text->style.color = {255, 255, 255, 255};
    return notice;
}

void SavingOffNotice::Update() {
    // Each scene load adds its roots after this one; stay drawn last.
    auto& roots = engine::Engine::Get().Roots();
    if (!roots.empty() && roots.back().get() != &object()) object().SetAsLastSibling();
}
