#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "levels/level.h"

namespace engine::ui {
class Image;
class Button;
class Text;
}  // namespace engine::ui
class AdsUnlock;
class GameManager;
class FightManager;

// The level map: decides which level is played, shows the markers of levels won and the money, and starts
// dressing on the second press of the start button.
class Map : public engine::ComponentOf<Map> {
public:
    std::vector<engine::SpritePtr> notWhiteSprites;
    std::vector<engine::Ref<engine::ui::Image>> images;
    engine::Ref<engine::ui::Button> startButton;
    int currentLevelCount = -1;
    int currenrLevelIndex = 0;
    engine::Ref<GameManager> gm;
    engine::Ref<engine::ui::Text> money;
    engine::Ref<engine::Object> mapRoot;
    engine::Ref<engine::ui::Text> timer;
    engine::Event<> OnGameStated;
    engine::Ref<engine::ui::Button> completed;
    engine::Ref<AdsUnlock> adsUnlock;  // the gift panel
    Level current;
    engine::Ref<FightManager> fightManager;
    engine::Ref<engine::ui::Image> themeBottom;
    engine::Ref<engine::ui::Image> themeTop;
    engine::Ref<engine::ui::Image> currentImage;
    // Laid round the marker of the level about to be played.
    engine::Ref<engine::Object> hereMark;
    std::vector<engine::SpritePtr> themeSpritesEN;
    // Pictures every map of the scene shows whatever the level (the scene's background): decoded ahead with
    // the next level's, since they idle out of the renderer while the contest covers them.
    std::vector<std::string> everyLevelPictures;
    // The loading screen's, which shows between the levels and idles out while hidden.
    std::vector<std::string> betweenLevelsPictures;
    float timerValue = 0;
    bool timerIsRunning = false;

    void OnStart();
    void OnComplted();
    // Decodes ahead what the reload after the contest shows first (the backdrops the level choice can pick
    // and the theme picture): for both outcomes while the contest runs, then for the one that came out; with
    // the loading screen's pictures too when `betweenLevels`.
    void PrefetchNextLevel(std::optional<bool> won = std::nullopt, bool betweenLevels = false) const;
    void RunTimer() {
        timerIsRunning = true;
        timerValue = 60;
    }
    void PauseTimer() { timerIsRunning = false; }
    void UnpauseTimer() { timerIsRunning = true; }

protected:
    void Start() override;
    // The money text follows the record: a payment that lands later (an advert's report) shows at once.
    void Update() override;

private:
    void ShowMoney();
    long long shownMoney_ = -1LL << 40;
    bool started_ = false;  // the level's start has shown the money once
    engine::Routine StartSequence();
    engine::Routine BlinkImage();
    engine::SpritePtr ThemeSprite() const;
    std::vector<std::string> LevelPictures(int level) const;
    int DoneIndex() const;
};
