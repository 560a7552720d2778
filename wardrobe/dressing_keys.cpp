#include "wardrobe/dressing_keys.h"

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "wardrobe/game_manager.h"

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
