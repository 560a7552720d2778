/*
 * Runs a contest round from placing the two figures to leaving the outcome screen. StartFight
 * scores what each figure wears and draws three votes around each score, so the numbers are
 * settled before a bar moves. AnimateSliders then plays the votes into the bars and picks the
 * outcome by comparing the bars' values; a win also saves the next level count and sets
 * resultScore, on which both payout buttons rely. The buttons end the round by reloading through
 * GameManager.
 */
#include "levels/fight_manager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/save_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "levels/contest_calls.h"
#include "levels/girl_enemy.h"
#include "levels/jury_panel.h"
#include "levels/map.h"
#include "levels/roullet.h"
#include "levels/vote.h"
#include "wardrobe/gir_mover.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;
using engine::Object;

std::function<void(ContestCalls::Action)> ContestCalls::startLoading;
std::function<void(ContestCalls::Action)> ContestCalls::changedRewardedAd;
std::function<void()> ContestCalls::showDailyRewardIfNeed;

namespace {

// Points per category worn, by the slot's exact name; anything else (the backdrop "bg" among them) scores 0.
constexpr std::pair<std::string_view, int> kPoints[] = {
    {"dress", 100},    {"dogs", 80},     {"bags", 75},        {"hair", 70},
    {"scarf", 70},     {"jewelry", 70},  {"accessories", 70}, {"glasses-accessories", 70},
    {"earrings", 60},  {"necklace", 60}, {"hat", 60},         {"blouses", 50},
    {"skirts", 50},    {"pants", 50},    {"coat", 50},        {"shoes", 40},
    {"glasses", 40},   {"eyebrows", 40}, {"shadows", 40},     {"lips", 40},
};


// --- Calls into the advert side (see contest_calls.h) -------------------------------------------------------

void StartLoading(const std::function<void()>& onEnd) {
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (ContestCalls::startLoading) return ContestCalls::startLoading(onEnd);
    Log::Info("No loading screen in this scene; going on at once");
    if (onEnd) onEnd();
}

void ChangedRewardedAd(const std::function<void()>& reward) {
    if (ContestCalls::changedRewardedAd) return ContestCalls::changedRewardedAd(reward);
    Log::Warning("No rewarded advert in this scene; the multiplied winnings are not paid");
}

void ShowDailyRewardIfNeed() {
    if (ContestCalls::showDailyRewardIfNeed) return ContestCalls::showDailyRewardIfNeed();
    Log::Info("No daily reward view in this scene; nothing to show");
}

// ---------------------------------------------------------------------------------------------------------

engine::Object* PlayerFigure(const engine::Ref<GameManager>& gm) {
    // Null without a manager or a mover. The scoring functions accept that and count nothing worn.
    return gm && gm->girlMovier ? &gm->girlMovier->object() : nullptr;
}

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& g, float a) {
    if (g) g->alpha = a;
}

}  // namespace

// Matches the whole name, so "glasses" gives 40 and "glasses-accessories" 70.
int FightManager::PointsFor(std::string_view name) {
    for (const auto& [n, p] : kPoints)
        if (n == name) return p;
    return 0;
}

// Sums like GetResultOnGirl but also lists the items that earned points, for the jury panel. An
// active dress, hat and shoes give 100 + 60 + 40 = 200, while a "bg" child is neither listed nor
// counted. The score is this plain sum; judged is the number the draw was centred on, which for
// the player may have been raised.
FightManager::JuryView FightManager::SeenOn(const Object* grl, int judged, const std::array<int, 3>& votes) {
    JuryView v;
    if (grl)
        for (const auto& child : grl->children())
            if (child->activeInHierarchy())
                if (const int p = PointsFor(child->name()); p > 0) {
                    v.worn.emplace_back(child->name(), p);
                    v.score += p;
                }
    v.judged = judged;
    // These bounds mirror the ranges StartFight passes to GenerateResults, so the two must change
    // together: judged 200 gives 150 to 249.
    v.lowest = judged - 50;
    v.highest = judged + 49;  // the draw's upper end is left out
    v.total = votes[0] + votes[1] + votes[2];
    return v;
}

