/*
 * Runs the level map and carries the player from it through dressing to the contest. On start it
 * reads the saved level, has LevelManager pick a variant, sets its backdrop and marks the
 * progress; OnStart then opens the dressing stage and OnComplted hands over to FightManager. The
 * chosen variant stays in current, which the theme pictures and the opponent's outfit are read
 * from, so the start sequence must have run before either button handler. Prefetching works from
 * the level number read at the start and the variant index saved then.
 */
#include "levels/map.h"

#include <algorithm>

#include "ads/ads_unlock.h"
#include "ads/present_manager.h"
#include "core/save_manager.h"
#include "engine/ad_network.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "levels/fight_manager.h"
#include "levels/girl_enemy.h"
#include "levels/level_manager.h"
#include "wardrobe/gir_mover.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

void Map::ShowMoney() {
    const int now = SaveManager::GetMoney();
    // The label is rewritten only when the amount differs from the one last shown, which makes
    // this cheap enough to call every frame.
    if (!money || now == shownMoney_) return;
    shownMoney_ = now;
    money->text = std::to_string(now);
}

void Map::Update() {
    if (started_) ShowMoney();
}

void Map::Start() { StartRoutine(StartSequence()); }

// Index of the marker for the level just completed: level 5 on twelve markers gives 4, and level 0
// gives 0 instead of -1. The inner max keeps the upper bound from falling below the lower one,
// which std::clamp does not allow.
int Map::DoneIndex() const { return std::clamp(currenrLevelIndex - 1, 0, std::max(currentLevelCount, 0)); }

engine::Routine Map::StartSequence() {
    co_await engine::EndOfFrame{};  // the wardrobe builds its catalogue during the first frame
    currentLevelCount = SaveManager::GetCurrLevel();
    // A number below the first level is as unplayable as one past the last: both start over.
    if (currentLevelCount > 11 || currentLevelCount < 0) {
        Log::Info("MAXLEVEL");
        SaveManager::SaveCurrLevel(0);
        currentLevelCount = 0;
    }
    const int markers = static_cast<int>(images.size());
    // More levels than markers wrap round, so level 7 on five markers lands on marker 2. No
    // markers gives 0 and avoids dividing by zero.
    currenrLevelIndex = markers > 0 ? currentLevelCount % markers : 0;

    // Markers before the last completed one are recoloured at once; that last one is left for
    // BlinkImage.
    const int done = DoneIndex();
    for (int i = 0; i < done && i < markers; ++i)
        if (images[i] && i < static_cast<int>(notWhiteSprites.size())) images[i]->sprite = notWhiteSprites[i];

    if (startButton)
        engine::Tweens::Scale(&startButton->object(), 1.2f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);

    // The level is read from the save again, so the reset above has to be stored before this. The
    // call also saves its choice, so it should run once per start.
    current = LevelManager::GetLevelVariant(SaveManager::GetCurrLevel());
    Log::Info(current.id);

    if (gm) {
        if (auto item = gm->FindItem(current.backId))
            gm->OnChooseItem(item);
        else
            Log::Error("No backdrop item " + current.backId + " in the wardrobe");
    }
    ShowMoney();
    started_ = true;
    if (completed) completed->object().SetActive(false);
    if (adsUnlock) {
        adsUnlock->OnBecomeActive.Subscribe(this, &Map::PauseTimer);
        adsUnlock->OnBecomeInacctive.Subscribe(this, &Map::UnpauseTimer);
    } else {
        Log::Info("No gift panel in this scene; nothing pauses the level timer");
    }

    if (hereMark && currenrLevelIndex < markers && images[currenrLevelIndex]) {
        engine::Object& marker = images[currenrLevelIndex]->object();
        const auto r = marker.WorldRect();
        const auto h = hereMark->WorldRect();
        // Shifts the mark by the distance between the two centres, which works wherever its own
        // pivot lies. A marker centred at x 120 and a mark centred at 20 move it by 100.
        hereMark->SetPosition(hereMark->position() + engine::Vec3{r.x + r.w / 2 - (h.x + h.w / 2),
                                                                  r.y + r.h / 2 - (h.y + h.h / 2), 0});
        hereMark->SetActive(true);
    }
    currentImage = nullptr;
    // At level 0 nothing matches, so no marker blinks.
    for (int i = 0; i < markers; ++i)
        if (i + 1 == currenrLevelIndex) {
            currentImage = images[i];
            break;
        }
    if (currentImage) StartRoutine(BlinkImage());
    if (auto* g = GameManager::inst.get()) g->currentScreen = GameManager::GameplayScreen::Map;
}

engine::Routine Map::BlinkImage() {
    auto& e = engine::Engine::Get();
    engine::Object* copy = engine::Object::Instantiate(currentImage->object(), &currentImage->object());
    // The copy is a child of the marker, so a zero offset lays it over the original.
    copy->SetLocalPosition({0, 0, 0});
    engine::Ref<engine::ui::Image> fill(copy->GetComponent<engine::ui::Image>());
    if (!fill) co_return;
    fill->type = engine::ui::Image::Type::Filled;
    fill->fillMethod = engine::ui::Image::FillMethod::Vertical;
    const int done = DoneIndex();
    if (done < static_cast<int>(notWhiteSprites.size())) fill->sprite = notWhiteSprites[done];
    int i = 0;
    float t = 0;
    for (;;) {
        if (t >= 1) {
            if (fill) fill->SetFillAmount(1);
            // Five passes in all: the fifth makes i 5 and ends the routine, leaving the copy
            // completely filled.
            if (++i > 4) co_return;
            t = 0;
        }
        if (fill) fill->SetFillAmount(t);
        t += e.DeltaTime();
        co_await engine::NextFrame{};
    }
}

