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
#include "engine/ui/focus.h"
#include "engine/ui/text_field.h"
#include "shell/sound_manager.h"

namespace {

engine::Ref<DesktopKeys> instance;
// Where the ring last was, to pick its next place when its button goes (a panel opened over it, a new screen).
engine::Vec2 lastFocus{540, 960};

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

engine::ui::Button* FocusedButton() {
    engine::Object* o = engine::ui::UiSystem::Get().Focused();
    auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    return b && engine::ui::IsFocusable(*b) ? b : nullptr;
}

}  // namespace

void DesktopKeys::Awake() { engine::KeepFirstInstance(instance, this); }

engine::ui::Button* DesktopKeys::MainButton() {
    for (const char* name : kMainButtons)
        if (auto* b = Reachable(name)) return b;
    return nullptr;
}

void DesktopKeys::Focus(engine::ui::Button& button) {
    engine::ui::ScrollIntoView(button.object());
    auto& ui = engine::ui::UiSystem::Get();
    ui.SetFocus(&button.object());
    ui.ShowFocus(true);
    lastFocus = engine::ui::CenterOf(&button.object());
}

engine::ui::Button* DesktopKeys::EnsureFocus() {
    engine::ui::UiSystem::Get().ShowFocus(true);
    if (auto* b = FocusedButton()) return b;
    engine::ui::Button* next = MainButton();
    for (const char* name : kPanelButtons)
        if (!next) next = Reachable(name);
    if (!next) next = engine::ui::NearestTo(lastFocus, engine::ui::FocusCandidates());
    if (next) Focus(*next);
    return next;
}

void DesktopKeys::Move(engine::ui::FocusDirection d) {
    auto& ui = engine::ui::UiSystem::Get();
    // The first arrow only shows where the ring is.
    const bool wasShown = ui.FocusShown() && FocusedButton();
    engine::ui::Button* from = EnsureFocus();
    if (!wasShown || !from) return;
    if (auto* next = engine::ui::NearestInDirection(from->object(), d, engine::ui::FocusCandidates(&from->object())))
        Focus(*next);
}

void DesktopKeys::Press(bool mainIfHidden) {
    auto& ui = engine::ui::UiSystem::Get();
    const bool wasShown = ui.FocusShown() && FocusedButton();
    engine::ui::Button* target = nullptr;
    if (!wasShown && mainIfHidden) {
        // With no ring yet Enter presses the main button, as it always has, and the ring appears on it.
        target = MainButton();
        if (target) Focus(*target);
        else EnsureFocus();
    } else {
        target = EnsureFocus();
    }
    if (!target) return;
    engine::ui::ScrollIntoView(target->object());
    engine::ui::PressFromKeys(*target);
}

void DesktopKeys::Update() {
    if (instance.get() != this) return;
    const auto& input = engine::Input::Get();
    auto& ui = engine::ui::UiSystem::Get();
    using Key = engine::Input::Key;
    using Dir = engine::ui::FocusDirection;
    // The ring never stays on a button the keys cannot press (a panel came over it, its screen went).
    if (ui.FocusWanted() && !FocusedButton()) EnsureFocus();
    for (const auto& k : input.FrameKeys()) {
        if (!k.down || k.ctrl) continue;
        const bool arrow = k.key == Key::Up || k.key == Key::Down || k.key == Key::Left || k.key == Key::Right;
        if (input.TextFocused()) {
            // The field keeps its keys; up and down (and the gamepad) leave it for the buttons around.
            if (!(k.key == Key::Up || k.key == Key::Down || k.pad)) continue;
            if (auto* field = engine::ui::TextField::WithKeyboard()) field->Blur();
        }
        if (arrow) {
            Move(k.key == Key::Up     ? Dir::Up
                 : k.key == Key::Down ? Dir::Down
                 : k.key == Key::Left ? Dir::Left
                                      : Dir::Right);
            continue;
        }
        if (k.key == Key::Enter || k.key == Key::Space || k.key == Key::PadA) {
            Press(true);
            return;
        }
        if (k.key == Key::PadStart) {
            if (auto* b = MainButton()) {
                Focus(*b);
                engine::ui::PressFromKeys(*b);
            } else {
                EnsureFocus();
            }
            return;
        }
        if (k.pad) {
            EnsureFocus();
            continue;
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