int FightManager::GetResultOnGirl(const Object* grl) {
    if (!grl) return 0;
    int sum = 0;
    for (const auto& child : grl->children())
        if (child->activeInHierarchy()) sum += PointsFor(child->name());
    return sum;
}

// Two votes take a share of 0.2 to 0.4 each and the third takes the rest, which lies between about
// 0.2 and 0.6.
std::array<int, 3> FightManager::GenerateResults(int min, int max) {
    const int total = engine::Random::Range(min, max);
    const float a = engine::Random::Range(0.2f, 0.4f);
    const float b = engine::Random::Range(0.2f, 0.4f);
    return SplitVotes(total, a, b);
}

std::array<int, 3> FightManager::SplitVotes(int total, float a, float b) {
    // Single precision, each vote truncated: the three add up to the total or up to 2 less.
    const float t = static_cast<float>(total);
    // For a total of 203 with a and b both 0.25, the votes are 50, 50 and 101: 50.75 and 101.5
    // lose their fractions, and the sum is 201.
    return {static_cast<int>(a * t), static_cast<int>(b * t), static_cast<int>((1.0f - a - b) * t)};
}

void FightManager::StartFight() {
    if (levelThemeImage) levelThemeImage->SetActive(false);
    if (gm) {
        gm->HideClothites();
        gm->HideCategories();
    }
    Object* girl = PlayerFigure(gm);
    if (girl) {
        girl->SetLocalScale({1, 1, 1});
        // A tween still running on the figure could go on changing it after it has been placed.
        engine::Tweens::Kill(girl);
        if (girlBattlePos) girl->SetPosition(girlBattlePos->position());
    }
    Object* enemy = girlEnemy ? &girlEnemy->object() : nullptr;
    if (enemy && enemyGirlBattlePos) enemy->SetPosition(enemyGirlBattlePos->position());
    if (girlEnemy) {
        // Dressing comes before the scoring further down, which reads the opponent's active
        // children.
        if (map)
            girlEnemy->TakeOn(map->current.opponentDressing);
        else
            Log::Error("The contest has no level map; the opponent stays undressed");
    }
    // The outcome shows once the vote is over: its pictures decode meanwhile, beside the opponent's outfit
    // (decoded while the player dressed), which the list keeps.
    std::vector<std::string> ahead;
    if (girlEnemy && map) ahead = girlEnemy->PicturesFor(map->current.opponentDressing);
    for (const Object* screen : {enemy, winScreen ? &winScreen->object() : nullptr, loseScreen.get()})
        if (screen)
            for (auto& path : engine::ui::PicturePathsUnder(*screen)) ahead.push_back(std::move(path));
    engine::Resources::Get().Prefetch(ahead);
    // Has to precede GetResultOnGirl: it counts children active in the hierarchy, and those of an
    // inactive figure are not.
    if (enemy) enemy->SetActive(true);
    for (auto* bar : {girlSlider.get(), enemySlider.get()}) {
        if (!bar) continue;
        bar->object().SetActive(true);
        // The outcome is read from these bars, so votes of an earlier round must not remain in
        // them.
        if (bar->slider) bar->slider->SetValue(0);
    }

    int p = GetResultOnGirl(girl);
    // Only the player gets this floor: a score below kPlayerKeptScore is replaced by
    // kPlayerFloorScore, while the opponent's score is used as it is.
    if (p < kPlayerKeptScore) p = kPlayerFloorScore;
    resultsGirl = GenerateResults(p - 50, p + 50);
    const int o = GetResultOnGirl(enemy);
    resultsEnemy = GenerateResults(o - 50, o + 50);
    // Takes p after the floor, so the panel can show a judged value that differs from the sum of
    // the worn items.
    juryGirl = SeenOn(girl, p, resultsGirl);
    juryEnemy = SeenOn(enemy, o, resultsEnemy);

    // Started last, since the routine reads the votes and bars prepared above.
    StartRoutine(AnimateSliders());
}

