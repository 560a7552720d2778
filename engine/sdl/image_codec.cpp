#include "engine/sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/files.h"

namespace engine {

namespace {

void EnsureImageCodecs() {
    // Loads the decoders once; each format's loader still tries on its own if this failed.
    static const int loaded = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    (void)loaded;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A growable in-memory SDL_RWops target; SDL2 only has fixed-size memory streams.
struct ByteSink {
    std::vector<std::uint8_t>* out;
    std::size_t pos = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<ByteSink*>(rw->hidden.unknown.data1)->out->size());
}

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* sink = static_cast<ByteSink*>(rw->hidden.unknown.data1);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<Sint64>(sink->pos);
    else if (whence == RW_SEEK_END)
        base = static_cast<Sint64>(sink->out->size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before start");
    sink->pos = static_cast<std::size_t>(target);
    return target;
}

std::size_t SinkRead(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

std::size_t SinkWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    auto* sink = static_cast<ByteSink*>(rw->hidden.unknown.data1);
    const std::size_t n = size * count;
    if (n == 0) return 0;
    if (sink->out->size() < sink->pos + n) sink->out->resize(sink->pos + n);
    std::memcpy(sink->out->data() + sink->pos, data, n);
    sink->pos += n;
    return count;
}

int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

std::uint32_t Be16(std::span<const std::uint8_t> b, std::size_t i) {
    return (std::uint32_t{b[i]} << 8) | b[i + 1];
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t i) {
    return (Be16(b, i) << 16) | Be16(b, i + 2);
}
std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t i) {
    return b[i] | (std::uint32_t{b[i + 1]} << 8);
}
std::uint32_t Le24(std::span<const std::uint8_t> b, std::size_t i) {
    return Le16(b, i) | (std::uint32_t{b[i + 2]} << 16);
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t i) {
    return Le24(b, i) | (std::uint32_t{b[i + 3]} << 24);
}

bool StartsWith(std::span<const std::uint8_t> b, std::size_t at, std::string_view text) {
    return b.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

std::optional<ImageHeader> PngHeader(std::span<const std::uint8_t> b) {
    // IHDR must come first; libpng refuses anything else.
    if (b.size() < 24 || !StartsWith(b, 12, "IHDR")) return std::nullopt;
    return ImageHeader{ImageFormat::kPng, Be32(b, 16), Be32(b, 20)};
}

// Walks the marker segments to the first frame header, which is the one libjpeg sizes its buffers by (a
// second one is an error there). Stricter than libjpeg: stray bytes between segments end the walk.
std::optional<ImageHeader> JpegHeader(std::span<const std::uint8_t> b) {
    std::size_t at = 2;
    while (at < b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const std::uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
        if (at + 2 > b.size()) return std::nullopt;
        const std::uint32_t length = Be16(b, at);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 8 > b.size()) return std::nullopt;
            const std::uint8_t components = b[at + 7];
            // Grey, colour and CMYK are all the decoder turns into a surface.
            if (components != 1 && components != 3 && components != 4) return std::nullopt;
            return ImageHeader{ImageFormat::kJpeg, Be16(b, at + 5), Be16(b, at + 3)};
        }
        at += length;
    }
    return std::nullopt;
}

