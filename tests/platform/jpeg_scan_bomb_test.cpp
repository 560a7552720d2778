// A progressive JPEG holding thousands of scans decodes one pass over the whole picture per scan: a small
// file freezes a frame for seconds. The decoder stops past its scan limit and refuses the picture. The files
// are made here, with libjpeg, and written to a temporary folder as the resource folder's pictures would be.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/resources.h"
#include "engine/sdl/image_codec.h"
#include "platform/jpeg_fixtures.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

struct ScanCase {
    const char* name;
    int scans;
    bool decodes;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class JpegScans : public ::testing::TestWithParam<ScanCase> {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = testing_support::MakeTempDir("jpeg");
};

TEST_P(JpegScans, PastTheScanLimitAPictureIsRefusedAsABomb) {
    const auto& c = GetParam();
    const std::string plain = samples::ProgressiveJpeg(64, 48);
    ASSERT_GT(samples::ScanCount(plain), 1);
    ASSERT_LE(samples::ScanCount(plain), engine::kMaxJpegScans);
    const std::string file = c.scans ? samples::ScanBomb(plain, c.scans) : plain;
    ASSERT_EQ(samples::ScanCount(file), c.scans ? c.scans : samples::ScanCount(plain));
    if (c.scans == 20000) {
        EXPECT_LT(file.size(), 1u << 20);  // a small file
    }
    const fs::path path = dir / "picture.jpg";
    std::ofstream(path, std::ios::binary) << file;

    // As a resource file (the header alone says nothing wrong) and as downloaded bytes.
    std::string why;
    ASSERT_TRUE(engine::ReadImageFileHeader(path, &why)) << why;
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "file");
        why.clear();
        const auto picture = download ? engine::DecodeImage(file, engine::kDownloadImageFormats, &why)
                                      : engine::DecodeImageFile(path, &why);
        EXPECT_EQ(picture.has_value(), c.decodes) << why;
        if (!c.decodes) {
            EXPECT_EQ(why, "refused as a JPEG bomb: more than " + std::to_string(engine::kMaxJpegScans) + " scans");
            continue;
        }
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), 64);
        ASSERT_EQ(picture->height(), 48);
        // The red block top left, the grey ramp elsewhere; JPEG is lossy, so within a tolerance.
        const auto red = picture->GetPixel(8, 8), grey = picture->GetPixel(56, 40);
        EXPECT_NEAR(red.r, 220, 16);
        EXPECT_NEAR(red.g, 30, 16);
        EXPECT_NEAR(red.b, 40, 16);
        EXPECT_NEAR(grey.r, 64 + (56 + 40) * 128 / 112, 16);
        EXPECT_NEAR(grey.g, grey.r, 8);
        EXPECT_NEAR(grey.b, grey.r, 8);
        EXPECT_EQ(red.a, 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegScans,
                         ::testing::Values(ScanCase{"AsEncoded", 0, true},
                                           ScanCase{"AtTheLimit", engine::kMaxJpegScans, true},
                                           ScanCase{"OnePastTheLimit", engine::kMaxJpegScans + 1, false},
                                           ScanCase{"TwentyThousandScans", 20000, false}),
                         [](const auto& p) { return p.param.name; });

// Through the resource cache, as a scene's picture (the decoder goes by the bytes, not the name): refused
// once, logged, and no sprite.
TEST(JpegScanBomb, AsAGamePictureItIsLoggedOnceAndShowsNothing) {
    testing_support::TestWorld world;
    const fs::path root = testing_support::MakeTempDir("jpeg-root");
    fs::create_directories(root / "stickers");
    std::ofstream(root / "stickers" / "bomb.png", std::ios::binary)
        << samples::ScanBomb(samples::ProgressiveJpeg(64, 48), 20000);
    engine::Resources resources;
    resources.SetRoot(root);
    engine::InstallResourceDecoder(resources);
    EXPECT_FALSE(resources.LoadSprite("stickers/bomb"));
    EXPECT_FALSE(resources.LoadSprite("stickers/bomb"));
    int said = 0;
    for (const auto& line : world.log().Texts())
        if (line.find("bomb.png cannot be shown: refused as a JPEG bomb") != std::string::npos) ++said;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(world.log().Texts());
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
