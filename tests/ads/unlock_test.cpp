#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ads/ad_notice.h"
#include "ads/ads_dressup.h"
#include "ads/ads_manager.h"
#include "ads/ads_unlock.h"
#include "ads/locks.h"
#include "ads/placements.h"
#include "core/save_manager.h"
#include "core/saves_yg.h"
#include "core/user_data_service.h"
#include "engine/ad_network.h"
#include "engine/authoring.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ratio_fitter.h"
#include "engine/ui/text.h"
#include "levels/map.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace {

using engine::Object;
using R = engine::AdNetworkSettings::Result;

// dress_3 and dress_4 are the locked half of "dress"; "scarf" is a category the scene locks.
const std::vector<std::string> kItems = {"bg_3",    "bg_5",    "bg_16",   "dress_1", "dress_2", "dress_3",
                                         "dress_4", "scarf_1", "scarf_2", "hair_1",  "hair_2"};
const std::string kItemsPath = "Gameplay/Items/Content/";
const std::string kCats = "Gameplay/Categories/Content/";

class UnlockTest : public ::testing::Test {
protected:
    UnlockTest() : world(kItems) { engine::Random::Seed(9); }
    void LaunchWith(const SavesYG& record) {
        std::ofstream(world.dataDir() / "Save.json") << record.ToText();
        world.Launch();
    }
    void StartDressing() {
        world.Launch();
        Dress();
    }
    void Dress() {
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
        world.StepSeconds(0.6f);  // the rewarded advert has loaded by now
    }
    GameManager& Gm() { return *GameManager::inst; }
    std::string Worn(const std::string& c) {
        auto* slot = Gm().SlotFor(c);
        return slot && slot->currentCloth ? slot->currentCloth->id : "";
    }
    static bool Saved(const std::string& id) {
        const auto& names = SaveManager::AccessoryNames();
        return std::find(names.begin(), names.end(), id) != names.end();
    }
    // The player's way: the advert shows until they skip it or watch it to the end.
    void AdvertsWaitForThePlayer() {
        auto& net = engine::AdNetwork::Get();
        net.settings.result = R::Player;
        net.settings.length = 1;
    }

    void GivenUpAfterTheTimeout(R result, float late, bool paid);

    testing_support::GameWorld world;
};

TEST_F(UnlockTest, ALockedItemOpensARewardedAdvertAndOnlyWatchingItToTheEndPutsItOn) {
    StartDressing();
    AdvertsWaitForThePlayer();
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay/Skip"));
    EXPECT_EQ(AdsDressup::inst->cloth->id, "dress_3");
    world.Click("AdOverlay/Skip");
    world.Step(2);
    EXPECT_FALSE(world.Shown("AdOverlay"));
    EXPECT_EQ(Worn("dress"), "");
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_FALSE(Saved("dress_3"));

    world.StepSeconds(0.6f);
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_EQ(Worn("dress"), "dress_3");
    EXPECT_TRUE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_TRUE(Saved("dress_3"));
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "dress_3"));
    // Its button follows the slot: worn, and no longer locked.
    auto* button = world.Find(kItemsPath + "dress_3");
    EXPECT_FALSE(button->FindChild("Lock")->activeSelf());
}

