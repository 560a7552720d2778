#include "engine/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A resource folder of empty files and a decoder that sizes each picture by its file name ("wide" is
// 1000 x 1000, anything else 10 x 10) and fails on names starting with "broken".
class ResourcesTest : public ::testing::Test {
  protected:
    ResourcesTest() {
        res().SetRoot(world.dataDir());
        res().SetDecoder(
            [this](const std::filesystem::path& file, std::string* error) -> std::optional<Picture> {
                const std::string name = file.stem().string();
                ++decodes[name];
                if (name.rfind("broken", 0) == 0) {
                    if (error) *error = "cut short";
                    return std::nullopt;
                }
                const int side = name.rfind("wide", 0) == 0 ? 1000 : 10;
                return Picture(side, side);
            });
    }
    Resources& res() { return Resources::Get(); }
    std::string File(const std::string& name) {
        std::ofstream(world.dataDir() / (name + ".png")) << "x";
        return name;
    }
    // Loads and at once lets go of `count` pictures that nobody keeps.
    void LoadAndDrop(const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) res().LoadSprite(File(prefix + std::to_string(i)));
    }

    testing_support::TestWorld world;
    std::map<std::string, int> decodes;
};

TEST_F(ResourcesTest, AHeldSpriteIsSharedAndLivesUntilItsLastHolderLetsGo) {
    auto held = res().LoadSprite(File("dress_1"));
    ASSERT_TRUE(held);
    EXPECT_EQ(res().LoadSprite("dress_1"), held);
    EXPECT_EQ(decodes["dress_1"], 1);

    // Pushed out of the recent set, it still lives because it is held, and loading it again shares it.
    LoadAndDrop("other_", static_cast<int>(Resources::kRecentCount) + 4);
    EXPECT_TRUE(res().IsLoaded("dress_1"));
    EXPECT_EQ(res().LoadSprite("dress_1"), held);
    EXPECT_EQ(decodes["dress_1"], 1);

    // Released on request while still shown: the holder keeps it and no second copy is made.
    res().Release("dress_1");
    EXPECT_EQ(res().LoadSprite("dress_1"), held);
    EXPECT_EQ(decodes["dress_1"], 1);

    std::weak_ptr<Sprite> weak = held;
    held.reset();
    LoadAndDrop("more_", static_cast<int>(Resources::kRecentCount));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(res().IsLoaded("dress_1"));
}

TEST_F(ResourcesTest, PicturesNobodyHoldsStayOnlyInTheSmallRecentSet) {
    LoadAndDrop("item_", 200);
    EXPECT_EQ(res().LoadedCount(), Resources::kRecentCount);
    EXPECT_EQ(res().RecentCount(), Resources::kRecentCount);
    EXPECT_EQ(res().LoadedBytes(), Resources::kRecentCount * 10 * 10 * 4);
    // The most recent ones come back without decoding; the oldest are gone and decode again.
    res().LoadSprite("item_199");
    EXPECT_EQ(decodes["item_199"], 1);
    res().LoadSprite("item_0");
    EXPECT_EQ(decodes["item_0"], 2);

    // Large pictures are bounded by bytes as well as by count.
    LoadAndDrop("wide_", 40);
    EXPECT_LE(res().LoadedBytes(), Resources::kRecentBytes);
    EXPECT_GE(res().LoadedBytes(), Resources::kRecentBytes - 1000 * 1000 * 4);

    res().ReleaseAll();
    EXPECT_EQ(res().LoadedCount(), 0u);
    EXPECT_EQ(res().LoadedBytes(), 0u);
}

TEST_F(ResourcesTest, AFileThatDoesNotDecodeIsLoggedOnceAndAMissingOneNotAtAll) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(res().LoadSprite(File("broken_1")));
        EXPECT_FALSE(res().LoadSprite("missing_1"));
    }
    res().ReleaseAll();
    EXPECT_FALSE(res().LoadSprite("broken_1"));
    const std::string line =
        "Picture " + (world.dataDir() / "broken_1.png").string() + " cannot be shown: cut short";
    EXPECT_EQ(world.log().Lines(),
              (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Warning, line}}));
    EXPECT_EQ(decodes["broken_1"], 1);
    EXPECT_EQ(decodes.count("missing_1"), 0u);
}

}  // namespace

