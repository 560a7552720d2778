#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/http.h"
#include "engine/picture.h"
#include "engine/resources.h"

namespace engine {

// Formats by their leading bytes, as flags.
using ImageFormats = unsigned;
namespace ImageFormat {
constexpr ImageFormats kPng = 1u << 0;
constexpr ImageFormats kJpeg = 1u << 1;
constexpr ImageFormats kWebP = 1u << 2;
}  // namespace ImageFormat
// The game's own pictures; downloads may also be WebP (when this SDL2_image reads it).
constexpr ImageFormats kGameImageFormats = ImageFormat::kPng | ImageFormat::kJpeg;
constexpr ImageFormats kDownloadImageFormats = kGameImageFormats | ImageFormat::kWebP;

// Far above the game's largest picture (1080 x 1920) and far below what a tiny file can claim: a picture
// past either limit is refused on its header, before any pixel memory exists.
constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImagePixels = 8u << 20;
constexpr std::uint64_t kMaxImageFileBytes = 64u << 20;
// A progressive JPEG past this many scans is refused as a bomb: each scan costs a pass over the whole picture,
// and a small file can hold tens of thousands. Real pictures have at most a dozen or so.
constexpr int kMaxJpegScans = 100;
bool WithinPictureLimits(std::uint64_t width, std::uint64_t height);

// The format and size a picture's header states, read without decoding; nullopt when the leading bytes are
// none of PNG, JPEG and WebP or the header is damaged or cut short.
struct ImageHeader {
    ImageFormats format = 0;
    std::uint32_t width = 0, height = 0;
};
std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes);
bool CanDecodeWebP();

// Bytes of one of `formats` within the picture limits, converted to RGBA8; nullopt otherwise, with the reason
// in `error` when given.
std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes,
                                   ImageFormats formats = kGameImageFormats, std::string* error = nullptr);
std::optional<Picture> DecodeImage(const std::string& bytes, ImageFormats formats = kGameImageFormats,
                                   std::string* error = nullptr);
// A whole image file of the game's formats; fits Resources::SetDecoder.
std::optional<Picture> DecodeImageFile(const std::filesystem::path& file, std::string* error = nullptr);
// The stated format and size of an image file of the game's formats, refused (nullopt, the reason in `error`)
// exactly where DecodeImageFile would refuse it on its header alone; reads only the file's first bytes.
std::optional<ImageHeader> ReadImageFileHeader(const std::filesystem::path& file, std::string* error = nullptr);

// The resource folder's decoder and header reader (DecodeImageFile, ReadImageFileHeader), so scenes' sprites
// are sized from their headers and decoded when first drawn.
void InstallResourceDecoder(Resources& resources);

class App;
// The app's decoder for downloads (promotion icons): PNG, JPEG or WebP, with the decoder's own reason on
// refusal, and the header reader that lets a picture too large be refused before it is decoded.
void InstallDownloadDecoder(App& app);

// PNG bytes of the picture, alpha kept; empty for an empty picture or when encoding fails.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// GETs an address through `http` and decodes the body (PNG, JPEG or WebP); nullopt when the transfer fails
// (not ok) or the body is not such a picture within the limits. Delivered from http.Poll() like every other
// completion.
using ImageCallback = std::function<void(std::optional<Picture>)>;
void GetImage(HttpClient& http, const std::string& url, ImageCallback done);

}  // namespace engine