engine::SpritePtr Map::ThemeSprite() const {
    // An empty id would be found in every name, hence the check; the first match wins.
    for (const auto& s : themeSpritesEN)
        if (s && !current.id.empty() && s->name.find(current.id) != std::string::npos) return s;
    return nullptr;
}

std::vector<std::string> Map::LevelPictures(int level) const {
    std::vector<std::string> paths;
    // Where two variants are possible they share an id, so the theme path is listed twice.
    for (const auto& variant : LevelManager::PossibleVariants(level)) {
        if (gm)
            if (auto item = gm->FindItem(variant.backId)) paths.push_back(item->GetPath());
        for (const auto& s : themeSpritesEN)
            if (s && !s->path.empty() && s->name.find(variant.id) != std::string::npos) {
                paths.push_back(s->path);
                break;
            }
    }
    return paths;
}

void Map::PrefetchNextLevel(std::optional<bool> won, bool betweenLevels) const {
    if (currentLevelCount < 0) return;  // the start has not run
    // A win stores the next level (wrapped after the last at the next start); a loss plays this one again.
    const int next = currentLevelCount + 1 > 11 ? 0 : currentLevelCount + 1;
    std::vector<std::string> paths = everyLevelPictures;
    // With no outcome given, both this and the next branch run. The level number dates from the
    // start, so a win already saved doesn't push next one too far.
    if (!won || *won)
        for (auto& p : LevelPictures(next)) paths.push_back(std::move(p));
    if (!won || !*won)
        for (auto& p : LevelPictures(currentLevelCount)) paths.push_back(std::move(p));
    // The reloaded map shows her as she is now.
    if (gm && gm->girlMovier)
        for (auto& p : engine::ui::PicturePathsUnder(gm->girlMovier->object())) paths.push_back(std::move(p));
    if (betweenLevels) paths.insert(paths.end(), betweenLevelsPictures.begin(), betweenLevelsPictures.end());
    engine::Resources::Get().Prefetch(paths);
}

void Map::OnStart() {
    // The first press only reveals the theme and returns; the second finds it active and starts
    // the dressing. Without themeBottom, the first press starts directly.
    if (themeBottom && !themeBottom->object().activeSelf()) {
        themeBottom->object().SetActive(true);
        themeBottom->sprite = ThemeSprite();
        Log::Info("IDDDDD" + current.id);
        for (auto& m : images)
            if (m) m->object().SetActive(false);
        if (!images.empty() && images[0] && images[0]->object().parent()) images[0]->object().parent()->SetActive(false);
        if (auto* g = GameManager::inst.get()) g->currentScreen = GameManager::GameplayScreen::Dressing;
        return;
    }
    if (mapRoot) mapRoot->SetActive(false);
    if (gm) {
        gm->ShowCategories();
        gm->ShowClothes();
    }
    if (themeTop) {
        themeTop->sprite = ThemeSprite();
        themeTop->object().SetActive(true);
    }
    timerIsRunning = true;
    timerValue = 60;
    // The contest's first frame shows the opponent in her outfit: decoded while the player dresses; so is the
    // rewarded advert's picture, which a lock on the wardrobe opens.
    if (fightManager && fightManager->girlEnemy) {
        auto ahead = fightManager->girlEnemy->PicturesFor(current.opponentDressing);
        for (auto& p : engine::ui::PicturePathsUnder(fightManager->girlEnemy->object())) ahead.push_back(std::move(p));
        ahead.push_back(engine::AdNetwork::kRewardedArt);
        engine::Resources::Get().Prefetch(ahead);
    }
    if (OnGameStated.HasSubscribers()) OnGameStated.Invoke();
    if (completed) completed->object().SetActive(true);
    if (auto* g = GameManager::inst.get()) g->currentScreen = GameManager::GameplayScreen::Dressing;
}

void Map::OnComplted() {
    if (auto* g = GameManager::inst.get()) g->currentScreen = GameManager::GameplayScreen::Voting;
    if (fightManager)
        fightManager->StartFight();
    else
        Log::Error("No contest in this scene; the level cannot be judged");
    timerIsRunning = false;
    if (timer && timer->object().parent()) timer->object().parent()->SetActive(false);
    if (completed) completed->object().SetActive(false);
    if (auto* present = engine::Engine::Get().FindObjectOfType<PresentManager>())
        present->StopShowingPresent();
    else
        Log::Info("No gift button in this scene to stop");
    if (money && money->object().parent()) money->object().parent()->SetActive(false);
    // What the next map shows is decoded ahead once the bars have decided (FightManager), for that outcome
    // only: both outcomes' backdrops held through the vote cost 30-40 MB for nothing.
}
