#include "core/saving_off_notice.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui/overlay_banner.h"
#include "engine/ui/text.h"

SavingOffNotice* SavingOffNotice::Show() {
    // Between the category column and the right-hand buttons, under the money panel and the sound button.
    const auto made =
        engine::ui::MakeOverlayBanner("SavingOffNotice", {220, 194, 640, 56}, {110, 20, 45, 215}, 32, 24);
    made.label->text = kText;
    return made.root->AddComponent<SavingOffNotice>();
}

void SavingOffNotice::Update() { engine::ui::KeepLastAmongRoots(object()); }
