#include "engine/picture.h"

#include <algorithm>
#include <cstddef>

namespace engine {

Picture::Picture(int width, int height, Color fill) {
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
    if (x1 <= x0 || y1 <= y0) return {};
    Picture out(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    for (int y = 0; y < out.height_; ++y) {
        const auto src = pixels_.begin() + static_cast<std::ptrdiff_t>((y0 + y) * width_ + x0);
        std::copy(src, src + out.width_, out.pixels_.begin() + static_cast<std::ptrdiff_t>(y) * out.width_);
    }
    return out;
}

}  // namespace engine
