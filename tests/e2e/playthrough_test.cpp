// The whole game from a fresh record: the start-up and its advert, the menu, then twelve levels in a row, driven by
// the automation runner's clicks, with the save file read after every level. The same playthrough runs again under
// ad network faults, counting every callback the ad network gives the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/placements.h"
#include "app/script.h"
#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/datetime.h"
#include "engine/files.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Settings = engine::AdNetworkSettings;
using Request = engine::AdNetwork::Request;

// How the ad network behaves for a whole run.
struct Schedule {
    const char* name;
    const char* ads;      // settings as --ads takes them
    bool adsOn = true;    // false: --no-ads
    bool rewards = true;  // whether a rewarded advert ever completes (or adverts are off)
    bool silent = false;  // adverts close without a report: the interstitial's watchdog ends each one
    // The real renderer draws every frame and the camera is used (slow: once is enough).
    bool camera = false;
};

void PrintTo(const Schedule& s, std::ostream* os) { *os << s.name; }

const std::vector<std::string> kFree = {"hair", "coat", "shoes", "necklace", "earrings", "glasses", "hat",
                                        "eyebrows", "shadows", "lips"};
const std::vector<std::string> kLocked = {"scarf", "bags", "dogs"};

class Playthrough : public ::testing::TestWithParam<Schedule> {
protected:
    void SetUp() override {
        const Schedule& s = GetParam();
        auto& network = engine::AdNetwork::Get();
        std::string why;
        auto settings = Settings::Parse(s.ads, network.settings, &why);
        ASSERT_TRUE(settings) << why;
        network.settings = *settings;
        network.KeepRequestLog(true);
        RewardedAd::KeepRequests(true);
        scenes::AdsEnabledAtLaunch() = s.adsOn;
        // The game's clock, as --date sets it; the playthrough moves it on to a later day.
        engine::LocalDateTime::SetClockForTests([this] { return now_; });
        // The real renderer, headless and small, so the camera's capture has pixels; its pictures go to a scratch
        // folder and the promotion pages to a refused loopback port. The other runs draw into the headless list.
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.windowWidth = 180;
        o.windowHeight = 320;
        std::string error;
        if (!s.camera) return;
        platform_ = engine::sdl::Platform::Open(o, &error);
        ASSERT_TRUE(platform_) << error;
        platform_->Install(world_.engine());
        pictures_ = testing_support::MakeTempDir("pictures");
        auto& app = engine::App::Get();
        app.SetPicturesDir(pictures_);
        app.SetStorePage("http://127.0.0.1:9/store?id=");
    }
    void TearDown() override {
        RewardedAd::KeepRequests(false);
        engine::LocalDateTime::SetClockForTests({});
        std::error_code ec;
        if (!pictures_.empty()) fs::remove_all(pictures_, ec);
    }

    // Runs script lines through the runner as `modavel --script` would; fails the test on a failing line.
    void Play(const std::string& lines) {
        const auto parsed = app::ParseScript(lines);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        app::ScriptRunner runner(world_.engine(), world_.frameTime(), [this] {
            world_.Step();
            return true;
        });
        const auto r = runner.Run(parsed.commands, "playthrough");
        ASSERT_TRUE(r.ok) << r.message << "\n" << LastLog();
    }
    std::string LastLog() const {
        const auto texts = const_cast<Playthrough*>(this)->world_.log().Texts();
        std::string out;
        for (std::size_t i = texts.size() > 15 ? texts.size() - 15 : 0; i < texts.size(); ++i) out += texts[i] + "\n";
        return out;
    }
    std::string TextOf(const std::string& path) {
        const auto found = app::FindTarget(world_.engine(), path);
        EXPECT_TRUE(found.object) << found.error;
        if (!found.object) return "";
        if (auto* t = found.object->GetComponent<engine::ui::Text>()) return t->text;
        auto* r = found.object->GetComponent<engine::ui::RichText>();
        return r ? r->text : "";
    }
    json Save() const {
        return json::parse(engine::Files::ReadAll(world_.dataDir() / "Save.json").value_or("{}"), nullptr, false);
    }
    void SetAds(const std::string& settingsText) {
        auto& network = engine::AdNetwork::Get();
        std::string why;
        auto settings = Settings::Parse(settingsText, network.settings, &why);
        ASSERT_TRUE(settings) << why;
        network.settings = *settings;
    }

