#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sdl/letterbox.h"

namespace engine::sdl {

namespace {

constexpr unsigned kSweepEveryFrames = 30;
// A picture drawn at one size for this many frames running gets a texture of that size; sizes that change
// every frame (pulses, zooms) are scaled as they are drawn.
constexpr unsigned kSettleFrames = 3;
// A window-size texture not drawn for this many frames goes.
constexpr std::uint64_t kScaledIdleFrames = 120;
// Window-size textures made in one frame, in source pixels: a new screen's pictures are spread over a few
// frames instead of one long one.
constexpr long long kScalePixelsPerFrame = 2'500'000;
constexpr float kPi = 3.14159265358979f;

struct Placement {
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool plain = true;  // no rotation and no flip
};

// The affine map as SDL's "rotate a rect about its centre" (with a vertical flip for mirrored maps).
Placement Place(const Affine& t, Rect r) {
    Placement p;
    const Vec2 centre = t.Apply(r.Center());
    const float sx = t.ScaleX();
    const float det = t.a * t.d - t.b * t.c;
    const float sy = sx > 0 ? std::fabs(det) / sx : t.ScaleY();
    const float w = r.w * sx, h = r.h * sy;
    p.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    const bool rotated = std::fabs(t.b) > 1e-6f || t.a < 0;
    if (rotated) p.angle = std::atan2(t.b, t.a) * 180.0f / kPi;
    if (det < 0) p.flip = SDL_FLIP_VERTICAL;
    p.plain = !rotated && det >= 0;
    return p;
}

SDL_FPoint Corner(const Affine& t, float x, float y) {
    const Vec2 v = t.Apply({x, y});
    return {v.x, v.y};
}

}  // namespace

Device::~Device() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlRenderer::SdlRenderer(std::shared_ptr<Device> device, FontFiles fonts)
    : device_(std::move(device)), text_(device_->renderer, std::move(fonts)) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, entry] : textures_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    DropScaled();
}

void SdlRenderer::SetWindowSizeTextures(bool on) {
    windowSize_ = on;
    if (!on) DropScaled();
}

void SdlRenderer::DropScaled() {
    for (auto& [key, entry] : scaled_) SDL_DestroyTexture(entry.texture);
    scaled_.clear();
}

void SdlRenderer::ClearFrame(Color color, bool canvasCovered) {
    SDL_Renderer* r = device_->renderer;
    SDL_RenderSetClipRect(r, nullptr);
    lastClear_ = color;
    drawn_ = true;
    int w = 0, h = 0;
    const bool bars = SDL_GetRendererOutputSize(r, &w, &h) != 0 || [&] {
        const Letterbox box = Letterbox::Fit(w, h, logicalSize_);
        return box.x != 0 || box.y != 0 || box.width != w || box.height != h;
    }();
    // Clear the bars as well as the canvas; a canvas an opaque picture covers needs neither.
    if (!canvasCovered || bars) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    if (canvasCovered) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    const SDL_FRect all{0, 0, logicalSize_.x, logicalSize_.y};
    SDL_RenderFillRectF(r, &all);
}

