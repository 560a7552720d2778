#include "shell/desktop_keys.h"

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "shell/sound_manager.h"

namespace {

engine::Ref<DesktopKeys> instance;

// The active, pressable button named `name`; with `onTop`, only where a click at its centre would reach it.
engine::ui::Button* Find(const std::string& name, bool onTop) {
    engine::ui::Button* found = nullptr;
    std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
        if (found || !o.activeInHierarchy() || o.IsPendingDestroy()) return;
        if (o.name() == name)
            if (auto* b = o.GetComponent<engine::ui::Button>(); b && b->IsInteractable())
                if (!onTop || engine::ui::ButtonFor(engine::ui::HitTest(engine::ui::CenterOf(&o))) == b) found = b;
        for (const auto& c : o.children()) walk(*c);
    };
    for (const auto& root : engine::Engine::Get().Roots()) walk(*root);
    return found;
}

engine::ui::Button* Reachable(const std::string& name) { return Find(name, true); }
engine::ui::Button* Shown(const std::string& name) { return Find(name, false); }

}  // namespace

void DesktopKeys::Awake() { engine::KeepFirstInstance(instance, this); }

engine::ui::Button* DesktopKeys::MainButton() {
    for (const char* name : kMainButtons)
        if (auto* b = Reachable(name)) return b;
    return nullptr;
}

void DesktopKeys::Update() {
    if (instance.get() != this) return;
    const auto& input = engine::Input::Get();
    if (input.TextFocused()) return;
    using Key = engine::Input::Key;
    for (const auto& k : input.FrameKeys()) {
        if (!k.down || k.ctrl) continue;
        if (k.key == Key::Enter || k.key == Key::Space) {
            // A click at its centre, through hit testing, as the mouse would.
            if (auto* b = MainButton()) engine::ui::Click(engine::ui::CenterOf(&b->object()));
            return;
        }
        if (k.key == Key::M) {
            // The sound button where the screen has one (it also shows the new state), else the manager.
            if (auto* b = Shown("Sound"))
                b->onClick.Invoke();
            else if (auto* sm = SoundManager::inst.get())
                sm->IsMuted() ? sm->Unmute() : sm->Mute();
            return;
        }
        if (k.key == Key::F12) {
            if (auto* b = Shown("Camera")) b->onClick.Invoke();
            return;
        }
    }
}
