#include "engine/sdl/image_codec.h"

#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

#include <algorithm>
#include <cstring>
#include <fstream>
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

namespace {

// The leading bytes' format when it is one of `formats` and the stated size is within the limits; otherwise
// nullopt and the reason. Everything here is decided before a single pixel is allocated.
std::optional<ImageHeader> CheckHeader(std::span<const std::uint8_t> bytes, ImageFormats formats,
                                       std::string* error) {
    const auto refuse = [&](std::string why) -> std::optional<ImageHeader> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return refuse("empty");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return refuse("too many bytes");
    const ImageFormats format = SniffFormat(bytes);
    if (format == ImageFormat::kWebP && !CanDecodeWebP()) formats &= ~ImageFormat::kWebP;
    if (!(format & formats)) return refuse("not a " + FormatNames(formats) + " picture");
    const auto header = ReadImageHeader(bytes);
    if (!header) return refuse(FormatNames(format) + " header is damaged or cut short");
    if (!WithinPictureLimits(header->width, header->height))
        return refuse(std::to_string(header->width) + " x " + std::to_string(header->height) +
                      " is outside the picture limits (" + std::to_string(kMaxImageSide) + " a side, " +
                      std::to_string(kMaxImagePixels) + " pixels)");
    return header;
}

struct PngInput {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::string error;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    static_cast<PngInput*>(png_get_error_ptr(png))->error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->bytes.size() - in->at) png_error(png, "cut short");
    std::memcpy(out, in->bytes.data() + in->at, count);
    in->at += count;
}

// Only C calls after setjmp, on buffers made before it, so a libpng error skips no destructor. The
// transforms give what SDL2_image's loader gives once converted to RGBA: 16-bit channels stripped to their
// high byte, palettes, grey and a transparent colour expanded, opaque alpha added; no gamma applied.
bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
        png_error(png, "decoded size differs from the header's");
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");
    png_read_image(png, rows);
    return true;
}

// Decodes straight into the picture's own pixels: no surface, no conversion, no copy.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, const ImageHeader& header,
                                 std::string* error) {
    PngInput in{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, PngError, PngWarning);
    if (!png) return Refuse(error, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Refuse(error, "out of memory");
    }
    png_set_read_fn(png, &in, PngRead);
    Picture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    std::vector<png_bytep> rows(header.height);
    for (std::uint32_t y = 0; y < header.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.PixelData() + static_cast<std::size_t>(y) * header.width);
    const bool ok = ReadPngRows(png, info, rows.data(), header.width, header.height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return Refuse(error, in.error);
    return picture;
}

struct JpegFailure {
    jpeg_error_mgr manager;  // first, so libjpeg's error pointer is this struct
    std::jmp_buf jump;
    std::string error;
};

[[noreturn]] void JpegExit(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    failure->error = text;
    std::longjmp(failure->jump, 1);
}

void JpegMessage(j_common_ptr) {}  // warnings (a bogus progression among them) are not the log's business

// Called while libjpeg takes in the file; a picture of endless scans is stopped here, before it costs a pass
// over the whole picture per scan.
void JpegProgress(j_common_ptr info) {
    if (!info->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number <= kMaxJpegScans) return;
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    failure->error = "refused as a JPEG bomb: more than " + std::to_string(kMaxJpegScans) + " scans";
    std::longjmp(failure->jump, 1);
}

// Only C calls after setjmp, on buffers made before it, so a libjpeg error skips no destructor.
bool ReadJpegRows(j_decompress_ptr d, JpegFailure& failure, std::span<const std::uint8_t> bytes,
                  const ImageHeader& header, std::vector<std::uint8_t>& row, Color* out, bool& cmyk,
                  bool& inverted) {
    if (setjmp(failure.jump)) return false;
    jpeg_mem_src(d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(d, TRUE);
    if (d->image_width != header.width || d->image_height != header.height) {
        failure.error = "decoded size differs from the header's";
        return false;
    }
    cmyk = d->num_components == 4;
    inverted = d->saw_Adobe_marker;
    d->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    d->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(d);
    if (d->output_width != header.width || d->output_height != header.height || d->output_components != 4) {
        failure.error = "unexpected JPEG output";
        return false;
    }
    std::uint8_t* line = row.data();
    while (d->output_scanline < d->output_height) {
        const JDIMENSION y = d->output_scanline;
        auto* target = cmyk ? line : reinterpret_cast<std::uint8_t*>(out + static_cast<std::size_t>(y) * header.width);
        if (jpeg_read_scanlines(d, &target, 1) != 1) {
            failure.error = "cut short";
            return false;
        }
        if (!cmyk) continue;
        Color* px = out + static_cast<std::size_t>(y) * header.width;
        for (std::uint32_t x = 0; x < header.width; ++x) {
            // Adobe's files store the inks inverted.
            unsigned c = line[x * 4], m = line[x * 4 + 1], yl = line[x * 4 + 2], k = line[x * 4 + 3];
            if (!inverted) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
            px[x] = {static_cast<std::uint8_t>(c * k / 255), static_cast<std::uint8_t>(m * k / 255),
                     static_cast<std::uint8_t>(yl * k / 255), 255};
        }
    }
    jpeg_finish_decompress(d);
    return true;
}

// Through libjpeg itself, straight into the picture's own pixels, with a limit on the number of scans.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageHeader& header,
                                  std::string* error) {
    JpegFailure failure{};
    jpeg_decompress_struct d{};
    d.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegExit;
    failure.manager.output_message = JpegMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    jpeg_create_decompress(&d);
    d.progress = &progress;
    Picture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(header.width) * 4);
    bool cmyk = false, inverted = false;
    const bool ok = ReadJpegRows(&d, failure, bytes, header, row, picture.PixelData(), cmyk, inverted);
    jpeg_destroy_decompress(&d);
    if (!ok) return Refuse(error, failure.error.empty() ? "JPEG error" : failure.error);
    return picture;
}