void SdlRenderer::Render(const DrawList& list) {
    SDL_Renderer* r = device_->renderer;
    if (list.canvasSize.x != logicalSize_.x || list.canvasSize.y != logicalSize_.y) {
        logicalSize_ = list.canvasSize;
        SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    }
    ++frame_;
    scaledThisFrame_ = 0;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    if (outW != outputW_ || outH != outputH_) {  // a resized window: every window-size texture is stale
        DropScaled();
        outputW_ = outW;
        outputH_ = outH;
    }
    // The last opaque picture covering the whole canvas outside any clip: nothing before it shows.
    std::size_t first = 0;
    bool covered = false;
    if (windowSize_) {
        int depth = 0;
        for (std::size_t i = 0; i < list.commands.size(); ++i) {
            const auto& c = list.commands[i];
            if (c.kind == DrawCommand::Kind::PushClip) ++depth;
            if (c.kind == DrawCommand::Kind::PopClip) --depth;
            if (depth != 0 || c.kind != DrawCommand::Kind::Sprite || !c.sprite ||
                c.color.a != 255 || c.fillAmount < 1 || c.sprite->rect.width <= 0 || c.sprite->rect.height <= 0)
                continue;
            const Placement p = Place(c.transform, c.rect);
            if (!p.plain || p.dst.x > 0 || p.dst.y > 0 || p.dst.x + p.dst.w < logicalSize_.x ||
                p.dst.y + p.dst.h < logicalSize_.y)
                continue;
            if (const Cached* t = TextureFor(c.sprite); t && t->opaque) {
                first = i;
                covered = true;
            }
        }
    }
    ClearFrame(list.clearColor, covered);
    clips_.clear();
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    int hiddenDepth = 0;  // nested inside an empty clip

    const TextPainter::TextureDrawer drawText = [this](SDL_Texture* t, const Affine& tf, Rect rect,
                                                       std::uint8_t alpha) {
        int h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, nullptr, &h);
        DrawTexture(t, tf, rect, Color{255, 255, 255, alpha}, 1, h);
    };
    const TextPainter::IconDrawer drawIcon = [this](const SpritePtr& s, const Affine& tf, Rect rect, Color c) {
        DrawSprite(s, tf, rect, c, 1);
    };

    for (std::size_t i = first; i < list.commands.size(); ++i) {
        const auto& cmd = list.commands[i];
        if (cmd.kind == DrawCommand::Kind::PushClip) {
            if (hiddenDepth > 0) {
                ++hiddenDepth;
                continue;
            }
            PushClip(cmd.transform, cmd.rect);
            if (clips_.back().w <= 0 || clips_.back().h <= 0) {
                clips_.pop_back();
                hiddenDepth = 1;
            }
            continue;
        }
        if (cmd.kind == DrawCommand::Kind::PopClip) {
            if (hiddenDepth > 0)
                --hiddenDepth;
            else
                PopClip();
            continue;
        }
        if (hiddenDepth > 0) continue;
        switch (cmd.kind) {
            case DrawCommand::Kind::Sprite:
                DrawSprite(cmd.sprite, cmd.transform, cmd.rect, cmd.color, cmd.fillAmount);
                break;
            case DrawCommand::Kind::Fill:
                DrawFill(cmd.transform, cmd.rect, cmd.color);
                break;
            case DrawCommand::Kind::Text:
                text_.Draw(cmd, scaleY, drawText, drawIcon);
                break;
            default:
                break;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    clips_.clear();
    if (++framesSinceSweep_ >= kSweepEveryFrames) SweepTextures();
}

namespace {

// The sprite's rect of its picture as a texture; null when it cannot be made. A sprite that can decode its
// pixels again lets them go once they are in the texture: the texture is the copy that is drawn, and code
// that reads pixels (the trimmer, the portraits) asks the sprite, which decodes them again.
SDL_Texture* Upload(SDL_Renderer* r, Sprite& sprite, bool* opaque) {
    if (!sprite.Pixels()) return nullptr;
    const std::shared_ptr<const Picture> held = sprite.picture;  // alive until the upload is done
    const Picture& pic = *held;
    const PixelRect rect = sprite.rect;
    const bool whole = rect == PixelRect{0, 0, pic.width(), pic.height()};
    const Picture part = whole ? Picture{} : pic.Crop(rect);
    const Picture& source = whole ? pic : part;
    if (source.empty()) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, source.width(), source.height());
    if (!t) return nullptr;
    const auto& pixels = source.GetPixels();
    SDL_UpdateTexture(t, nullptr, pixels.data(), source.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (opaque) *opaque = std::all_of(pixels.begin(), pixels.end(), [](const Color& p) { return p.a == 255; });
    sprite.DropPixels(false);
    return t;
}

}  // namespace

SdlRenderer::Cached* SdlRenderer::TextureFor(const SpritePtr& sprite) {
    if (auto it = textures_.find(sprite->id); it != textures_.end()) return &it->second;
    bool opaque = false;
    SDL_Texture* t = Upload(device_->renderer, *sprite, &opaque);
    if (!t) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    Cached& c = textures_[sprite->id];
    c.sprite = sprite;
    c.texture = t;
    c.width = w;
    c.height = h;
    c.opaque = opaque;
    c.drawnFrame = frame_;
    return &c;
}

SDL_Texture* SdlRenderer::ScaledFor(const SpritePtr& sprite, Cached& base, int w, int h) {
    const ScaledKey key{sprite->id, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.usedFrame = frame_;
        return it->second.texture;
    }
    // Count the frames running this picture has been drawn at this size.
    if (base.lastFrame != frame_) {
        const bool steady = base.lastW == w && base.lastH == h && base.lastFrame + 1 == frame_;
        base.steadyFrames = steady ? base.steadyFrames + 1 : 1;
        base.lastW = w;
        base.lastH = h;
        base.lastFrame = frame_;
    } else if (base.lastW != w || base.lastH != h) {
        base.steadyFrames = 0;  // two sizes in one frame: keep scaling both as drawn
    }
    // Only pictures drawn smaller than their own pixels: a magnified one (the close-up) would cost more memory
    // than it saves time, and is drawn scaled from its own texture.
    if (base.steadyFrames < kSettleFrames || static_cast<long long>(w) * h > static_cast<long long>(base.width) * base.height)
        return nullptr;

    const long long cost = static_cast<long long>(base.width) * base.height;
    if (scaledThisFrame_ > 0 && scaledThisFrame_ + cost > kScalePixelsPerFrame) return nullptr;
    scaledThisFrame_ += cost;
    // Scaled once through a render target from the picture's own texture, with the linear filter a scaled
    // copy would use, so no copy of the pixels is needed on this side.
    SDL_Renderer* r = device_->renderer;
    if (!base.texture && !(base.texture = Upload(r, *sprite, nullptr))) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_Texture* const screen = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, t) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(base.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(base.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(base.texture, 255);
    const int copied = SDL_RenderCopy(r, base.texture, nullptr, nullptr);
    SDL_SetRenderTarget(r, screen);
    ReapplyClip();
    if (copied != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    scaled_[key] = {sprite, t, frame_};
    return t;
}

void SdlRenderer::SweepTextures() {
    framesSinceSweep_ = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.sprite.expired() || it->second.usedFrame + kScaledIdleFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
            continue;
        }
        // Not drawn from its own texture for a while (shown at window size, or not shown): free its pixels.
        if (it->second.texture && it->second.drawnFrame + kScaledIdleFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it->second.texture = nullptr;
        }
        ++it;
    }
}

void SdlRenderer::DrawTexture(SDL_Texture* texture, const Affine& transform, Rect rect, Color tint, float fill,
                              int textureHeight) {
    if (tint.a == 0 || rect.w == 0 || rect.h == 0) return;
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0) return;
    int tw = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, nullptr);
    SDL_Rect src{0, 0, tw, textureHeight};
    if (fill < 1) {
        // Vertical fill from the bottom: the lower part of both the picture and the rect.
        const int shown = static_cast<int>(std::lround(static_cast<float>(textureHeight) * fill));
        if (shown <= 0) return;
        src.y = textureHeight - shown;
        src.h = shown;
        const float kept = rect.h * static_cast<float>(shown) / static_cast<float>(textureHeight);
        rect.y += rect.h - kept;
        rect.h = kept;
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const Placement p = Place(transform, rect);
    if (p.plain)
        SDL_RenderCopyF(device_->renderer, texture, &src, &p.dst);
    else
        SDL_RenderCopyExF(device_->renderer, texture, &src, &p.dst, p.angle, nullptr, p.flip);
}