// Waits one second, then takes three for each pair of votes: two with the marks showing before the
// bars grow, one after. The fade that follows therefore starts about ten seconds in and lasts one
// more.
engine::Routine FightManager::AnimateSliders() {
    auto& e = engine::Engine::Get();
    if (voutingMusic) voutingMusic->Play();
    co_await engine::WaitSeconds{1};
    for (std::size_t i = 0; i < 3; ++i) {
        if (girlVotes[i]) girlVotes[i]->ShowScore(resultsGirl[i]);
        if (enemyVotes[i]) enemyVotes[i]->ShowScore(resultsEnemy[i]);
        co_await engine::WaitSeconds{2};
        if (voutingSound) voutingSound->Play();
        if (girlSlider) girlSlider->AddValue(static_cast<float>(resultsGirl[i]));
        if (enemySlider) enemySlider->AddValue(static_cast<float>(resultsEnemy[i]));
        co_await engine::WaitSeconds{1};
    }

    // The opponent, the player's bar and the vote marks fade while the player walks back.
    for (float t = 1; t > 0;) {
        // Stopping at exactly 0 makes the last pass write alpha 0 and put the player precisely on
        // startPos. Frames of 0.4 s give 0.6, 0.2 and 0.
        t = std::max(0.0f, t - e.DeltaTime());
        if (girlEnemy) SetAlpha(girlEnemy->canvasGroup, t);
        if (girlSlider) SetAlpha(girlSlider->canvasGroup, t);
        for (const auto* votes : {&girlVotes, &enemyVotes})
            for (const auto& v : *votes)
                if (v) SetAlpha(v->canvasGroup, t);
        // Looked up again each frame, because the figure may go away while the routine is
        // suspended.
        if (Object* girl = PlayerFigure(gm); girl && girlBattlePos && startPos) {
            const engine::Vec3 from = girlBattlePos->position(), to = startPos->position();
            const float k = std::clamp(1 - t, 0.0f, 1.0f);
            girl->SetPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k,
                               from.z + (to.z - from.z) * k});
        }
        co_await engine::NextFrame{};
    }

    // Read from the bars rather than summed from the votes; a missing bar counts as 0.
    const float mine = girlSlider && girlSlider->slider ? girlSlider->slider->value() : 0;
    const float theirs = enemySlider && enemySlider->slider ? enemySlider->slider->value() : 0;
    // Runs as a routine of its own, so its waits do not hold up the outcome screen.
    StartRoutine(PrefetchAfterOutcome(mine > theirs));
    // A tie is a loss: the win needs strictly more than the opponent.
    if (mine > theirs) {
        if (winScreen) {
            winScreen->object().SetActive(true);
            if (winScreen->roullet) winScreen->roullet->StartRoullet();
        }
        StartRoutine(FadeInLater());
        // Set before the buttons need it: OnLater pays this amount and OnWatchAds multiplies or
        // pays it.
        resultScore = static_cast<int>(mine);
        if (winScreen && winScreen->score) winScreen->score->text = std::to_string(resultScore) + "<sprite=0>";
        if (winScreen && winScreen->stopRoullet)
            engine::Tweens::Scale(&winScreen->stopRoullet->object(), 1.2f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
        const int count = map ? map->currentLevelCount : 0;
        Log::Info("Won the level at level count " + std::to_string(count));
        const int n = count + 1;
        SaveManager::SaveCurrLevel(n);
        // Reached by the win at level count 5. It opens the progress panel and plays the
        // congratulation particles in place of the usual ones.
        if (n == 6) {
            if (gm) gm->ActivateProgressPanel();
            if (congratsParticles) congratsParticles->Play();
        } else if (winParticles) {
            winParticles->Play();
        }
        if (map && map->money && map->money->object().parent()) map->money->object().parent()->SetActive(true);
    } else if (loseScreen) {
        loseScreen->SetActive(true);
    }
    ShowDailyRewardIfNeed();
}

