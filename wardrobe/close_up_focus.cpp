/*
 * Checks the open category on each update and acts only when it enters or leaves the eyebrows and
 * shadows pair, saving the alphas going in and restoring them coming out.
 */
#include "wardrobe/close_up_focus.h"

#include "wardrobe/game_manager.h"

void CloseUpFocus::Update() {
    auto* gm = GameManager::inst.get();
    const std::string open = gm ? gm->CurrentCategory() : "";
    const bool faint = open == "eyebrows" || open == "shadows";
    if (faint == faint_) return;
    faint_ = faint;
    if (faint) {
        alphas_.clear();
        for (auto& img : overEyes) {
            // A missing image still stores a value, keeping both lists aligned by index.
            alphas_.push_back(img ? img->color.a : 255);
            if (img) img->color.a = kFaintAlpha;
        }
    } else {
        for (std::size_t i = 0; i < overEyes.size() && i < alphas_.size(); ++i)
            if (overEyes[i]) overEyes[i]->color.a = alphas_[i];
    }
}