void SdlRenderer::DrawSprite(const SpritePtr& sprite, const Affine& transform, Rect rect, Color tint, float fill) {
    if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) return;
    if (tint.a == 0) return;
    Cached* base = TextureFor(sprite);
    if (!base) return;
    const SDL_BlendMode blend = windowSize_ && base->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (windowSize_ && fill >= 1 && rect.w != 0 && rect.h != 0) {
        const Placement p = Place(transform, rect);
        float sx = 1, sy = 1;
        SDL_RenderGetScale(device_->renderer, &sx, &sy);
        // The size SDL will copy to, as it rounds it; a texture of exactly that size is copied unscaled.
        const int w = static_cast<int>(p.dst.w * sx), h = static_cast<int>(p.dst.h * sy);
        if (p.plain && w > 0 && h > 0 && (w != base->width || h != base->height))
            if (SDL_Texture* t = ScaledFor(sprite, *base, w, h)) {
                SDL_SetTextureBlendMode(t, blend);
                SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(t, tint.a);
                // The software renderer places the copy on whole pixels itself; a GL one would filter it
                // again at a fraction of a pixel, so it is given whole pixels.
                SDL_FRect at = p.dst;
                if (!device_->software)
                    at = {std::round(p.dst.x * sx) / sx, std::round(p.dst.y * sy) / sy, static_cast<float>(w) / sx,
                          static_cast<float>(h) / sy};
                SDL_RenderCopyF(device_->renderer, t, nullptr, &at);
                return;
            }
    }
    // A picture shown only through its window-size texture for a while lost its own; make it again.
    if (!base->texture && !(base->texture = Upload(device_->renderer, *sprite, nullptr))) return;
    base->drawnFrame = frame_;
    SDL_SetTextureBlendMode(base->texture, blend);
    DrawTexture(base->texture, transform, rect, tint, fill, base->height);
}

