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

namespace engine {

// Any format SDL2_image reads (PNG, JPEG, ...), converted to RGBA8; nullopt when the bytes are not an image.
std::optional<Picture> DecodeImage(std::span<const std::uint8_t> bytes);
std::optional<Picture> DecodeImage(const std::string& bytes);
// A whole image file; fits Resources::SetDecoder.
std::optional<Picture> DecodeImageFile(const std::filesystem::path& file);

// PNG bytes of the picture, alpha kept; empty for an empty picture or when encoding fails.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// GETs an address through `http` and decodes the body; nullopt when the transfer fails (not ok) or the
// body is not an image. Delivered from http.Poll() like every other completion.
using ImageCallback = std::function<void(std::optional<Picture>)>;
void GetImage(HttpClient& http, const std::string& url, ImageCallback done);

}  // namespace engine
