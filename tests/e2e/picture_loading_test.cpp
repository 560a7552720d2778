// Pictures are decoded when first shown, and the next level's backdrops ahead of time: the screens look exactly
// as they do when every picture is decoded up front, the map decodes only what it shows, and the reload after
// the roulette (which has no loading screen) finds its backdrop decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/ad_network.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "levels/level_manager.h"
#include "scenes/launch_scene.h"
#include "scenes/scenes.h"
#include "support/game_world.h"
#include "wardrobe/game_manager.h"

namespace {

const std::vector<std::string> kFree = {"hair",     "dress", "shoes",    "necklace", "earrings", "glasses",
                                        "hat",      "coat",  "eyebrows", "shadows",  "lips"};
const std::vector<std::string> kLocked = {"scarf", "bags", "dogs"};

// One run of the game with the real renderer at a small window.
struct Session {
    explicit Session(bool lazy) {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.windowWidth = 270;
        o.windowHeight = 480;
        std::string error;
        platform = engine::sdl::Platform::Open(o, &error);
        EXPECT_TRUE(platform) << error;
        if (!platform) return;
        platform->Install(world.engine());
        // Without the header reader every picture a scene names is decoded as it is named, as before.
        if (!lazy) engine::Resources::Get().SetHeaderReader({});
        engine::Random::Seed(11);
        world.engine().LoadScene(scenes::kLaunchScene);
    }
    // Runs script lines as `modavel --script` would; fails the test on a failing line.
    void Play(const std::string& lines) {
        const auto parsed = app::ParseScript(lines);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        app::ScriptRunner runner(world.engine(), world.frameTime(), [this] {
            world.Step();
            return true;
        });
        const auto r = runner.Run(parsed.commands, "pictures");
        ASSERT_TRUE(r.ok) << r.message;
    }
    engine::Picture Screen() { return platform->renderer().ReadPixels(); }
    // Decoded and still held, or decoded and drawn (the renderer lets a drawn picture's pixels go once its
    // texture is made).
    bool Decoded(const std::string& path) {
        auto& res = engine::Resources::Get();
        if (res.IsDecoded(path)) return true;
        const auto sprite = res.IsLoaded(path) ? res.LazySprite(path) : nullptr;
        return sprite && platform->renderer().Uploaded(*sprite);
    }
    void TakeDailyRewardIfOffered() {
        if (app::FindTarget(world.engine(), "**/DailyReward/Panel/Take").object)
            Play("click **/DailyReward/Panel/Take\nwait 3.5s\n");
    }
    static std::string FullOutfit() {
        std::string lines;
        for (const auto& c : kLocked) lines += "click **/Content/" + c + "/Lock\nwait 1s\n";
        for (const auto& c : kFree) lines += "click **/Categories/Content/" + c + "\nwait 0.3s\nclick **/" + c + "_1\n";
        for (const auto& c : kLocked) lines += "click **/Categories/Content/" + c + "\nwait 0.3s\nclick **/" + c + "_1\n";
        return lines + "wait 2.5s\n";
    }

    testing_support::GameWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
};

// The same clicks with pictures decoded when first drawn and with every picture decoded up front.
std::vector<std::pair<std::string, engine::Picture>> Screens(bool lazy) {
    Session s(lazy);
    std::vector<std::pair<std::string, engine::Picture>> shots;
    if (!s.platform) return shots;
    const auto shot = [&](const std::string& name, const std::string& lines) {
        s.Play(lines);
        // Frames here pass faster than real time: let the worker finish what it decodes ahead, as it has in
        // play, then give drawing a few frames to take it over.
        engine::Resources::Get().WaitForDecodeAhead();
        s.Play("wait 0.1s\n");
        shots.emplace_back(name, s.Screen());
    };
    shot("menu", "until **/Play 20s\nwait 0.6s\n");
    shot("map", "click **/Play\nuntil **/Map/Start 20s\nwait 1s\n");
    shot("theme card", "click **/Map/Start\nwait 1s\n");
    shot("dressing screen", "click **/Map/Start\nwait 2.5s\n");
    shot("close-up", Session::FullOutfit());  // the make-up opened last: the figure zoomed in
    shot("contest", "click **/Completed\nwait 4s\n");
    shot("win screen", "until **/WinScreen 30s\nwait 1.5s\n");
    s.TakeDailyRewardIfOffered();
    shot("next level's map", "click **/WinScreen/StopRoullet\nuntil **/Map/Start 20s\nwait 0.5s\n");
    return shots;
}

TEST(PictureLoading, EveryScreenLooksExactlyAsWhenAllPicturesAreDecodedUpFront) {
    const auto eager = Screens(false);
    ASSERT_FALSE(HasFailure());
    const auto lazy = Screens(true);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(eager.size(), lazy.size());
    for (std::size_t i = 0; i < eager.size(); ++i) {
        const auto& [name, before] = eager[i];
        const auto& after = lazy[i].second;
        ASSERT_FALSE(before.empty()) << name;
        long long differ = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) differ += before.GetPixel(x, y) != after.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << name << ": pixels that differ";
    }
}

