#include "shell/menu_manager.h"

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "shell/back_button_manager.h"
#include "shell/sound_manager.h"
#include "shell/ui_effects.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

engine::Ref<MenuManager> MenuManager::inst;

namespace {

// Back actions reach the live menu, never a menu that has gone with its scene.
void BackTo(void (MenuManager::*step)()) {
    BackButtonManager::SetAction([step] {
        if (MenuManager::inst) (MenuManager::inst.get()->*step)();
    });
}

}  // namespace

void MenuManager::Awake() { inst = this; }

void MenuManager::Start() { ShowLevels(); }

void MenuManager::Slide(engine::ui::CanvasGroup* panel) {
    if (!panel) return;
    if (UIEffects::inst) {
        UIEffects::inst->ShowPanelFromRightWithFadeIn(panel);
        return;
    }
    Log::Warning("No panel effects in this run; the panel shows without its entrance");
    panel->object().SetActive(true);
    panel->object().SetAsLastSibling();
}

void MenuManager::ShowLevels() {
    Slide(chooseLevel.get());
    BackTo(&MenuManager::ShowStart);
}

void MenuManager::ShowStart() {
    BackButtonManager::SetAction([] { engine::App::Get().Quit(); });
}

void MenuManager::ShowPromo() {
    Slide(promoPanel.get());
    BackTo(&MenuManager::ShowStart);
}

void MenuManager::ShowSettings() {
    Slide(setting.get());
    BackTo(&MenuManager::ShowLevels);
}

void MenuManager::OnPlay() {
    if (hasLevels)
        ShowLevels();
    else
        LoadGameplay();
}

void MenuManager::LoadGameplay() {
    if (loadingText) loadingText->SetActive(true);
    engine::Engine::Get().LoadScene(phone.BuildIndex());
}

void MenuManager::ChooseGirl(const std::string& girlName) { GameManager::girlName = girlName; }

void MenuManager::ChooseBack(const std::string& backName) { GameManager::backName = backName; }

void MenuManager::Mute(bool mute) {
    if (auto* sm = SoundManager::inst.get()) {
        if (mute)
            sm->Mute();
        else
            sm->Unmute();
    } else {
        Log::Warning("No sound manager in this run; nothing to mute or unmute");
    }
    if (soundOn) soundOn->SetActive(mute);
    if (soundOff) soundOff->SetActive(!mute);
}

void MenuManager::PlayClickSound() {
    if (auto* sm = SoundManager::inst.get()) sm->PlaySound(sm->buttonClick, 0, false);
}

void MenuManager::OnRateUs() {
    auto& app = engine::App::Get();
    app.OpenURL(std::string(engine::App::kMarketPrefix) + app.PackageIdentifier());
}

void MenuManager::OpenPrivacyPolicy() { engine::App::Get().OpenURL(engine::App::Get().PrivacyPolicy()); }

void MenuManager::OpenUrlByBundle(engine::ui::Image* img) {
    const std::string name = img && img->sprite ? img->sprite->name : "";
    // Such pictures are named two characters, then the package identifier.
    const std::string bundle = name.size() > 2 ? name.substr(2) : "";
    if (bundle.empty()) {
        Log::Warning("No package identifier in the picture name '" + name + "'; no store page to open");
        return;
    }
    Log::Info(bundle);
    engine::App::Get().OpenURL(std::string(engine::App::kMarketPrefix) + bundle);
}
