#pragma once

#include <string>
#include <vector>

#include "core/scene_field.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

// Runs the menu scene: the level-choice, promotion and settings panels, the girl the player picks, play, sound
// on and off, and the store and privacy-policy links. It sets the back key's action as the player moves.
class MenuManager : public engine::ComponentOf<MenuManager> {
public:
    static engine::Ref<MenuManager> inst;

    engine::Ref<engine::ui::CanvasGroup> promoPanel;
    engine::Ref<engine::ui::CanvasGroup> setting;
    engine::Ref<engine::ui::CanvasGroup> chooseLevel;
    bool hasLevels = false;
    engine::Ref<engine::Object> soundOn;   // shown while sound is off: pressing it turns sound on
    engine::Ref<engine::Object> soundOff;  // shown while sound is on
    engine::Ref<engine::Object> loadingText;
    // Shown while the back key is armed to quit.
    engine::Ref<engine::Object> quitHint;
    static constexpr const char* kQuitHint = "Press back again to quit";
    SceneField phone;
    // What the next scene shows first, decoded ahead while the menu is up.
    std::vector<std::string> nextScenePictures;

    void ShowLevels();
    void ShowStart();
    void ShowPromo();
    void ShowSettings();
    void OnPlay();
    void LoadGameplay();
    void ChooseGirl(const std::string& girlName);
    void ChooseBack(const std::string& backName);
    void Mute(bool mute);
    void PlayClickSound();
    void OnRateUs();
    void OpenPrivacyPolicy();
    void OpenUrlByBundle(engine::ui::Image* img);
    void HideAll() {}

protected:
    void Awake() override;
    void Start() override;

private:
    void Slide(engine::ui::CanvasGroup* panel);
    void SetBack(void (MenuManager::*step)());
    void ShowSoundState();
    engine::Routine CloseUnder(engine::Ref<engine::ui::CanvasGroup> panel);
    void Update() override;

    engine::RoutineHandle closeUnder_;
};