TEST(PictureLoading, TheMapDecodesWhatItShowsAndTheReloadAfterTheRouletteFindsItsBackdropDecoded) {
    Session s(true);
    ASSERT_TRUE(s.platform);
    auto& res = engine::Resources::Get();
    s.Play("until **/Play 20s\nwait 0.6s\nclick **/Play\nuntil **/Map/Start 20s\nwait 1s\n");
    ASSERT_FALSE(HasFailure());
    // The first level: the chosen girl and the markers, no other girl, no theme, no done marker.
    EXPECT_TRUE(s.Decoded("girls/girl_1"));
    EXPECT_TRUE(s.Decoded("map/marker_1"));
    // The other girls were drawn on the menu's cards; their pixels are let go.
    for (int i = 2; i <= 6; ++i) EXPECT_FALSE(res.IsDecoded("girls/girl_" + std::to_string(i))) << i;
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(s.Decoded("map/marker_done_" + std::to_string(i))) << i;
    // The theme card Start shows first was decoded ahead while the menu was up; the next level's was not.
    EXPECT_TRUE(s.Decoded("themes/theme_1_streetwear_big"));
    EXPECT_FALSE(s.Decoded("themes/theme_2_shopping_time_big"));
    s.Play("click **/Map/Start\nwait 0.5s\n");
    EXPECT_TRUE(s.Decoded("themes/theme_1_streetwear_big"));
    EXPECT_FALSE(s.Decoded("themes/theme_2_shopping_time_big"));

    s.Play("click **/Map/Start\nwait 2.5s\n" + Session::FullOutfit() + "click **/Completed\n");
    ASSERT_FALSE(HasFailure());
    // While the contest runs, the second level's backdrops that the level choice can pick are decoded ahead.
    std::vector<std::string> backdrops;
    for (const auto& variant : LevelManager::PossibleVariants(1)) backdrops.push_back("stickers/bg/" + variant.backId);
    ASSERT_FALSE(backdrops.empty());
    s.Play("until **/WinScreen 30s\nwait 1s\n");
    ASSERT_FALSE(HasFailure());
    // Asked for once the outcome screen is in; these frames run faster than the worker decodes.
    res.WaitForDecodeAhead();
    s.Play("wait 0.1s\n");
    std::vector<std::weak_ptr<engine::Sprite>> ahead;
    for (const auto& path : backdrops) {
        EXPECT_TRUE(s.Decoded(path)) << path;
        ahead.push_back(res.LazySprite(path));
    }
    EXPECT_TRUE(s.Decoded("themes/theme_2_shopping_time_big"));
    // So is the scene's background, which the contest's backdrop hides long enough for its texture to go.
    const auto held = res.Prefetched();
    EXPECT_NE(std::find(held.begin(), held.end(), "ui/gameplay_bg"), held.end());
    EXPECT_TRUE(s.Decoded("ui/gameplay_bg"));

    s.TakeDailyRewardIfOffered();
    s.Play("click **/WinScreen/StopRoullet\nuntil **/Map/Start 20s\nwait 0.5s\n");
    ASSERT_FALSE(HasFailure());
    auto* slot = s.world.Find("Gameplay/Girl/bg");
    ASSERT_TRUE(slot);
    const auto& shown = slot->GetComponent<engine::ui::Image>()->sprite;
    ASSERT_TRUE(shown);
    bool decodedAhead = false;
    for (const auto& w : ahead) decodedAhead = decodedAhead || w.lock() == shown;
    EXPECT_TRUE(decodedAhead) << shown->path << " was not among the pictures decoded ahead";
    // The holds went with the reload's first frames; the candidate not chosen is gone.
    EXPECT_TRUE(res.Prefetched().empty());
}

