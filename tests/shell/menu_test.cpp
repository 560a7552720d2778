#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/placements.h"
#include "core/save_manager.h"
#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/launch_scene.h"
#include "shell/menu_manager.h"
#include "shell/pop_up.h"
#include "shell/sound_manager.h"
#include "shell/ui_effects.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

using engine::Object;

namespace {

const std::string kPanels = "Menu/Panels/";
const std::string kLevels = kPanels + "LevelPanel/";
const std::string kSettings = kPanels + "SettingsPanel/Card/";
const std::string kPromo = kPanels + "PromoPanel/Card/";

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        world.LaunchToMenu();
        world.StepSeconds(0.6f);  // the level panel's entrance
    }
    Object* Panel(const std::string& name) { return world.Find(kPanels + name); }
    // From play: the launch scene and its loading screen, then the menu with its level panel in.
    void BackToMenu() {
        world.Back();
        ASSERT_TRUE(world.WaitForScene(scenes::kMenuScene));
        ASSERT_TRUE(world.StepUntil([&] { return !world.Shown("LoadingPanel"); }, 600));
        world.StepSeconds(0.6f);
    }
    // The panel drawn on top: the last one among them.
    std::string Front() { return world.Find("Menu/Panels")->children().back()->name(); }
    bool Quit() { return world.engine().QuitRequested(); }
    engine::ui::Image* ImageAt(const std::string& path) { return world.Find(path)->GetComponent<engine::ui::Image>(); }
    const std::vector<std::string>& Opened() { return engine::App::Get().OpenedURLs(); }

    testing_support::GameWorld world;
};

TEST_F(MenuTest, OpensOnTheLevelPanelWithSixGirlsAndPlay) {
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), scenes::kMenuScene);
    EXPECT_TRUE(world.Shown(kLevels + "Play"));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(world.Shown(kLevels + "Girls/Girl" + std::to_string(i))) << i;
    EXPECT_EQ(Front(), "LevelPanel");
    EXPECT_FALSE(Panel("SettingsPanel")->activeSelf());
    EXPECT_FALSE(Panel("PromoPanel")->activeSelf());
}

TEST_F(MenuTest, BackKeyOnTheLevelPanelQuitsOnlyOnTheSecondPressAndSaysSoInBetween) {
    EXPECT_FALSE(world.Shown("Menu/QuitHint"));
    world.Back();
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Front(), "LevelPanel");
    // Arming is never silent.
    ASSERT_TRUE(world.Shown("Menu/QuitHint/Label"));
    EXPECT_EQ(world.Find("Menu/QuitHint/Label")->GetComponent<engine::ui::Text>()->text, "Press back again to quit");
    world.Back();
    EXPECT_TRUE(Quit());
}

TEST_F(MenuTest, TheQuitLineGoesWhenAnotherPanelDisarmsTheBackKey) {
    world.Back();
    ASSERT_TRUE(world.Shown("Menu/QuitHint"));
    world.Click(kLevels + "Settings");
    EXPECT_FALSE(world.Shown("Menu/QuitHint"));
    world.StepSeconds(0.6f);
    world.Back();  // to the level panel: back arms again only from there
    EXPECT_FALSE(world.Shown("Menu/QuitHint"));
    EXPECT_FALSE(Quit());
}

TEST_F(MenuTest, BackKeyFromSettingsSlidesTheLevelPanelInThenArmsQuitting) {
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    EXPECT_EQ(Front(), "SettingsPanel");
    world.Back();
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Front(), "LevelPanel");
    EXPECT_TRUE(Panel("SettingsPanel")->activeSelf());  // it shows under the level panel's entrance
    world.Back();
    EXPECT_FALSE(Quit());
    world.Back();
    EXPECT_TRUE(Quit());
}

