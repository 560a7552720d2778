/*
 * Turns PNG bytes in memory into an engine::Picture, or nullopt when cairo can't decode them. A
 * cursor over the span feeds cairo's stream reader, and the decoded surface is then copied pixel
 * by pixel, with its colours divided back out of their alpha.
 */
#pragma once

// Reads PNG bytes with cairo, a decoder independent of the SDL_image code that wrote them. Header-only: only the
// test folders that link cairo include it.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/picture.h"

namespace testing_support {

inline std::optional<engine::Picture> ReadPngWithCairo(std::span<const std::uint8_t> bytes) {
    struct Cursor {
        std::span<const std::uint8_t> bytes;
        std::size_t pos = 0;
    } cursor{bytes};
    const auto read = [](void* closure, unsigned char* data, unsigned int length) -> cairo_status_t {
        auto* c = static_cast<Cursor*>(closure);
        // Cairo expects exactly `length` bytes, so a shorter rest is an error; a PNG cut off early
        // thus ends in nullopt.
        if (c->pos + length > c->bytes.size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, c->bytes.data() + c->pos, length);
        c->pos += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &cursor);
    // Cairo reports failure through an error surface rather than a null pointer, so the status
    // decides.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    engine::Picture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = 0;
            // Each pixel is one 32-bit word in the machine's own byte order, so the shifts below
            // hold on any machine. Rows are `stride` bytes apart.
            std::memcpy(&v, data + y * stride + x * 4, 4);
            // Without alpha the top byte means nothing, so the pixel counts as opaque.
            const std::uint32_t a = alpha ? v >> 24 : 255;
            // Cairo keeps colours premultiplied by alpha.
            const auto un = [a](std::uint32_t c) {
                // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 =
                // 128. Zero alpha must not divide.
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            pic.SetPixel(x, y, {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), static_cast<std::uint8_t>(a)});
        }
    }
    cairo_surface_destroy(s);
    return pic;
}

}  // namespace testing_support
