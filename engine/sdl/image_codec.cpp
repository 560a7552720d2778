#include "engine/sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/files.h"

namespace engine {

namespace {

void EnsureImageCodecs() {
    // Loads the PNG and JPEG decoders once; IMG_Load_RW still tries on its own if this failed.
    static const int loaded = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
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
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(sink->pos);
    else if (whence == RW_SEEK_END) base = static_cast<Sint64>(sink->out->size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before start");
    sink->pos = static_cast<std::size_t>(target);
    return target;
}

std::size_t SinkRead(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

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

// A small download can claim a huge picture; PNG states its size up front, so refuse before decoding.
constexpr std::uint64_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 40'000'000;

bool PngTooLarge(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return false;
    const auto be32 = [&](std::size_t i) {
        return (std::uint64_t{b[i]} << 24) | (std::uint64_t{b[i + 1]} << 16) | (std::uint64_t{b[i + 2]} << 8) | b[i + 3];
    };
    const std::uint64_t w = be32(16), h = be32(20);  // IHDR comes first
    return w > kMaxSide || h > kMaxSide || w * h > kMaxPixels;
}

}  // namespace

std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    if (PngTooLarge(bytes)) return std::nullopt;
    EnsureImageCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return std::nullopt;
    // RGBA32 is R, G, B, A in memory order on any byte order, matching Color.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return std::nullopt;
    if (SDL_LockSurface(rgba.get()) != 0) return std::nullopt;
    std::vector<Color> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * sizeof(Color);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba.get());
    Picture picture(rgba->w, rgba->h);
    picture.SetPixels(std::move(pixels));
    return picture;
}

std::optional<Picture> DecodeImage(const std::string& bytes) {
    return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Picture> DecodeImageFile(const std::filesystem::path& file) {
    auto bytes = Files::ReadAll(file);
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes);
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
        done(r.ok ? DecodeImage(r.body) : std::nullopt);
    });
}

}  // namespace engine