namespace {

// Pictures loaded by name: each file holds "W H", which the header reader reads as the picture's size. Names
// starting with "bad" have a header nothing can show, "broken" ones a header but no pixels, "slow" ones take
// a while to decode. Decodes are counted across threads, since pictures are also decoded ahead on a worker.
class LazyResourcesTest : public ::testing::Test {
  protected:
    LazyResourcesTest() {
        res().SetRoot(world.dataDir());
        res().SetDecoder([this](const std::filesystem::path& file, std::string* error) -> std::optional<Picture> {
            const std::string name = file.stem().string();
            {
                std::lock_guard lock(m);
                ++decodes[name];
            }
            if (name.rfind("slow", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (name.rfind("broken", 0) == 0) {
                if (error) *error = "cut short";
                return std::nullopt;
            }
            const auto size = SizeIn(file);
            return Picture(size.width, size.height, {1, 2, 3, 255});
        });
        res().SetHeaderReader(
            [](const std::filesystem::path& file, std::string* error) -> std::optional<Resources::PictureSize> {
                if (file.stem().string().rfind("bad", 0) == 0) {
                    if (error) *error = "not a PNG or JPEG picture";
                    return std::nullopt;
                }
                return SizeIn(file);
            });
        world.engine().RegisterScene(0, "First", [] { Object::Create("First"); });
        world.engine().RegisterScene(1, "Next", [] { Object::Create("Next"); });
        world.engine().LoadScene(0);
    }
    static Resources::PictureSize SizeIn(const std::filesystem::path& file) {
        std::ifstream in(file);
        Resources::PictureSize size;
        in >> size.width >> size.height;
        return size;
    }
    Resources& res() { return Resources::Get(); }
    std::string File(const std::string& name, int w = 4, int h = 2) {
        std::ofstream(world.dataDir() / (name + ".png")) << w << " " << h;
        return name;
    }
    int Decodes(const std::string& name) {
        std::lock_guard lock(m);
        return decodes[name];
    }
    // Frames until every path is decoded and handed over (the worker runs on its own clock).
    bool StepUntilDecoded(const std::vector<std::string>& paths) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            world.Step();
            if (std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return res().IsDecoded(p); }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    testing_support::TestWorld world;
    std::mutex m;
    std::map<std::string, int> decodes;
};

TEST_F(LazyResourcesTest, ALazySpriteIsSizedFromItsHeaderAndDecodesWhenFirstAskedForPixels) {
    auto lazy = res().LazySprite(File("dress_1", 6, 3));
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->name, "dress_1");
    EXPECT_EQ(lazy->rect, (PixelRect{0, 0, 6, 3}));
    EXPECT_FALSE(lazy->picture);
    EXPECT_FALSE(res().IsDecoded("dress_1"));
    EXPECT_EQ(res().LoadedBytes(), 0u);
    EXPECT_EQ(Decodes("dress_1"), 0);

    // Loading it at once gives the same sprite, now with its pixels; later asks decode nothing more.
    EXPECT_EQ(res().LoadSprite("dress_1"), lazy);
    ASSERT_TRUE(lazy->Pixels());
    EXPECT_EQ(lazy->Pixels()->GetPixel(5, 2), (Color{1, 2, 3, 255}));
    EXPECT_EQ(res().LazySprite("dress_1"), lazy);
    EXPECT_EQ(res().LoadedBytes(), 6u * 3u * 4u);
    EXPECT_EQ(Decodes("dress_1"), 1);

    // Its pixels can go and come back from the file.
    lazy->DropPixels();
    EXPECT_FALSE(lazy->picture);
    ASSERT_TRUE(lazy->Pixels());
    EXPECT_EQ(Decodes("dress_1"), 2);

    // A renderer holding its texture lets the pixels go without the next draw decoding them again.
    EXPECT_TRUE(lazy->Prepare());
    lazy->DropPixels(false);
    EXPECT_TRUE(lazy->Prepare());
    EXPECT_FALSE(lazy->picture);
    EXPECT_EQ(Decodes("dress_1"), 2);
    lazy->DropPixels();
    EXPECT_TRUE(lazy->Prepare());
    EXPECT_TRUE(lazy->picture);
    EXPECT_EQ(Decodes("dress_1"), 3);

    // A sprite made from pixels keeps them.
    auto made = Sprite::FromPicture("made", std::make_shared<const Picture>(2, 2), {0, 0, 2, 2}, {0.5f, 0.5f});
    made->DropPixels();
    EXPECT_TRUE(made->picture);
}

TEST_F(LazyResourcesTest, FilesThatCannotBeShownAreReportedOnceWhereverTheyAreFound) {
    File("bad_1");
    File("broken_1");
    const auto file = [&](const char* name) { return (world.dataDir() / name).string(); };
    // A header nothing can show is found at once: no sprite, as LoadSprite gives none.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(res().LazySprite("bad_1"));
    EXPECT_FALSE(res().LoadSprite("bad_1"));
    // Pixels that do not decode are found when first asked for; the sprite then has none, and the path gives
    // no sprite from then on.
    auto broken = res().LazySprite("broken_1");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->Pixels());
    EXPECT_TRUE(broken->DecodeFailed());
    EXPECT_FALSE(broken->Pixels());
    EXPECT_FALSE(res().LazySprite("broken_1"));
    EXPECT_FALSE(res().LoadSprite("broken_1"));
    // A missing file is no sprite and no news.
    EXPECT_FALSE(res().LazySprite("missing_1"));
    EXPECT_EQ(world.log().Lines(),
              (std::vector<std::pair<LogLevel, std::string>>{
                  {LogLevel::Warning, "Picture " + file("bad_1.png") + " cannot be shown: not a PNG or JPEG picture"},
                  {LogLevel::Warning, "Picture " + file("broken_1.png") + " cannot be shown: cut short"}}));
    EXPECT_EQ(Decodes("bad_1"), 0);
    EXPECT_EQ(Decodes("broken_1"), 1);
}

// An image decodes its sprite when it is first drawn; one whose pixels do not decode draws as an image
// without a sprite, a plain rect in its colour, as it did when such a file gave no sprite at all.
TEST_F(LazyResourcesTest, AnImageDecodesItsSpriteWhenFirstDrawn) {
    File("hat_1", 8, 4);
    File("broken_hat");
    ui::Image* shown = nullptr;
    ui::Image* broken = nullptr;
    world.engine().Build([&] {
        shown = Object::Create("Shown")->AddComponent<ui::Image>();
        shown->sprite = res().LazySprite("hat_1");
        broken = Object::Create("Broken")->AddComponent<ui::Image>();
        broken->sprite = res().LazySprite("broken_hat");
        broken->color = {10, 20, 30, 255};
    });
    ASSERT_TRUE(shown->sprite && broken->sprite);
    EXPECT_EQ(Decodes("hat_1"), 0);
    world.Step(3);
    EXPECT_TRUE(shown->sprite->picture);
    EXPECT_EQ(Decodes("hat_1"), 1);
    EXPECT_EQ(Decodes("broken_hat"), 1);
    const auto& commands = world.engine().Service<Renderer>().Last().commands;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, DrawCommand::Kind::Sprite);
    EXPECT_EQ(commands[0].sprite, shown->sprite);
    EXPECT_EQ(commands[1].kind, DrawCommand::Kind::Fill);
    EXPECT_EQ(commands[1].color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(world.log().Lines().size(), 1u);
}

// Drawing decodes at most the budget's pixels a frame (the frame's first picture always): a screen of new
// pictures shows them over a few frames, each decoded once, in draw order.
TEST_F(LazyResourcesTest, DrawingDecodesNoMoreThanItsBudgetAFrameAndShowsTheRestLater) {
    res().SetDrawDecodeBudget(250);
    for (const char* name : {"a", "b", "c"}) File(name, 10, 10);
    File("big", 20, 20);  // 400 pixels: more than the whole budget
    std::vector<ui::Image*> images;
    world.engine().Build([&] {
        for (const char* name : {"a", "b", "c", "big"}) {
            auto* image = Object::Create(name)->AddComponent<ui::Image>();
            image->sprite = res().LazySprite(name);
            images.push_back(image);
        }
    });
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& c : world.engine().Service<Renderer>().Last().commands) {
            EXPECT_EQ(c.kind, DrawCommand::Kind::Sprite);  // a waiting picture is not drawn as a plain rect
            if (c.sprite) names.push_back(c.sprite->path);
        }
        return names;
    };
    world.Step();
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b"}));
    world.Step();
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
    world.Step();
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c", "big"}));
    for (const char* name : {"a", "b", "c", "big"}) EXPECT_EQ(Decodes(name), 1) << name;

    // Code that reads pixels is never held back, and no budget means every picture in its first frame.
    File("d", 10, 10);
    File("e", 10, 10);
    res().SetDrawDecodeBudget(100);
    EXPECT_TRUE(res().LazySprite("d")->Pixels());
    EXPECT_TRUE(res().LazySprite("e")->Pixels());
    res().SetDrawDecodeBudget(0);
    for (const char* name : {"f", "g", "h"}) File(name, 10, 10);
    world.engine().Build([&] {
        for (const char* name : {"f", "g", "h"}) Object::Create(name)->AddComponent<ui::Image>()->sprite = res().LazySprite(name);
    });
    world.Step();
    EXPECT_EQ(shown().size(), 7u);
}