// The other formats through SDL2_image, converted once, into the picture's own pixels.
std::optional<Picture> DecodeWithSdl(std::span<const std::uint8_t> bytes, ImageFormats format,
                                     const ImageHeader& header, std::string* error) {
    EnsureImageCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Refuse(error, SDL_GetError());
    // The loader of the format the bytes showed, never SDL2_image's own guess among all it knows.
    SurfacePtr loaded(format == ImageFormat::kWebP ? IMG_LoadWEBP_RW(rw) : nullptr);
    SDL_RWclose(rw);
    if (!loaded) return Refuse(error, IMG_GetError());
    if (loaded->w != static_cast<int>(header.width) || loaded->h != static_cast<int>(header.height))
        return Refuse(error, "decoded size differs from the header's");
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format)) {
        // Pixel conversion knows no palettes; the surface conversion does.
        loaded.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!loaded) return Refuse(error, SDL_GetError());
    }
    Picture picture(loaded->w, loaded->h);
    if (SDL_LockSurface(loaded.get()) != 0) return Refuse(error, SDL_GetError());
    // RGBA32 is R, G, B, A in memory order on any byte order, matching Color.
    const int converted = SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                                            loaded->pitch, SDL_PIXELFORMAT_RGBA32, picture.PixelData(),
                                            loaded->w * static_cast<int>(sizeof(Color)));
    SDL_UnlockSurface(loaded.get());
    if (converted != 0) return Refuse(error, SDL_GetError());
    return picture;
}

}  // namespace

std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes, ImageFormats formats,
                                   std::string* error) {
    static_assert(sizeof(Color) == 4, "Color must be tightly packed RGBA8");
    const auto header = CheckHeader(bytes, formats, error);
    if (!header) return std::nullopt;
    if (header->format == ImageFormat::kPng) return DecodePng(bytes, *header, error);
    if (header->format == ImageFormat::kJpeg) return DecodeJpeg(bytes, *header, error);
    return DecodeWithSdl(bytes, header->format, *header, error);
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

std::optional<ImageHeader> ReadImageFileHeader(const std::filesystem::path& file, std::string* error) {
    const auto refuse = [&](std::string why) -> std::optional<ImageHeader> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return refuse(ec.message());
    if (size > kMaxImageFileBytes) return refuse(std::to_string(size) + " bytes is too large for a picture");
    // A PNG states its size in its first 24 bytes; a JPEG's frame header may follow large metadata, so when
    // the start is not enough the whole file is read.
    constexpr std::size_t kStart = 64 << 10;
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kStart)), '\0');
    {
        std::ifstream in(file, std::ios::binary);
        if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return refuse("cannot be read");
    }
    const auto view = [](const std::string& b) {
        return std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    };
    auto header = CheckHeader(view(bytes), kGameImageFormats, error);
    if (!header && size > bytes.size()) {
        auto whole = Files::ReadAll(file);
        if (!whole) return refuse("cannot be read");
        header = CheckHeader(view(*whole), kGameImageFormats, error);
    }
    return header;
}

void InstallResourceDecoder(Resources& resources) {
    resources.SetDecoder(DecodeImageFile);
    resources.SetHeaderReader(
        [](const std::filesystem::path& file, std::string* error) -> std::optional<Resources::PictureSize> {
            const auto header = ReadImageFileHeader(file, error);
            if (!header) return std::nullopt;
            return Resources::PictureSize{static_cast<int>(header->width), static_cast<int>(header->height)};
        });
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

void InstallDownloadDecoder(App& app) {
    app.SetDownloadDecoder(
        [](const std::string& bytes, std::string* error) { return DecodeImage(bytes, kDownloadImageFormats, error); },
        [](const std::string& bytes) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            const auto header = ReadImageHeader(std::span<const std::uint8_t>(data, bytes.size()));
            if (!header) return std::nullopt;
            return std::make_pair(header->width, header->height);
        });
}

}  // namespace engine
