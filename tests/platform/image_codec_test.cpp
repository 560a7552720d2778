/*
 * Checks the picture codec from encoded bytes to pixels: PNG encoding, decoding of PNG, JPEG and
 * WebP, and the header reading that lets a picture be refused before its pixels are decoded. The
 * same decoder is then driven through its callers, GetImage over a scripted HTTP client and the
 * sprite loading of Resources. Inputs come from encoding a known picture, from prepared samples
 * whose headers claim a given size, and from a small libpng writer for kinds of PNG that need
 * exact sample values. Which formats are accepted depends on the set passed to the decoder, and a
 * refusal is reported as a text that the tests compare.
 */
#include "engine/sdl/image_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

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
    // Twelve pixels share eight colours, so the last row repeats the first four.
    int i = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.SetPixel(x, y, colors[i++ % 8]);
    return p;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Picture original = Sample();
    const auto png = engine::EncodePng(original);
    // Stops here on a short result, because the next check reads eight bytes from the start.
    ASSERT_GT(png.size(), 8u);
    // The eight bytes are the signature every PNG file begins with.
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto decoded = engine::DecodeImage(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), original.width());
    EXPECT_EQ(decoded->height(), original.height());
    // Comparing the stored pixels, not a blended result, is what proves that the colour of the
    // fully transparent pixel came through.
    EXPECT_EQ(decoded->GetPixels(), original.GetPixels());
}

TEST(ImageCodec, LargerPictureRoundTrips) {
    // Both sides are odd and differ from each other, so a mix-up of width and height or a wrong
    // row length would not go unnoticed.
    Picture p(301, 157);
    // The casts wrap at 256, for example x = 37 gives 259 and is stored as 3. Alpha follows x + y
    // and so takes every value from 0 to 255.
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
    // Each colour channel may be off by 12, but alpha must be exactly 255, since a JPEG carries
    // none and the decoder has to supply it.
    const auto near = [](Color c, Color want) {
        // The parameters are int, so the difference of two byte channels cannot wrap.
        const auto d = [](int a, int b) { return a > b ? a - b : b - a; };
        return d(c.r, want.r) <= 12 && d(c.g, want.g) <= 12 && d(c.b, want.b) <= 12 && c.a == 255;
    };
    // Lossy, so compare away from the seam and within a tolerance.
    for (int y = 0; y < 8; ++y)
        for (const auto& [x, want] : {std::pair{1, Color{220, 30, 40, 255}},
                                      {5, Color{220, 30, 40, 255}},
                                      {10, Color{30, 60, 210, 255}},
                                      {14, Color{30, 60, 210, 255}}}) {
            // The left pair of columns is expected red and the right pair blue; the columns from 6
            // to 9, around the seam, are left out.
            const Color c = decoded->GetPixel(x, y);
            EXPECT_TRUE(near(c, want))
                << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
}

TEST(ImageCodec, NonImagesDecodeToNothing) {
    // A real PNG is the source of the two truncated cases, so they fail for the missing data and
    // not for a bad start.
    const auto png = engine::EncodePng(Sample());
    const std::string cases[] = {
        "", "hello, this is not a picture", std::string(png.begin(), png.begin() + 8),  // signature only
        std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),      // cut short
    };
    for (const auto& bytes : cases) EXPECT_FALSE(engine::DecodeImage(bytes).has_value()) << bytes.size();
}

// Reads only the header of each sample and compares format and size. A header may claim a huge
// picture and still be read correctly; turning it down for its size is the decoder's business,
// tested further on.
TEST(ImageCodec, HeadersGiveFormatAndSizeAndOtherFormatsNone) {
    using engine::ImageFormats;
    namespace F = engine::ImageFormat;
    struct Case {
        const char* what;
        std::string bytes;
        ImageFormats format;  // 0: no header
        std::uint32_t width, height;
    };
    // The large WebP sizes are at the edge of what the format can express: 16384 a side for
    // lossless, 16777216 for extended. A PNG needs 24 bytes to reach the end of its height, so 20
    // are too few. In the stray JPEG, the segment length of 4 covers itself and two zeros, and
    // then "junk" stands where a marker must begin.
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
        // The span only views the string's bytes and stays valid because the case outlives the
        // call.
        const auto header = engine::ReadImageHeader(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        // A format of 0 marks input that must give no header at all, which leaves no fields to
        // compare.
        ASSERT_EQ(header.has_value(), c.format != 0) << c.what;
        if (!header) continue;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
    }
}