// The start-up screen is whole in its first frame, its pictures decoded ahead as the game opens; the menu's
// are asked for once that frame is drawn (a worker decoding beside the first frame's uploads slows it), with
// the advert's, the screen's own kept first.
TEST(PictureLoading, TheStartUpScreenIsWholeInItsFirstFrameAndTheMenuDecodesAheadAfterIt) {
    Session s(true);
    ASSERT_TRUE(s.platform);
    auto& res = engine::Resources::Get();
    res.SetDrawDecodeBudget(1'200'000);
    const auto own = scenes::LaunchPictures();
    EXPECT_EQ(res.Prefetched(), own);
    res.WaitForDecodeAhead();
    s.world.Step();
    for (const auto& path : own) EXPECT_TRUE(s.platform->renderer().Uploaded(*res.LazySprite(path))) << path;
    EXPECT_EQ(res.Prefetched(), own);
    s.Play("wait 0.1s\n");
    // With the advert's picture, which the screen shows a second on.
    auto wanted = own;
    wanted.emplace_back(engine::AdNetwork::kInterstitialArt);
    for (const auto& path : scenes::MenuFirstPictures())
        if (std::find(wanted.begin(), wanted.end(), path) == wanted.end()) wanted.push_back(path);
    EXPECT_EQ(res.Prefetched(), wanted);
}

// A category's first pictures are decoded ahead from the press on its button, before the release opens its
// list, and the opponent's outfit decoded ahead for the contest stays held meanwhile.
TEST(PictureLoading, PressingACategoryDecodesItsListsFirstPicturesAheadAndKeepsTheOpponentsOutfit) {
    Session s(true);
    ASSERT_TRUE(s.platform);
    auto& res = engine::Resources::Get();
    s.Play("until **/Play 20s\nwait 0.6s\nclick **/Play\nuntil **/Map/Start 20s\nwait 1s\n"
           "click **/Map/Start\nwait 1s\nclick **/Map/Start\nwait 2.5s\n");
    ASSERT_FALSE(HasFailure());
    auto& gm = *GameManager::inst;
    ASSERT_NE(gm.CurrentCategory(), "hair");
    const auto opponent = res.Prefetched();
    ASSERT_FALSE(opponent.empty());
    for (const auto& item : gm.clothes) {
        if (item->categoryName != "hair") continue;
        for (bool on : {false, true}) ASSERT_FALSE(res.IsDecoded(СlothingItem::ButtonPath("hair", item->id, on))) << item->id;
    }

    auto& input = engine::Input::Get();
    const auto at = engine::ui::CenterOf(s.world.Find("Gameplay/Categories/Content/hair"));
    input.QueuePointer({engine::Input::PointerEvent::Type::Down, at});
    s.world.Step();
    const auto asked = res.PrefetchedSoon();
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(gm.CurrentCategory(), "hair");  // not open before the release
    res.WaitForDecodeAhead();
    s.world.Step();  // the hand-over, with the pointer still down
    for (const auto& path : asked) EXPECT_TRUE(res.IsDecoded(path)) << path;

    input.QueuePointer({engine::Input::PointerEvent::Type::Up, at});
    s.world.Step();
    ASSERT_EQ(gm.CurrentCategory(), "hair");
    // What was asked for is what the list shows first, in its order.
    std::vector<std::string> first;
    for (const auto& c : s.world.Find("Gameplay/Items/Content")->children()) {
        if (!c->activeSelf() || c->IsPendingDestroy() || first.size() == asked.size()) continue;
        const auto* img = c->GetComponent<engine::ui::Image>();
        first.push_back(img && img->sprite ? img->sprite->path : c->name());
    }
    EXPECT_EQ(first, asked);
    EXPECT_EQ(res.Prefetched(), opponent);

    // The short list goes after its time; the opponent's outfit stays for the contest.
    s.world.Step(static_cast<int>(engine::Resources::kSoonFrames));
    EXPECT_TRUE(res.PrefetchedSoon().empty());
    EXPECT_EQ(res.Prefetched(), opponent);
}

}  // namespace