// A panel the level panel came in over closes once the entrance is done, whether left by back or by its own
// button: nothing of it shows through the level panel's last fade step.
TEST_F(MenuTest, AClosedSettingsPanelDrawsNothingUnderTheGirlCards) {
    for (const bool byBack : {true, false}) {
        SCOPED_TRACE(byBack ? "back" : "its button");
        world.Click(kLevels + "Settings");
        world.StepSeconds(0.6f);
        ASSERT_EQ(Front(), "SettingsPanel");
        if (byBack)
            world.Back();
        else
            world.Click(kSettings + "SettingsBack");
        world.StepSeconds(0.6f);
        EXPECT_EQ(Front(), "LevelPanel");
        EXPECT_FALSE(Panel("SettingsPanel")->activeInHierarchy());
        EXPECT_LT(Panel("LevelPanel")->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);  // the last step
    }
}

TEST_F(MenuTest, BackKeyOnThePromotionPanelArmsQuittingAtOnce) {
    world.Click(kLevels + "MoreGames");
    world.StepSeconds(0.6f);
    EXPECT_EQ(Front(), "PromoPanel");
    world.Back();
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Front(), "PromoPanel");
    EXPECT_TRUE(world.Shown("Menu/QuitHint"));
    world.Back();
    EXPECT_TRUE(Quit());
}

// An advert on screen owns the back key: two backs during an interstitial over the menu quit nothing (it has no
// close control yet); once its Close shows, back does what Close does, and only then is back the menu's again.
TEST_F(MenuTest, BackDuringAnAdvertOverTheMenuNeverReachesTheMenu) {
    auto& net = engine::AdNetwork::Get();
    net.settings.result = engine::AdNetworkSettings::Result::Player;
    net.settings.length = 2;
    world.StepSeconds(3);  // the interstitial has loaded again since start-up
    ASSERT_TRUE(InterstitialAd::Instance->IsAdReady());
    InterstitialAd::Instance->ShowAd();
    world.Step();
    ASSERT_TRUE(world.Shown("AdOverlay"));
    world.Back();
    world.Back();
    EXPECT_FALSE(Quit());
    EXPECT_TRUE(world.Shown("AdOverlay"));
    EXPECT_FALSE(world.Shown("Menu/QuitHint"));
    world.StepSeconds(2.1f);
    ASSERT_TRUE(world.Shown("AdOverlay/Close"));
    world.Back();
    world.Step(2);
    EXPECT_FALSE(world.Shown("AdOverlay"));
    EXPECT_FALSE(InterstitialAd::Instance->IsAdShowing());
    EXPECT_FALSE(Quit());
    world.Back();
    EXPECT_TRUE(world.Shown("Menu/QuitHint"));
    EXPECT_FALSE(Quit());
}

// The about pop-up lies over the settings panel: back closes it as its Close button does, and only the next back
// is the settings panel's own.
TEST_F(MenuTest, BackOnTheAboutPopUpClosesItAndLeavesTheSettingsPanel) {
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    world.Click(kSettings + "About");
    ASSERT_TRUE(world.Shown("Menu/PopUp"));
    world.Back();
    EXPECT_EQ(world.Find("Menu/PopUp"), nullptr);
    EXPECT_EQ(Front(), "SettingsPanel");
    EXPECT_TRUE(Opened().empty());
    world.Back();
    EXPECT_EQ(Front(), "LevelPanel");
    EXPECT_FALSE(Quit());
}

TEST_F(MenuTest, APanelSlidesInFromHalfAScreenRightWhileFadingInAndComesToRest) {
    Object* panel = Panel("SettingsPanel");
    auto* group = panel->GetComponent<engine::ui::CanvasGroup>();
    const engine::Vec3 rest = panel->localPosition();
    world.Click(kLevels + "Settings");  // the click lands in the second of these two frames
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Front(), "SettingsPanel");
    EXPECT_GT(panel->localPosition().x, rest.x + 1);
    EXPECT_LT(panel->localPosition().x, rest.x + 540);
    EXPECT_FLOAT_EQ(panel->localPosition().y, rest.y);
    EXPECT_LT(group->alpha, 0.05f);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(panel->localPosition().x, rest.x);
    EXPECT_GT(group->alpha, 1 - 0.034f);
    EXPECT_LT(group->alpha, 1.0f);  // the fade stops one step short

    // Brought in again before its slide ends: it still comes to rest in its place.
    world.Click(kSettings + "SettingsBack");  // the level panel slides in
    world.Step(5);
    world.Click(kLevels + "Settings");  // and settings over it
    world.Step(3);
    world.Back();  // the level panel again, its first slide not over yet
    world.Step(2);
    world.Click(kLevels + "Settings");  // settings again, mid-slide too
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(panel->localPosition().x, rest.x);
    EXPECT_FLOAT_EQ(Panel("LevelPanel")->localPosition().x, 540);
}

