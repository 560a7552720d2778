/*
 * Checks cropping of transparent borders, first on plain pictures and then through a sprite and an
 * image component. Trim returns the cropped picture and logs the corners of the kept area; the row
 * and column tests decide what counts as transparent. TestTrim joins the parts by replacing the
 * component's sprite with the cropped one.
 */
#include <gtest/gtest.h>

#include "ads/ads_unlock.h"
#include "engine/ui/image.h"
#include "support/test_world.h"

namespace {

using engine::Color;
using engine::Picture;

constexpr Color kClear{0, 0, 0, 0}, kRed{255, 0, 0, 255};

// The logged corners include the first and exclude the second: (5, 5) to (35, 25) gives 35 - 5 =
// 30 wide and 25 - 5 = 20 high. A picture with no visible pixel keeps its full size instead of
// shrinking to nothing.
TEST(ImageTrimmerTest, CropsToTheVisiblePixelsAndLogsTheCorners) {
    struct Case {
        const char* name;
        Picture picture;
        int width, height;
        const char* corners;
    };
    // The alpha x + y runs from 10 to 58 inside the border, so these pixels are all visible and
    // differ enough to reveal a shifted crop.
    Picture bordered(40, 30, kClear);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x) bordered.SetPixel(x, y, {10, 20, 30, static_cast<std::uint8_t>(x + y)});
    Picture single(20, 10, kClear);
    single.SetPixel(7, 3, kRed);
    Picture faint(8, 8, kClear);
    faint.SetPixel(2, 6, {0, 0, 0, 1});  // any alpha above 0 counts as visible
    const std::vector<Case> cases = {
        {"border of 5", bordered, 30, 20, "(5.00, 5.00) (35.00, 25.00)"},
        {"single pixel", single, 1, 1, "(7.00, 3.00) (8.00, 4.00)"},
        {"alpha 1 of 255", faint, 1, 1, "(2.00, 6.00) (3.00, 7.00)"},
        {"fully transparent", Picture(12, 9, kClear), 12, 9, "(0.00, 0.00) (12.00, 9.00)"},
        {"fully opaque", Picture(12, 9, kRed), 12, 9, "(0.00, 0.00) (12.00, 9.00)"},
        {"empty", Picture(0, 0), 0, 0, "(0.00, 0.00) (0.00, 0.00)"},
    };
    ImageTrimmer trimmer;
    for (const auto& c : cases) {
        // A new capture for each case, so that corners logged by an earlier one cannot satisfy
        // this check.
        engine::LogCapture log;
        const Picture out = trimmer.Trim(c.picture);
        EXPECT_EQ(out.width(), c.width) << c.name;
        EXPECT_EQ(out.height(), c.height) << c.name;
        EXPECT_TRUE(log.Has(engine::LogLevel::Info, c.corners)) << c.name;
    }
    // Pixels keep their place relative to the crop.
    const Picture cropped = trimmer.Trim(bordered);
    EXPECT_EQ(cropped.GetPixel(0, 0), bordered.GetPixel(5, 5));
    // The crop starts at (5, 5), so its last pixel (29, 19) is (34, 24) in the source.
    EXPECT_EQ(cropped.GetPixel(29, 19), bordered.GetPixel(34, 24));
    EXPECT_EQ(trimmer.Trim(single).GetPixel(0, 0), kRed);
    EXPECT_EQ(trimmer.Trim(Picture(3, 3, kRed)), Picture(3, 3, kRed));
}

TEST(ImageTrimmerTest, RowAndColumnTestsTreatAlphaZeroAsTransparent) {
    Picture p(4, 3, kClear);
    p.SetPixel(2, 1, {255, 255, 255, 1});
    EXPECT_TRUE(ImageTrimmer::AllPixelsAreTransperentInARow(p, 0));
    EXPECT_FALSE(ImageTrimmer::AllPixelsAreTransperentInARow(p, 1));
    EXPECT_TRUE(ImageTrimmer::AllPixelsAreTransperentInACollumn(p, 1));
    EXPECT_FALSE(ImageTrimmer::AllPixelsAreTransperentInACollumn(p, 2));
    // A row or column without pixels holds nothing visible and counts as transparent; the test
    // must not read outside the picture.
    EXPECT_TRUE(ImageTrimmer::AllPixelsAreTransperentInARow(Picture(0, 3), 0));
    EXPECT_TRUE(ImageTrimmer::AllPixelsAreTransperentInACollumn(Picture(3, 0), 0));
}

TEST(ImageTrimmerTest, DuplicateTextureCopiesWhatTheSpriteShowsAndTestTrimShowsTheCrop) {
    auto atlas = std::make_shared<Picture>(20, 20, kClear);
    atlas->SetPixel(12, 13, kRed);
    auto sprite = engine::Sprite::FromPicture("part", atlas, {10, 10, 6, 6}, {0.5f, 0.5f});
    const Picture copy = DuplicateTexture(*sprite);
    EXPECT_EQ(copy.width(), 6);
    // The sprite's area starts at (10, 10) in the atlas, so atlas pixel (12, 13) lands at (2, 3)
    // in the copy.
    EXPECT_EQ(copy.GetPixel(2, 3), kRed);

    testing_support::TestWorld world;
    ImageTrimmer* trimmer = nullptr;
    engine::ui::Image* image = nullptr;
    world.engine().Build([&] {
        auto* o = engine::Object::Create("Trim");
        image = o->AddComponent<engine::ui::Image>();
        trimmer = o->AddComponent<ImageTrimmer>();
    });
    image->sprite = sprite;
    trimmer->image = image;
    trimmer->TestTrim();
    EXPECT_EQ(image->sprite->width(), 1);
    // The new sprite has its own pivot and does not inherit the (0.5, 0.5) of the one it replaces.
    EXPECT_EQ(image->sprite->pivot, (engine::Vec2{0, 1}));
}

}  // namespace
