#include "engine/sdl/image_codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>

#include "engine/fake_http_client.h"
#include "engine/resources.h"
#include "platform/sample_pictures.h"
#include "support/test_world.h"

namespace {

using engine::Color;
using engine::Picture;

// Every alpha level that matters, and colour under full transparency, which must survive too.
Picture Sample() {
    Picture p(4, 3);
    const Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 1},   {10, 20, 30, 0},
                            {0, 0, 0, 255},   {255, 255, 255, 255}, {17, 34, 51, 68}, {250, 128, 3, 254}};
    int i = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.SetPixel(x, y, colors[i++ % 8]);
    return p;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Picture original = Sample();
    const auto png = engine::EncodePng(original);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto decoded = engine::DecodeImage(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), original.width());
    EXPECT_EQ(decoded->height(), original.height());
    EXPECT_EQ(decoded->GetPixels(), original.GetPixels());
}

TEST(ImageCodec, LargerPictureRoundTrips) {
    Picture p(301, 157);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.SetPixel(x, y,
                       Color{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3),
                             static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x + y)});
    const auto decoded = engine::DecodeImage(engine::EncodePng(p));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, p);
}

TEST(ImageCodec, DecodesJpegToOpaqueRgba) {
    const auto decoded = engine::DecodeImage(samples::kTwoColourJpeg);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width(), 16);
    ASSERT_EQ(decoded->height(), 8);
    const auto near = [](Color c, Color want) {
        const auto d = [](int a, int b) { return a > b ? a - b : b - a; };
        return d(c.r, want.r) <= 12 && d(c.g, want.g) <= 12 && d(c.b, want.b) <= 12 && c.a == 255;
    };
    // Lossy, so compare away from the seam and within a tolerance.
    for (int y = 0; y < 8; ++y)
        for (const auto& [x, want] : {std::pair{1, Color{220, 30, 40, 255}},
                                      {5, Color{220, 30, 40, 255}},
                                      {10, Color{30, 60, 210, 255}},
                                      {14, Color{30, 60, 210, 255}}}) {
            const Color c = decoded->GetPixel(x, y);
            EXPECT_TRUE(near(c, want))
                << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
}

TEST(ImageCodec, NonImagesDecodeToNothing) {
    const auto png = engine::EncodePng(Sample());
    const std::string cases[] = {
        "", "hello, this is not a picture", std::string(png.begin(), png.begin() + 8),  // signature only
        std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),      // cut short
    };
    for (const auto& bytes : cases) EXPECT_FALSE(engine::DecodeImage(bytes).has_value()) << bytes.size();
}

TEST(ImageCodec, HeadersGiveFormatAndSizeAndOtherFormatsNone) {
    using engine::ImageFormats;
    namespace F = engine::ImageFormat;
    struct Case {
        const char* what;
        std::string bytes;
        ImageFormats format;  // 0: no header
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"png", samples::PngClaiming(65500, 3), F::kPng, 65500, 3},
        {"jpeg", samples::kTwoColourJpeg, F::kJpeg, 16, 8},
        {"jpeg bomb", samples::JpegClaiming(65500, 65500), F::kJpeg, 65500, 65500},
        {"webp lossless", samples::kLosslessWebP, F::kWebP, 3, 2},
        {"webp lossy", samples::kLossyWebP, F::kWebP, 16, 8},
        {"webp lossless bomb", samples::WebPClaiming(16384, 16000), F::kWebP, 16384, 16000},
        {"webp extended", samples::ExtendedWebPClaiming(1u << 24, 5), F::kWebP, 1u << 24, 5},
        {"gif", samples::GifClaiming(10, 10), 0, 0, 0},
        {"bmp", samples::BmpClaiming(10, 10), 0, 0, 0},
        {"tga", samples::TgaClaiming(10, 10), 0, 0, 0},
        {"png cut before its header", samples::PngClaiming(4, 4).substr(0, 20), 0, 0, 0},
        {"jpeg cut before its frame", samples::kTwoColourJpeg.substr(0, 150), 0, 0, 0},
        {"jpeg with stray bytes", std::string("\xff\xd8\xff\xe0\x00\x04\x00\x00junk", 12), 0, 0, 0},
        {"text", "hello, this is not a picture", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto header = engine::ReadImageHeader(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        ASSERT_EQ(header.has_value(), c.format != 0) << c.what;
        if (!header) continue;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
    }
}

// Only the game's formats decode: PNG and JPEG everywhere, WebP only as a download.
TEST(ImageCodec, OtherFormatsAreRefusedWithTheReason) {
    ASSERT_TRUE(engine::CanDecodeWebP());
    const auto webp = engine::DecodeImage(samples::kLosslessWebP, engine::kDownloadImageFormats);
    ASSERT_TRUE(webp.has_value());
    ASSERT_EQ(webp->width(), 3);
    ASSERT_EQ(webp->height(), 2);
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t* want = samples::kWebPPixels + 4 * i;
        const Color got = webp->GetPixel(i % 3, i / 3);
        EXPECT_EQ(got.a, want[3]) << i;
        if (want[3] != 0) {  // the encoder need not keep colour under full transparency
            EXPECT_EQ((Color{got.r, got.g, got.b, 0}), (Color{want[0], want[1], want[2], 0})) << i;
        }
    }
    EXPECT_TRUE(engine::DecodeImage(samples::kLossyWebP, engine::kDownloadImageFormats).has_value());

    for (const auto& bytes : {samples::kLosslessWebP, samples::GifClaiming(4, 4), samples::BmpClaiming(4, 4),
                              samples::TgaClaiming(4, 4)}) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(bytes, engine::kGameImageFormats, &error).has_value());
        EXPECT_EQ(error, "not a PNG or JPEG picture");
    }
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(samples::GifClaiming(4, 4), engine::kDownloadImageFormats, &error));
    EXPECT_EQ(error, "not a PNG or JPEG or WebP picture");
}