TEST_F(MenuTest, TheChosenGirlIsMarkedAndPlayStartsALevelWithHer) {
    world.Click(kLevels + "Girls/Girl3");
    EXPECT_EQ(GameManager::girlName, "girl_3");
    EXPECT_EQ(ImageAt(kLevels + "Girls/Girl3")->sprite->name, "girl_card_selected");
    EXPECT_EQ(ImageAt(kLevels + "Girls/Girl1")->sprite->name, "girl_card");
    world.Click(kLevels + "Play");
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), scenes::kGameplayScene);
    world.Step(2);
    ASSERT_TRUE(GameManager::inst);
    EXPECT_EQ(GameManager::inst->girl->sprite->name, "girl_3");

    // Back from play: the launch scene, then the menu again, the girl still chosen.
    BackToMenu();
    EXPECT_EQ(ImageAt(kLevels + "Girls/Girl3")->sprite->name, "girl_card_selected");
}

TEST_F(MenuTest, TheLastTwoGirlsOpenWithARewardedAdvertAndStayOpen) {
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(world.Shown(kLevels + "Girls/Girl" + std::to_string(i) + "/Picture/CharacterLock"), i >= 5) << i;
    world.Click(kLevels + "Girls/Girl5");  // the tap lands on her lock: an advert, which ends by itself here
    world.Step(3);
    EXPECT_EQ(GameManager::girlName, "girl_1");
    EXPECT_FALSE(world.Shown(kLevels + "Girls/Girl5/Picture/CharacterLock"));
    EXPECT_TRUE(SaveManager::CheckCharUnlockState("chargirl_5"));
    world.Click(kLevels + "Girls/Girl5");
    EXPECT_EQ(GameManager::girlName, "girl_5");

    world.Click(kLevels + "Play");
    world.Step(2);
    BackToMenu();
    EXPECT_FALSE(world.Shown(kLevels + "Girls/Girl5/Picture/CharacterLock"));  // the record remembers
    EXPECT_TRUE(world.Shown(kLevels + "Girls/Girl6/Picture/CharacterLock"));
}

