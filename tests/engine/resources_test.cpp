#include "engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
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
