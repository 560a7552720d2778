#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

// A picture ready to draw. Its name is its file name without extension. The pixels stay with it so the
// renderer can make its texture on first use and tests can look at what would be drawn.
struct Sprite {
    std::string name;
    std::shared_ptr<const Picture> picture;
    PixelRect rect;               // the part of `picture` this sprite shows
    Vec2 pivot{0.5f, 0.5f};       // in 0..1 of the rect
    std::uint64_t id = 0;         // unique per sprite; renderers key their textures on it

    int width() const { return rect.width; }
    int height() const { return rect.height; }

    static std::shared_ptr<Sprite> FromPicture(std::string name, std::shared_ptr<const Picture> picture,
                                               PixelRect rect, Vec2 pivot);
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
