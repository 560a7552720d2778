// The whole game from a fresh record: twelve levels in a row, driven by the automation runner's clicks, with the
// save file read after every level. The same playthrough runs again under ad network faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/ad_network.h"
#include "engine/datetime.h"
#include "engine/files.h"
#include "engine/ui/text.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"

namespace {

using nlohmann::json;
using Settings = engine::AdNetworkSettings;

// How the ad network behaves for a whole run.
struct Schedule {
    const char* name;
    const char* ads;      // settings as --ads takes them
    bool adsOn = true;    // false: --no-ads
    bool rewards = true;  // whether a rewarded advert ever completes (or adverts are off)
    // The rewarded advert loaded while the locks were opened is still there: with faults that only stop loads,
    // the next rewarded request (the gift's) shows it to the end and pays.
    bool leftover = false;
};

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
        scenes::AdsEnabledAtLaunch() = s.adsOn;
        // The game's clock, as --date sets it; the playthrough moves it on to a later day.
        engine::LocalDateTime::SetClockForTests([this] { return now_; });
    }
    void TearDown() override { engine::LocalDateTime::SetClockForTests({}); }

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

    // From the level map into the wardrobe, dressed in every category it may use, then to the contest.
    std::string LockPath(const std::string& category) {
        const auto found = app::FindTarget(world_.engine(), "**/Content/" + category + "/Lock");
        return found.object ? found.object->Path() : std::string("-");
    }
    void Dress(bool unlockCategories) {
        Play("until **/Map/Start 60s\n"
             "click **/Map/Start\n"
             "click **/Map/Start\n"
             "wait 2s\n");
        if (unlockCategories) {
            // Their lock marks open after a rewarded advert; the next advert takes a moment to load.
            std::string locks;
            for (const auto& c : kLocked) locks += "click **/Content/" + c + "/Lock\nwait 1.5s\n";
            Play(locks);
            if (!GetParam().rewards) {
                // Adverts that never complete open nothing; once the network works again they do, though a tap
                // while no advert is loaded only asks for one, so a player taps again.
                EXPECT_TRUE(Save().value("boughtCategories", json::array()).empty());
                SetAds("fill=1,showfail=0,result=complete,length=0");
                for (const auto& c : kLocked)
                    for (int tries = 0; tries < 3 && world_.Shown(LockPath(c)); ++tries)
                        Play("click **/Content/" + c + "/Lock\nwait 1.5s\n");
                SetAds(GetParam().ads);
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
        Play("until **/PresentButton 10s\nclick **/PresentButton\nuntil **/AdsUnlock/Window/Watch\nwait 0.2s\n"
             "click **/AdsUnlock/Window/Watch\nwait 1.5s\n");
        if (!app::FindTarget(world_.engine(), "**/AdsUnlock/Window/Watch").object) return true;
        Play("wait 2s\nclick **/AdsUnlock/Window/Later\nwait 0.5s\n");
        return false;
    }

    engine::LocalDateTime now_{2026, 12, 23, 10, 0, 0};
    testing_support::GameWorld world_;
    bool opened_ = false;
};

TEST_P(Playthrough, TwelveLevelsInARowWithTheSaveCheckedAfterEach) {
    const Schedule& schedule = GetParam();
    world_.Launch();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(world_.log().Contains("1_streetwear")) << LastLog();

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
            EXPECT_EQ(gift, schedule.rewards || schedule.leftover) << "a gift only for a completed advert";
            if (gift) ++accessories;
        }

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
        if (opened_)
            EXPECT_EQ(bought, (std::vector<std::string>{"bagscat", "dogscat", "scarfcat"}));
        else
            EXPECT_TRUE(bought.empty());
        EXPECT_EQ(save["RewardIndex"], rewardIndex);
        EXPECT_EQ(save["ExitDate"], exitDate);
        EXPECT_EQ(save["AccessoryNames"].size(), accessories);
    }
    // After the twelfth the map starts over.
    EXPECT_TRUE(world_.log().Contains("MAXLEVEL"));
}

INSTANTIATE_TEST_SUITE_P(
    Ads, Playthrough,
    ::testing::Values(Schedule{"AdvertsComplete", "result=complete,length=0"},
                      Schedule{"NeverFill", "fill=0", true, false, true},
                      Schedule{"FailToShow", "showfail=1", true, false},
                      Schedule{"NeverReportBack", "result=none,timeout=3", true, false},
                      Schedule{"AdsOff", "fill=0", false, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