    bool Active(const std::string& path) { return app::FindTarget(world_.engine(), path).object != nullptr; }
    std::string SpriteOf(const std::string& path) {
        const auto found = app::FindTarget(world_.engine(), path);
        EXPECT_TRUE(found.object) << found.error;
        auto* img = found.object ? found.object->GetComponent<engine::ui::Image>() : nullptr;
        return img && img->sprite ? img->sprite->name : "";
    }

    // What the ad network told the game so far.
    std::vector<Request> Requests(const std::string& placement) const {
        std::vector<Request> out;
        for (const auto& r : engine::AdNetwork::Get().RequestLog())
            if (r.placement == placement) out.push_back(r);
        return out;
    }
    int CompletedRewarded() const {
        int n = 0;
        for (const auto& r : Requests("rewardedVideo")) n += r.completed;
        return n;
    }
    // Every load and show request got exactly one answer (unless one is still on its way, or the advert on
    // screen has not ended); an advert that closed without a report got none, and each such interstitial was
    // ended once by the game's own watchdog.
    void CheckEveryCallbackOnce() {
        const auto& network = engine::AdNetwork::Get();
        int silentInterstitials = 0;
        for (const char* placement : {"video", "rewardedVideo"}) {
            const auto requests = Requests(placement);
            for (std::size_t i = 0; i < requests.size(); ++i) {
                const Request& r = requests[i];
                SCOPED_TRACE(std::string(placement) + " request " + std::to_string(i) +
                             (r.kind == Request::Kind::Load ? " (load)" : " (show)"));
                EXPECT_LE(r.answers, 1);
                EXPECT_LE(r.starts, 1);
                EXPECT_LE(r.completed, r.answers);
                const bool onScreen = r.kind == Request::Kind::Show && i + 1 == requests.size() &&
                                      network.IsShowing() && network.ShowingPlacement() == placement;
                if (r.queued > 0 || onScreen) continue;
                if (r.silent) {
                    EXPECT_EQ(r.answers, 0);
                    silentInterstitials += std::string(placement) == "video";
                } else {
                    EXPECT_EQ(r.answers, 1);
                }
            }
        }
        // The game's side: every interstitial it showed ended once, by a report or by its watchdog.
        int timeouts = 0, shown = 0, ended = 0;
        for (const auto& line : world_.log().Texts()) {
            timeouts += line.rfind("Ad show failed: TIMEOUT", 0) == 0;
            shown += line == "Showing interstitial ad...";
            ended += line == "Ad shown completed, loading next..." || line.rfind("Ad show failed: ", 0) == 0;
        }
        EXPECT_EQ(timeouts, silentInterstitials);
        EXPECT_EQ(ended, shown - (network.IsShowing() && network.ShowingPlacement() == "video" ? 1 : 0));
        if (GetParam().silent) {
            EXPECT_GT(silentInterstitials, 0) << "no advert went silent";
        }
    }
    // Each completed rewarded advert paid exactly the request it was shown for, once, and nothing else paid: no
    // request without a completed report of its own advert, none twice; every completed report reached its
    // request; and the payments are the rewards the player got, no more.
    void CheckEachAdvertPaidItsOwnRequest() {
        int paid = 0, completed = 0;
        const auto& requests = RewardedAd::Requests();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const auto& r = *requests[i];
            SCOPED_TRACE("rewarded request " + std::to_string(r.id));
            EXPECT_LE(r.paid, 1);
            EXPECT_EQ(r.paid, r.completedReports > 0 ? 1 : 0);
            if (!r.shown) {
                EXPECT_EQ(r.completedReports, 0);
            }
            paid += r.paid;
            completed += r.completedReports;
        }
        EXPECT_EQ(completed, CompletedRewarded());
        if (GetParam().adsOn) {
            EXPECT_EQ(paid, rewards_);
        } else {
            EXPECT_TRUE(requests.empty());  // rewards come at once, with no advert and no request
        }
    }
    // A reward came exactly when a rewarded advert was watched to the end: one advert, one reward. With adverts
    // off it comes at once, with no advert.
    void ExpectRewardedOnce(bool rewarded, int completedBefore, const std::string& what) {
        const int watched = CompletedRewarded() - completedBefore;
        if (GetParam().adsOn) {
            EXPECT_EQ(watched, rewarded ? 1 : 0) << what;
        } else {
            EXPECT_TRUE(rewarded && watched == 0) << what;
        }
    }

    // Taps a lock until it opens; under faults the first taps open nothing, then the network is put right (a tap
    // while no advert is loaded only asks for one, so a player taps again).
    void OpenLock(const std::string& lock, bool byPlayer) {
        auto tap = [&] {
            const int before = CompletedRewarded();
            if (byPlayer) {
                Play("click " + lock + "\nuntil **/AdOverlay/Complete 10s\nclick **/AdOverlay/Complete\nwait 1s\n");
            } else {
                Play("click " + lock + "\nwait 1.5s\n");
            }
            ExpectRewardedOnce(!Active(lock), before, lock);
        };
        tap();
        if (!GetParam().rewards) {
            SetAds("fill=1,showfail=0,result=complete,length=0");
            for (int tries = 0; tries < 3 && Active(lock); ++tries) tap();
            SetAds(GetParam().ads);
        }
        EXPECT_FALSE(Active(lock)) << lock << " never opened";
    }

    // From a fresh record: the loading screen, its interstitial (the player closes it when adverts work), the
    // menu; there a girl is chosen, the locked fifth girl opened through her advert and chosen, and play pressed.
    void StartUp() {
        const bool byPlayer = std::string(GetParam().name) == "AdvertsComplete";
        if (byPlayer) SetAds("result=player,length=1");
        world_.engine().LoadScene(scenes::kLaunchScene);
        Play("until LoadingPanel 1f\n");
        ASSERT_FALSE(HasFailure()) << "no loading screen at start-up";
        if (byPlayer) {
            Play("until **/AdOverlay/Close 10s\nclick **/AdOverlay/Close\n");
            ASSERT_FALSE(HasFailure());
            EXPECT_EQ(engine::AdNetwork::Get().Shows("video"), 1);
        }
        Play("until **/LevelPanel/Play 60s\nwait 0.5s\n");
        ASSERT_FALSE(HasFailure()) << "start-up never reached the menu";
        EXPECT_FALSE(world_.Shown("LoadingPanel"));
        if (byPlayer) {
            EXPECT_TRUE(world_.log().Contains("Ad shown completed")) << LastLog();
        }

        Play("click **/Girls/Girl2\n");
        EXPECT_EQ(SpriteOf("**/Girls/Girl2"), "girl_card_selected");
        EXPECT_EQ(SpriteOf("**/Girls/Girl1"), "girl_card");
        // The fifth girl's veil takes her taps until her advert has been watched.
        const std::string lock = "**/Girl5/Picture/CharacterLock";
        ASSERT_TRUE(Active(lock));
        OpenLock(lock, byPlayer);
        if (byPlayer) SetAds(GetParam().ads);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(Save()["boughtCategories"], json::array({"chargirl_5"}));
        rewards_ += 1;
        Play("click **/Girls/Girl5\n");
        EXPECT_EQ(SpriteOf("**/Girls/Girl5"), "girl_card_selected");
        EXPECT_EQ(SpriteOf("**/Girls/Girl2"), "girl_card");

        Play("click **/LevelPanel/Play\nuntil **/Map/Start 60s\nwait 0.5s\n");
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(SpriteOf("**/Girl/Figure"), "girl_5") << "play starts with the chosen girl";
    }

    // The camera on the dressing screen: a new PNG of the screen in the pictures folder's album.
    void TakeScreenshot(int n) {
        const std::string name = n == 0 ? "Modavel.png" : "Modavel (" + std::to_string(n) + ").png";
        const fs::path file = pictures_ / "Modavel" / name;
        EXPECT_FALSE(fs::exists(file));
        Play("click **/Controls/Camera\nwait 0.5s\n");
        ASSERT_FALSE(HasFailure());
        EXPECT_TRUE(world_.Shown("Gameplay/Controls")) << "the controls come back after the capture";
        const auto bytes = engine::Files::ReadAll(file);
        ASSERT_TRUE(bytes) << file << " was not written\n" << LastLog();
        std::string why;
        const auto picture = engine::DecodeImage(*bytes, engine::kGameImageFormats, &why);
        ASSERT_TRUE(picture) << file << " is no PNG: " << why;
        // The whole canvas, whatever the window's size.
        EXPECT_EQ(picture->width(), 1080);
        EXPECT_EQ(picture->height(), 1920);
    }

    // From the level map into the wardrobe, dressed in every category it may use, then to the contest.
    void Dress(bool unlockCategories) {
        Play("until **/Map/Start 60s\n"
             "click **/Map/Start\n"
             "click **/Map/Start\n"
             "wait 2s\n");
        if (unlockCategories) {
            // Their lock marks open after a rewarded advert; the next advert takes a moment to load.
            for (const auto& c : kLocked) {
                OpenLock("**/Content/" + c + "/Lock", false);
                ++rewards_;
            }
            opened_ = true;
        }
        std::vector<std::string> cats = kFree;
        if (opened_) cats.insert(cats.end(), kLocked.begin(), kLocked.end());
        // The dress category is open when the wardrobe opens (a second press would close it): it comes last.
        cats.push_back("dress");
        std::string lines;
        for (const auto& c : cats) lines += "click **/Categories/Content/" + c + "\nclick **/" + c + "_1\n";
        Play(lines);
    }

    // Takes the daily reward when its panel came over the contest's outcome; whether it came.
    bool TakeDailyReward() {
        Play("wait 0.5s\n");
        if (!app::FindTarget(world_.engine(), "**/DailyReward/Panel/Take").object) return false;
        Play("click **/DailyReward/Panel/Take\nwait 3.5s\n");
        return true;
    }
    // The gift button's panel: watch its advert; one that does not complete leaves the panel open, and Later
    // closes it. Whether the gift came.
    bool TakeGift() {
        const int before = CompletedRewarded();
        Play("until **/PresentButton 10s\nclick **/PresentButton\nuntil **/AdsUnlock/Window/Watch\nwait 0.2s\n"
             "click **/AdsUnlock/Window/Watch\nwait 1.5s\n");
        const bool gift = !Active("**/AdsUnlock/Window/Watch");
        if (!gift) Play("wait 2s\nclick **/AdsUnlock/Window/Later\nwait 0.5s\n");
        ExpectRewardedOnce(gift, before, "the gift");
        return gift;
    }

    engine::LocalDateTime now_{2026, 12, 23, 10, 0, 0};
    testing_support::GameWorld world_;
    std::unique_ptr<engine::sdl::Platform> platform_;
    fs::path pictures_;
    bool opened_ = false;
    int rewards_ = 0;  // rewards paid for adverts (or at once with adverts off)
};