// A still WebP is RIFF "WEBP" with one of three first chunks; VP8X gives the canvas the decoder allocates.
std::optional<ImageHeader> WebPHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 30) return std::nullopt;
    constexpr std::size_t p = 20;  // first chunk's payload
    if (StartsWith(b, 12, "VP8X"))
        return ImageHeader{ImageFormat::kWebP, Le24(b, p + 4) + 1, Le24(b, p + 7) + 1};
    if (StartsWith(b, 12, "VP8L")) {
        if (b[p] != 0x2F) return std::nullopt;
        const std::uint32_t bits = Le32(b, p + 1);
        return ImageHeader{ImageFormat::kWebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (StartsWith(b, 12, "VP8 ")) {
        if (b[p + 3] != 0x9D || b[p + 4] != 0x01 || b[p + 5] != 0x2A) return std::nullopt;
        return ImageHeader{ImageFormat::kWebP, Le16(b, p + 6) & 0x3FFF, Le16(b, p + 8) & 0x3FFF};
    }
    return std::nullopt;
}

ImageFormats SniffFormat(std::span<const std::uint8_t> b) {
    if (StartsWith(b, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::kPng;
    if (StartsWith(b, 0, "\xFF\xD8\xFF")) return ImageFormat::kJpeg;
    if (StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WEBP")) return ImageFormat::kWebP;
    return 0;
}

std::string FormatNames(ImageFormats formats) {
    std::string out;
    for (const auto& [f, name] :
         {std::pair{ImageFormat::kPng, "PNG"}, {ImageFormat::kJpeg, "JPEG"}, {ImageFormat::kWebP, "WebP"}})
        if (formats & f) out += (out.empty() ? "" : " or ") + std::string(name);
    return out;
}

std::optional<Picture> Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

bool CanDecodeWebP() {
    static const bool webp = (IMG_Init(IMG_INIT_WEBP) & IMG_INIT_WEBP) != 0;
    return webp;
}

std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes) {
    switch (SniffFormat(bytes)) {
        case ImageFormat::kPng:
            return PngHeader(bytes);
        case ImageFormat::kJpeg:
            return JpegHeader(bytes);
        case ImageFormat::kWebP:
            return WebPHeader(bytes);
        default:
            return std::nullopt;
    }
}

bool WithinPictureLimits(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes, ImageFormats formats,
                                   std::string* error) {
    if (bytes.empty()) return Refuse(error, "empty");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Refuse(error, "too many bytes");
    const ImageFormats format = SniffFormat(bytes);
    if (format == ImageFormat::kWebP && !CanDecodeWebP()) formats &= ~ImageFormat::kWebP;
    if (!(format & formats)) return Refuse(error, "not a " + FormatNames(formats) + " picture");
    // Everything below is decided on the header alone, before the decoder allocates a single pixel.
    const auto header = ReadImageHeader(bytes);
    if (!header) return Refuse(error, FormatNames(format) + " header is damaged or cut short");
    if (!WithinPictureLimits(header->width, header->height))
        return Refuse(error, std::to_string(header->width) + " x " + std::to_string(header->height) +
                                 " is outside the picture limits (" + std::to_string(kMaxImageSide) +
                                 " a side, " + std::to_string(kMaxImagePixels) + " pixels)");
    EnsureImageCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Refuse(error, SDL_GetError());
    // The loader of the format the bytes showed, never SDL2_image's own guess among all it knows.
    SurfacePtr loaded(format == ImageFormat::kPng    ? IMG_LoadPNG_RW(rw)
                      : format == ImageFormat::kJpeg ? IMG_LoadJPG_RW(rw)
                                                     : IMG_LoadWEBP_RW(rw));
    SDL_RWclose(rw);
    if (!loaded) return Refuse(error, IMG_GetError());
    if (loaded->w != static_cast<int>(header->width) || loaded->h != static_cast<int>(header->height))
        return Refuse(error, "decoded size differs from the header's");
    // RGBA32 is R, G, B, A in memory order on any byte order, matching Color.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    loaded.reset();
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return Refuse(error, SDL_GetError());
    if (SDL_LockSurface(rgba.get()) != 0) return Refuse(error, SDL_GetError());
    std::vector<Color> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * sizeof(Color);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w),
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            rowBytes);
    SDL_UnlockSurface(rgba.get());
    Picture picture(rgba->w, rgba->h);
    picture.SetPixels(std::move(pixels));
    return picture;
}

std::optional<Picture> DecodeImage(const std::string& bytes, ImageFormats formats, std::string* error) {
    return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), formats,
                       error);
}

std::optional<Picture> DecodeImageFile(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return Refuse(error, ec.message());
    // Far more than a picture within the limits takes; a stray huge file is not read into memory.
    if (size > kMaxImageFileBytes)
        return Refuse(error, std::to_string(size) + " bytes is too large for a picture");
    auto bytes = Files::ReadAll(file);
    if (!bytes) return Refuse(error, "cannot be read");
    return DecodeImage(*bytes, kGameImageFormats, error);
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    static_assert(sizeof(Color) == 4, "Color must be tightly packed RGBA8");
    std::vector<std::uint8_t> out;
    if (picture.empty()) return out;
    EnsureImageCodecs();
    // SDL only reads from the pixels here; the const_cast is for its non-const signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(picture.GetPixels().data()),
                                                          picture.width(), picture.height(), 32,
                                                          picture.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return out;
    ByteSink sink{&out};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = &SinkSize;
    rw->seek = &SinkSeek;
    rw->read = &SinkRead;
    rw->write = &SinkWrite;
    rw->close = &SinkClose;
    rw->hidden.unknown.data1 = &sink;
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) out.clear();
    return out;
}

void GetImage(HttpClient& http, const std::string& url, ImageCallback done) {
    http.Get(url, [done = std::move(done)](const HttpResponse& r) {
        if (!done) return;
        done(r.ok ? DecodeImage(r.body, kDownloadImageFormats) : std::nullopt);
    });
}

}  // namespace engine