// Both ways of muting (the buttons, the M key) show the same state, also after a return to the menu, and the
// duplicate sound manager the launch scene makes on the way starts no music of its own, not even for a frame.
TEST_F(MenuTest, MuteSurvivesAReturnToTheMenuAndTheButtonsAlwaysShowIt) {
    auto musicAudible = [&] {
        for (const auto& [id, v] : world.engine().Service<engine::AudioBackend>().Voices())
            if (v.clip == "music" && v.audible()) return true;
        return false;
    };
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    EXPECT_FALSE(world.Shown(kSettings + "SoundOn"));
    world.Click(kSettings + "SoundOff");
    world.Step();
    EXPECT_TRUE(SoundManager::inst->IsMuted());
    EXPECT_FALSE(musicAudible());
    EXPECT_TRUE(world.Shown(kSettings + "SoundOn"));
    EXPECT_FALSE(world.Shown(kSettings + "SoundOff"));
    // M unmutes and mutes again; the buttons follow.
    for (const bool muted : {false, true}) {
        engine::Input::Get().QueueKey({engine::Input::Key::M, true});
        world.Step(2);
        EXPECT_EQ(SoundManager::inst->IsMuted(), muted);
        EXPECT_EQ(world.Shown(kSettings + "SoundOn"), muted);
        EXPECT_EQ(world.Shown(kSettings + "SoundOff"), !muted);
    }

    world.Back();  // to the level panel
    world.StepSeconds(0.6f);
    world.Click(kLevels + "Play");
    world.Step(2);
    world.Back();
    for (int frame = 0; frame < 600 && !(world.engine().ActiveSceneBuildIndex() == scenes::kMenuScene &&
                                         !world.Shown("LoadingPanel"));
         ++frame) {
        world.Step();
        ASSERT_FALSE(musicAudible()) << "music heard in frame " << frame << " of the way back";
    }
    world.StepSeconds(0.6f);
    EXPECT_TRUE(SoundManager::inst->IsMuted());
    EXPECT_FALSE(musicAudible());
    EXPECT_EQ(world.engine().FindObjectsOfType<SoundManager>().size(), 1u);
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    EXPECT_TRUE(world.Shown(kSettings + "SoundOn"));  // the sound's state, whatever the scene starts with
    EXPECT_FALSE(world.Shown(kSettings + "SoundOff"));
    world.Click(kSettings + "SoundOn");
    world.Step();
    EXPECT_FALSE(SoundManager::inst->IsMuted());
    EXPECT_TRUE(musicAudible());
    EXPECT_TRUE(world.Shown(kSettings + "SoundOff"));
}

// Every voice started, even one stopped within its frame: the duplicate sound manager of the launch scene would
// start its music and be gone by the frame's end.
class StartsRecorded : public engine::AudioBackend {
public:
    std::vector<std::pair<std::string, float>> starts;  // clip, gain

protected:
    void StartVoice(int, const engine::AudioClip& clip, bool, float gain) override {
        starts.emplace_back(clip.name, gain);
    }
};

TEST(MenuReturn, AMutedRunStartsNoMusicOnTheWayBackToTheMenu) {
    testing_support::GameWorld world;
    auto recorder = std::make_unique<StartsRecorded>();
    auto* starts = &recorder->starts;
    world.engine().SetService<engine::AudioBackend>(std::move(recorder));
    world.LaunchToMenu();
    world.StepSeconds(0.6f);
    SoundManager::inst->Mute();
    world.Step();
    world.Click(kLevels + "Play");
    ASSERT_TRUE(world.WaitForScene(scenes::kGameplayScene));
    world.Step(2);
    starts->clear();
    world.Back();
    ASSERT_TRUE(world.WaitForScene(scenes::kMenuScene));
    world.StepSeconds(1);
    for (const auto& [clip, gain] : *starts) EXPECT_FALSE(clip == "music" && gain > 0) << "music started audibly";
    EXPECT_EQ(world.engine().FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(MenuTest, LinksAskForTheStorePagesAndThePrivacyPolicy) {
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    world.Click(kSettings + "RateUs");
    world.Click(kSettings + "Privacy");
    world.Click(kSettings + "SettingsBack");
    world.StepSeconds(0.6f);
    world.Click(kLevels + "MoreGames");
    world.StepSeconds(0.6f);
    world.Click(kPromo + "Promo2");
    world.Click(kPromo + "Featured");  // its picture is named "f_" and the package identifier
    EXPECT_EQ(Opened(), (std::vector<std::string>{"market://details?id=com.modavel.dressup",
                                                  std::string(engine::App::kDefaultPrivacyPolicy),
                                                  "market://details?id=com.modavel.cakeshop",
                                                  "market://details?id=com.modavel.petsalon"}));
    EXPECT_TRUE(world.log().Has("com.modavel.petsalon"));  // the identifier, two characters dropped
    EXPECT_TRUE(world.log().Has("Opening market://details?id=com.modavel.petsalon as "
                                "https://play.google.com/store/apps/details?id=com.modavel.petsalon"));
}

TEST_F(MenuTest, OpenUrlByBundleWithAPictureNameTooShortOpensNothing) {
    Object* o = Object::Create("Img");
    auto* img = o->AddComponent<engine::ui::Image>();
    for (const char* name : {"ab", "x", ""}) {
        img->sprite = engine::Sprite::FromPicture(name, nullptr, {}, {0.5f, 0.5f});
        MenuManager::inst->OpenUrlByBundle(img);
    }
    MenuManager::inst->OpenUrlByBundle(nullptr);
    EXPECT_TRUE(Opened().empty());
    img->sprite = engine::Sprite::FromPicture("p_org.example.app", nullptr, {}, {0.5f, 0.5f});
    MenuManager::inst->OpenUrlByBundle(img);
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=org.example.app"});
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "org.example.app"));
}

