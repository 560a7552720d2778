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

// A 16 x 8 JPEG (quality 95): the left half red (220, 30, 40), the right half blue (30, 60, 210).
const std::string kTwoColourJpeg(
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43"
    "\x00\x02\x01\x01\x01\x01\x01\x02\x01\x01\x01\x02\x02\x02\x02\x02\x04\x03\x02\x02\x02\x02\x05\x04"
    "\x04\x03\x04\x06\x05\x06\x06\x06\x05\x06\x06\x06\x07\x09\x08\x06\x07\x09\x07\x06\x06\x08\x0b\x08"
    "\x09\x0a\x0a\x0a\x0a\x0a\x06\x08\x0b\x0c\x0b\x0a\x0c\x09\x0a\x0a\x0a\xff\xdb\x00\x43\x01\x02\x02"
    "\x02\x02\x02\x02\x05\x03\x03\x05\x0a\x07\x06\x07\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a"
    "\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a"
    "\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\xff\xc0\x00\x11\x08\x00\x08\x00\x10\x03"
    "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x1f\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xc4\x00\xb5\x10\x00"
    "\x02\x01\x03\x03\x02\x04\x03\x05\x05\x04\x04\x00\x00\x01\x7d\x01\x02\x03\x00\x04\x11\x05\x12\x21"
    "\x31\x41\x06\x13\x51\x61\x07\x22\x71\x14\x32\x81\x91\xa1\x08\x23\x42\xb1\xc1\x15\x52\xd1\xf0\x24"
    "\x33\x62\x72\x82\x09\x0a\x16\x17\x18\x19\x1a\x25\x26\x27\x28\x29\x2a\x34\x35\x36\x37\x38\x39\x3a"
    "\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66\x67\x68\x69\x6a"
    "\x73\x74\x75\x76\x77\x78\x79\x7a\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95\x96\x97\x98\x99"
    "\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4\xc5\xc6"
    "\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf1"
    "\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xc4\x00\x1f\x01\x00\x03\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xc4\x00\xb5\x11\x00"
    "\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00\x01\x02\x03\x11\x04\x05\x21\x31"
    "\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xa1\xb1\xc1\x09\x23\x33\x52\xf0\x15"
    "\x62\x72\xd1\x0a\x16\x24\x34\xe1\x25\xf1\x17\x18\x19\x1a\x26\x27\x28\x29\x2a\x35\x36\x37\x38\x39"
    "\x3a\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66\x67\x68\x69"
    "\x6a\x73\x74\x75\x76\x77\x78\x79\x7a\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95\x96\x97"
    "\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4"
    "\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea"
    "\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\xf9"
    "\x7e\xbc\xbe\x8a\x2b\xf6\xaf\xa1\xef\xfc\xce\xff\x00\xee\x5b\xff\x00\x76\x0f\xe8\x6f\xa6\xdf\xfc"
    "\xc8\x3f\xee\x6b\xff\x00\x75\x8f\xff\xd9",
    658);

TEST(ImageCodec, DecodesJpegToOpaqueRgba) {
    const auto decoded = engine::DecodeImage(kTwoColourJpeg);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width(), 16);
    ASSERT_EQ(decoded->height(), 8);
    const auto near = [](Color c, Color want) {
        const auto d = [](int a, int b) { return a > b ? a - b : b - a; };
        return d(c.r, want.r) <= 12 && d(c.g, want.g) <= 12 && d(c.b, want.b) <= 12 && c.a == 255;
    };
    // Lossy, so compare away from the seam and within a tolerance.
    for (int y = 0; y < 8; ++y)
        for (const auto& [x, want] : {std::pair{1, Color{220, 30, 40, 255}}, {5, Color{220, 30, 40, 255}},
                                      {10, Color{30, 60, 210, 255}}, {14, Color{30, 60, 210, 255}}}) {
            const Color c = decoded->GetPixel(x, y);
            EXPECT_TRUE(near(c, want)) << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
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