void SdlRenderer::DrawFill(const Affine& transform, Rect rect, Color color) {
    if (color.a == 0 || rect.w == 0 || rect.h == 0) return;
    SDL_Renderer* r = device_->renderer;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    const Placement p = Place(transform, rect);
    if (p.plain && p.angle == 0) {
        SDL_RenderFillRectF(r, &p.dst);
        return;
    }
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const std::array<SDL_Vertex, 4> v{{
        {Corner(transform, rect.x, rect.y), c, {0, 0}},
        {Corner(transform, rect.x + rect.w, rect.y), c, {0, 0}},
        {Corner(transform, rect.x + rect.w, rect.y + rect.h), c, {0, 0}},
        {Corner(transform, rect.x, rect.y + rect.h), c, {0, 0}},
    }};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v.data(), 4, indices, 6);
}

void SdlRenderer::PushClip(const Affine& transform, Rect rect) {
    const SDL_FPoint corners[4] = {Corner(transform, rect.x, rect.y), Corner(transform, rect.x + rect.w, rect.y),
                                   Corner(transform, rect.x + rect.w, rect.y + rect.h),
                                   Corner(transform, rect.x, rect.y + rect.h)};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    Clip clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    clip.w = static_cast<int>(std::ceil(x1)) - clip.x;
    clip.h = static_cast<int>(std::ceil(y1)) - clip.y;
    if (!clips_.empty()) {
        const Clip& outer = clips_.back();
        const int nx = std::max(clip.x, outer.x), ny = std::max(clip.y, outer.y);
        const int nr = std::min(clip.x + clip.w, outer.x + outer.w);
        const int nb = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = {nx, ny, std::max(0, nr - nx), std::max(0, nb - ny)};
    }
    clips_.push_back(clip);
    if (clip.w > 0 && clip.h > 0) {
        const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
        SDL_RenderSetClipRect(device_->renderer, &r);
    }
}

void SdlRenderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ReapplyClip();
}

void SdlRenderer::ReapplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(device_->renderer, nullptr);
        return;
    }
    const Clip& c = clips_.back();
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(device_->renderer, &r);
}

Picture SdlRenderer::ReadPixels() {
    SDL_Renderer* r = device_->renderer;
    if (logicalSize_.x <= 0) {
        logicalSize_ = DrawList{}.canvasSize;
        SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    }
    if (!drawn_) ClearFrame(lastClear_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    // Read the whole output without the logical scale, then keep the canvas part.
    SDL_RenderSetLogicalSize(r, 0, 0);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    if (ok != 0) return {};
    Picture whole(w, h);
    whole.SetPixels(std::move(pixels));
    const Letterbox box = Letterbox::Fit(w, h, logicalSize_);
    if (box.x == 0 && box.y == 0 && box.width == w && box.height == h) return whole;
    return whole.Crop({box.x, box.y, box.width, box.height});
}

void SdlRenderer::Present() {
    if (!drawn_) {
        if (logicalSize_.x <= 0) {
            logicalSize_ = DrawList{}.canvasSize;
            SDL_RenderSetLogicalSize(device_->renderer, static_cast<int>(logicalSize_.x),
                                     static_cast<int>(logicalSize_.y));
        }
        ClearFrame(lastClear_);
    }
    SDL_RenderPresent(device_->renderer);
    drawn_ = false;
}

}  // namespace engine::sdl