TEST_F(MenuTest, ThePlayButtonWearsItsEnglishPicturesFromItsFirstFrame) {
    auto* play = world.Find(kLevels + "Play");
    auto* img = play->GetComponent<engine::ui::Image>();
    auto* button = play->GetComponent<engine::ui::Button>();
    EXPECT_EQ(img->sprite->name, "play");  // the scene gives it "play_ru"
    EXPECT_EQ(button->spriteState.pressed->name, "play_pressed");
    EXPECT_EQ(button->spriteState.highlighted, nullptr);
    EXPECT_EQ(button->spriteState.disabled, nullptr);
    auto& input = engine::Input::Get();
    input.QueuePointer({engine::Input::PointerEvent::Type::Down, engine::ui::CenterOf(play)});
    world.Step();
    EXPECT_EQ(img->shownSprite()->name, "play_pressed");
    input.QueuePointer({engine::Input::PointerEvent::Type::Up, {5, 5}});  // let go elsewhere: no play
    world.Step();
    EXPECT_EQ(world.Find(kLevels + "Heading")->GetComponent<engine::ui::Text>()->text, "Pick a girl");
}

TEST_F(MenuTest, TheAboutPopUpAnswersOnceAndGoesAway) {
    world.Click(kLevels + "Settings");
    world.StepSeconds(0.6f);
    world.Click(kSettings + "About");
    ASSERT_TRUE(world.Shown("Menu/PopUp/Card/Yes"));
    EXPECT_NE(world.Find("Menu/PopUp/Card/Message")->GetComponent<engine::ui::RichText>()->text.find("<sprite=0>"),
              std::string::npos);
    world.Click("Menu/PopUp/Card/No");
    EXPECT_EQ(world.Find("Menu/PopUp"), nullptr);
    EXPECT_TRUE(Opened().empty());
    world.Click(kSettings + "About");
    world.Click("Menu/PopUp/Card/Yes");
    EXPECT_EQ(world.Find("Menu/PopUp"), nullptr);
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=com.modavel.dressup"});
}

// --- panel effects and pop-ups on their own -----------------------------------------------------------------

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest() {
        engine::ui::InstallUi(world.engine());
        engine::InstallTweens(world.engine());
        world.engine().Build([this] {
            Object::Create("Effects")->AddComponent<UIEffects>();
            group = Object::Create("Panel")->AddComponent<engine::ui::CanvasGroup>();
        });
        world.Step();
    }
    testing_support::TestWorld world;  // 60 frames a second
    engine::ui::CanvasGroup* group = nullptr;
};

