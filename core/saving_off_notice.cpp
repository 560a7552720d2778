#include "core/saving_off_notice.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/overlay_banner.h"
#include "engine/ui/text.h"

engine::Ref<SavingOffNotice> SavingOffNotice::live;

SavingOffNotice* SavingOffNotice::Show() {
    if (live) return live.get();
    // Between the category column and the right-hand buttons, under the money panel and the sound button.
    const auto made =
        engine::ui::MakeOverlayBanner("SavingOffNotice", {220, 194, 640, 56}, {110, 20, 45, 215}, 32, 24);
    made.label->text = kText;
    live = made.root->AddComponent<SavingOffNotice>();
    return live.get();
}

void SavingOffNotice::Hide() {
    if (!live) return;
    engine::Object::Destroy(&live->object());
    live = nullptr;
}

void SavingOffNotice::Update() { engine::ui::KeepLastAmongRoots(object()); }