// A draw that finds a picture's pixels gone (its texture was let go) has the worker decode them again: they
// reach the sprite at a later frame, and a new list decoded ahead does not drop them. Without a draw budget
// the draw decodes them itself.
TEST_F(LazyResourcesTest, PixelsADrawAsksForAgainAreDecodedAheadAndGivenToTheSprite) {
    res().SetDrawDecodeBudget(250);
    File("worn", 10, 10);
    auto sprite = res().LazySprite("worn");
    ASSERT_TRUE(sprite->Pixels());
    sprite->DropPixels(false);
    ASSERT_TRUE(sprite->source->DecodeAhead(*sprite));
    res().Prefetch({});
    EXPECT_TRUE(StepUntilDecoded({"worn"}));
    EXPECT_EQ(Decodes("worn"), 2);

    res().SetDrawDecodeBudget(0);
    sprite->DropPixels(false);
    EXPECT_FALSE(sprite->source->DecodeAhead(*sprite));
}

TEST_F(LazyResourcesTest, PicturesDecodedAheadAreHandedOverAndHeldUntilTheNextSceneHasStarted) {
    auto shown = res().LazySprite(File("bg_1"));
    File("bg_2");
    File("theme_2");
    res().Prefetch({"bg_1", "bg_2", "theme_2", "missing", "bg_2"});
    EXPECT_EQ(res().Prefetched(), (std::vector<std::string>{"bg_1", "bg_2", "theme_2"}));
    ASSERT_TRUE(StepUntilDecoded({"bg_1", "bg_2", "theme_2"}));
    // A live sprite gets its pixels; the others are new sprites nobody but the hold keeps.
    EXPECT_TRUE(shown->picture);
    EXPECT_EQ(res().LoadedCount(), 3u);
    for (const char* p : {"bg_1", "bg_2", "theme_2"}) EXPECT_EQ(Decodes(p), 1) << p;

    // A new list replaces the old: what it leaves out is let go.
    res().Prefetch({"theme_2"});
    EXPECT_FALSE(res().IsLoaded("bg_2"));
    EXPECT_TRUE(res().IsDecoded("theme_2"));
    EXPECT_EQ(Decodes("theme_2"), 1);

    // Held through the next scene's first frame, where it takes what it shows, and let go in the one after.
    world.engine().LoadScene(1);
    world.Step();
    EXPECT_TRUE(res().IsDecoded("theme_2"));
    world.Step();
    EXPECT_FALSE(res().IsLoaded("theme_2"));
    EXPECT_TRUE(res().Prefetched().empty());
    EXPECT_TRUE(shown->picture);  // a sprite held elsewhere keeps its pixels
}