TEST(ImageCodec, PicturesPastTheLimitsAreRefusedOnTheirHeader) {
    struct Case {
        std::uint32_t width, height;
        bool decodes;
    };
    // 8192 a side and 8,388,608 pixels (four times 1080 x 1920).
    for (const auto& c :
         {Case{8192, 1, true}, {8193, 1, false}, {1, 8193, false}, {2048, 4096, true}, {2049, 4096, false}}) {
        const auto png = engine::EncodePng(
            Picture(static_cast<int>(c.width), static_cast<int>(c.height), Color{1, 2, 3, 4}));
        ASSERT_FALSE(png.empty());
        std::string error;
        const auto decoded = engine::DecodeImage(png, engine::kGameImageFormats, &error);
        ASSERT_EQ(decoded.has_value(), c.decodes) << c.width << " x " << c.height;
        if (decoded) {
            EXPECT_EQ(decoded->width(), static_cast<int>(c.width));
        } else {
            EXPECT_EQ(error, std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " is outside the picture limits (8192 a side, 8388608 pixels)");
        }
    }
    // Headers that only claim it: refused before the decoder sees them, whatever follows.
    for (const auto& bytes :
         {samples::JpegClaiming(65500, 65500), samples::JpegClaiming(4000, 4000), samples::JpegClaiming(0, 8),
          samples::PngClaiming(8192, 8192), samples::WebPClaiming(16384, 16384),
          samples::ExtendedWebPClaiming(1u << 24, 1u << 24)}) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(bytes, engine::kDownloadImageFormats, &error).has_value());
        EXPECT_NE(error.find("outside the picture limits"), std::string::npos) << error;
    }
}

TEST(ImageCodec, EmptyPictureEncodesToNothing) {
    EXPECT_TRUE(engine::EncodePng(Picture()).empty());
}

TEST(ImageCodec, GetImageDecodesTheBodyOrGivesNothing) {
    const Picture original = Sample();
    const auto png = engine::EncodePng(original);
    engine::FakeHttpClient http;
    http.RespondWith("http://example.test/a.png", 200, std::string(png.begin(), png.end()));
    http.RespondWith("http://example.test/text", 200, "plain words");
    http.RespondWith("http://example.test/a.webp", 200, samples::kLossyWebP);
    http.RespondWith("http://example.test/gone.png", 404, std::string(png.begin(), png.end()));
    struct Case {
        std::string url;
        bool picture;
    };
    const Case cases[] = {{"http://example.test/a.png", true},
                          {"http://example.test/text", false},
                          {"http://example.test/a.webp", true},
                          {"http://example.test/gone.png", false},  // an image body with a failure status
                          {"file:///tmp/a.png", false}};
    for (const auto& c : cases) {
        int calls = 0;
        std::optional<Picture> got;
        engine::GetImage(http, c.url, [&](std::optional<Picture> p) {
            ++calls;
            got = std::move(p);
        });
        EXPECT_EQ(calls, 0);
        http.Poll();
        ASSERT_EQ(calls, 1) << c.url;
        ASSERT_EQ(got.has_value(), c.picture) << c.url;
        if (c.url == "http://example.test/a.png") {
            EXPECT_EQ(*got, original);
        }
    }
}

// The resource folder goes through the same guard, and each file that fails is named in the log once.
TEST(ImageCodec, ResourceFolderPicturesThatFailAreLoggedOnceEach) {
    testing_support::TestWorld world;
    const auto root = world.dataDir();
    const auto png = engine::EncodePng(Sample());
    const std::pair<std::string, std::string> files[] = {
        {"fine", std::string(png.begin(), png.end())},
        {"cut", std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"garbage", "hello, this is not a picture"},
        {"bomb", samples::JpegClaiming(65500, 65500)},
        {"gif", samples::GifClaiming(4, 4)},
    };
    for (const auto& [name, bytes] : files) std::ofstream(root / (name + ".png"), std::ios::binary) << bytes;
    auto& res = engine::Resources::Get();
    res.SetRoot(root);
    res.SetDecoder(engine::DecodeImageFile);
    for (int round = 0; round < 3; ++round)
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(res.LoadSprite(name) != nullptr, name == "fine") << name;

    const auto lines = world.log().Lines();
    ASSERT_EQ(lines.size(), 4u);
    const auto line = [&](const std::string& name) {
        for (const auto& [level, text] : lines)
            if (text.find(name + ".png") != std::string::npos) return text;
        return std::string("(none)");
    };
    const std::string prefix = "Picture " + root.string() + "/";
    EXPECT_EQ(line("bomb"),
              prefix +
                  "bomb.png cannot be shown: 65500 x 65500 is outside the picture limits (8192 a "
                  "side, 8388608 pixels)");
    EXPECT_EQ(line("gif"), prefix + "gif.png cannot be shown: not a PNG or JPEG picture");
    EXPECT_EQ(line("garbage"), prefix + "garbage.png cannot be shown: not a PNG or JPEG picture");
    EXPECT_EQ(line("cut").rfind(prefix + "cut.png cannot be shown: ", 0), 0u) << line("cut");
    for (const auto& [level, text] : lines) EXPECT_EQ(level, engine::LogLevel::Warning) << text;
}

}  // namespace
