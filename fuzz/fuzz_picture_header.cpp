// The picture size guard: a header it accepts states a size within the limits, and a decoded picture is
// never larger than its header said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log.h"
#include "engine/sdl/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = engine::ReadImageHeader(bytes);
    const auto picture = engine::DecodeImage(bytes, engine::kDownloadImageFormats);
    if (!picture) return 0;
    if (!header || !engine::WithinPictureLimits(header->width, header->height)) std::abort();
    if (picture->width() != static_cast<int>(header->width) || picture->height() != static_cast<int>(header->height))
        std::abort();
    return 0;
}