// A picture whose pixels went into a renderer's texture is what a later list asks for already: asked for
// again it is held as it is, not decoded into a copy nobody draws; once the texture is let go it is decoded.
TEST_F(LazyResourcesTest, APictureKeptInATextureIsNotDecodedAgainAheadUntilTheTextureGoes) {
    auto shown = res().LazySprite(File("bg_1"));
    res().Prefetch({"bg_1"});
    ASSERT_TRUE(StepUntilDecoded({"bg_1"}));
    EXPECT_EQ(res().DecodedAhead(), (std::vector<SpritePtr>{shown}));
    shown->DropPixels(false);  // as a renderer does once the texture is made
    EXPECT_TRUE(res().DecodedAhead().empty());
    res().Prefetch({"bg_1"});
    res().WaitForDecodeAhead();
    world.Step();
    EXPECT_EQ(Decodes("bg_1"), 1);
    EXPECT_EQ(res().Prefetched(), (std::vector<std::string>{"bg_1"}));

    shown->TextureLetGo();
    res().Prefetch({"bg_1"});
    ASSERT_TRUE(StepUntilDecoded({"bg_1"}));
    EXPECT_EQ(Decodes("bg_1"), 2);
}

TEST_F(LazyResourcesTest, AShortLivedListIsHeldBesideTheOtherAndGoesAfterItsFrames) {
    for (const char* name : {"outfit_1", "outfit_2", "item_1", "item_2"}) File(name);
    res().Prefetch({"outfit_1", "outfit_2"});
    res().PrefetchSoon({"item_1", "item_2", "missing"});
    EXPECT_EQ(res().PrefetchedSoon(), (std::vector<std::string>{"item_1", "item_2"}));
    ASSERT_TRUE(StepUntilDecoded({"outfit_1", "outfit_2", "item_1", "item_2"}));
    for (const char* p : {"outfit_1", "outfit_2", "item_1", "item_2"}) EXPECT_EQ(Decodes(p), 1) << p;

    // Neither list drops the other; a new short list replaces only the short one.
    res().Prefetch({"outfit_1", "outfit_2"});
    res().PrefetchSoon({"item_2"});
    EXPECT_FALSE(res().IsLoaded("item_1"));
    EXPECT_TRUE(res().IsDecoded("item_2"));
    EXPECT_TRUE(res().IsDecoded("outfit_1"));
    EXPECT_EQ(res().Prefetched(), (std::vector<std::string>{"outfit_1", "outfit_2"}));

    world.Step(static_cast<int>(engine::Resources::kSoonFrames) - 1);
    EXPECT_TRUE(res().IsDecoded("item_2"));
    world.Step();
    EXPECT_TRUE(res().PrefetchedSoon().empty());
    EXPECT_FALSE(res().IsLoaded("item_2"));
    EXPECT_TRUE(res().IsDecoded("outfit_2"));
    EXPECT_EQ(Decodes("item_2"), 1);
}

