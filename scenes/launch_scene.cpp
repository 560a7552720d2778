/*
 * Assembles the first scene: services on objects of their own, a sound manager with its sources,
 * the adverts, and a loading screen that leads to the menu. The contest is then linked to the
 * loading screen and adverts through callback slots, which look up their targets only when called.
 * AdsEnabledAtLaunch is read once during the build, so it has to be set before BuildLaunchScene
 * runs.
 */
#include "scenes/launch_scene.h"

#include "ads/ads_dressup.h"
#include "ads/ads_manager.h"
#include "ads/loading_panel.h"
#include "ads/placements.h"
#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "levels/contest_calls.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"
#include "shell/back_button_manager.h"
#include "shell/desktop_keys.h"
#include "shell/sound_manager.h"
#include "shell/ui_effects.h"

using engine::Object;
using namespace scenes::kit;

namespace scenes {

// Hands out a reference to one shared flag, so a caller switches it by assignment. Changing it
// after the launch scene is built does not reach the AdsManager already made.
bool& AdsEnabledAtLaunch() {
    static bool on = true;
    return on;
}

namespace {

// Both the loading panel and LaunchPictures use these paths, which keeps the list in step with
// what is drawn.
constexpr const char* kLoadingBackdrop = "ui/loading_bg";
constexpr const char* kLogo = "ui/logo";
constexpr const char* kSpinner = "ui/spinner";

// The start-up screen, which every later loading screen reuses: it stays for the whole run.
void BuildLoadingPanel() {
    Object* root = Root("LoadingPanel");
    auto* panel = root->AddComponent<LoadingPanel>();
    panel->isGameStartLoading = true;
    // The target scene and the picture list below belong together: if one is pointed at another
    // scene, the other has to follow.
    panel->scPhone = SceneField(kMenuScene);
    panel->nextScenePictures = MenuFirstPictures();
    panel->maxDelayStartLoading = 4;
    panel->delayLoading = {2, 4};
    // The backdrop takes every tap, so nothing under the loading screen reacts.
    Image("Backdrop", root, {0, 0, 1080, 1920}, {.sprite = kLoadingBackdrop});
    // The logo and spinner ignore taps, leaving them to the backdrop.
    Image("Logo", root, {140, 520, 800, 300}, {.sprite = kLogo, .preserveAspect = true, .raycastTarget = false});
    auto* spinner = Image("Spinner", root, {440, 1000, 200, 200}, {.sprite = kSpinner, .raycastTarget = false});
    spinner->object().AddComponent<LoadingSpinner>()->rotationSpeed = 180;
    // Laid out from the left so the dots grow without moving the word.
    auto* text = Text("LoadingText", root, {400, 1260, 400, 110},
                      {.text = "", .size = 72, .color = {106, 44, 112, 255}, .bold = true,
                       .align = engine::TextAlign::Left});
    text->object().AddComponent<DotsAnimation>()->textComponent = text;
}

// The contest reaches the loading screen and the rewarded advert through these slots. Slots already filled
// (tests standing in for an advert) are left alone.
void ConnectContest() {
    // The handlers capture nothing and fetch the live instance on each call, so they hold no
    // pointer that could go stale. Building the launch scene again finds the slots filled and
    // keeps the first handlers.
    if (!ContestCalls::startLoading)
        ContestCalls::startLoading = [](ContestCalls::Action a) {
            // The action is moved away only inside this branch, so without a panel it is still
            // intact for the direct call below.
            if (auto* panel = LoadingPanel::Instance.get()) return panel->StartLoading(std::move(a));
            engine::Log::Info("No loading screen in this run; going on at once");
            if (a) a();
        };
    if (!ContestCalls::changedRewardedAd)
        ContestCalls::changedRewardedAd = [](ContestCalls::Action a) {
            // With no advert object the action is dropped and never called, unlike in
            // startLoading, where it still runs.
            if (auto* ads = AdsDressup::inst.get()) return ads->ChangedRewardedAd(std::move(a));
            engine::Log::Warning("No rewarded adverts in this run; the multiplied winnings are not paid");
        };
}

}  // namespace

std::vector<std::string> LaunchPictures() { return {kLoadingBackdrop, kLogo, kSpinner}; }

void BuildLaunchScene() {
    Object::Create("UserDataService")->AddComponent<UserDataService>();
    Object::Create("SaveManager")->AddComponent<SaveManager>();
    Object::Create("BackButtonManager")->AddComponent<BackButtonManager>();
    Object::Create("UIEffects")->AddComponent<UIEffects>();
    Object::Create("DesktopKeys")->AddComponent<DesktopKeys>();

    Object* sound = Object::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    // A child of the sound manager that carries the template source. It is switched off before the
    // source is added.
    Object* shortSounds = Object::Create("ShortSound", sound);
    shortSounds->SetActive(false);  // only its copies play
    sm->templateSource = shortSounds->AddComponent<engine::AudioSource>();
    auto* music = Object::Create("Music", sound)->AddComponent<engine::AudioSource>();
    // Music needs no play call here: the source is set to loop and to start on awake, and the
    // manager gets a pointer to it.
    music->clip = engine::AudioClips::Load("sounds/music");
    music->loop = true;
    music->volume = 0.5f;
    music->playOnAwake = true;
    sm->music = music;
    sm->buttonClick = engine::AudioClips::Load("sounds/click");
    sm->cameraSound = engine::AudioClips::Load("sounds/camera");
    Object::Create("ClipPreloader", sound)->AddComponent<engine::ClipPreloader>()->paths = GameplaySounds();

    // Adverts. The banner comes first: it starts the ad network.
    Object::Create("BannerAd")->AddComponent<BannerAd>();
    Object::Create("InterstitialAd")->AddComponent<InterstitialAd>();
    Object::Create("RewardedAd")->AddComponent<RewardedAd>();
    auto* manager = Object::Create("AdsManager")->AddComponent<AdsManager>();
    // Only the off case is passed on; otherwise the manager keeps the state it starts with.
    if (!AdsEnabledAtLaunch()) manager->SetAdsEnabledState(false);
    Object::Create("AdsDressup")->AddComponent<AdsDressup>();

    BuildLoadingPanel();
    // The position of this call is not critical, since the slots look for the panel and the
    // adverts only when the contest calls them.
    ConnectContest();
}

}  // namespace scenes
