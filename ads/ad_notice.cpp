#include "ads/ad_notice.h"

#include "engine/ad_network.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/overlay_banner.h"
#include "engine/ui/text.h"

using engine::Object;

engine::Ref<AdNotice> AdNotice::Instance;

AdNotice* AdNotice::Show(const std::string& text) {
    AdNotice* notice = Instance.get();
    if (!notice) {
        // Between the category column and the right-hand buttons, just above the item strip.
        const auto made = engine::ui::MakeOverlayBanner("AdNotice", {200, 1340, 700, 72}, {33, 33, 48, 225}, 28, 32);
        notice = made.root->AddComponent<AdNotice>();
        notice->label_ = made.label;
        Instance = notice;
    }
    if (notice->label_) notice->label_->text = text;
    Object& root = notice->object();
    root.SetActive(true);
    root.SetAsLastSibling();
    notice->hideAt_ = engine::Engine::Get().RealTime() + kSeconds;
    return notice;
}

bool AdNotice::Showing() const { return object().activeInHierarchy(); }

void AdNotice::Update() {
    // It speaks of no advert being there: it goes as soon as one is on screen.
    if (engine::Engine::Get().RealTime() >= hideAt_ || engine::AdNetwork::Get().IsShowing()) {
        object().SetActive(false);
        return;
    }
    engine::ui::KeepLastAmongRoots(object());
}