TEST_F(LazyResourcesTest, ASpriteAskingForPixelsTheWorkerIsDecodingTakesThemInsteadOfDecodingAgain) {
    for (const char* name : {"slow_1", "slow_2", "slow_3"}) File(name);
    res().Prefetch({"slow_1", "slow_2", "slow_3"});
    // Asked for at once: the first is being decoded (waited for), the last still queued (decoded here).
    for (const char* name : {"slow_1", "slow_3"}) {
        auto sprite = res().LazySprite(name);
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->Pixels()) << name;
    }
    ASSERT_TRUE(StepUntilDecoded({"slow_1", "slow_2", "slow_3"}));
    for (const char* name : {"slow_1", "slow_2", "slow_3"}) EXPECT_EQ(Decodes(name), 1) << name;
    // A picture the worker could not decode is reported once, as if it were asked for here.
    File("broken_2");
    res().Prefetch({"broken_2"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (world.log().Lines().empty() && std::chrono::steady_clock::now() < deadline) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(res().LazySprite("broken_2"));
    EXPECT_EQ(world.log().Lines().size(), 1u);
    EXPECT_EQ(Decodes("broken_2"), 1);
}

// A draw that meets the picture the worker is on waits for it as it would decode it (the first picture of a
// frame, or within the budget) instead of leaving it a frame; one the budget holds back waits, and keeps its
// claim on the worker's picture when a new list replaces the one that asked for it.
TEST_F(LazyResourcesTest, ADrawTakesThePictureTheWorkerIsOnEvenWhenItsListIsReplaced) {
    res().SetDrawDecodeBudget(100);
    for (const char* name : {"slow_bg", "first", "slow_late"}) File(name, 10, 10);
    const auto drawn = [&] {
        std::vector<std::string> names;
        for (const auto& c : world.engine().Service<Renderer>().Last().commands)
            if (c.sprite) names.push_back(c.sprite->path);
        return names;
    };
    res().Prefetch({"slow_bg"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker is inside its 100 ms
    world.engine().Build(
        [&] { Object::Create("bg")->AddComponent<ui::Image>()->sprite = res().LazySprite("slow_bg"); });
    world.Step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"slow_bg"}));
    EXPECT_EQ(Decodes("slow_bg"), 1);

    res().Prefetch({"slow_late"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.engine().Build([&] {
        Object::Create("first")->AddComponent<ui::Image>()->sprite = res().LazySprite("first");
        Object::Create("late")->AddComponent<ui::Image>()->sprite = res().LazySprite("slow_late");
    });
    world.Step();  // "first" spends the budget: the worker's picture is left for a later frame
    EXPECT_EQ(drawn(), (std::vector<std::string>{"slow_bg", "first"}));
    res().Prefetch({});
    res().WaitForDecodeAhead();
    world.Step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"slow_bg", "first", "slow_late"}));
    EXPECT_EQ(Decodes("slow_late"), 1);
}