// With no rewarded advert loaded the tap cannot be answered with one: the player is told so, the item stays
// locked, and a tap once an advert has loaded plays it.
TEST_F(UnlockTest, ATapWithNoAdvertLoadedSaysSoAndATapOnceOneHasLoadedPlaysIt) {
    StartDressing();
    AdvertsWaitForThePlayer();
    auto& net = engine::AdNetwork::Get();
    net.settings.fill = 0;
    world.Click(kItemsPath + "dress_3");
    world.Click("AdOverlay/Skip");  // the loaded advert is spent; the loads that follow find none
    world.StepSeconds(1);
    ASSERT_FALSE(RewardedAd::Instance->IsLoaded());
    EXPECT_FALSE(world.Shown("AdNotice"));

    const int shows = net.Shows(RewardedAd::m_id);
    world.Click(kItemsPath + "dress_3");
    EXPECT_FALSE(world.Shown("AdOverlay"));
    EXPECT_EQ(net.Shows(RewardedAd::m_id), shows);
    ASSERT_TRUE(world.Shown("AdNotice/Banner/Label"));
    EXPECT_EQ(world.Find("AdNotice/Banner/Label")->GetComponent<engine::ui::Text>()->text, AdNotice::kNoAdvert);
    // It covers nothing: the item under it can still be tapped.
    EXPECT_FALSE(world.Find("AdNotice/Banner")->GetComponent<engine::ui::Image>()->raycastTarget);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    world.StepSeconds(AdNotice::kSeconds + 0.1f);
    EXPECT_FALSE(world.Shown("AdNotice"));

    // Once adverts fill again, a tap asks for one at once (no retry is waited for) and the next tap plays it.
    net.settings.fill = 1;
    for (int tap = 0; tap < 3 && !RewardedAd::Instance->IsLoaded(); ++tap) {
        world.Click(kItemsPath + "dress_3");
        EXPECT_FALSE(world.Shown("AdOverlay"));
        world.StepSeconds(0.6f);
    }
    ASSERT_TRUE(RewardedAd::Instance->IsLoaded());
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    EXPECT_FALSE(world.Shown("AdNotice"));
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_EQ(Worn("dress"), "dress_3");
    EXPECT_TRUE(Saved("dress_3"));
}

// A shown rewarded advert that does not report within the timeout is given up: the placement loads a fresh one,
// so the next tap plays instead of going to the spent advert. Only a completed advert pays, even a late one.
void UnlockTest::GivenUpAfterTheTimeout(R result, float late, bool paid) {
    StartDressing();
    auto& net = engine::AdNetwork::Get();
    net.settings.result = result;
    net.settings.late = late;
    net.settings.length = 1;
    net.settings.timeout = 5;
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    EXPECT_TRUE(RewardedAd::Instance->IsShowing());
    world.StepSeconds(4);
    EXPECT_TRUE(RewardedAd::Instance->IsShowing());
    const int loads = net.Loads(RewardedAd::m_id);
    world.StepSeconds(1.5f);
    EXPECT_FALSE(RewardedAd::Instance->IsShowing());
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning,
                                "Rewarded ad show failed: TIMEOUT - no report from the ad network within 5 s; "
                                "loading another"));
    EXPECT_EQ(net.Loads(RewardedAd::m_id), loads + 1);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    world.StepSeconds(4);  // a late report has come by now
    EXPECT_EQ(Gm().FindItem("dress_3")->unlocked, paid);

    net.settings.result = R::Player;
    net.settings.late = 0;
    world.Click(kItemsPath + "dress_4");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_EQ(Worn("dress"), "dress_4");
    EXPECT_EQ(Gm().FindItem("dress_3")->unlocked, paid);  // paid once at most
}

TEST_F(UnlockTest, ARewardedAdvertThatNeverReportsIsGivenUpAfterTheTimeoutAndTheNextTapPlays) {
    GivenUpAfterTheTimeout(R::Never, 0, false);
}

TEST_F(UnlockTest, ARewardedAdvertCompletedAfterTheTimeoutStillPaysOnce) {
    GivenUpAfterTheTimeout(R::Complete, 8, true);
}

TEST_F(UnlockTest, WithAdvertsOffAnUnlockDressesSavesAndAnnouncesBeforeItReturns) {
    StartDressing();
    AdsManager::instance->SetAdsEnabledState(false);
    int announced = 0;
    const auto token = AdsDressup::inst->OnUnlockDress.Subscribe([&] { ++announced; });
    AdsDressup::inst->ShowRewardedToUnclockCurrentUnitorn(Gm().FindItem("dress_4"));
    EXPECT_TRUE(Gm().FindItem("dress_4")->unlocked);
    EXPECT_EQ(Worn("dress"), "dress_4");
    EXPECT_TRUE(Saved("dress_4"));
    EXPECT_EQ(announced, 1);
    AdsDressup::inst->OnUnlockDress.Unsubscribe(token);
    // The record on disk has it too.
    const auto text = engine::Files::ReadAll(UserDataService::SavePath()).value_or("");
    EXPECT_NE(text.find("dress_4"), std::string::npos);
}

