/*
 * Opens the menu's panels and keeps the back key in step with them. Each opening goes through
 * Slide, which starts the entrance and a delayed CloseUnder, and then SetBack names the next back
 * step. From settings, back leads to the levels, then to the quit hint, then out of the app; from
 * the promotion panel it goes straight to the hint. The mute state is read from SoundManager on
 * every update instead of being kept here.
 */
#include "shell/menu_manager.h"

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "shell/back_button_manager.h"
#include "shell/sound_manager.h"
#include "shell/ui_effects.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

engine::Ref<MenuManager> MenuManager::inst;


void MenuManager::Awake() { inst = this; }

void MenuManager::Start() {
    ShowLevels();
    ShowSoundState();
    if (!nextScenePictures.empty()) engine::Resources::Get().Prefetch(nextScenePictures);
}

void MenuManager::Update() { ShowSoundState(); }

// The sound buttons follow the sound itself, however it was muted (these buttons, the M key, another screen).
void MenuManager::ShowSoundState() {
    auto* sm = SoundManager::inst.get();
    if (!sm) return;
    const bool muted = sm->IsMuted();
    // This runs every frame, so SetActive is called only when a button's state is out of step with
    // the mute state.
    if (soundOn && soundOn->activeSelf() != muted) soundOn->SetActive(muted);
    if (soundOff && soundOff->activeSelf() == muted) soundOff->SetActive(!muted);
}

// Once a panel has come in over the others, they close: a panel under it would show through its last fade step.
engine::Routine MenuManager::CloseUnder(engine::Ref<engine::ui::CanvasGroup> panel) {
    co_await engine::WaitSeconds{UIEffects::kPanelTime};
    // The panel may have been destroyed or hidden during the wait; closing the others then could
    // leave no panel on screen.
    if (!panel || !panel->object().activeInHierarchy()) co_return;
    for (auto* other : {promoPanel.get(), setting.get(), chooseLevel.get()})
        if (other && other != panel.get() && other->object().SiblingIndex() < panel->object().SiblingIndex())
            other->object().SetActive(false);
}

void MenuManager::Slide(engine::ui::CanvasGroup* panel) {
    if (!panel) return;
    // Only the latest opening may close panels. With levels opened at 0 s, settings at 0.2 s and
    // levels again at 0.4 s, the first routine would wake at 0.5 s and hide settings while levels
    // is still sliding in.
    if (closeUnder_) StopRoutine(closeUnder_);
    closeUnder_ = StartRoutine(CloseUnder(panel));
    if (UIEffects::inst) {
        UIEffects::inst->ShowPanelFromRightWithFadeIn(panel);
        return;
    }
    // CloseUnder compares sibling order, so without the effects the panel must still be moved to
    // the top here.
    Log::Warning("No panel effects in this run; the panel shows without its entrance");
    panel->object().SetActive(true);
    panel->object().SetAsLastSibling();
}

// Back actions reach the live menu, never a menu that has gone with its scene. Any of them disarms quitting.
void MenuManager::SetBack(void (MenuManager::*step)()) {
    if (quitHint) quitHint->SetActive(false);
    BackButtonManager::SetAction([step] {
        if (MenuManager::inst) (MenuManager::inst.get()->*step)();
    });
}

void MenuManager::ShowLevels() {
    Slide(chooseLevel.get());
    SetBack(&MenuManager::ShowStart);
}

// Opens no panel: it shows the hint and arms the next back press to quit. It calls SetAction
// directly because SetBack would hide the hint again.
void MenuManager::ShowStart() {
    if (quitHint) {
        quitHint->SetActive(true);
        quitHint->SetAsLastSibling();
    }
    BackButtonManager::SetAction([] { engine::App::Get().Quit(); });
}

void MenuManager::ShowPromo() {
    Slide(promoPanel.get());
    SetBack(&MenuManager::ShowStart);
}

void MenuManager::ShowSettings() {
    Slide(setting.get());
    SetBack(&MenuManager::ShowLevels);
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

// The buttons are set at once, without waiting for Update. With no sound manager ShowSoundState
// returns early, so they keep the state given here.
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

// A picture named "1_com.shop.game" opens the page of "com.shop.game". A null image, a missing
// sprite or a name of at most two characters leaves nothing to open and ends in the warning.
void MenuManager::OpenUrlByBundle(engine::ui::Image* img) {
    const std::string name = img && img->sprite ? img->sprite->name : "";
    // Such pictures are named two characters, then the package identifier.
    const std::string bundle = name.size() > 2 ? name.substr(2) : "";
    if (bundle.empty()) {
        Log::Warning("No package identifier in the picture name '" + Log::Outside(name) +
                     "'; no store page to open");
        return;
    }
    Log::Info(Log::Outside(bundle));
    engine::App::Get().OpenURL(std::string(engine::App::kMarketPrefix) + bundle);
}