// Only the game's formats decode: PNG and JPEG everywhere, WebP only as a download.
TEST(ImageCodec, OtherFormatsAreRefusedWithTheReason) {
    // The WebP checks below need a decoder at run time. Stopping here names that cause instead of
    // failing later on a missing picture.
    ASSERT_TRUE(engine::CanDecodeWebP());
    const auto webp = engine::DecodeImage(samples::kLosslessWebP, engine::kDownloadImageFormats);
    ASSERT_TRUE(webp.has_value());
    ASSERT_EQ(webp->width(), 3);
    ASSERT_EQ(webp->height(), 2);
    for (int i = 0; i < 6; ++i) {
        // Four bytes per pixel in the order red, green, blue, alpha. With i = 4 this is byte 16,
        // compared with the pixel at x = 1, y = 1.
        const std::uint8_t* want = samples::kWebPPixels + 4 * i;
        const Color got = webp->GetPixel(i % 3, i / 3);
        EXPECT_EQ(got.a, want[3]) << i;
        if (want[3] != 0) {  // the encoder need not keep colour under full transparency
            // Alpha was compared above, so it is set to 0 on both sides and only the colour
            // counts.
            EXPECT_EQ((Color{got.r, got.g, got.b, 0}), (Color{want[0], want[1], want[2], 0})) << i;
        }
    }
    EXPECT_TRUE(engine::DecodeImage(samples::kLossyWebP, engine::kDownloadImageFormats).has_value());

    // The lossless WebP is the same sample that decoded above. Only the narrower format set makes
    // it fail here.
    for (const auto& bytes : {samples::kLosslessWebP, samples::GifClaiming(4, 4), samples::BmpClaiming(4, 4),
                              samples::TgaClaiming(4, 4)}) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(bytes, engine::kGameImageFormats, &error).has_value());
        EXPECT_EQ(error, "not a PNG or JPEG picture");
    }
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(samples::GifClaiming(4, 4), engine::kDownloadImageFormats, &error));
    // The message lists the formats of the set that was passed, so it grows by WebP for downloads.
    EXPECT_EQ(error, "not a PNG or JPEG or WebP picture");
}

// Tests both limits from each side: the longest side and the total number of pixels. 2048 x 4096
// is exactly 8388608 and passes, while 2049 x 4096 is 8392704 and fails although both sides are
// short enough.
TEST(ImageCodec, PicturesPastTheLimitsAreRefusedOnTheirHeader) {
    struct Case {
        std::uint32_t width, height;
        bool decodes;
    };
    // 8192 a side and 8,388,608 pixels (four times 1080 x 1920).
    for (const auto& c :
         {Case{8192, 1, true}, {8193, 1, false}, {1, 8193, false}, {2048, 4096, true}, {2049, 4096, false}}) {
        // Encoding is not bound by the decoder's limits, so it can produce real files just past
        // them.
        const auto png = engine::EncodePng(
            Picture(static_cast<int>(c.width), static_cast<int>(c.height), Color{1, 2, 3, 4}));
        ASSERT_FALSE(png.empty());
        std::string error;
        const auto decoded = engine::DecodeImage(png, engine::kGameImageFormats, &error);
        ASSERT_EQ(decoded.has_value(), c.decodes) << c.width << " x " << c.height;
        if (decoded) {
            EXPECT_EQ(decoded->width(), static_cast<int>(c.width));
        } else {
            // The refusal names the claimed size and both limits, whichever of the two was
            // exceeded.
            EXPECT_EQ(error, std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " is outside the picture limits (8192 a side, 8388608 pixels)");
        }
    }
    // Headers that only claim it: refused before the decoder sees them, whatever follows.
    for (const auto& bytes :
         {samples::JpegClaiming(65500, 65500), samples::JpegClaiming(4000, 4000), samples::JpegClaiming(0, 8),
          samples::PngClaiming(8192, 8192), samples::WebPClaiming(16384, 16384),
          samples::ExtendedWebPClaiming(1u << 24, 1u << 24)}) {
        // These break the limits in different ways: 4000 x 4000 and 8192 x 8192 by the pixel count
        // alone, 0 x 8 by an empty side. The extended WebP claims 2^48 pixels, a product whose low
        // 32 bits are all zero, so the count has to be made in a wider type.
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(bytes, engine::kDownloadImageFormats, &error).has_value());
        EXPECT_NE(error.find("outside the picture limits"), std::string::npos) << error;
    }
}