// A request made while an advert is on screen cannot have an advert of its own: it is dropped, and the advert
// on screen pays the request it was shown for. The notice does not show over the advert.
TEST_F(UnlockTest, ARequestWhileAnAdvertIsOnScreenIsDroppedAndTheAdvertPaysItsOwn) {
    StartDressing();
    AdvertsWaitForThePlayer();
    int categoryPaid = 0;
    AdsDressup::inst->ChangedRewardedAd([&] { ++categoryPaid; });
    world.Step();
    ASSERT_TRUE(world.Shown("AdOverlay"));
    AdsDressup::inst->ShowRewardedToUnclockCurrentUnitorn(Gm().FindItem("dress_3"));
    world.Step();
    EXPECT_FALSE(world.Shown("AdNotice"));
    engine::AdNetwork::Get().Answer(R::Complete);
    world.Step(2);
    EXPECT_EQ(categoryPaid, 1);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
}

// The review's case: with late reports, the advert for dress_4 is completed, then dress_3 is tapped before the
// report comes (no advert is ready: the notice says so). The report pays dress_4, and nothing pays dress_3.
TEST_F(UnlockTest, ALateReportPaysTheAdvertItReportsAndNeverALaterTap) {
    StartDressing();
    AdvertsWaitForThePlayer();
    auto& net = engine::AdNetwork::Get();
    net.settings.late = 3;
    world.Click(kItemsPath + "dress_4");
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    EXPECT_FALSE(world.Shown("AdOverlay"));
    world.Click(kItemsPath + "dress_3");
    EXPECT_FALSE(world.Shown("AdOverlay"));
    ASSERT_TRUE(world.Shown("AdNotice/Banner/Label"));
    world.StepSeconds(3.5f);
    EXPECT_TRUE(Gm().FindItem("dress_4")->unlocked);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_EQ(SaveManager::AccessoryNames(), std::vector<std::string>{"dress_4"});
    // The dropped tap stays dropped: the next advert, watched to the end, pays only the tap that showed it.
    net.settings.late = 0;
    world.StepSeconds(1);
    world.Click(kItemsPath + "dress_3");
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_EQ(SaveManager::AccessoryNames(), (std::vector<std::string>{"dress_4", "dress_3"}));
}

// A report that comes after the watchdog gave up on its advert pays that advert's request; the advert the player
// is watching by then stays on screen and pays its own request when it ends.
TEST_F(UnlockTest, ALateReportOfOneAdvertNeverEndsNorPaysTheAdvertOnScreen) {
    StartDressing();
    AdvertsWaitForThePlayer();
    auto& net = engine::AdNetwork::Get();
    net.settings.late = 6;
    net.settings.timeout = 3;
    world.Click(kItemsPath + "dress_4");
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.StepSeconds(3);  // given up on; the next advert has loaded
    ASSERT_FALSE(RewardedAd::Instance->IsShowing());
    net.settings.late = 0;
    net.settings.timeout = 60;
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.StepSeconds(3.5f);  // the first advert's report arrives now
    EXPECT_TRUE(Gm().FindItem("dress_4")->unlocked);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_TRUE(world.Shown("AdOverlay"));
    EXPECT_TRUE(RewardedAd::Instance->IsShowing());
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_TRUE(Gm().FindItem("dress_3")->unlocked);
    EXPECT_EQ(SaveManager::AccessoryNames(), (std::vector<std::string>{"dress_4", "dress_3"}));
}

// While the advert is up, the back key is the advert's: before its countdown it skips (what Skip does), and the
// open category, the dressing screen and the scene stay as they were.
TEST_F(UnlockTest, BackOnARewardedAdvertSkipsItAndNeverReachesTheScreenUnderIt) {
    StartDressing();
    AdvertsWaitForThePlayer();
    world.Click(kItemsPath + "dress_3");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.Back();
    world.Step(2);
    EXPECT_FALSE(world.Shown("AdOverlay"));
    EXPECT_EQ(Gm().CurrentCategory(), "dress");
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), scenes::kGameplayScene);
    EXPECT_FALSE(Gm().FindItem("dress_3")->unlocked);
    world.Back();  // now the screen's own rule: the category closes
    EXPECT_NE(Gm().CurrentCategory(), "dress");
}

