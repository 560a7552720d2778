#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/text_painter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// The window and its SDL renderer, shared by the platform and whatever draws into it, so neither outlives
// the other's textures. Closing the last holder closes the window.
struct Device {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool software = false;
    ~Device();
};

// Draws DrawLists into the window: sprites (tint, alpha, rotation, vertical fill), fills, text and clips,
// straight into the window's letterboxed logical canvas.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(std::shared_ptr<Device> device, FontFiles fonts);
    ~SdlRenderer() override;

    void Render(const DrawList& list) override;
    // The canvas area of the frame drawn so far, in window pixels (a frame nobody drew reads as cleared).
    Picture ReadPixels();
    void Present();

    std::size_t CachedSpriteTextures() const { return textures_.size(); }
    std::size_t CachedTextBlocks() const { return text_.CachedBlocks(); }

private:
    struct Cached {
        std::weak_ptr<Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };

    SDL_Texture* TextureFor(const SpritePtr& sprite);
    void DrawTexture(SDL_Texture* texture, const Affine& transform, Rect rect, Color tint, float fill,
                     int textureHeight);
    void DrawSprite(const SpritePtr& sprite, const Affine& transform, Rect rect, Color tint, float fill);
    void DrawFill(const Affine& transform, Rect rect, Color color);
    void PushClip(const Affine& transform, Rect rect);
    void PopClip();
    void ClearFrame(Color color);
    void SweepTextures();

    std::shared_ptr<Device> device_;
    TextPainter text_;
    std::unordered_map<std::uint64_t, Cached> textures_;
    struct Clip {
        int x, y, w, h;
    };
    std::vector<Clip> clips_;
    Vec2 logicalSize_{0, 0};
    Color lastClear_{250, 236, 244, 255};
    bool drawn_ = false;
    unsigned framesSinceSweep_ = 0;
};

}  // namespace engine::sdl
