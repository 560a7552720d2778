/*
 * Writes the whole icon set to a temporary directory, then loads each PNG back and probes its
 * opacity at the same four fractional positions whatever its size.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/test_world.h"
#include "tools/art/art.h"

namespace {

namespace fs = std::filesystem;

int AlphaAt(cairo_surface_t* s, double fx, double fy) {
    cairo_surface_flush(s);
    // Scaling by width minus one keeps 1.0 on the last pixel; for a width of 16, 0.5 gives 7.5 and
    // truncates to 7.
    const int x = static_cast<int>(fx * (cairo_image_surface_get_width(s) - 1));
    const int y = static_cast<int>(fy * (cairo_image_surface_get_height(s) - 1));
    uint32_t px;
    std::memcpy(&px, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    // Cairo stores an ARGB32 pixel as a native-endian word with alpha in the top eight bits, so
    // the shift works on either byte order.
    return static_cast<int>(px >> 24);
}

// At every size: a solid tile with see-through corners, so it sits on any panel colour.
TEST(ArtIcon, EverySizeIsASolidTileWithClearCornersWrittenWhereDesktopsLook) {
    const fs::path dir = testing_support::MakeTempDir("icons");
    ASSERT_TRUE(art::WriteIcons(dir.string()));
    for (int size : art::IconSizes()) {
        const std::string n = std::to_string(size);
        const fs::path file = dir / "hicolor" / (n + "x" + n) / "apps" / "modavel.png";
        art::SurfacePtr s(cairo_image_surface_create_from_png(file.c_str()));
        ASSERT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << file;
        EXPECT_EQ(cairo_image_surface_get_width(s.get()), size);
        EXPECT_EQ(cairo_image_surface_get_height(s.get()), size);
        EXPECT_EQ(AlphaAt(s.get(), 0, 0), 0) << size;
        EXPECT_EQ(AlphaAt(s.get(), 1, 1), 0) << size;
        EXPECT_EQ(AlphaAt(s.get(), 0.5, 0.5), 255) << size;
        // Close to the left edge at mid height, so only the corners may be clear.
        EXPECT_EQ(AlphaAt(s.get(), 0.15, 0.5), 255) << size;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
