#include "ads/ad_notice.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using engine::Object;

engine::Ref<AdNotice> AdNotice::Instance;

AdNotice* AdNotice::Show(const std::string& text) {
    AdNotice* notice = Instance.get();
    if (!notice) {
        Object* root = Object::Create("AdNotice");
        root->SetSize({1080, 1920});
        root->SetPivot({0, 0});
        root->DontDestroyOnLoad();
        notice = root->AddComponent<AdNotice>();
        Instance = notice;

        // Between the category column and the right-hand buttons, just above the item strip.
        constexpr float w = 700, h = 72, x = 200, y = 1340;
        Object* banner = Object::Create("Banner", root);
        banner->SetSize({w, h});
        banner->SetLocalPosition({x + w / 2, y + h / 2, 0});
        auto* back = banner->AddComponent<engine::ui::Image>();
        back->color = {33, 33, 48, 225};
        back->raycastTarget = false;  // taps go through to the game

        Object* label = Object::Create("Label", banner);
        label->SetSize({w - 32, h});
        auto* line = label->AddComponent<engine::ui::Text>();
        line->style.fontSize = 28;
        line->style.bold = true;
        line->style.color = {255, 255, 255, 255};
    }
    Object& root = notice->object();
    if (auto* label = root.FindChild("Banner") ? root.FindChild("Banner")->FindChild("Label") : nullptr)
        if (auto* line = label->GetComponent<engine::ui::Text>()) line->text = text;
    root.SetActive(true);
    root.SetAsLastSibling();
    notice->hideAt_ = engine::Engine::Get().RealTime() + kSeconds;
    return notice;
}

bool AdNotice::Showing() const { return object().activeInHierarchy(); }

void AdNotice::Update() {
    if (engine::Engine::Get().RealTime() >= hideAt_) {
        object().SetActive(false);
        return;
    }
    // Each scene load adds its roots after this one; stay drawn last.
    auto& roots = engine::Engine::Get().Roots();
    if (!roots.empty() && roots.back().get() != &object()) object().SetAsLastSibling();
}
