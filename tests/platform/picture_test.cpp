/*
 * Checks Picture's pixel access, whole-buffer access, sizing and cropping. Coordinates outside the
 * picture are legal input throughout: reads give a default Color, writes change nothing and crops
 * are cut to the overlap. The layout and crop tests use pictures whose pixels carry their own
 * coordinates, so a wrong offset shows up as a wrong colour.
 */
#include "engine/picture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Picture;
using engine::PixelRect;

// A picture whose every pixel encodes its own coordinates, so any misplaced copy shows.
Picture Numbered(int w, int h) {
    // Coordinates are stored in 8 bits, so pixels are unique only up to 256 in each direction.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
    return p;
}

TEST(Picture, PixelsReadBackWhereWrittenAndOutsideIsTransparent) {
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 0, true},  {3, 0, true},   {0, 2, true},  {3, 2, true}, {4, 0, false},
                          {0, 3, false}, {-1, 0, false}, {0, -1, false}, {1000000, 1000000, false}};
    for (const auto& c : cases) {
        // A fresh picture for each case, so the count of changed pixels below starts from none;
        // the fill differs from the ink.
        Picture p(4, 3, Color{1, 2, 3, 4});
        const Color ink{200, 100, 50, 25};
        p.SetPixel(c.x, c.y, ink);
        EXPECT_EQ(p.GetPixel(c.x, c.y), c.inside ? ink : Color{}) << c.x << "," << c.y;
        // Exactly one pixel changed when inside, none when outside.
        int changed = 0;
        for (const Color px : p.GetPixels()) changed += px == ink;
        EXPECT_EQ(changed, c.inside ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(Picture, WholeBufferIsRowMajorFromTheTop) {
    const Picture p = Numbered(3, 2);
    ASSERT_EQ(p.GetPixels().size(), 6u);
    EXPECT_EQ(p.GetPixels()[1], p.GetPixel(1, 0));
    // The index is y * width + x, so (0, 1) in a picture 3 wide is 3 and (2, 1) is 5.
    EXPECT_EQ(p.GetPixels()[3], p.GetPixel(0, 1));
    EXPECT_EQ(p.GetPixels()[5], p.GetPixel(2, 1));
}

TEST(Picture, SetPixelsReplacesTheBufferOnlyWhenTheSizeMatches) {
    Picture p = Numbered(3, 2);
    const Picture before = p;
    // Five colours for six pixels: the call is refused and must leave the old pixels whole.
    EXPECT_FALSE(p.SetPixels(std::vector<Color>(5, Color{9, 9, 9, 9})));
    EXPECT_EQ(p, before);

    // The engine's read-modify-apply pattern.
    auto pixels = p.GetPixels();
    for (auto& c : pixels) c.a = 128;
    EXPECT_TRUE(p.SetPixels(pixels));
    EXPECT_EQ(p.GetPixel(2, 1), (Color{2, 1, 7, 128}));
}

TEST(Picture, NegativeOrZeroSizeIsEmpty) {
    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -3}}) {
        const Picture p(w, h, Color{1, 1, 1, 1});
        EXPECT_TRUE(p.empty());
        // One bad dimension clears both, so 0 x 5 reports a height of 0, not 5.
        EXPECT_EQ(p.width(), 0);
        EXPECT_EQ(p.height(), 0);
    }
}

TEST(Picture, CropCopiesTheOverlapWithTheSource) {
    struct Case {
        PixelRect rect;
        PixelRect expected;  // where the result lies in the source; width 0 = empty
    };
    // Expected sizes come from clipping the edges to 5 x 4: a rect at x -2, 4 wide, ends at 2,
    // leaving columns 0 and 1. In the last case x + width is 4294966000, beyond a 32-bit int.
    const Case cases[] = {
        {{1, 1, 2, 2}, {1, 1, 2, 2}},        // inside
        {{0, 0, 5, 4}, {0, 0, 5, 4}},        // whole
        {{3, 2, 10, 10}, {3, 2, 2, 2}},      // past the right and bottom edges
        {{-2, -1, 4, 3}, {0, 0, 2, 2}},      // past the top-left corner
        {{5, 0, 2, 2}, {0, 0, 0, 0}},        // beside the picture
        {{1, 1, -2, 2}, {0, 0, 0, 0}},       // negative width
        {{2147483000, 0, 2147483000, 1}, {0, 0, 0, 0}},  // edges that would overflow int
    };
    const Picture source = Numbered(5, 4);
    for (const auto& c : cases) {
        const Picture crop = source.Crop(c.rect);
        // Sizes are asserted first, since the loop takes its bounds from the crop; for an empty
        // one it runs no pixel checks.
        ASSERT_EQ(crop.width(), c.expected.width) << c.rect.x << "," << c.rect.y;
        ASSERT_EQ(crop.height(), c.expected.height) << c.rect.x << "," << c.rect.y;
        for (int y = 0; y < crop.height(); ++y)
            for (int x = 0; x < crop.width(); ++x)
                EXPECT_EQ(crop.GetPixel(x, y), source.GetPixel(c.expected.x + x, c.expected.y + y));
    }
}

}  // namespace
