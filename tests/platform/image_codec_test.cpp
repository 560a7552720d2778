#include "engine/sdl/image_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/fake_http_client.h"

namespace {

using engine::Color;
using engine::Picture;

// Every alpha level that matters, and colour under full transparency, which must survive too.
Picture Sample() {
    Picture p(4, 3);
    const Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 1},   {10, 20, 30, 0},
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
            p.SetPixel(x, y, Color{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3),
                                   static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x + y)});
    const auto decoded = engine::DecodeImage(engine::EncodePng(p));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, p);
}

TEST(ImageCodec, NonImagesDecodeToNothing) {
    const auto png = engine::EncodePng(Sample());
    const std::string cases[] = {
        "",
        "hello, this is not a picture",
        std::string(png.begin(), png.begin() + 8),                        // signature only
        std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),  // cut short
    };
    for (const auto& bytes : cases) EXPECT_FALSE(engine::DecodeImage(bytes).has_value()) << bytes.size();
}

TEST(ImageCodec, PngsWiderThanTheLimitAreRefusedBeforeDecoding) {
    for (const auto& [width, decodes] : {std::pair{16384, true}, {16385, false}}) {
        const auto png = engine::EncodePng(Picture(width, 1, Color{1, 2, 3, 4}));
        ASSERT_FALSE(png.empty());
        const auto decoded = engine::DecodeImage(png);
        ASSERT_EQ(decoded.has_value(), decodes) << width;
        if (decodes) {
            EXPECT_EQ(decoded->width(), width);
        }
    }
}

TEST(ImageCodec, EmptyPictureEncodesToNothing) { EXPECT_TRUE(engine::EncodePng(Picture()).empty()); }

TEST(ImageCodec, GetImageDecodesTheBodyOrGivesNothing) {
    const Picture original = Sample();
    const auto png = engine::EncodePng(original);
    engine::FakeHttpClient http;
    http.RespondWith("http://example.test/a.png", 200, std::string(png.begin(), png.end()));
    http.RespondWith("http://example.test/text", 200, "plain words");
    http.RespondWith("http://example.test/gone.png", 404, std::string(png.begin(), png.end()));
    struct Case {
        std::string url;
        bool picture;
    };
    const Case cases[] = {{"http://example.test/a.png", true},
                          {"http://example.test/text", false},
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
        if (c.picture) {
            EXPECT_EQ(*got, original);
        }
    }
}

}  // namespace