TEST_F(EffectsTest, AFadeEndsOneFrameStepShortOfItsTarget) {
    group->alpha = 0;
    UIEffects::inst->FadeCanvaseGroup(group, 1, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    world.Step(30);
    const float last = group->alpha;
    EXPECT_NEAR(last, 29.0f / 30, 1e-4);
    world.Step(5);
    EXPECT_FLOAT_EQ(group->alpha, last);  // ended: the target itself is never set
}

TEST_F(EffectsTest, AFadeShorterThanAFrameSetsTheStartAlphaOnceAndEnds) {
    group->alpha = 0.25f;
    UIEffects::inst->FadeCanvaseGroup(group, 1, 0.001f);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    world.Step();
    group->alpha = 0.6f;
    world.Step(3);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    UIEffects::inst->FadeCanvaseGroup(group, 1, 0);  // no length at all
    world.Step(3);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
}

TEST_F(EffectsTest, AShakeComesToRestAndMoveFromFliesInAlongZ) {
    Object* go = nullptr;
    world.engine().Build([&] {
        go = Object::Create("Shaken");
        go->SetLocalPosition({100, 200, 0});
    });
    UIEffects::inst->ShakeObject(go);
    world.Step(6);
    EXPECT_NE(go->localPosition().x + go->localPosition().y + go->rotation(), 300.0f);
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->localPosition().x, 100);
    EXPECT_FLOAT_EQ(go->localPosition().y, 200);
    EXPECT_FLOAT_EQ(go->rotation(), 0);

    world.engine().Build([&] {
        go = Object::Create("Flying");
        go->SetLocalPosition({10, 20, 0});
        go->AddComponent<MoveFrom>();
    });
    world.Step(2);
    EXPECT_LT(go->position().z, -100);
    EXPECT_FLOAT_EQ(go->position().x, 10);
    world.StepSeconds(2.5f);
    EXPECT_FLOAT_EQ(go->position().z, 0);
}

TEST_F(EffectsTest, ASecondEffectsObjectRemovesItself) {
    auto* live = UIEffects::inst.get();
    world.engine().Build([] { Object::Create("Again")->AddComponent<UIEffects>(); });
    world.Step();
    EXPECT_EQ(world.engine().FindByPath("Again"), nullptr);
    EXPECT_EQ(UIEffects::inst.get(), live);
}

template <class P>
class PopUpTest : public EffectsTest {
protected:
    using Label = std::remove_reference_t<decltype(*std::declval<P>().titile.get())>;
    P* Make() {
        P* pop = nullptr;
        world.engine().Build([&] {
            Object* o = Object::Create("PopUp");
            o->SetSize({1080, 1920});
            pop = o->AddComponent<P>();
            pop->titile = Object::Create("Title", o)->AddComponent<Label>();
            for (bool isYes : {true, false}) {
                Object* b = Object::Create(isYes ? "Yes" : "No", o);
                b->SetSize({200, 100});
                b->SetLocalPosition({isYes ? -200.0f : 200.0f, 0, 0});
                b->AddComponent<engine::ui::Image>();
                (isYes ? pop->yes : pop->no) = b->AddComponent<engine::ui::Button>();
                (isYes ? pop->yesText : pop->noText) = Object::Create("Label", b)->AddComponent<Label>();
            }
            o->SetActive(false);
        });
        return pop;
    }
    void Click(const std::string& path) {
        engine::ui::Click(engine::ui::CenterOf(world.engine().FindByPath(path)));
        world.Step();
    }
};

using PopUpKinds = ::testing::Types<PopUp, PopUp2>;
TYPED_TEST_SUITE(PopUpTest, PopUpKinds);

TYPED_TEST(PopUpTest, AnswersOnceThenRemovesItself) {
    int yes = 0, no = 0;
    auto* pop = this->Make();
    pop->Init("Sure?", [&] { ++yes; }, "Yes!", [&] { ++no; }, "No!");
    EXPECT_TRUE(pop->object().activeSelf());
    EXPECT_EQ(pop->titile->text, "Sure?");
    EXPECT_EQ(pop->yesText->text, "Yes!");
    EXPECT_EQ(pop->noText->text, "No!");
    this->Click("PopUp/Yes");
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(this->world.engine().FindByPath("PopUp"), nullptr);
}

TYPED_TEST(PopUpTest, TwoInitsRunEachActionTwice) {
    int yes = 0, no = 0;
    auto* pop = this->Make();
    for (int i = 0; i < 2; ++i) pop->Init("Again?", [&] { ++yes; }, "Y", [&] { ++no; }, "N");
    this->Click("PopUp/No");
    EXPECT_EQ(no, 2);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(this->world.engine().FindByPath("PopUp"), nullptr);
}

}  // namespace