// Where files arrive over time, a picture whose bytes have not come is neither read in place by a draw nor
// handed to the worker: it is drawn, or decoded ahead, from the frame its file is there.
TEST_F(LazyResourcesTest, APictureWhoseFileHasNotComeIsDrawnAndDecodedAheadOnceItHas) {
    std::set<std::string> arrived, asked;
    res().SetAtHand([&](const std::filesystem::path& file) {
        asked.insert(file.stem().string());
        return arrived.count(file.stem().string()) > 0;
    });
    File("hat_1");
    ui::Image* image = nullptr;
    world.engine().Build([&] {
        image = Object::Create("Hat")->AddComponent<ui::Image>();
        image->sprite = res().LazySprite("hat_1");
    });
    const auto drawn = [&] { return world.engine().Service<Renderer>().Last().commands.size(); };
    world.Step(3);
    EXPECT_EQ(drawn(), 0u);  // waiting: not even a plain rect
    EXPECT_EQ(Decodes("hat_1"), 0);
    EXPECT_TRUE(asked.count("hat_1"));
    arrived.insert("hat_1");
    world.Step();
    EXPECT_EQ(drawn(), 1u);
    EXPECT_EQ(Decodes("hat_1"), 1);

    File("bg_1");
    File("bg_2");
    arrived.insert("bg_1");
    res().Prefetch({"bg_1", "bg_2"});
    EXPECT_TRUE(asked.count("bg_2"));  // asked for at once, so it is on its way
    ASSERT_TRUE(StepUntilDecoded({"bg_1"}));
    res().WaitForDecodeAhead();
    world.Step(3);
    EXPECT_FALSE(res().IsDecoded("bg_2"));
    EXPECT_EQ(Decodes("bg_2"), 0);
    arrived.insert("bg_2");
    ASSERT_TRUE(StepUntilDecoded({"bg_2"}));
    EXPECT_EQ(Decodes("bg_2"), 1);
    // The short-lived list waits for its files the same way, and neither list drops the other's.
    File("outfit_1");
    File("item_1");
    res().Prefetch({"outfit_1"});
    res().PrefetchSoon({"item_1"});
    world.Step(3);
    EXPECT_EQ(Decodes("outfit_1") + Decodes("item_1"), 0);
    arrived.insert("outfit_1");
    arrived.insert("item_1");
    ASSERT_TRUE(StepUntilDecoded({"outfit_1", "item_1"}));

    // Code that reads pixels is never held back; it reads the file in place.
    File("cap_1");
    EXPECT_TRUE(res().LazySprite("cap_1")->Pixels());
    // The check outlives a change of folder.
    asked.clear();
    res().SetRoot(world.dataDir());
    File("cap_2");
    world.engine().Build([&] { image->sprite = res().LazySprite("cap_2"); });
    world.Step();
    EXPECT_TRUE(asked.count("cap_2"));
    EXPECT_EQ(Decodes("cap_2"), 0);
}

}  // namespace
