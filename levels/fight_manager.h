#pragma once

#include <array>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class ParticleSystem;
}
class GameManager;
class GirlEnemy;
class Map;
class SliderTextUpdater;
class Vote;
class WinScreen;

// The contest at the end of a level: the opponent, the scores, the vote on the bars, then the win screen with
// its roulette or the lose screen; every way out reloads the scene.
class FightManager : public engine::ComponentOf<FightManager> {
public:
    engine::Ref<GameManager> gm;
    engine::Ref<Map> map;
    engine::Ref<GirlEnemy> girlEnemy;
    engine::Ref<engine::Object> startPos;
    engine::Ref<engine::Object> girlBattlePos;
    engine::Ref<engine::Object> enemyGirlBattlePos;
    engine::Ref<SliderTextUpdater> girlSlider;
    engine::Ref<SliderTextUpdater> enemySlider;
    engine::Ref<WinScreen> winScreen;
    engine::Ref<engine::Object> loseScreen;
    std::array<engine::Ref<Vote>, 3> girlVotes;
    std::array<engine::Ref<Vote>, 3> enemyVotes;
    engine::Ref<engine::AudioSource> voutingMusic;
    engine::Ref<engine::AudioSource> voutingSound;
    int resultScore = 0;
    std::array<int, 3> resultsGirl{};
    std::array<int, 3> resultsEnemy{};
    engine::Ref<engine::ParticleSystem> winParticles;
    engine::Ref<engine::ParticleSystem> congratsParticles;
    engine::Ref<engine::Object> levelThemeImage;
    // Carried for the scene; nothing plays them.
    engine::AudioClipPtr roulet, whoosh, clock;

    // The player's score is never judged below this; a lower one counts as kPlayerFloorScore.
    static constexpr int kPlayerKeptScore = 50;
    static constexpr int kPlayerFloorScore = 55;

    void StartFight();
    void OnLater();
    void OnWatchAds();
    void OnTryAgain();

    // The scoring steps of the contest start: points of the categories a figure shows, and three jury votes
    // drawn around a score.
    static int GetResultOnGirl(const engine::Object* grl);
    static std::array<int, 3> GenerateResults(int min, int max);
    // The three votes for `total` with the first two shares `a` and `b`.
    static std::array<int, 3> SplitVotes(int total, float a, float b);

private:
    engine::Routine AnimateSliders();
    engine::Routine FadeInLater();
    engine::Routine ScoreAnimation(int winnings);
};
