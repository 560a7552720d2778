#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class ParticleSystem;
}
class GameManager;
class GirlEnemy;
class JuryPanel;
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
    // What the jury looked at, for the player to read: filled by the scoring step from the same figures.
    struct JuryView {
        std::vector<std::pair<std::string, int>> worn;  // each shown slot that scores, in sibling order
        int score = 0;                                  // their sum, as the scoring counts it
        int judged = 0;                                 // the score the votes were drawn around
        int lowest = 0, highest = 0;                    // the vote total was drawn from lowest to highest
        int total = 0;                                  // the three votes added up
    };
    JuryView juryGirl, juryEnemy;
    engine::Ref<JuryPanel> juryPanel;
    // Carried for the scene; nothing plays them.
    engine::AudioClipPtr roulet, whoosh, clock;

    // The player's score is never judged below this; a lower one counts as kPlayerFloorScore.
    static constexpr int kPlayerKeptScore = 50;
    static constexpr int kPlayerFloorScore = 55;

    void StartFight();
    void OnLater();
    void OnWatchAds();
    void OnTryAgain();
    void OnShowJury();

    // The scoring steps of the contest start: points of the categories a figure shows, and three jury votes
    // drawn around a score.
    static int GetResultOnGirl(const engine::Object* grl);
    // The points a worn category adds (0 for names the table does not hold).
    static int PointsFor(std::string_view category);
    // The scoring step's figures for one girl, category by category.
    static JuryView SeenOn(const engine::Object* grl, int judged, const std::array<int, 3>& votes);
    static std::array<int, 3> GenerateResults(int min, int max);
    // The three votes for `total` with the first two shares `a` and `b`.
    static std::array<int, 3> SplitVotes(int total, float a, float b);

private:
    engine::Routine AnimateSliders();
    engine::Routine FadeInLater();
    engine::Routine PrefetchAfterOutcome(bool won);
    static constexpr float kPrefetchAfterOutcome = 0.5f;
    engine::Routine ScoreAnimation(int winnings);
};