TEST(ImageCodec, EmptyPictureEncodesToNothing) {
    // The default picture has no pixels, and the encoder answers with an empty result instead of a
    // PNG of size zero.
    EXPECT_TRUE(engine::EncodePng(Picture()).empty());
}

// GetImage joins the HTTP client and the decoder. The callback runs exactly once whatever happens,
// with a picture on success and an empty optional for a failed request, a refused address or a
// body that does not decode.
TEST(ImageCodec, GetImageDecodesTheBodyOrGivesNothing) {
    const Picture original = Sample();
    const auto png = engine::EncodePng(original);
    engine::FakeHttpClient http;
    http.RespondWith("http://example.test/a.png", 200, std::string(png.begin(), png.end()));
    http.RespondWith("http://example.test/text", 200, "plain words");
    // WebP is accepted on this path, unlike in the game's own resource files.
    http.RespondWith("http://example.test/a.webp", 200, samples::kLossyWebP);
    // The body is a valid PNG, so only the status can be the reason for giving nothing.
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
        // Even the address that is refused outright reports through Poll and never from inside the
        // call.
        EXPECT_EQ(calls, 0);
        http.Poll();
        ASSERT_EQ(calls, 1) << c.url;
        ASSERT_EQ(got.has_value(), c.picture) << c.url;
        // Pixels are compared only for the PNG, the one body made from a picture known here.
        if (c.url == "http://example.test/a.png") {
            EXPECT_EQ(*got, original);
        }
    }
}

// The resource folder goes through the same guard, and each file that fails is named in the log once.
TEST(ImageCodec, ResourceFolderPicturesThatFailAreLoggedOnceEach) {
    // Supplies the scratch data folder and the log that the warnings are read from.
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
    // Every file gets the .png name whatever its bytes are, so the decoder has to judge the
    // content and not the extension.
    for (const auto& [name, bytes] : files) std::ofstream(root / (name + ".png"), std::ios::binary) << bytes;
    // Resources is reached through one shared object. Root and decoder must both be set before the
    // first sprite is loaded.
    auto& res = engine::Resources::Get();
    res.SetRoot(root);
    res.SetDecoder(engine::DecodeImageFile);
    // Each of the five names is asked for three times. The four bad ones fail twelve times in all,
    // yet the log may hold only four lines, so a failure has to be remembered.
    for (int round = 0; round < 3; ++round)
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(res.LoadSprite(name) != nullptr, name == "fine") << name;

    const auto lines = world.log().Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Finds the message by file name, which keeps the checks independent of the order of the log.
    // A missing line shows up as "(none)" in the failure output.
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
    // Searching backwards from position 0 tests for a prefix. The text after it comes from the
    // decoding of truncated data and is left open.
    EXPECT_EQ(line("cut").rfind(prefix + "cut.png cannot be shown: ", 0), 0u) << line("cut");
    for (const auto& [level, text] : lines) EXPECT_EQ(level, engine::LogLevel::Warning) << text;
}

}  // namespace

