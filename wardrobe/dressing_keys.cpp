#include "wardrobe/dressing_keys.h"

#include <algorithm>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "shell/desktop_keys.h"
#include "wardrobe/category_button.h"
#include "wardrobe/game_manager.h"

namespace {

// A gamepad's shoulder buttons: the category above or below the open one (round the ends), pressed as a tap on
// its button would be. Categories still behind their lock are passed over: they open through their advert.
void StepCategory(GameManager& gm, int step) {
    std::vector<CategoryButton*> shown;
    for (const auto& b : gm.categoryButtons)
        if (b && b->category && b->object().activeInHierarchy() && !(b->lockObj && b->lockObj->activeInHierarchy()))
            shown.push_back(b.get());
    if (shown.empty()) return;
    std::stable_sort(shown.begin(), shown.end(), [](const CategoryButton* a, const CategoryButton* b) {
        return a->object().WorldRect().y < b->object().WorldRect().y;
    });
    const std::string open = gm.CurrentCategory();
    int at = -1;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->category->name == open) at = static_cast<int>(i);
    const int n = static_cast<int>(shown.size());
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    CategoryButton* target = shown[static_cast<std::size_t>(next)];
    auto* button = target->btn.get();
    if (!button) return;
    DesktopKeys::Focus(*button);
    engine::ui::PressFromKeys(*button);
}

}  // namespace

void DressingKeys::Update() {
    auto* gm = GameManager::inst.get();
    if (!gm) return;
    if (redoButton) redoButton->interactable = gm->CanRedo();
    const auto& input = engine::Input::Get();
    // The keys work where the undo button does: on the dressing screen, with its buttons shown.
    if (input.TextFocused() || gm->currentScreen != GameManager::GameplayScreen::Dressing) return;
    if (redoButton && !redoButton->object().activeInHierarchy()) return;
    using Key = engine::Input::Key;
    // One step a frame, so each step keeps its own undo group.
    for (const auto& k : input.FrameKeys()) {
        if (k.down && (k.key == Key::PadLeftShoulder || k.key == Key::PadRightShoulder)) {
            StepCategory(*gm, k.key == Key::PadRightShoulder ? 1 : -1);
            return;
        }
        if (!k.down || !k.ctrl) continue;
        if (k.key == Key::Z && !k.shift) {
            gm->OnUndo();
            return;
        }
        if (k.key == Key::Y || (k.key == Key::Z && k.shift)) {
            gm->OnRedo();
            return;
        }
    }
}
