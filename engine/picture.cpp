/*
 * Holds an image as one array of pixels and makes cropped or shrunken copies of it. Pixel (x, y)
 * sits at y * width_ + x, which relies on pixels_ having exactly width_ * height_ entries. Crop
 * and ShrunkToFit leave the source as it is and return new pictures.
 */
#include "engine/picture.h"

#include <algorithm>
#include <cstddef>

namespace engine {

Picture::Picture(int width, int height, Color fill) {
    // One size of zero or less leaves both at zero, so a 5 by 0 picture equals a default one.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Color Picture::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Picture::SetPixel(int x, int y, Color c) {
    if (!Contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

bool Picture::SetPixels(std::vector<Color> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = std::move(pixels);
    return true;
}

Picture Picture::Crop(PixelRect rect) const {
    // 64-bit edges so huge rects cannot overflow.
    const long long x0 = std::max<long long>(rect.x, 0);
    const long long y0 = std::max<long long>(rect.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + std::max(rect.width, 0), width_);
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + std::max(rect.height, 0), height_);
    // A 10 by 10 picture cropped to x -2, y 3, width 5, height 20 has edges 0 to 3 and 3 to 10,
    // giving 3 by 7. Negative sizes count as zero and end here.
    if (x1 <= x0 || y1 <= y0) return {};
    Picture out(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    for (int y = 0; y < out.height_; ++y) {
        const auto src = pixels_.begin() + static_cast<std::ptrdiff_t>((y0 + y) * width_ + x0);
        std::copy(src, src + out.width_, out.pixels_.begin() + static_cast<std::ptrdiff_t>(y) * out.width_);
    }
    return out;
}

}  // namespace engine

namespace engine {

Picture Picture::ShrunkToFit(int maxWidth, int maxHeight) const {
    if (empty() || maxWidth <= 0 || maxHeight <= 0 || (width_ <= maxWidth && height_ <= maxHeight)) return *this;
    const double scale = std::min(static_cast<double>(maxWidth) / width_, static_cast<double>(maxHeight) / height_);
    // The cast rounds down, so a thin picture could lose a side: 1000 by 2 into 100 by 100 scales
    // by 0.1, and the height of 0.2 is raised to 1.
    const int w = std::max(1, static_cast<int>(width_ * scale));
    const int h = std::max(1, static_cast<int>(height_ * scale));
    Picture out(w, h);
    Color* dst = out.PixelData();
    for (int y = 0; y < h; ++y) {
        // Each target row covers source rows from y0 up to but not including y1, where the next
        // one starts: 5 rows into 2 gives 0-1 and 2-4. The y0 + 1 floor keeps the pixel count n
        // above zero.
        const int y0 = static_cast<int>(static_cast<long long>(y) * height_ / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height_ / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * width_ / w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * width_ / w));
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const Color c = pixels_[static_cast<std::size_t>(sy) * width_ + sx];
                    r += c.r, g += c.g, b += c.b, a += c.a;
                }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
            dst[static_cast<std::size_t>(y) * w + x] = {static_cast<std::uint8_t>((r + n / 2) / n),
                                                        static_cast<std::uint8_t>((g + n / 2) / n),
                                                        static_cast<std::uint8_t>((b + n / 2) / n),
                                                        static_cast<std::uint8_t>((a + n / 2) / n)};
        }
    }
    return out;
}

}  // namespace engine