namespace {

// A PNG of one colour type and bit depth written by libpng, each sample as given (row by row).
struct PngKind {
    const char* name;
    int colorType;
    // Bits per sample, not per pixel: 1, 2, 4, 8 or 16, as far as the colour type allows it.
    int bitDepth;
    // When set, the file is stored in the seven passes of Adam7 instead of row after row.
    bool interlaced = false;
};

// Encodes straight through libpng to control what EncodePng does not let a caller choose: colour
// type, depth, interlacing and transparency chunks. The samples are interleaved by channel and
// must number at least width x height x channels, because they are read without a check. Palette
// and paletteAlpha belong to the palette type, transparent to grey and RGB.
std::string WritePng(const PngKind& kind, int width, int height, const std::vector<std::uint16_t>& samples,
                     const std::vector<png_color>& palette = {}, const std::vector<png_byte>& paletteAlpha = {},
                     const png_color_16* transparent = nullptr) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Sends the output to memory. A lambda without captures converts to the C callback libpng
    // expects, so the target string travels as the io pointer and is fetched back inside. No flush
    // function is needed for a string.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    // The header comes first: the channel count asked for below is derived from the colour type
    // set here.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.bitDepth,
                 kind.colorType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // This list may be shorter than the palette; entries past its end stay opaque.
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    // With no alpha list and a count of 0, tRNS names a single colour that is to be transparent.
    if (transparent) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(transparent));
    png_write_info(png, info);
    // One channel for grey or palette indexes, two for grey with alpha, three for RGB, four for
    // RGBA.
    const int channels = png_get_channels(png, info);
    const std::size_t perRow = static_cast<std::size_t>(width * channels);
    // Packed rows: samples below 8 bits share bytes, 16-bit ones take two, high byte first.
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        // Rounds the row's bits up to whole bytes: three 2-bit samples are 6 bits and take 1 byte.
        // The zero fill matters, because small samples are merged in with OR.
        row.assign((perRow * static_cast<std::size_t>(kind.bitDepth) + 7) / 8, 0);
        for (std::size_t i = 0; i < perRow; ++i) {
            const std::uint16_t v = samples[static_cast<std::size_t>(y) * perRow + i];
            if (kind.bitDepth == 16) {
                row[2 * i] = static_cast<png_byte>(v >> 8);
                row[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
            } else if (kind.bitDepth == 8) {
                row[i] = static_cast<png_byte>(v);
            } else {
                // The leftmost sample takes the highest bits. At 2 bits, the samples 0, 1, 2 are
                // shifted by 6, 4 and 2 and give the byte 0x18. A value too large for the depth
                // would spill into its neighbour.
                const std::size_t bit = i * static_cast<std::size_t>(kind.bitDepth);
                row[bit / 8] |= static_cast<png_byte>(v << (8 - kind.bitDepth - static_cast<int>(bit % 8)));
            }
        }
    }
    // The pointers refer into rows, so they are collected once every row has its final size.
    // Passing the whole picture at once lets libpng run the passes of an interlaced file itself.
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    // Frees both structures; the encoded bytes live on in the string.
    png_destroy_write_struct(&png, &info);
    return out;
}