// Once the countdown has run and the overlay says "Reward earned!", every way out pays.
TEST_F(UnlockTest, PastTheCountdownEveryWayOutOfTheAdvertPays) {
    StartDressing();
    AdvertsWaitForThePlayer();
    const std::vector<std::pair<std::string, std::string>> ways = {
        {"dress_3", "AdOverlay/Skip"}, {"dress_4", "AdOverlay/Complete"}, {"scarf_1", "back"}};
    for (const auto& [item, way] : ways) {
        SCOPED_TRACE(way);
        if (item == "scarf_1") {
            world.Click(kCats + "hair");
            AdsDressup::inst->ShowRewardedToUnclockCurrentUnitorn(Gm().FindItem(item));
            world.Step();
        } else {
            world.Click(kItemsPath + item);
        }
        ASSERT_TRUE(world.Shown("AdOverlay"));
        world.StepSeconds(1.1f);
        EXPECT_EQ(world.Find("AdOverlay/Countdown")->GetComponent<engine::ui::Text>()->text, "Reward earned!");
        if (way == "back")
            world.Back();
        else
            world.Click(way);
        world.Step(2);
        EXPECT_FALSE(world.Shown("AdOverlay"));
        EXPECT_TRUE(Gm().FindItem(item)->unlocked);
        world.StepSeconds(0.6f);
    }
}

// With no advert to fill, taps do not multiply loads: one load at a time, a failed one tried again after 1 s,
// 2 s, 4 s ... up to 60 s, a success setting the delay back to 1 s.
TEST_F(UnlockTest, ThereIsAtMostOneLoadAtATimeAndFailedLoadsWaitLongerEachTime) {
    StartDressing();
    auto& net = engine::AdNetwork::Get();
    net.settings.fill = 0;
    net.settings.latency = 0;
    net.KeepRequestLog(true);
    AdvertsWaitForThePlayer();
    world.Click(kItemsPath + "dress_3");
    world.Click("AdOverlay/Skip");  // the loaded advert is spent; the loads that follow find none
    world.Step(2);
    auto loadsUnderWay = [&] {
        int n = 0;
        for (const auto& r : net.RequestLog())
            n += r.kind == engine::AdNetwork::Request::Kind::Load && r.placement == RewardedAd::m_id && r.queued > 0;
        return n;
    };
    // Left alone, the retries come 1, 2, 4, 8, 16 and 32 s apart, then every 60 s.
    const int first = net.Loads(RewardedAd::m_id);
    float at = 0;
    for (const auto& [until, loads] : std::vector<std::pair<float, int>>{
             {0.5f, 0}, {1.5f, 1}, {3.5f, 2}, {7.5f, 3}, {15.5f, 4}, {31.5f, 5}, {63.5f, 6}, {122.5f, 6}, {124, 7}}) {
        for (; at < until; at += 0.5f) {
            world.StepSeconds(0.5f);
            ASSERT_LE(loadsUnderWay(), 1);
        }
        EXPECT_EQ(net.Loads(RewardedAd::m_id) - first, loads) << "by " << until << " s";
    }
    // Taps while no load is under way ask for one each (it fails at once here), never a loop each.
    const int before = net.Loads(RewardedAd::m_id);
    for (int tap = 0; tap < 20; ++tap) {
        world.Click(kItemsPath + "dress_3");
        EXPECT_LE(loadsUnderWay(), 1);
    }
    EXPECT_LE(net.Loads(RewardedAd::m_id) - before, 20);
    const int afterTaps = net.Loads(RewardedAd::m_id);
    world.StepSeconds(5);
    EXPECT_EQ(net.Loads(RewardedAd::m_id), afterTaps);  // the wait is at its longest now
    EXPECT_EQ(RewardedAd::Instance->RetryDelay(), RewardedAd::kLastRetry);
    net.settings.fill = 1;
    world.Click(kItemsPath + "dress_3");  // asks for a load at once
    world.Step(2);
    EXPECT_TRUE(RewardedAd::Instance->IsLoaded());
    EXPECT_EQ(RewardedAd::Instance->RetryDelay(), RewardedAd::kFirstRetry);
    net.KeepRequestLog(false);
}

// A category's reward is worked out at the tap and saved when the advert completes, even after its scene has
// gone: here the report comes late, after the player has left the level for the menu.
TEST_F(UnlockTest, ACategoryRewardIsSavedWhenItsReportComesAfterTheSceneHasGone) {
    StartDressing();
    AdvertsWaitForThePlayer();
    auto& net = engine::AdNetwork::Get();
    net.settings.late = 4;
    world.Click(kCats + "scarf/Lock");
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    net.settings.result = R::Complete;  // the interstitial on the way out ends by itself
    world.Back();  // the open category closes
    world.Back();  // and the level is left
    ASSERT_TRUE(world.WaitForScene(scenes::kMenuScene));
    world.StepSeconds(4);
    EXPECT_TRUE(world.log().Has("UNLOCK"));
    EXPECT_TRUE(SaveManager::CheckCategoryUnlockState("scarfcat"));
    EXPECT_NE(engine::Files::ReadAll(UserDataService::SavePath()).value_or("").find("scarfcat"), std::string::npos);
}