// Only what this outcome's reload shows is decoded ahead, once the outcome screen is in, and the loading
// screen's pictures a second later: decoded all at once, with the outcome's first frames, the pictures would
// pile up before their textures could be made.
engine::Routine FightManager::PrefetchAfterOutcome(bool won) {
    co_await engine::WaitSeconds{kPrefetchAfterOutcome};
    if (map) map->PrefetchNextLevel(won);
    co_await engine::WaitSeconds{1};
    // The map is tested again after each wait, since it may be gone by then.
    if (map) map->PrefetchNextLevel(won, true);
}

// Brings the group's alpha from 0 to 1 over a second, separately from AnimateSliders, which goes
// on to save the level meanwhile.
engine::Routine FightManager::FadeInLater() {
    auto& e = engine::Engine::Get();
    co_await engine::WaitSeconds{0.1f};
    for (float t = 1; t > 0;) {
        t = std::max(0.0f, t - e.DeltaTime());
        if (winScreen) SetAlpha(winScreen->later, 1 - t);
        co_await engine::NextFrame{};
    }
}

void FightManager::OnLater() {
    SaveManager::AddMoney(resultScore);
    // Captures a copy of the manager reference instead of this component, so the action does not
    // depend on the component still being there when loading ends.
    StartLoading([gm = gm] {
        if (gm) gm->ReloadLevel();
    });
}

void FightManager::OnWatchAds() {
    // The roulette turns the base score into the winnings; without one they stay equal to
    // resultScore.
    const int winnings = winScreen && winScreen->roullet ? winScreen->roullet->StopRoullet(resultScore) : resultScore;
    if (winScreen && winScreen->later) winScreen->later->object().SetActive(false);
    StartRoutine(ScoreAnimation(winnings));
}

// Counts the label up from the base score over 2.5 seconds, then asks for the advert and reloads
// the level.
engine::Routine FightManager::ScoreAnimation(int winnings) {
    auto& e = engine::Engine::Get();
    if (winScreen && winScreen->stopRoullet) winScreen->stopRoullet->object().SetActive(false);
    co_await engine::WaitSeconds{0.5f};
    const int add = winnings - resultScore;
    int shown = resultScore;
    for (float t = 2.5f; t > 0;) {
        const float dt = e.DeltaTime();
        t = std::max(0.0f, t - dt);
        // Only the label uses this running figure. With 300 to add, a frame of 0.016 s has a share
        // of 1.92 and adds 1.
        shown += static_cast<int>(dt * static_cast<float>(add) / 2.5f);  // each frame's share truncated on its own
        if (winScreen && winScreen->score) winScreen->score->text = std::to_string(shown);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{1};
    // The reward carries the full winnings by value, so it neither follows the label's count nor
    // needs this component once the level reloads.
    ChangedRewardedAd([winnings] { SaveManager::AddMoney(winnings); });
    co_await engine::EndOfFrame{};
    if (gm) gm->ReloadLevel();
}

void FightManager::OnShowJury() {
    // The votes as the bars added them up.
    juryGirl.total = resultsGirl[0] + resultsGirl[1] + resultsGirl[2];
    juryEnemy.total = resultsEnemy[0] + resultsEnemy[1] + resultsEnemy[2];
    if (juryPanel) juryPanel->Show(juryGirl, juryEnemy);
}

// Reloads without paying. The level count is saved on a win only, so after a loss it stands where
// it was.
void FightManager::OnTryAgain() {
    StartLoading([gm = gm] {
        if (gm) gm->ReloadLevel();
    });
}
