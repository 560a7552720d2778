#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color, Color) = default;
};

// A rectangle of whole pixels; x, y is the top-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(PixelRect, PixelRect) = default;
};

// An RGBA8 pixel buffer, rows top to bottom, pixel (0, 0) at the top left.
class Picture {
public:
    Picture() = default;
    // Negative sizes count as zero.
    Picture(int width, int height, Color fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Outside the picture reads as transparent black and writes are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // The whole buffer, row by row from the top: width() * height() pixels.
    const std::vector<Color>& GetPixels() const { return pixels_; }
    // The buffer to write into, for decoders filling a picture made at its size.
    Color* PixelData() { return pixels_.data(); }
    // Replaces the whole buffer; refused (false, picture unchanged) unless it has width() * height() pixels.
    bool SetPixels(std::vector<Color> pixels);

    // The part of the picture inside `rect`, clipped to the picture (empty when they do not overlap).
    Picture Crop(PixelRect rect) const;
    // A copy no larger than maxWidth x maxHeight, the aspect kept, each pixel the mean of the ones it covers;
    // a picture that fits already is copied as it is.
    Picture ShrunkToFit(int maxWidth, int maxHeight) const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace engine
