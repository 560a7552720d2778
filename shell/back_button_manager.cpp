#include "shell/back_button_manager.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/ui/overlay.h"

engine::Ref<BackButtonManager> BackButtonManager::inst;

void BackButtonManager::Awake() { engine::KeepFirstInstance(inst, this); }

void BackButtonManager::Update() {
    if (inst.get() != this) return;
    if (!engine::Input::Get().BackKeyReleasedThisFrame()) return;
    // Whatever lies open on top of the screen (an advert, a pop-up, a panel) takes the key first.
    if (auto* top = engine::ui::TopOverlay()) {
        top->Back();
        return;
    }
    if (action) {
        auto run = action;  // the action may replace itself
        run();
    }
}

void BackButtonManager::SetAction(std::function<void()> newAction) {
    if (!inst) {
        static bool warned = false;
        if (!warned) engine::Log::Warning("No back-key manager in this run; the back key does nothing");
        warned = true;
        return;
    }
    inst->ChangeEscapeAction(std::move(newAction));
}
