#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/text_painter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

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
    // The whole output, bars included (the canvas box of Letterbox::Fit lies in it).
    Picture ReadWindowPixels();
    // Keeps a copy of a frame's list, for ReadCanvasPixels after the frame.
    void KeepForCapture(const DrawList& list) { kept_ = list; }
    // The kept frame drawn again offscreen at the canvas's own size (1080 x 1920 units, one pixel each), read
    // back and let go; without one, the frame as the window shows it (ReadPixels).
    Picture ReadCanvasPixels();
    void Present();

    std::size_t CachedSpriteTextures() const { return textures_.size(); }
    std::size_t CachedScaledTextures() const { return scaled_.size(); }
    // Bytes of pixels the cached textures hold (a texture is main memory on a software renderer).
    std::size_t TextureBytes() const;
    // Whether the sprite's pixels went into a texture here (which may since have let them go).
    bool Uploaded(const Sprite& sprite) const { return textures_.count(sprite.id) != 0; }
    // Makes the textures of sprites decoded ahead before they are first drawn, in order, until `budget` has
    // passed: a new screen's first frame otherwise uploads all of its pictures at once. Each lets its pixels
    // go as a draw's upload does and is kept until it is drawn. Nothing is made after a Render that made
    // textures itself. True when some are left for a later call.
    bool MakeTexturesAhead(const std::vector<SpritePtr>& sprites, std::chrono::nanoseconds budget);

    // Window-size drawing: each picture drawn at a settled size gets a texture made at that size in window
    // pixels and is then copied 1:1; opaque pictures are copied without blending; what an opaque picture
    // covering the whole canvas hides is not drawn, nor the canvas cleared under it. On by default; off draws
    // every picture scaled from its own texture each frame, blended (tests compare the two). On, a picture's
    // own texture holds only its inked part and a margin (worn items are whole-figure pictures inked in a few
    // percent of them); off, all of it.
    void SetWindowSizeTextures(bool on);
    std::size_t CachedTextBlocks() const { return text_.CachedBlocks(); }

    // An idle screen is not drawn again: once a frame's draw list has matched the one before for a few frames
    // (the window-size textures have settled) and everything in it was drawn, Render leaves the picture as it
    // is and Present shows nothing new. Off by default; the game's frame loop turns it on.
    void SetSkipUnchanged(bool on) { skipUnchanged_ = on; }
    // Whether the last Render left the frame as it was.
    bool LastFrameSkipped() const { return skipped_; }
    // The next frame is drawn whatever it holds: the window was uncovered, resized, or its pixels are read.
    void Invalidate() { invalid_ = true; }
    // Asked before a frame is left undrawn; true forces drawing (a capture waiting for this frame's pixels).
    void SetMustDraw(std::function<bool()> mustDraw) { mustDraw_ = std::move(mustDraw); }
    std::uint64_t DrawnFrames() const { return frame_; }

private:
    struct Cached {
        std::weak_ptr<Sprite> sprite;
        std::uint64_t id = 0;  // the sprite's
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // the sprite's rect
        // What of the rect the texture holds: the inked part widened by a transparent margin, or all of it.
        PixelRect part, ink;
        bool opaque = false;  // every pixel's alpha is 255
        std::uint64_t drawnFrame = 0;  // last frame drawn from this texture (null once idle; made again on use)
        bool ahead = false;  // made before its first draw: not let go for idling until drawn from
        // The size in window pixels it was last drawn at, and for how many frames running.
        int lastW = 0, lastH = 0;
        std::uint64_t lastFrame = 0;
        unsigned steadyFrames = 0;
        std::vector<std::pair<int, int>> scaledSizes;  // its window-size textures
    };
    struct Scaled {
        std::weak_ptr<Sprite> sprite;
        SDL_Texture* texture = nullptr;
        std::uint64_t usedFrame = 0;
        PixelRect at;  // its window pixels within the picture's copy at that size
    };
    struct ScaledKey {
        std::uint64_t id;
        int w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const {
            return std::hash<std::uint64_t>()(k.id * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(k.w) << 32) ^
                                              static_cast<std::uint64_t>(k.h));
        }
    };

    Cached* TextureFor(const SpritePtr& sprite);
    const Scaled* ScaledFor(const SpritePtr& sprite, Cached& base, int w, int h);
    SDL_Texture* Upload(Sprite& sprite, Cached& c);
    void DropScaled();
    void DropTextures();
    void DrawTexture(SDL_Texture* texture, const Affine& transform, Rect rect, Color tint, float fill,
                     int textureHeight);
    void DrawSprite(const SpritePtr& sprite, const Affine& transform, Rect rect, Color tint, float fill);
    void CopyScaled(const Scaled& scaled, const SDL_FRect& dst, Color tint, float sx, float sy);
    // Whether a sprite that let its pixels go may decode them again in this frame.
    bool MayDecodeAgain(Sprite& sprite, const Cached& base);
    bool HasStandIn(const Sprite& sprite, const Cached& base) const;
    // Its latest window-size texture, stretched to w x h window pixels, while its own is made again.
    void CopyStandIn(const Sprite& sprite, const Cached& base, const SDL_FRect& dst, int w, int h, Color tint,
                     float sx, float sy, bool blended);
    void CopyPart(const Cached& base, const SDL_FRect& dst, int w, int h, Color tint, float sx, float sy);
    void DrawFill(const Affine& transform, Rect rect, Color color);
    void PushClip(const Affine& transform, Rect rect);
    void PopClip();
    void ReapplyClip();  // the innermost clip again, or none
    Rect Visible() const;  // the innermost clip, or the canvas, in canvas units
    void ClearFrame(Color color, bool canvasCovered = false, const Cached* backdrop = nullptr);
    // The window outside the canvas: the screen's backdrop stretched to fill it, darkened, never bare black.
    void FillBars(const Cached& backdrop, int w, int h);
    void StretchBars(SDL_Texture* source, int tw, int th, int w, int h);
    void SweepTextures();

    std::shared_ptr<Device> device_;
    TextPainter text_;
    std::unordered_map<std::uint64_t, Cached> textures_;
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    struct Bars {
        std::uint64_t id = 0;  // the backdrop's sprite
        SDL_Texture* source = nullptr;
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;  // the whole window: the backdrop stretched and dimmed
    } bars_;
    bool windowSize_ = true;
    int outputW_ = 0, outputH_ = 0;  // window pixels the scaled textures were made for
    std::uint64_t frame_ = 0;
    long long scaledThisFrame_ = 0;
    int uploadsThisFrame_ = 0;  // own textures the frame's drawing made
    struct Clip {
        int x, y, w, h;
    };
    std::vector<Clip> clips_;
    Vec2 logicalSize_{0, 0};
    Color lastClear_{250, 236, 244, 255};
    bool drawn_ = false;
    unsigned framesSinceSweep_ = 0;
    bool skipUnchanged_ = false, skipped_ = false, invalid_ = true;
    bool incomplete_ = false;  // something in the frame was left for a later one (a picture not decoded yet)
    std::uint64_t lastDigest_ = 0;
    unsigned sameFrames_ = 0;  // frames running drawn from the same list
    std::function<bool()> mustDraw_;
    std::optional<DrawList> kept_;
    bool offscreen_ = false;  // drawing a kept frame into a canvas-size target
};

}  // namespace engine::sdl