TEST_F(UnlockTest, ACategoryLockOpensForAnAdvertAndStaysOpenAfterARestart) {
    StartDressing();
    auto* lock = world.Find(kCats + "scarf/Lock");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->activeSelf());
    ASSERT_NE(lock->GetComponent<CategoryLock>(), nullptr);
    EXPECT_FALSE(world.Find(kCats + "hair/Lock")->activeSelf());
    // The mark covers its button: a tap asks for the advert instead of opening the category.
    AdsManager::instance->SetAdsEnabledState(false);
    world.Click(kCats + "scarf/Lock");
    EXPECT_TRUE(world.log().Has("UNLOCK"));
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_TRUE(SaveManager::CheckCategoryUnlockState("scarfcat"));
    EXPECT_EQ(Gm().CurrentCategory(), "dress");
    world.Click(kCats + "scarf");
    EXPECT_EQ(Gm().CurrentCategory(), "scarf");
}

TEST_F(UnlockTest, ACategoryAlreadyPaidForStartsWithoutItsMark) {
    SavesYG record;
    record.boughtCategories = {"scarfcat"};
    LaunchWith(record);
    Dress();
    EXPECT_FALSE(world.Find(kCats + "scarf/Lock")->activeSelf());
    world.Click(kCats + "scarf");
    EXPECT_EQ(Gm().CurrentCategory(), "scarf");
}

// A character's picture with its lock mark, as a menu would hold it.
CharacterLock* AddCharacter(const std::string& picture) {
    CharacterLock* lock = nullptr;
    engine::Engine::Get().Build([&] {
        Object* pic = Object::Create("Character_" + picture);
        pic->SetSize({300, 300});
        pic->SetLocalPosition({540, 600, 0});
        pic->AddComponent<engine::ui::Image>()->sprite =
            engine::Resources::Get().LoadSprite("girls/" + picture);
        Object* mark = Object::Create("CharacterLock", pic);
        mark->SetSize({300, 300});
        mark->AddComponent<engine::ui::Image>();
        lock = mark->AddComponent<CharacterLock>();
        mark->AddComponent<engine::ui::Button>()->onClick.Subscribe([l = engine::Ref<CharacterLock>(lock)] {
            if (l) l->OnPointerClick();
        });
    });
    return lock;
}

TEST_F(UnlockTest, ACharacterLockIsStoredUnderCharAndItsNameAndIsGoneWhenTheRecordHasIt) {
    SavesYG record;
    record.boughtCategories = {"chargirl_2"};
    LaunchWith(record);
    auto* paid = AddCharacter("girl_2");
    auto* locked = AddCharacter("girl_3");
    world.Step();
    EXPECT_FALSE(paid->object().activeSelf());
    ASSERT_TRUE(locked->object().activeSelf());
    AdvertsWaitForThePlayer();
    world.StepSeconds(0.6f);
    world.Click("Character_girl_3/CharacterLock");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_FALSE(locked->object().activeSelf());
    EXPECT_TRUE(SaveManager::CheckCharUnlockState("chargirl_3"));
    // Category and character keys share the record's one list.
    EXPECT_EQ(UserDataService::Instance->savesData.boughtCategories,
              (std::vector<std::string>{"chargirl_2", "chargirl_3"}));
}

class GiftPanelTest : public UnlockTest {
protected:
    void SetUp() override {
        StartDressing();
        gift = Gm().adsUnclock.get();
        ASSERT_NE(gift, nullptr);
        map = world.Find("Gameplay/LevelMap")->GetComponent<Map>();
    }
    AdsUnlock* gift = nullptr;
    Map* map = nullptr;
};

