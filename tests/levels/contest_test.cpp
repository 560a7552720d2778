/*
 * Plays contests in the game's own scenes, from dressing through the vote to the outcome screens
 * and payment, then tries the vote mark, bar and roulette by themselves. ContestTest writes a save
 * record, launches, presses Start and later Completed; the clothes' points set a range from which
 * each side's votes are drawn, the vote sums fill the bars, and the higher bar decides. The random
 * generator, GameManager::inst and the ContestCalls hooks are shared, so seeds, a new world and
 * cleared hooks keep tests apart. Pointers into a scene must be bound again after a reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/save_manager.h"
#include "core/saves_yg.h"
#include "engine/ad_network.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "levels/contest_calls.h"
#include "levels/fight_manager.h"
#include "levels/girl_enemy.h"
#include "levels/level_manager.h"
#include "levels/map.h"
#include "levels/roullet.h"
#include "levels/vote.h"
#include "support/game_world.h"
#include "wardrobe/category_button.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/gir_mover.h"

namespace {

using engine::Object;

// --- the score of a figure -------------------------------------------------------------------------------

struct ScoreCase {
    const char* what;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    int points;
};

TEST(ContestScore, PointsOfTheCategoriesAFigureShows) {
    // The first list names children that stay active, the second those that are created and then
    // deactivated. The long sum is 1185, its terms following the order of the names, from 100 for
    // the dress down to 40 for the last five.
    const std::vector<ScoreCase> cases = {
        {"nothing on", {}, {}, 0},
        {"the backdrop and the figure score nothing", {"bg", "Figure"}, {}, 0},
        {"names are exact", {"Dress", "dress "}, {}, 0},
        {"hidden slots do not count", {"shoes"}, {"dress", "hair"}, 40},
        {"every table name once",
         {"dress", "dogs", "bags", "hair", "scarf", "jewelry", "accessories", "glasses-accessories", "earrings",
          "necklace", "hat", "blouses", "skirts", "pants", "coat", "shoes", "glasses", "eyebrows", "shadows", "lips"},
         {},
         100 + 80 + 75 + 70 * 5 + 60 * 3 + 50 * 4 + 40 * 5},
        {"table entry 0 of the levels",
         {"hair", "pants", "blouses", "coat", "shoes", "glasses", "hat", "dogs", "lips"},
         {},
         480},
    };
    testing_support::TestWorld world;
    for (const auto& c : cases) {
        Object* figure = nullptr;
        // Figures from earlier cases stay in the same world; scoring looks at the children of the
        // figure passed in, so they do not add up.
        world.engine().Build([&] {
            figure = Object::Create(c.what);
            for (const auto& n : c.shown) Object::Create(n, figure);
            for (const auto& n : c.hidden) Object::Create(n, figure)->SetActive(false);
        });
        EXPECT_EQ(FightManager::GetResultOnGirl(figure), c.points) << c.what;
    }
}

TEST(ContestScore, OnlyDirectChildrenShownInTheHierarchyCount) {
    testing_support::TestWorld world;
    Object *figure = nullptr, *hiddenFigure = nullptr;
    world.engine().Build([&] {
        figure = Object::Create("Figure");
        Object* group = Object::Create("group", figure);
        Object::Create("dress", group);  // a grandchild is not looked at
        Object* holder = Object::Create("Holder");
        hiddenFigure = Object::Create("Figure", holder);
        Object::Create("dress", hiddenFigure);
        holder->SetActive(false);  // the slot is shown itself, but below a hidden parent
    });
    EXPECT_EQ(FightManager::GetResultOnGirl(figure), 0);
    EXPECT_EQ(FightManager::GetResultOnGirl(hiddenFigure), 0);
}

TEST(ContestScore, VotesAreSinglePrecisionSharesTruncated) {
    // The third share is what the first two leave of 1: 1 - 0.4 - 0.4 = 0.2, hence 20 of 100.
    EXPECT_EQ(FightManager::SplitVotes(100, 0.4f, 0.4f), (std::array<int, 3>{40, 40, 20}));
    EXPECT_EQ(FightManager::SplitVotes(100, 0.2f, 0.2f), (std::array<int, 3>{20, 20, 60}));
    EXPECT_EQ(FightManager::SplitVotes(0, 0.3f, 0.25f), (std::array<int, 3>{0, 0, 0}));
    engine::Random::Seed(4);
    for (int i = 0; i < 500; ++i) {
        const int total = engine::Random::Range(0, 1000);
        // Range excludes its upper end for integers, so total to total + 1 leaves a single
        // possible total to be shared out.
        const auto v = FightManager::GenerateResults(total, total + 1);
        const int sum = v[0] + v[1] + v[2];
        EXPECT_LE(sum, total);
        // Each of the three shares is cut down separately and loses less than one vote, so
        // together at most 2 go missing. A total of 2 with shares 0.3, 0.3 and 0.4 gives 0.6, 0.6
        // and 0.8, which are cut to 0 each.
        EXPECT_GE(sum, total - 2);
    }
}

// --- the contest in the gameplay scene -----------------------------------------------------------------

// The items of the first level's three variants, the first two of every category (the second half of a category
// is locked, so each first one is free) and every backdrop.
std::vector<std::string> ContestItems() {
    // A set drops ids that several sources name and hands them back sorted.
    std::set<std::string> names;
    for (int i = 1; i <= 24; ++i) names.insert("bg_" + std::to_string(i));
    for (const char* c : {"hair", "dress", "blouses", "skirts", "pants", "coat", "shoes", "necklace", "earrings",
                          "glasses", "hat", "scarf", "bags", "dogs", "eyebrows", "shadows", "lips"})
        for (const char* n : {"_1", "_2"}) names.insert(std::string(c) + n);
    for (std::size_t i = 0; i < 3; ++i)
        for (const auto& id : LevelManager::levels[i].opponentDressing) names.insert(id);
    names.insert("hair_46");  // locked: the second half of its category
    return {names.begin(), names.end()};
}

// One item for each of 14 categories. The dress comes without blouses, skirts or pants, and the
// points add up to 825, the score the full outfit cases expect.
const std::vector<std::string> kFullOutfit = {"dress_1", "hair_1",    "coat_1",  "shoes_1",   "necklace_1",
                                              "earrings_1", "glasses_1", "hat_1",  "scarf_1",  "bags_1",
                                              "dogs_1",  "eyebrows_1", "shadows_1", "lips_1"};

// Owns a fresh game world for each test and holds plain pointers into its scene. The helpers
// follow the order of play: LaunchAtLevel, Wear, then a click on Completed or CompleteWith.
class ContestTest : public ::testing::Test {
protected:
    ContestTest() { Fresh(); }
    ~ContestTest() override {
        // These hooks outlive the test. A lambda left in place would refer to local variables of a
        // test that has ended.
        ContestCalls::startLoading = nullptr;
        ContestCalls::changedRewardedAd = nullptr;
        ContestCalls::showDailyRewardIfNeed = nullptr;
    }

    // A new program: a new engine with the launch and gameplay scenes.
    void Fresh() {
        // The old world has to be gone before the next is built; assigning straight away would
        // construct the new one while the old still lived.
        world.reset();
        world = std::make_unique<testing_support::GameWorld>(ContestItems());
        engine::Random::Seed(21);
    }
    // Without `rewardDue` every daily reward is granted already, so its panel never covers the outcome.
    void LaunchAtLevel(int level, int money = 0, bool rewardDue = false) {
        SavesYG rec;
        rec.currLevel = level;
        rec.money = money;
        if (!rewardDue) rec.RewardIndex = 7;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Launch runs.
        std::ofstream(world->dataDir() / "Save.json") << rec.ToText();
        world->Launch();
        Bind();
        world->Click("Gameplay/Map/Start");
        world->Click("Gameplay/Map/Start");
    }
    // Has to run again after a scene reload, since the pointers belong to the scene that was
    // loaded when it ran.
    void Bind() {
        map = world->Find("Gameplay/LevelMap")->GetComponent<Map>();
        fm = world->Find("Gameplay/Contest")->GetComponent<FightManager>();
        gm = GameManager::inst.get();
    }
    void Wear(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            auto item = gm->FindItem(id);
            ASSERT_TRUE(item) << id;
            gm->OnChooseItem(item);
        }
    }
    // The vote takes a second, three rounds of three seconds and a second's fade.
    bool RunVote() {
        // Gives up after 900 frames, fifteen seconds at 60 frames a second, which leaves room
        // beyond the eleven or so seconds the vote takes. The result is false if neither outcome
        // screen appears.
        return world->StepUntil([&] { return world->Shown("Gameplay/WinScreen") || world->Shown("Gameplay/LoseScreen"); },
                               60 * 15);
    }
    // Completes with these votes instead of the drawn ones (they are read only when the vote shows them).
    void CompleteWith(std::array<int, 3> mine, std::array<int, 3> theirs) {
        world->Click("Gameplay/Completed");
        // The votes are replaced after the click because the click itself draws them and would
        // overwrite anything set earlier.
        fm->resultsGirl = mine;
        fm->resultsEnemy = theirs;
        ASSERT_TRUE(RunVote());
    }
    std::vector<std::string> ShownChildren(const Object* o) {
        std::vector<std::string> names;
        // Uses activeSelf, so a hidden parent does not empty the list, and keeps sibling order,
        // which the test of unwearable items relies on.
        for (const auto& c : o->children())
            if (c->activeSelf()) names.push_back(c->name());
        return names;
    }

    std::unique_ptr<testing_support::GameWorld> world;
    Map* map = nullptr;
    FightManager* fm = nullptr;
    GameManager* gm = nullptr;
};

struct DrawCase {
    const char* what;
    std::vector<std::string> outfit;
    int judged;  // the player's score as the vote is drawn around it
};

// The six draws of a contest, in order: the player's total and two shares, then the opponent's.
TEST_F(ContestTest, TheSixDrawsFollowTheFlooredPlayerAndTheUnchangedOpponent) {
    // 0 is raised to 55, yet 50 stays as it is, so this is not a plain minimum of 55.
    const std::vector<DrawCase> cases = {
        {"nothing on is judged as 55", {}, 55},
        {"50 stays 50", {"blouses_1"}, 50},
        {"a full outfit", kFullOutfit, 825},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LaunchAtLevel(0);
        Wear(c.outfit);
        // Judged 55 stands for a raw score of 0 in this table; the other scores are the same
        // before and after judging.
        EXPECT_EQ(FightManager::GetResultOnGirl(world->Find("Gameplay/Girl")), c.judged == 55 ? 0 : c.judged);
        // Pins the opponent to the first table entry, whose nine items score 480, the base of her
        // draw below.
        map->current = LevelManager::levels[0];
        const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(c.judged);
        engine::Random::Seed(seed);
        world->Click("Gameplay/Completed");

        // The same seed is set again to replay the draws the click made. The calls must match the
        // game's in number, order and type, as one extra draw would shift those that follow.
        engine::Random::Seed(seed);
        const int mine = engine::Random::Range(c.judged - 50, c.judged + 50);
        // Separate variables fix the order of the draws; as arguments of SplitVotes the calls
        // could be evaluated in any order.
        const float ma = engine::Random::Range(0.2f, 0.4f), mb = engine::Random::Range(0.2f, 0.4f);
        const int theirs = engine::Random::Range(480 - 50, 480 + 50);
        const float ta = engine::Random::Range(0.2f, 0.4f), tb = engine::Random::Range(0.2f, 0.4f);
        EXPECT_EQ(fm->resultsGirl, FightManager::SplitVotes(mine, ma, mb));
        EXPECT_EQ(fm->resultsEnemy, FightManager::SplitVotes(theirs, ta, tb));
    }
}

TEST_F(ContestTest, TheOpponentOfTheFirstTableEntryWearsExactlyHerNineItemsAndScores480) {
    LaunchAtLevel(0);
    map->current = LevelManager::levels[0];
    Object* enemy = world->Find("Gameplay/GirlEnemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->activeSelf());  // not there while dressing
    world->Click("Gameplay/Completed");
    EXPECT_TRUE(enemy->activeInHierarchy());
    const std::set<std::string> shown = [&] {
        auto v = ShownChildren(enemy);
        return std::set<std::string>(v.begin(), v.end());
    }();
    EXPECT_EQ(shown, (std::set<std::string>{"Figure", "hair", "pants", "blouses", "coat", "shoes", "glasses", "hat",
                                            "dogs", "lips"}));
    for (const auto& id : LevelManager::levels[0].opponentDressing) {
        // The item's category gives the name of the child that wears it, and the sprite shown
        // there must then carry the item's id.
        auto* slot = enemy->FindChild(gm->FindItem(id)->categoryName);
        ASSERT_NE(slot, nullptr) << id;
        auto* img = slot->GetComponent<engine::ui::Image>();
        ASSERT_TRUE(img->sprite) << id;
        EXPECT_EQ(img->sprite->name, id);
    }
    EXPECT_EQ(FightManager::GetResultOnGirl(enemy), 480);
    // The player's history knows nothing of her.
    for (const auto& r : ClothImage::history) EXPECT_NE(r.clothImage->object().parent(), enemy);
}

TEST_F(ContestTest, AnUnwearableOpponentItemIsSaidOnceAndSkipped) {
    LaunchAtLevel(0);
    auto* enemy = world->Find("Gameplay/GirlEnemy")->GetComponent<GirlEnemy>();
    enemy->gm = nullptr;  // found in the scene on the first call
    // One locked item, one unknown id, one backdrop for which she has no slot, and one ordinary
    // item.
    const std::vector<std::string> ids = {"hair_46", "nosuch_3", "bg_3", "lips_15"};
    enemy->TakeOn(ids);
    enemy->TakeOn(ids);
    EXPECT_EQ(enemy->gm.get(), gm);
    int noItem = 0, noSlot = 0;
    for (const auto& [level, text] : world->log().Lines()) {
        // Adds 1 for each log line with a match. TakeOn ran twice with the same ids, so a count of
        // 1 shows that the message is not repeated.
        noItem += text.find("nosuch_3") != std::string::npos;
        noSlot += text.find("bg_3") != std::string::npos && text.find("opponent") != std::string::npos;
    }
    EXPECT_EQ(noItem, 1);
    EXPECT_EQ(noSlot, 1);
    ASSERT_FALSE(gm->FindItem("hair_46")->unlocked);
    // TakeOn dresses her without showing her, which is why the slots below are checked with
    // activeSelf.
    EXPECT_FALSE(world->Shown("Gameplay/GirlEnemy"));
    EXPECT_TRUE(enemy->object().FindChild("hair")->activeSelf());  // locked items are worn all the same
    EXPECT_TRUE(enemy->object().FindChild("lips")->activeSelf());
    // Lips come before hair although the hair was given first: the list follows sibling order, not
    // the order of wearing.
    EXPECT_EQ(ShownChildren(&enemy->object()), (std::vector<std::string>{"Figure", "lips", "hair"}));
    enemy->TakeOn({});
    EXPECT_EQ(ShownChildren(&enemy->object()), (std::vector<std::string>{"Figure", "lips", "hair"}));
}

struct BarsCase {
    std::array<int, 3> mine, theirs;
    bool wins;
};

TEST_F(ContestTest, TheHigherBarWinsAndEqualBarsLose) {
    // The sums decide: 300 against 300 loses, 301 against 300 wins, 270 against 300 loses.
    for (const auto& c : std::vector<BarsCase>{{{100, 100, 100}, {100, 100, 100}, false},
                                               {{100, 100, 101}, {100, 100, 100}, true},
                                               {{90, 90, 90}, {100, 100, 100}, false}}) {
        Fresh();
        LaunchAtLevel(2, 0, true);
        CompleteWith(c.mine, c.theirs);
        EXPECT_EQ(world->Shown("Gameplay/WinScreen"), c.wins);
        EXPECT_EQ(world->Shown("Gameplay/LoseScreen"), !c.wins);
        // A win moves the saved level from 2 to 3, a loss leaves it at 2.
        EXPECT_EQ(SaveManager::GetCurrLevel(), c.wins ? 3 : 2);
        EXPECT_TRUE(world->Shown("Gameplay/DailyReward")) << "a fresh record's first reward, after either outcome";
    }
}

TEST_F(ContestTest, AfterTheVoteThePlayerIsBackAndOnlyTheOpponentsBarIsLeft) {
    LaunchAtLevel(0, 40);
    Object* girl = world->Find("Gameplay/Girl");
    // Copied by value before the contest moves her, to compare with her place afterwards.
    const engine::Vec3 home = girl->position();
    world->Click("Gameplay/Completed");
    EXPECT_EQ(girl->position().x, world->Find("Gameplay/Contest/GirlBattlePos")->position().x);
    EXPECT_EQ(world->Find("Gameplay/GirlEnemy")->position().x,
              world->Find("Gameplay/Contest/EnemyBattlePos")->position().x);
    EXPECT_FALSE(world->Shown("Gameplay/MoneyPanel"));
    EXPECT_FALSE(world->Shown("Gameplay/ThemeTop"));
    EXPECT_FALSE(world->Shown("Gameplay/Items"));
    ASSERT_TRUE(RunVote());

    auto alpha = [&](const std::string& path) { return world->Find(path)->GetComponent<engine::ui::CanvasGroup>()->alpha; };
    EXPECT_EQ(alpha("Gameplay/Contest/GirlBar"), 0);
    EXPECT_EQ(alpha("Gameplay/Contest/EnemyBar"), 1);
    EXPECT_TRUE(world->Shown("Gameplay/Contest/EnemyBar"));
    EXPECT_EQ(alpha("Gameplay/GirlEnemy"), 0);
    for (const char* v : {"GirlVote1", "GirlVote2", "GirlVote3", "EnemyVote1", "EnemyVote2", "EnemyVote3"})
        EXPECT_EQ(alpha(std::string("Gameplay/Contest/") + v + "/Vote"), 0) << v;
    EXPECT_NEAR(girl->position().x, home.x, 0.01);
    EXPECT_NEAR(girl->position().y, home.y, 0.01);
    // The bars show the sums of the votes, and the numbers match the bars.
    const auto& mine = fm->resultsGirl;
    const auto& theirs = fm->resultsEnemy;
    EXPECT_EQ(fm->girlSlider->slider->value(), static_cast<float>(mine[0] + mine[1] + mine[2]));
    EXPECT_EQ(fm->enemySlider->slider->value(), static_cast<float>(theirs[0] + theirs[1] + theirs[2]));
    EXPECT_EQ(fm->enemySlider->text->text, std::to_string(theirs[0] + theirs[1] + theirs[2]));
    EXPECT_EQ(world->Find("Gameplay/Contest/GirlVote2/Vote/Number")->GetComponent<engine::ui::Text>()->text,
              std::to_string(mine[1]));
    // Nothing on: the player loses, and her money has not moved.
    EXPECT_TRUE(world->Shown("Gameplay/LoseScreen"));
    EXPECT_EQ(SaveManager::GetMoney(), 40);
}

// The category list's opening hint (a scroll there and back, then the dress list) takes 1.45 s; DONE pressed
// before it ends must leave the contest alone.
TEST_F(ContestTest, DoneDuringTheCategoryHintEndsItWithoutOpeningTheDressList) {
    // At 60 frames a second 82 frames are about 1.37 s, just short of the hint's end at 1.45 s.
    for (int frames : {0, 20, 60, 82}) {
        SCOPED_TRACE(frames);
        Fresh();
        LaunchAtLevel(0);
        world->Step(frames);
        ASSERT_FALSE(gm->ClothingIsShowing());
        world->Click("Gameplay/Completed");
        auto* scroll = gm->CategoriesScroll.get();
        ASSERT_NE(scroll, nullptr);
        // Read right after the click as the reference; 120 frames later, two seconds on and past
        // the time the hint would have ended, it must be unchanged.
        const float at = scroll->vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
        world->Step(120);
        // No item list is made under the hidden categories, and the list does not move behind the contest.
        const auto made = std::count_if(gm->clothButtons.begin(), gm->clothButtons.end(),
                                        [](const auto& b) { return b && b->object().activeSelf(); });
        EXPECT_EQ(made, 0);
        EXPECT_EQ(scroll->vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition(), at);
        ASSERT_TRUE(RunVote());
        EXPECT_FALSE(gm->ClothingIsShowing());
    }
}

TEST_F(ContestTest, WithoutDoneTheHintEndsOnTheOpenDressList) {
    LaunchAtLevel(0);
    // 70 frames are about 1.17 s, still within the hint; the 40 that follow bring it to about 1.83
    // s, after it has ended.
    world->Step(70);
    EXPECT_FALSE(gm->ClothingIsShowing());
    world->Step(40);
    EXPECT_EQ(gm->CurrentCategory(), "dress");
}

TEST_F(ContestTest, WinningTheSixthLevelCongratulatesOthersThrowConfetti) {
    // Levels count from 0, so 5 is the sixth. Testing 4 and 6 as well shows that the
    // congratulation depends on that very level and not on having passed it.
    for (int level : {4, 5, 6}) {
        SCOPED_TRACE(level);
        Fresh();
        LaunchAtLevel(level, 70);
        CompleteWith({100, 100, 100}, {10, 10, 10});
        ASSERT_TRUE(world->Shown("Gameplay/WinScreen"));
        EXPECT_EQ(SaveManager::GetCurrLevel(), level + 1);
        EXPECT_EQ(world->Shown("Gameplay/Congratulations"), level == 5);
        EXPECT_EQ(fm->congratsParticles->IsPlaying(), level == 5);
        EXPECT_EQ(fm->winParticles->IsPlaying(), level != 5);
        // The money panel is back, still showing the money of the level's start.
        EXPECT_TRUE(world->Shown("Gameplay/MoneyPanel"));
        EXPECT_EQ(map->money->text, "70");
        // Winning alone pays nothing: the 300 points show on the win screen while the saved money
        // is still 70.
        EXPECT_EQ(SaveManager::GetMoney(), 70);
        EXPECT_EQ(fm->resultScore, 300);
        EXPECT_EQ(fm->winScreen->score->text, "300<sprite=0>");
        EXPECT_TRUE(world->log().Has("Won the level at level count " + std::to_string(level)));
    }
}

TEST_F(ContestTest, TheWinScreenPulsesItsStopButtonAndFadesInLater) {
    LaunchAtLevel(0);
    CompleteWith({100, 100, 100}, {10, 10, 10});
    auto* later = fm->winScreen->later.get();
    Object* stop = &fm->winScreen->stopRoullet->object();
    EXPECT_LT(later->alpha, 0.05f);
    // Thirty frames are half a second, enough for the pulse to reach its peak of 1.2. The fade is
    // then about half way, and one more second completes it.
    float biggest = 1;
    for (int i = 0; i < 30; ++i) {
        world->Step();
        biggest = std::max(biggest, stop->localScale().x);
    }
    EXPECT_NEAR(biggest, 1.2f, 0.01f);
    EXPECT_GT(later->alpha, 0.3f);
    EXPECT_LT(later->alpha, 0.7f);
    world->StepSeconds(1);
    EXPECT_EQ(later->alpha, 1);
}

TEST_F(ContestTest, LaterPaysThePlainWinningsAndReloadsBehindTheLoadingScreen) {
    LaunchAtLevel(0, 25);
    CompleteWith({100, 100, 150}, {10, 10, 10});
    world->StepSeconds(1.2f);
    world->Click("Gameplay/WinScreen/Later");
    EXPECT_EQ(SaveManager::GetMoney(), 25 + 350);
    EXPECT_TRUE(world->Shown("LoadingPanel"));
    EXPECT_EQ(GameManager::inst.get(), gm);  // the level waits behind the loading screen
    // `gm` still holds the old address and is just compared, not followed, as the reload replaces
    // that object.
    ASSERT_TRUE(world->StepUntil([&] { return GameManager::inst.get() != gm; }, 60 * 8));
    world->Step(2);
    Bind();
    EXPECT_FALSE(world->Shown("LoadingPanel"));
    EXPECT_EQ(map->currentLevelCount, 1);
    EXPECT_EQ(map->money->text, std::to_string(25 + 350));
    EXPECT_TRUE(world->Shown("Gameplay/Map/Start"));
}

TEST_F(ContestTest, TheStopCountsUpTheMultipliedWinningsAndTheAdvertPaysThemNotTheSum) {
    ContestCalls::Action reward;
    int asked = 0;
    // The hook takes the place of the advert: it counts the request and keeps the payment action,
    // so the test decides when the advert counts as watched.
    ContestCalls::changedRewardedAd = [&](ContestCalls::Action a) {
        ++asked;
        reward = std::move(a);
    };
    LaunchAtLevel(0, 10);
    CompleteWith({50, 50, 49}, {10, 10, 10});
    Roullet* roullet = fm->winScreen->roullet.get();
    // Waits for the middle segment, which pays four times: 149 x 4 = 596, so 596 - 149 = 447
    // remain to be counted up.
    ASSERT_TRUE(world->StepUntil([&] { return roullet->currentImageToShow == 2; }, 200));
    world->Click("Gameplay/WinScreen/StopRoullet");
    ASSERT_EQ(roullet->currentImageToShow, 2);
    EXPECT_FALSE(roullet->started);
    EXPECT_FALSE(world->Shown("Gameplay/WinScreen/StopRoullet"));
    EXPECT_FALSE(world->Shown("Gameplay/WinScreen/Later"));
    EXPECT_EQ(fm->winScreen->score->text, "149<sprite=0>");

    // Counting up: plain numbers, each frame's share of 447 over 2.5 s truncated on its own (2.98 becomes 2).
    world->StepSeconds(0.5f);
    world->Step(2);
    const std::string& shown = fm->winScreen->score->text;
    EXPECT_EQ(shown.find('<'), std::string::npos);
    EXPECT_GT(std::stoi(shown), 149);
    float t = 2.5f;
    int expected = 149;
    const float dt = world->frameTime();
    // Repeats the count-up frame by frame. About 150 frames of 2 each bring 149 to roughly 449,
    // short of 596.
    while (t > 0) {
        t = std::max(0.0f, t - dt);
        expected += static_cast<int>(dt * 447.0f / 2.5f);
    }
    // The advert is asked for a second after the count-up, and the scene reloads at the end of that frame
    // without waiting for it.
    engine::Ref<engine::ui::RichText> label = fm->winScreen->score;
    std::string last;
    ASSERT_TRUE(world->StepUntil(
        [&] {
            // The label goes away with its scene, so its text is copied while the reference is
            // still valid; `last` ends up with the final text seen before the reload.
            if (label) last = label->text;
            return asked == 1;
        },
        60 * 5));
    EXPECT_FALSE(label);
    EXPECT_NE(GameManager::inst.get(), gm);
    EXPECT_EQ(last, std::to_string(expected));
    EXPECT_LT(expected, 500);  // no final correction
    EXPECT_EQ(SaveManager::GetMoney(), 10);

    // The advert pays when it completes.
    ASSERT_TRUE(reward);
    reward();
    // The multiplied 596 takes the place of the plain 149 and is not added to it. The action still
    // pays although the scene that made it is gone.
    EXPECT_EQ(SaveManager::GetMoney(), 10 + 596);
}

TEST_F(ContestTest, TheStopPaysThroughTheRewardedAdvertOnlyWhenItIsWatchedToTheEnd) {
    for (const auto answer : {engine::AdNetworkSettings::Result::Skip, engine::AdNetworkSettings::Result::Complete}) {
        Fresh();
        LaunchAtLevel(0, 10);
        engine::AdNetwork::Get().settings.result = answer;
        CompleteWith({50, 50, 50}, {10, 10, 10});
        world->Click("Gameplay/WinScreen/StopRoullet");
        ASSERT_TRUE(world->StepUntil([&] { return GameManager::inst.get() != gm; }, 60 * 6));
        // Gives the advert time to close and, when it is watched to the end, to pay.
        world->StepSeconds(1);
        EXPECT_FALSE(engine::AdNetwork::Get().IsShowing());
        EXPECT_EQ(SaveManager::GetCurrLevel(), 1);
        const int paid = SaveManager::GetMoney() - 10;
        if (answer == engine::AdNetworkSettings::Result::Skip) {
            EXPECT_EQ(paid, 0);
        } else {
            // The plain 150 times the roulette's 2, 3 or 4, not added to the plain winnings.
            EXPECT_EQ(paid % 150, 0);
            EXPECT_GE(paid, 300);
            EXPECT_LE(paid, 600);
        }
    }
}

TEST_F(ContestTest, TryAgainGoesThroughTheLoadingScreenAndReplaysTheLevel) {
    int loads = 0;
    // Runs the action at once instead of showing the loading screen, and counts how often it is
    // asked for.
    ContestCalls::startLoading = [&](ContestCalls::Action a) {
        ++loads;
        a();
    };
    LaunchAtLevel(3, 5);
    CompleteWith({10, 10, 10}, {100, 100, 100});
    world->Click("Gameplay/LoseScreen/TryAgain");
    EXPECT_EQ(loads, 1);
    world->Step(2);
    Bind();
    EXPECT_EQ(map->currentLevelCount, 3);
    EXPECT_EQ(SaveManager::GetMoney(), 5);
    EXPECT_FALSE(world->Shown("Gameplay/LoseScreen"));
}

// --- what the jury saw -------------------------------------------------------------------------------------

// A label's lines without the blank rows that keep a list at the top.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends where the text ends; `start` then passes size() and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

// `score` is the raw sum and `judged` the base of the draw; in the table they differ just for the
// empty outfit, 0 against 55. Names and points pair up by position, in the order the panel lists
// them.
struct JuryCase {
    const char* what;
    std::vector<std::string> outfit;
    std::string hide;  // a slot that keeps its item but is hidden
    std::vector<std::string> names;
    std::vector<std::string> points;
    int score, judged;
    bool win;
};

TEST_F(ContestTest, TheJuryPanelShowsTheScoringStepsFiguresForBothGirls) {
    const std::vector<JuryCase> cases = {
        {"nothing on is judged as 55", {}, "", {"Nothing that scores"}, {}, 0, 55, false},
        {"a hidden slot adds nothing", {"lips_1", "shoes_1", "hair_1"}, "hair", {"Lips", "Shoes"}, {"40", "40"},
         80, 80, false},
        {"a full outfit", kFullOutfit, "",
         {"Eyebrows", "Shadows", "Lips", "Shoes", "Dress", "Coat", "Scarf", "Necklace", "Hair", "Earrings", "Glasses",
          "Hat", "Bags", "Dogs"},
         {"40", "40", "40", "40", "100", "50", "70", "60", "70", "60", "40", "60", "75", "80"}, 825, 825, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LaunchAtLevel(0);
        // Without this wait the hint would still be running while slots are filled and hidden.
        ASSERT_TRUE(world->StepUntil([&] { return gm->CurrentCategory() == "dress"; }, 200));  // the hint is over
        Wear(c.outfit);
        // Hair is put on and its slot then switched off: its 70 points fall away, leaving 40 + 40
        // = 80.
        if (!c.hide.empty()) gm->SlotFor(c.hide)->object().SetActive(false);
        map->current = LevelManager::levels[0];
        Object* girl = world->Find("Gameplay/Girl");
        Object* enemy = world->Find("Gameplay/GirlEnemy");
        EXPECT_EQ(FightManager::GetResultOnGirl(girl), c.score);
        world->Click("Gameplay/Completed");
        ASSERT_TRUE(RunVote());
        const std::string screen = c.win ? "Gameplay/WinScreen" : "Gameplay/LoseScreen";
        ASSERT_TRUE(world->Shown(screen));
        EXPECT_FALSE(world->Shown("Gameplay/JuryPanel"));
        world->Click(screen + "/Jury");
        ASSERT_TRUE(world->Shown("Gameplay/JuryPanel"));
        auto text = [&](const std::string& path) {
            return world->Find("Gameplay/JuryPanel/Card/" + path)->GetComponent<engine::ui::Text>()->text;
        };
        auto sum = [](const std::array<int, 3>& v) { return v[0] + v[1] + v[2]; };

        EXPECT_EQ(Lines(text("You/Names")), c.names);
        EXPECT_EQ(Lines(text("You/Points")), c.points);
        // The extra line is expected when the two figures differ, as with 0 and 55.
        const std::string judged = c.judged != c.score ? "\njudged as " + std::to_string(c.judged) : "";
        EXPECT_EQ(text("You/Total"), "Total " + std::to_string(c.score) + judged);
        // The top is judged + 49 because the draw leaves out its upper end: 55 gives 5 to 104, 825
        // gives 775 to 874.
        EXPECT_EQ(text("You/Range"), "Votes drawn from\n" + std::to_string(c.judged - 50) + " to " +
                                         std::to_string(c.judged + 49) + "\nthis time " +
                                         std::to_string(sum(fm->resultsGirl)));
        // Cutting the three shares can lose up to 2 votes, so the shown sum may lie that far below
        // the lowest draw.
        EXPECT_GE(sum(fm->resultsGirl) + 2, c.judged - 50);
        EXPECT_LE(sum(fm->resultsGirl), c.judged + 49);

        // The opponent of the first table entry: nine categories, 480, never raised.
        EXPECT_EQ(FightManager::GetResultOnGirl(enemy), 480);
        const auto rival = Lines(text("Rival/Names"));
        // Compared as a set, which leaves the order of her rows open; the points are summed
        // instead of matched row by row.
        EXPECT_EQ(std::set<std::string>(rival.begin(), rival.end()),
                  (std::set<std::string>{"Hair", "Pants", "Blouses", "Coat", "Shoes", "Glasses", "Hat", "Dogs",
                                         "Lips"}));
        int rivalPoints = 0;
        for (const auto& p : Lines(text("Rival/Points"))) rivalPoints += std::stoi(p);
        EXPECT_EQ(rivalPoints, 480);
        EXPECT_EQ(text("Rival/Total"), "Total 480");
        EXPECT_EQ(text("Rival/Range"), "Votes drawn from\n430 to 529\nthis time " + std::to_string(sum(fm->resultsEnemy)));
        EXPECT_EQ(text("Note").find("judged as 55") != std::string::npos, c.judged == 55);

        // The back key closes the panel and the screen stays; the next one leaves as before.
        world->Back();
        EXPECT_FALSE(world->Shown("Gameplay/JuryPanel"));
        EXPECT_TRUE(world->Shown(screen));
        // Scene 1 is still loaded here; once the panel is closed again, the next Back leads to
        // scene 0.
        EXPECT_EQ(world->engine().ActiveSceneBuildIndex(), 1);
        world->Click(screen + "/Jury");
        world->Click("Gameplay/JuryPanel/Card/Close");
        EXPECT_FALSE(world->Shown("Gameplay/JuryPanel"));
        world->Back();
        EXPECT_EQ(world->engine().ActiveSceneBuildIndex(), 0);
    }
}

TEST_F(ContestTest, CategoryButtonsShowTheirPointsInALabelOfTheirOwnUnlessTurnedOff) {
    LaunchAtLevel(0);
    const std::string cats = "Gameplay/Categories/Content/";
    auto label = [&](const std::string& path) { return world->Find(cats + path)->GetComponent<engine::ui::Text>(); };
    EXPECT_EQ(label("dress/Points")->text, "+100");
    EXPECT_EQ(label("shoes/Points")->text, "+40");
    EXPECT_TRUE(world->Shown(cats + "dress/Points"));
    EXPECT_EQ(label("dress/Label")->text, "dress");  // the hidden name the category lock builds its key from
    EXPECT_FALSE(world->Shown(cats + "dress/Label"));

    Fresh();
    // Set after Fresh and before the launch, so that it is in place when the scene's buttons come
    // up.
    engine::Prefs::SetInt(CategoryButton::kShowPointsKey, 0);
    LaunchAtLevel(0);
    EXPECT_FALSE(world->Shown(cats + "dress/Points"));
    EXPECT_TRUE(world->Shown(cats + "dress"));
    engine::Prefs::DeleteKey(CategoryButton::kShowPointsKey);
}

// --- the widgets on their own ----------------------------------------------------------------------------

class WidgetTest : public ::testing::Test {
protected:
    // A step lasts a quarter of a second, so four make up the one second that marks and bars take.
    WidgetTest() : world(0.25f) { world.Step(); }
    testing_support::TestWorld world;
};

TEST_F(WidgetTest, AVoteMarkShowsItsNumberAndDropsOntoItsAnchorInASecond) {
    Vote* vote = nullptr;
    Vote* flat = nullptr;
    world.engine().Build([&] {
        // Two marks of the same build: one is then moved away from its anchor, the other starts
        // exactly on it.
        for (auto** v : {&vote, &flat}) {
            Object* anchor = Object::Create("Anchor");
            Object* mark = Object::Create("Mark", anchor);
            *v = mark->AddComponent<Vote>();
            (*v)->rt = mark;
            (*v)->number = Object::Create("Number", mark)->AddComponent<engine::ui::Text>();
        }
    });
    vote->rt->SetLocalPosition({30, -400, 5});
    vote->ShowScore(-5);
    EXPECT_EQ(vote->number->text, "-5");
    // The call itself already moves the mark by a quarter of a second: with 0.75 of the time left,
    // y is -400 x sin(67.5 degrees), about -370. Two steps later 0.25 is left, about -153, and the
    // third step lands on 0.
    const float q = std::sin(0.75f * 3.14159265f / 2);
    EXPECT_NEAR(vote->rt->localPosition().y, -400 * q, 0.01);
    EXPECT_EQ(vote->rt->localPosition().x, 0);  // sideways and depth offsets go at once
    EXPECT_EQ(vote->rt->localPosition().z, 0);
    world.Step(2);
    EXPECT_NEAR(vote->rt->localPosition().y, -400 * std::sin(0.25f * 3.14159265f / 2), 0.01);
    world.Step();
    EXPECT_EQ(vote->rt->localPosition().y, 0);  // one second after the call

    flat->ShowScore(0);
    EXPECT_EQ(flat->number->text, "0");
    world.Step(5);
    EXPECT_EQ(flat->rt->localPosition(), (engine::Vec3{0, 0, 0}));
}

// A bar with a maximum of 1000, its slider and updater on one object and the number in a child;
// Value() reads the slider, not the target.
class BarTest : public WidgetTest {
protected:
    BarTest() {
        world.engine().Build([&] {
            Object* o = Object::Create("Bar");
            bar = o->AddComponent<SliderTextUpdater>();
            bar->slider = o->AddComponent<engine::ui::Slider>();
            bar->slider->maxValue = 1000;
            bar->text = Object::Create("Value", o)->AddComponent<engine::ui::Text>();
        });
    }
    float Value() const { return bar->slider->value(); }
    SliderTextUpdater* bar = nullptr;
};

TEST_F(BarTest, AFillTakesOneSecondPlusAFrameWhateverTheValue) {
    bar->AddValue(40);
    EXPECT_TRUE(world.log().Has("40"));
    EXPECT_EQ(Value(), 0);  // the first step sets the start
    // Progress is even: 40 over four steps is 10 each, so 30 after three. The second fill starts
    // from 40 and reaches 70 in the same time.
    world.Step(3);
    EXPECT_EQ(Value(), 30);
    EXPECT_EQ(bar->text->text, "30");
    world.Step();
    EXPECT_EQ(Value(), 40);
    bar->AddValue(30);
    EXPECT_EQ(Value(), 40);
    world.Step(4);
    EXPECT_EQ(Value(), 70);
    EXPECT_EQ(bar->text->text, "70");
    EXPECT_EQ(bar->privValue, 40);
    EXPECT_EQ(bar->resultValue, 70);
}

TEST_F(BarTest, AnInterruptedFillJumpsToThePreviousTargetFirst) {
    bar->AddValue(40);
    world.Step(2);
    EXPECT_EQ(Value(), 20);
    bar->AddValue(30);
    EXPECT_EQ(Value(), 40);  // not from the 20 shown
    // From 40 the new 30 are spread over four steps: 40 + 15 = 55 after two, 70 after four.
    world.Step(2);
    EXPECT_EQ(Value(), 55);
    world.Step(2);
    EXPECT_EQ(Value(), 70);
    EXPECT_EQ(bar->text->text, "70");
}

TEST_F(BarTest, TheNumberIsTheClampedValueTruncated) {
    bar->AddValue(69.9f);
    EXPECT_TRUE(world.log().Has("69.9"));
    world.Step(4);
    EXPECT_EQ(bar->text->text, "69");
    bar->slider->maxValue = 100;
    // 69.9 + 80.1 = 150 is kept as the target although the slider stops at 100; the text follows
    // the slider, not the target.
    bar->AddValue(80.1f);
    world.Step(4);
    EXPECT_EQ(bar->text->text, "100");
    EXPECT_EQ(Value(), 100);
    EXPECT_FLOAT_EQ(bar->resultValue, 150);
}

// With the marker at 100 and the end at 600, the track is 500 long and each of the five pictures
// stands for 100 of it. The pictures begin hidden.
class RoulletTest : public ::testing::Test {
protected:
    RoulletTest() : world(1.0f / 60.0f) {
        world.engine().Build([&] {
            Object* track = Object::Create("Track");
            roullet = track->AddComponent<Roullet>();
            for (int k = 0; k < 5; ++k) {
                auto* on = Object::Create("On" + std::to_string(k), track)->AddComponent<engine::ui::Image>();
                on->object().SetActive(false);
                roullet->onImages.emplace_back(on);
            }
            roullet->slider = Object::Create("Marker", track)->AddComponent<engine::ui::Image>();
            roullet->slider->object().SetLocalPosition({100, 50, 0});
            roullet->endPoint = Object::Create("End", track);
            roullet->endPoint->SetLocalPosition({600, 50, 0});
            tick = Object::Create("Tick", track)->AddComponent<engine::AudioSource>();
            tick->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"tick", 0.05f, {}});
            roullet->soundRoullet = tick;
        });
    }
    int Shown() const {
        int shown = -1, count = 0;
        for (int k = 0; k < 5; ++k)
            if (roullet->onImages[k]->object().activeSelf()) shown = k, ++count;
        // -1 means that no picture is lit and -2 that more than one is, so comparing with a
        // segment number also proves that just one is lit.
        return count > 1 ? -2 : shown;
    }
    testing_support::TestWorld world;
    Roullet* roullet = nullptr;
    engine::AudioSource* tick = nullptr;
};

TEST_F(RoulletTest, TheHighlightFollowsTheMarkerAndTicksOnlyOnAChange) {
    roullet->StartRoullet();
    EXPECT_EQ(roullet->startPos.x, 100);
    std::set<int> ticks;
    int changes = 0, last = -1;
    bool reachedEnd = false;
    for (int frame = 0; frame < 150; ++frame) {
        // The frame tick reads where the marker stood when the frame began.
        const float x = roullet->slider->object().position().x;
        world.Step();
        // At 350 this is 250 / 500 x 5 = 2.5, cut to 2. At the far end 600 gives 5, which min
        // brings back to segment 4.
        const int k = std::min(4, static_cast<int>((x - 100) / 500 * 5));
        EXPECT_EQ(roullet->currentImageToShow, k) << frame;
        EXPECT_EQ(Shown(), k) << frame;
        if (k != last) ++changes, last = k;
        reachedEnd |= k == 4;
        // A tick of 0.05 s can be heard in several frames; collecting the ids in a set counts each
        // voice once.
        for (const auto& [id, voice] : world.engine().Service<engine::AudioBackend>().Voices())
            if (voice.clip == "tick") ticks.insert(id);
    }
    EXPECT_TRUE(reachedEnd);
    // The way there lights five segments and the way back four more, which makes 9.
    EXPECT_GE(changes, 9);  // there, back and there again
    EXPECT_EQ(static_cast<int>(ticks.size()), changes);
}

TEST_F(RoulletTest, TheFarEndIsTheLastSegment) {
    roullet->StartRoullet();
    // The running movement would pull the marker away from the end point, so it is stopped first.
    engine::Tweens::Kill(&roullet->slider->object());
    roullet->slider->object().SetPosition(roullet->endPoint->position());
    world.Step();
    EXPECT_EQ(roullet->currentImageToShow, 4);
    EXPECT_EQ(roullet->StopRoullet(100), 200);
}

TEST_F(RoulletTest, AStopBeforeTheFirstTickQuadruples) {
    roullet->StartRoullet();
    // No tick has run, so no segment is chosen yet and the stop uses the factor for none: 150 x 4
    // = 600.
    EXPECT_EQ(roullet->StopRoullet(150), 600);
    EXPECT_FALSE(roullet->started);
    const float x = roullet->slider->object().position().x;
    world.Step(10);
    EXPECT_EQ(roullet->slider->object().position().x, x);  // stopped where it was
    EXPECT_EQ(Shown(), -1);
}

TEST_F(RoulletTest, MultipliersBySegment) {
    // The ends pay 2, their neighbours 3 and the middle 4; the values outside 0 to 4 tried here
    // also give 4. The segment is set directly, so no marker has to move.
    const std::vector<std::pair<int, int>> table = {{-1, 4}, {0, 2}, {1, 3}, {2, 4}, {3, 3}, {4, 2}, {5, 4}};
    for (const auto& [segment, times] : table) {
        roullet->currentImageToShow = segment;
        EXPECT_EQ(roullet->StopRoullet(70), 70 * times) << segment;
        EXPECT_EQ(roullet->StopRoullet(0), 0);
    }
}

}  // namespace