// Every kind of PNG decodes to RGBA as SDL2_image gave it: 16-bit samples cut to their high
// byte, grey spread to all three channels, palettes and a transparent colour expanded, opaque alpha added.
TEST(ImageCodec, EveryKindOfPngDecodesToTheSameRgba) {
    constexpr int W = 3, H = 2;
    const std::vector<png_color> palette = {{200, 10, 20}, {0, 128, 255}, {7, 7, 7}};
    // The fields are index, red, green, blue and grey, so the grey case fills only the last one
    // and the RGB case the middle three.
    const png_color_16 transparentGrey{0, 0, 0, 0, 0x4444};
    const png_color_16 transparentRgb{0, 0x10, 0x20, 0x30, 0};
    // The last three fields default to empty, so plain kinds can leave them out. The pointer
    // refers to one of the two colours above, which outlive the cases.
    struct Case {
        PngKind kind;
        std::vector<std::uint16_t> samples;
        std::vector<Color> want;
        std::vector<png_color> palette;
        std::vector<png_byte> paletteAlpha;
        const png_color_16* transparent = nullptr;
    };
    // The three palette entries as opaque pixels, in the order of indexes 0, 2 and 1 when read as
    // r, g and b.
    const Color r{200, 10, 20, 255}, b{0, 128, 255, 255}, g{7, 7, 7, 255};
    // Small grey samples are stretched to the full range: at 4 bits each step is 17, so 7 becomes
    // 119. 16-bit samples are cut, not rounded: 0x00FF gives 0. The transparent grey is matched
    // before that cut, so 0x4445 stays opaque though it ends up as 0x44 like 0x4444. In the last
    // case the alpha list covers indexes 0 and 1, and index 2 stays at 255.
    const std::vector<Case> cases = {
        {{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},
         {255, 0, 0, 255, 0, 255, 0, 128, 1, 2, 3, 0, 9, 8, 7, 1, 100, 100, 100, 254, 0, 0, 0, 0},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {1, 2, 3, 0}, {9, 8, 7, 1}, {100, 100, 100, 254}, {0, 0, 0, 0}}},
        {{"rgba interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
         {255, 0, 0, 255, 0, 255, 0, 128, 1, 2, 3, 0, 9, 8, 7, 1, 100, 100, 100, 254, 0, 0, 0, 0},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {1, 2, 3, 0}, {9, 8, 7, 1}, {100, 100, 100, 254}, {0, 0, 0, 0}}},
        {{"rgb", PNG_COLOR_TYPE_RGB, 8},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}}},
        {{"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8},
         {0x10, 0x20, 0x30, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x10, 0x20, 0x30, 16, 17, 18},
         {{0x10, 0x20, 0x30, 0}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}, {0x10, 0x20, 0x30, 0},
          {16, 17, 18, 255}},
         {},
         {},
         &transparentRgb},
        {{"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
         {0x1234, 0xFF00, 0x00FF, 0xFFFF, 0, 0, 0, 0, 0x8080, 0x7F7F, 0x0101, 0x8000, 1, 2, 3, 4, 0xABCD, 0xEF01,
          0x2345, 0x6789, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
         {{0x12, 0xFF, 0x00, 0xFF}, {0, 0, 0, 0}, {0x80, 0x7F, 0x01, 0x80}, {0, 0, 0, 0}, {0xAB, 0xEF, 0x23, 0x67},
          {255, 255, 255, 255}}},
        {{"grey", PNG_COLOR_TYPE_GRAY, 8},
         {0, 1, 127, 128, 254, 255},
         {{0, 0, 0, 255}, {1, 1, 1, 255}, {127, 127, 127, 255}, {128, 128, 128, 255}, {254, 254, 254, 255},
          {255, 255, 255, 255}}},
        {{"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4},
         {0, 1, 7, 8, 14, 15},
         {{0, 0, 0, 255}, {17, 17, 17, 255}, {119, 119, 119, 255}, {136, 136, 136, 255}, {238, 238, 238, 255},
          {255, 255, 255, 255}}},
        {{"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
         {0, 1, 1, 0, 0, 1},
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
          {255, 255, 255, 255}}},
        {{"grey 16-bit with a transparent grey", PNG_COLOR_TYPE_GRAY, 16},
         {0x4444, 0x1200, 0xFFFF, 0x4445, 0, 0x4444},
         {{0x44, 0x44, 0x44, 0}, {0x12, 0x12, 0x12, 255}, {255, 255, 255, 255}, {0x44, 0x44, 0x44, 255},
          {0, 0, 0, 255}, {0x44, 0x44, 0x44, 0}},
         {},
         {},
         &transparentGrey},
        {{"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
         {10, 255, 20, 0, 30, 128, 40, 1, 50, 254, 60, 255},
         {{10, 10, 10, 255}, {20, 20, 20, 0}, {30, 30, 30, 128}, {40, 40, 40, 1}, {50, 50, 50, 254},
          {60, 60, 60, 255}}},
        {{"palette", PNG_COLOR_TYPE_PALETTE, 8}, {0, 1, 2, 2, 1, 0}, {r, b, g, g, b, r}, palette},
        {{"palette 2-bit with transparency", PNG_COLOR_TYPE_PALETTE, 2},
         {0, 1, 2, 2, 1, 0},
         {{200, 10, 20, 0}, {0, 128, 255, 100}, g, g, {0, 128, 255, 100}, {200, 10, 20, 0}},
         palette,
         {0, 100}},
    };
    for (const auto& c : cases) {
        const std::string png = WritePng(c.kind, W, H, c.samples, c.palette, c.paletteAlpha, c.transparent);
        std::string error;
        // The game's format set is enough, since each case is a PNG.
        const auto decoded = engine::DecodeImage(png, engine::kGameImageFormats, &error);
        ASSERT_TRUE(decoded) << c.kind.name << ": " << error;
        ASSERT_EQ(decoded->width(), W) << c.kind.name;
        ASSERT_EQ(decoded->height(), H) << c.kind.name;
        // Exact comparison, row by row: PNG is lossless, so no tolerance is due.
        EXPECT_EQ(decoded->GetPixels(), c.want) << c.kind.name;
    }
}

// The header reader refuses a resource file exactly where decoding it would be refused on its header, with
// the same reason, and otherwise gives the size decoding gives.
TEST(ImageCodec, ReadingAFilesHeaderAgreesWithDecodingIt) {
    const auto dir = testing_support::MakeTempDir("header");
    const auto png = engine::EncodePng(Sample());
    std::string jpegBehindMetadata = samples::kTwoColourJpeg;
    // 100 KiB of comment segments before the frame header: more than the first read looks at.
    std::string comments;
    // The length 0xFFFF counts its own two bytes, which leaves 65533 for the text. With the
    // marker, each segment is 65537 bytes long, and the two together 131074.
    for (int i = 0; i < 2; ++i) comments += std::string("\xFF\xFE\xFF\xFF", 4) + std::string(65533, 'c');
    // Position 2 is right behind the start marker, so the result is still a well-formed JPEG.
    jpegBehindMetadata.insert(2, comments);
    const std::pair<std::string, std::string> files[] = {
        {"fine", std::string(png.begin(), png.end())},
        {"cut", std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"stub", std::string(png.begin(), png.begin() + 20)},
        {"garbage", "hello, this is not a picture"},
        {"empty", ""},
        {"bomb", samples::JpegClaiming(65500, 65500)},
        {"gif", samples::GifClaiming(4, 4)},
        {"jpeg", jpegBehindMetadata},
    };
    for (const auto& [name, bytes] : files) {
        const auto file = dir / (name + ".png");
        std::ofstream(file, std::ios::binary) << bytes;
        // Separate texts, so that the two reasons can be compared with each other.
        std::string headerError, decodeError;
        const auto header = engine::ReadImageFileHeader(file, &headerError);
        const auto decoded = engine::DecodeImageFile(file, &decodeError);
        // The first half of the file still holds the complete header, so here the two functions
        // rightly disagree.
        if (name == "cut") {
            // Only decoding finds that the pixels are cut short.
            ASSERT_TRUE(header) << headerError;
            EXPECT_FALSE(decoded);
            continue;
        }
        // For the other files either both give a result or neither does, and a disagreement prints
        // both reasons.
        ASSERT_EQ(header.has_value(), decoded.has_value()) << name << ": " << headerError << " / " << decodeError;
        if (header) {
            EXPECT_EQ(static_cast<int>(header->width), decoded->width()) << name;
            EXPECT_EQ(static_cast<int>(header->height), decoded->height()) << name;
        } else {
            // The stub, the garbage, the empty file, the oversized claim and the GIF all end here,
            // each with one reason shared by both functions.
            EXPECT_EQ(headerError, decodeError) << name;
        }
    }
    std::string error;
    // A file that does not exist gives no header and still leaves a reason; its wording is not
    // fixed.
    EXPECT_FALSE(engine::ReadImageFileHeader(dir / "none.png", &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
