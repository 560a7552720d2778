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

    net.settings.fill = 1;
    world.StepSeconds(1.1f);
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

TEST_F(UnlockTest, OnlyTheLatestRewardedRequestIsPaid) {
    StartDressing();
    AdvertsWaitForThePlayer();
    int categoryPaid = 0;
    AdsDressup::inst->ChangedRewardedAd([&] { ++categoryPaid; });
    world.Step();
    // An item unlock asked while the category's advert is on screen replaces it.
    AdsDressup::inst->ShowRewardedToUnclockCurrentUnitorn(Gm().FindItem("dress_3"));
    world.Step();
    engine::AdNetwork::Get().Answer(R::Complete);
    world.Step(2);
    EXPECT_EQ(categoryPaid, 0);
    EXPECT_TRUE(Gm().FindItem("dress_3")->unlocked);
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