TEST_F(GiftPanelTest, ShowsTheCroppedItemAtTheEndOfTheNextFrameAndFadesInLaterAfterTwoSeconds) {
    EXPECT_FALSE(world.Shown("Gameplay/AdsUnlock"));
    ASSERT_TRUE(map->timerIsRunning);
    gift->Init(Gm().FindItem("dress_3"));
    EXPECT_TRUE(world.Shown("Gameplay/AdsUnlock/Window/Watch"));
    EXPECT_FALSE(map->timerIsRunning);  // the panel's show event pauses the level timer
    auto* cloth = gift->cloth.get();
    EXPECT_FALSE(cloth->object().activeSelf());
    world.Step();
    EXPECT_FALSE(cloth->object().activeSelf());
    world.Step();
    ASSERT_TRUE(cloth->object().activeSelf());
    // The picture is the worn picture cut to its visible pixels.
    auto full = engine::Resources::Get().LoadSprite("stickers/dress/dress_3");
    ASSERT_TRUE(full);
    const engine::Picture trimmed = gift->trimmer->Trim(DuplicateTexture(*full));
    EXPECT_LT(trimmed.width(), full->width());
    EXPECT_EQ(cloth->sprite->width(), trimmed.width());
    EXPECT_EQ(cloth->sprite->height(), trimmed.height());
    EXPECT_EQ(cloth->sprite->pivot, (engine::Vec2{0, 1}));
    EXPECT_FLOAT_EQ(cloth->object().GetComponent<engine::ui::AspectRatioFitter>()->aspectRatio,
                    static_cast<float>(trimmed.width()) / static_cast<float>(trimmed.height()));

    // Later: invisible (and untouchable) for two seconds, nearly opaque from three.
    auto* later = gift->later.get();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(later->alpha, 0.0f);
        world.StepSeconds(0.6f);
    }
    world.StepSeconds(1.3f);
    EXPECT_GT(later->alpha, 0.9f);
    EXPECT_LE(later->alpha, 1.0f);
    world.Click("Gameplay/AdsUnlock/Window/Later");
    EXPECT_FALSE(world.Shown("Gameplay/AdsUnlock"));
    EXPECT_TRUE(map->timerIsRunning);
}

TEST_F(GiftPanelTest, WatchingToTheEndUnlocksTheItemAndClosesThePanelWhileASkipLeavesItOpen) {
    AdvertsWaitForThePlayer();
    gift->Init(Gm().FindItem("dress_4"));
    world.Step(2);
    world.Click("Gameplay/AdsUnlock/Window/Watch");
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.Click("AdOverlay/Skip");
    world.Step(2);
    EXPECT_TRUE(world.Shown("Gameplay/AdsUnlock"));
    EXPECT_FALSE(Gm().FindItem("dress_4")->unlocked);
    world.StepSeconds(0.6f);
    world.Click("Gameplay/AdsUnlock/Window/Watch");
    world.StepSeconds(1.1f);
    world.Click("AdOverlay/Complete");
    world.Step(2);
    EXPECT_TRUE(Gm().FindItem("dress_4")->unlocked);
    EXPECT_EQ(Worn("dress"), "dress_4");
    EXPECT_FALSE(world.Shown("Gameplay/AdsUnlock"));
}

TEST_F(GiftPanelTest, TheAuthoringPreviewOpensThePanelOnTheFirstLockedItem) {
    ASSERT_TRUE(engine::Authoring::Run(gift->object(), "preview gift"));
    EXPECT_TRUE(world.Shown("Gameplay/AdsUnlock"));
    EXPECT_EQ(gift->clothBtn->id, "dress_3");
}

TEST_F(GiftPanelTest, ASecondRewardedEntryPointRemovesItselfAndTheFirstStays) {
    AdsDressup* live = AdsDressup::inst.get();
    world.engine().Build([] { Object::Create("AdsDressup")->AddComponent<AdsDressup>(); });
    world.Step();
    EXPECT_EQ(AdsDressup::inst.get(), live);
    EXPECT_EQ(world.engine().FindObjectsOfType<AdsDressup>().size(), 1u);
    EXPECT_TRUE(live->object().IsPersistent());
}

TEST_F(GiftPanelTest, WithoutTheRewardedEntryPointWatchOnlySaysSo) {
    Object::Destroy(&AdsDressup::inst->object());
    world.Step();
    gift->Init(Gm().FindItem("dress_4"));
    gift->OnWatchAds();
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "ads is not instatiated"));
    EXPECT_TRUE(world.Shown("Gameplay/AdsUnlock"));
}

}  // namespace