TEST_P(Playthrough, TwelveLevelsInARowWithTheSaveCheckedAfterEach) {
    const Schedule& schedule = GetParam();
    StartUp();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(world_.log().Contains("1_streetwear")) << LastLog();
    int shots = 0;

    long long money = 0;
    int rewardIndex = 0;
    std::size_t accessories = 0;
    std::string exitDate = "01.01.1970 0:00:00";
    for (int level = 0; level < 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        // The sixth level is played on the next day.
        if (level == 5) now_ = {2026, 12, 24, 9, 30, 0};
        if (level == 1) {
            // A loss and a retry: nothing on loses, and trying again keeps the level and the money.
            Play("until **/Map/Start 60s\nclick **/Map/Start\nclick **/Map/Start\nwait 2s\n"
                 "click **/Completed\nuntil **/LoseScreen 30s\n");
            ASSERT_FALSE(HasFailure());
            EXPECT_EQ(Save()["currLevel"], 1);
            EXPECT_EQ(Save()["money"], money);
            Play("click **/TryAgain\nuntil **/Map/Start 60s\nwait 0.5s\n");
            ASSERT_FALSE(HasFailure());
            EXPECT_EQ(Save()["currLevel"], 1);
            EXPECT_EQ(Save()["money"], money);
        }
        Dress(level == 0);
        ASSERT_FALSE(HasFailure());
        if (level == 2) {
            const bool gift = TakeGift();
            ASSERT_FALSE(HasFailure());
            if (gift) {
                ++accessories;
                ++rewards_;
            }
        }
        if (schedule.camera && (level == 3 || level == 9)) TakeScreenshot(shots++);
        ASSERT_FALSE(HasFailure());

        Play("click **/Completed\nuntil **/WinScreen 30s\n");
        ASSERT_FALSE(HasFailure());
        const std::string score = TextOf("**/WinScreen/Score");
        ASSERT_FALSE(score.empty()) << LastLog();
        const int winnings = std::stoi(score);
        ASSERT_GT(winnings, 0) << score;
        // The next level is saved as soon as the win screen opens.
        EXPECT_EQ(Save()["currLevel"], level + 1);
        // The first outcome of the first day and of the next day bring the daily reward.
        const bool daily = TakeDailyReward();
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(daily, level == 0 || level == 5);
        if (daily) {
            ++rewardIndex;
            ++accessories;
            exitDate = level == 0 ? "23.12.2026 0:00:00" : "24.12.2026 0:00:00";
        }

        const bool stopWithAdvert = level == 4;
        const bool stopAndSkip = level == 7;
        if (stopWithAdvert || stopAndSkip) {
            if (stopAndSkip) SetAds("result=skip");
            const int before = CompletedRewarded();
            Play("wait 1.5s\nclick **/WinScreen/StopRoullet\n");
            ASSERT_FALSE(HasFailure());
            Play("until **/Map/Start 60s\nwait 0.5s\n");
            if (stopAndSkip) SetAds(schedule.ads);
            const long long paid = Save()["money"].get<long long>() - money;
            // With adverts off the reward comes at once: there is no advert to skip.
            const bool pays = schedule.rewards && (!stopAndSkip || !schedule.adsOn);
            if (pays) {
                EXPECT_TRUE(paid == 2 * winnings || paid == 3 * winnings || paid == 4 * winnings)
                    << "paid " << paid << " for winnings of " << winnings;
            } else {
                EXPECT_EQ(paid, 0) << "an advert that did not complete paid";
            }
            ExpectRewardedOnce(paid > 0, before, "the roulette");
            rewards_ += paid > 0;
            money += paid;
        } else {
            Play("wait 1.5s\nclick **/WinScreen/Later\nuntil **/Map/Start 60s\nwait 0.5s\n");
            money += winnings;
        }
        ASSERT_FALSE(HasFailure());

        const json save = Save();
        EXPECT_EQ(save["currLevel"], level == 11 ? 0 : level + 1);
        EXPECT_EQ(save["money"], money);
        std::vector<std::string> bought = save["boughtCategories"].get<std::vector<std::string>>();
        std::sort(bought.begin(), bought.end());
        EXPECT_EQ(bought, (std::vector<std::string>{"bagscat", "chargirl_5", "dogscat", "scarfcat"}));
        EXPECT_EQ(save["RewardIndex"], rewardIndex);
        EXPECT_EQ(save["ExitDate"], exitDate);
        EXPECT_EQ(save["AccessoryNames"].size(), accessories);

        // Never left behind a panel: the map is on top, with no advert or loading screen over it.
        EXPECT_FALSE(world_.Shown("AdOverlay"));
        EXPECT_FALSE(world_.Shown("LoadingPanel"));
        CheckEveryCallbackOnce();
        CheckEachAdvertPaidItsOwnRequest();
        // The money shown follows the record, also after an advert that paid once the map was up.
        EXPECT_EQ(TextOf("**/MoneyPanel/Money"), std::to_string(money));
        if (schedule.adsOn) {
            EXPECT_EQ(CompletedRewarded(), rewards_);
        }
        if (HasFailure()) return;
    }
    // After the twelfth the map starts over.
    EXPECT_TRUE(world_.log().Contains("MAXLEVEL"));
    EXPECT_EQ(SpriteOf("**/Girl/Figure"), "girl_5");
    if (!schedule.adsOn) {
        EXPECT_EQ(engine::AdNetwork::Get().Shows("rewardedVideo"), 0);
    }
    // Each level's reload goes behind the loading screen, which gives the interstitial its chance.
    if (schedule.adsOn && schedule.rewards) {
        EXPECT_GE(engine::AdNetwork::Get().Shows("video"), 12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, Playthrough,
    ::testing::Values(Schedule{"AdvertsComplete", "result=complete,length=0", true, true, false, true},
                      Schedule{"NeverFill", "fill=0", true, false},
                      Schedule{"FailToShow", "showfail=1", true, false},
                      Schedule{"NeverReportBack", "result=none,timeout=3", true, false, true},
                      Schedule{"AdsOff", "fill=0", false, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
