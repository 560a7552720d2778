#pragma once

#include <cmath>

#include "engine/math.h"

namespace engine::sdl {

// Where the design canvas lands in a window of another shape: scaled to fit whole, centred, bars on the
// two free sides. Matches how SDL_RenderSetLogicalSize places its viewport, so read-back and pointer
// positions agree with what SDL draws.
struct Letterbox {
    float scale = 1;
    int x = 0, y = 0, width = 0, height = 0;  // the canvas area, in window pixels

    static Letterbox Fit(int windowWidth, int windowHeight, Vec2 canvas) {
        Letterbox box;
        if (windowWidth <= 0 || windowHeight <= 0 || canvas.x <= 0 || canvas.y <= 0) return box;
        const float want = canvas.x / canvas.y;
        const float real = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
        if (std::fabs(want - real) < 0.0001f) {
            box.scale = static_cast<float>(windowWidth) / canvas.x;
            box.width = windowWidth;
            box.height = windowHeight;
        } else if (want > real) {
            box.scale = static_cast<float>(windowWidth) / canvas.x;
            box.width = windowWidth;
            box.height = static_cast<int>(std::floor(canvas.y * box.scale));
            box.y = (windowHeight - box.height) / 2;
        } else {
            box.scale = static_cast<float>(windowHeight) / canvas.y;
            box.height = windowHeight;
            box.width = static_cast<int>(std::floor(canvas.x * box.scale));
            box.x = (windowWidth - box.width) / 2;
        }
        return box;
    }

    Vec2 ToCanvas(Vec2 window) const {
        return {(window.x - static_cast<float>(x)) / scale, (window.y - static_cast<float>(y)) / scale};
    }
    Vec2 ToWindow(Vec2 canvas) const {
        return {canvas.x * scale + static_cast<float>(x), canvas.y * scale + static_cast<float>(y)};
    }
};

}  // namespace engine::sdl
