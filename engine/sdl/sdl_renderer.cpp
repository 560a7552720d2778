#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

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

// The upright box round the rect placed by the map.
struct Box {
    float x0, y0, x1, y1;
};

Box Bounds(const Affine& t, Rect r) {
    const SDL_FPoint c[4] = {Corner(t, r.x, r.y), Corner(t, r.x + r.w, r.y), Corner(t, r.x + r.w, r.y + r.h),
                             Corner(t, r.x, r.y + r.h)};
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1, y1};
}

// A scaled copy of source pixels [s0, s1) onto window pixels [d0, d1) that reaches past [lo, hi) keeps only
// the source pixels that reach it, cut where a whole source pixel ends nearest a whole window pixel, so what
// is left samples its pixels as the whole copy would. SDL's software renderer copies a scaled picture that
// crosses the window's edge through a temporary picture the size of the whole copy: some 26 MB a frame for a
// backdrop magnified three times over. False when nothing of it reaches [lo, hi).
bool CutToWindow(int& d0, int& d1, int& s0, int& s1, int lo, int hi) {
    if (d0 >= lo && d1 <= hi) return true;
    const double k = static_cast<double>(d1 - d0) / (s1 - s0);
    const auto nearestWhole = [k](int most) {
        int pick = most;
        double off = 1;
        for (int v = most; v >= std::max(0, most - 32); --v) {
            const double d = std::fabs(v * k - std::round(v * k));
            if (d < off - 1e-9) {
                off = d;
                pick = v;
            }
        }
        return pick;
    };
    if (d0 < lo) {
        const int cut = nearestWhole(std::min(s1 - s0, static_cast<int>(std::floor((lo - d0) / k))));
        d0 += static_cast<int>(std::lround(cut * k));
        s0 += cut;
    }
    if (d1 > hi && s1 > s0) {
        const int cut = nearestWhole(std::min(s1 - s0, static_cast<int>(std::floor((d1 - hi) / k))));
        d1 -= static_cast<int>(std::lround(cut * k));
        s1 -= cut;
    }
    return s1 > s0 && d1 > d0 && d1 > lo && d0 < hi;
}

// Whether the picture placed by the map on the rect can show inside the area (canvas units), with a margin
// for the whole pixels the copy is rounded to.
bool Reaches(const Affine& t, Rect r, const Rect& area) {
    const Box b = Bounds(t, r);
    constexpr float kMargin = 2;
    return b.x1 > area.x - kMargin && b.y1 > area.y - kMargin && b.x0 < area.x + area.w + kMargin &&
           b.y0 < area.y + area.h + kMargin;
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
    DropTextures();
    DropScaled();
    if (bars_.texture) SDL_DestroyTexture(bars_.texture);
}

void SdlRenderer::DropTextures() {
    for (auto& [id, entry] : textures_) {
        if (!entry.texture) continue;
        SDL_DestroyTexture(entry.texture);
        if (const auto sprite = entry.sprite.lock()) sprite->TextureLetGo();
    }
    textures_.clear();
}

void SdlRenderer::SetWindowSizeTextures(bool on) {
    if (on == windowSize_) return;
    windowSize_ = on;
    DropScaled();
    DropTextures();  // each picture's texture again, whole or cut to its ink
}

std::size_t SdlRenderer::TextureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, entry] : textures_)
        if (entry.texture) bytes += 4 * static_cast<std::size_t>(entry.part.width) * entry.part.height;
    for (const auto& [key, entry] : scaled_) bytes += 4 * static_cast<std::size_t>(entry.at.width) * entry.at.height;
    return bytes;
}

void SdlRenderer::DropScaled() {
    for (auto& [key, entry] : scaled_) SDL_DestroyTexture(entry.texture);
    scaled_.clear();
}

void SdlRenderer::FillBars(const Cached& backdrop, int w, int h) {
    // Its own texture, or (shown a while at one size) the window-size copy that stands for it: smaller, which
    // only softens what is stretched anyway.
    SDL_Texture* source = backdrop.texture;
    if (!source)
        for (const auto& [sw, sh] : backdrop.scaledSizes)
            if (const auto it = scaled_.find(ScaledKey{backdrop.id, sw, sh}); it != scaled_.end()) source = it->second.texture;
    int tw = 0, th = 0;
    if (!source || SDL_QueryTexture(source, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) {
        SDL_SetRenderDrawColor(device_->renderer, 0, 0, 0, 255);
        SDL_RenderClear(device_->renderer);
        return;
    }
    SDL_Renderer* r = device_->renderer;
    SDL_RenderSetLogicalSize(r, 0, 0);
    // Stretching and tinting every frame is SDL's slow path on the software renderer (a temporary picture
    // the window's size each time): the bars are made once a backdrop and window size and copied 1:1.
    if (!bars_.texture || bars_.id != backdrop.id || bars_.source != source || bars_.w != w || bars_.h != h) {
        if (bars_.texture) SDL_DestroyTexture(bars_.texture);
        bars_ = {backdrop.id, source, w, h,
                 SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h)};
        SDL_Texture* const screen = SDL_GetRenderTarget(r);
        if (bars_.texture && SDL_SetRenderTarget(r, bars_.texture) == 0) {
            StretchBars(source, tw, th, w, h);
            SDL_SetRenderTarget(r, screen);
            SDL_RenderSetLogicalSize(r, 0, 0);
        } else if (bars_.texture) {
            SDL_DestroyTexture(bars_.texture);
            bars_.texture = nullptr;
        }
    }
    if (bars_.texture) {
        SDL_SetTextureBlendMode(bars_.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, bars_.texture, nullptr, nullptr);
    } else {
        StretchBars(source, tw, th, w, h);
    }
    SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
}

void SdlRenderer::StretchBars(SDL_Texture* source, int tw, int th, int w, int h) {
    // The part of the picture with the window's shape, from its middle, stretched over the whole window; the
    // canvas is drawn over its middle, so only the bars beside it are copied (a pixel into the canvas, which
    // covers it), each from the part of the picture that falls on it.
    SDL_Renderer* r = device_->renderer;
    const double scale = std::max(static_cast<double>(w) / tw, static_cast<double>(h) / th);
    const double fx = (tw - w / scale) / 2, fy = (th - h / scale) / 2;
    const Letterbox box = Letterbox::Fit(w, h, logicalSize_);
    const SDL_Rect bars[4] = {{0, 0, box.x + 1, h},
                              {box.x + box.width - 1, 0, w - box.x - box.width + 1, h},
                              {0, 0, w, box.y + 1},
                              {0, box.y + box.height - 1, w, h - box.y - box.height + 1}};
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 120, 110, 125);  // dimmed and cooled: it frames the screen
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const SDL_Rect& bar : bars) {
        if (bar.w <= 1 || bar.h <= 1) continue;  // no bar on this side
        const int x0 = std::clamp(static_cast<int>(std::floor(fx + bar.x / scale)), 0, tw - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(fy + bar.y / scale)), 0, th - 1);
        const int x1 = std::clamp(static_cast<int>(std::ceil(fx + (bar.x + bar.w) / scale)), x0 + 1, tw);
        const int y1 = std::clamp(static_cast<int>(std::ceil(fy + (bar.y + bar.h) / scale)), y0 + 1, th);
        const SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
        const SDL_FRect to{static_cast<float>((x0 - fx) * scale), static_cast<float>((y0 - fy) * scale),
                           static_cast<float>((x1 - x0) * scale), static_cast<float>((y1 - y0) * scale)};
        SDL_RenderCopyF(r, source, &from, &to);
    }
    SDL_SetTextureColorMod(source, 255, 255, 255);
}

void SdlRenderer::ClearFrame(Color color, bool canvasCovered, const Cached* backdrop) {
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
    if (bars && backdrop) {
        FillBars(*backdrop, w, h);
    } else if (!canvasCovered || bars) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    if (canvasCovered) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    const SDL_FRect all{0, 0, logicalSize_.x, logicalSize_.y};
    SDL_RenderFillRectF(r, &all);
}

namespace {

// What a draw list would put on screen, folded into 64 bits: two lists with the same digest draw the same.
class Digest {
  public:
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 0x100000001B3ull;
    }
    void Add(const std::string& s) {
        Add(s.size());
        for (unsigned char b : s) h_ = (h_ ^ b) * 0x100000001B3ull;
    }
    void Add(const SpritePtr& s) {
        Add(s ? s->id : std::uint64_t{0});
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

std::uint64_t DigestOf(const DrawList& list, int outW, int outH) {
    Digest d;
    d.Add(list.canvasSize.x);
    d.Add(list.canvasSize.y);
    d.Add(list.clearColor);
    d.Add(outW);
    d.Add(outH);
    for (const auto& c : list.commands) {
        d.Add(c.kind);
        d.Add(c.transform);
        d.Add(c.rect);
        d.Add(c.color);
        switch (c.kind) {
            case DrawCommand::Kind::Sprite:
                d.Add(c.sprite);
                d.Add(c.fillAmount);
                break;
            case DrawCommand::Kind::Text:
                d.Add(c.style.fontSize);
                d.Add(c.style.color);
                d.Add(c.style.align);
                d.Add(c.style.bold);
                d.Add(c.runs.size());
                for (const auto& run : c.runs) {
                    d.Add(run.text);
                    d.Add(run.icon);
                }
                break;
            default:
                break;
        }
    }
    return d.value();
}

// Frames a list must repeat, drawn, before it is left undrawn: the window-size textures settle in three.
constexpr unsigned kSameFramesBeforeSkipping = kSettleFrames + 1;

}  // namespace

void SdlRenderer::Render(const DrawList& list) {
    SDL_Renderer* r = device_->renderer;
    scaledThisFrame_ = 0;  // a frame left undrawn makes nothing either
    uploadsThisFrame_ = 0;
    if (skipUnchanged_ && !offscreen_) {  // a capture's own frame is always drawn and leaves the window's be
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        const std::uint64_t digest = DigestOf(list, w, h);
        const bool same = digest == lastDigest_;
        if (same && !invalid_ && !incomplete_ && sameFrames_ >= kSameFramesBeforeSkipping &&
            !(mustDraw_ && mustDraw_())) {
            skipped_ = true;
            return;
        }
        sameFrames_ = same ? sameFrames_ + 1 : 0;
        lastDigest_ = digest;
    }
    if (!offscreen_) {
        skipped_ = false;
        invalid_ = false;
        incomplete_ = false;
    }
    if (list.canvasSize.x != logicalSize_.x || list.canvasSize.y != logicalSize_.y) {
        logicalSize_ = list.canvasSize;
        SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    }
    ++frame_;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    if (!offscreen_ && (outW != outputW_ || outH != outputH_)) {  // a resized window: every window-size texture is stale
        DropScaled();
        outputW_ = outW;
        outputH_ = outH;
    }
    // The last opaque picture covering the whole canvas outside any clip: nothing before it shows. In a
    // letterboxed window it also fills the bars.
    std::size_t first = 0;
    bool covered = false;
    const Cached* backdrop = nullptr;
    const bool bars = !offscreen_ && [&] {
        const Letterbox box = Letterbox::Fit(outW, outH, logicalSize_);
        return box.x != 0 || box.y != 0 || box.width != outW || box.height != outH;
    }();
    if (windowSize_ || bars) {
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
                if (windowSize_) first = i, covered = true;
                if (t->part.x == 0 && t->part.y == 0 && t->part.width == t->width && t->part.height == t->height)
                    backdrop = t;
            }
        }
    }
    ClearFrame(list.clearColor, covered, backdrop);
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
    // SDL queues the draws until the present; drawn now, the loop's pacing sleeps after the frame's drawing
    // instead of before it, and the present only shows it.
    SDL_RenderFlush(r);
    if (++framesSinceSweep_ >= kSweepEveryFrames) SweepTextures();
}

namespace {

// Transparent pixels kept around a picture's ink: filtering at its edges reads what the whole picture would
// give, and a scaled copy of the part can start and end where the whole picture's copy has a source pixel
// on a window pixel (a 720-pixel-wide item shown 306 pixels wide has one every 40 source pixels).
constexpr int kInkMargin = 40;

// The inked part of the rect of the picture (alpha above zero), and whether every pixel is opaque. A picture
// with no ink gives one pixel. Runs on the frame that first draws the picture, so it reads as little as it
// can: whole rows only until the first and last inked ones, and within them only what lies outside the ink
// found so far.
PixelRect FindInk(const Picture& pic, PixelRect rect, bool& opaque) {
    const auto& px = pic.GetPixels();
    const auto row = [&](int y) { return px.data() + static_cast<std::size_t>(rect.y + y) * pic.width() + rect.x; };
    const auto inked = [&](int y) {
        const Color* r = row(y);
        unsigned any = 0;
        for (int x = 0; x < rect.width; ++x) any |= r[x].a;
        return any != 0;
    };
    opaque = true;
    for (int y = 0; y < rect.height && opaque; ++y) {
        const Color* r = row(y);
        for (int x = 0; x < rect.width; ++x)
            if (r[x].a != 255) {
                opaque = false;
                break;
            }
    }
    if (opaque) return {0, 0, rect.width, rect.height};
    int top = 0;
    while (top < rect.height && !inked(top)) ++top;
    if (top == rect.height) return {0, 0, 1, 1};
    int bottom = rect.height - 1;
    while (!inked(bottom)) --bottom;
    int left = rect.width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const Color* r = row(y);
        for (int x = 0; x < left; ++x)
            if (r[x].a != 0) {
                left = x;
                break;
            }
        for (int x = rect.width - 1; x > right; --x)
            if (r[x].a != 0) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The ink widened by the margin inside the rect; all of the rect when that would save little.
PixelRect PartToKeep(PixelRect ink, int width, int height, bool trim) {
    if (!trim) return {0, 0, width, height};
    const int x0 = std::max(0, ink.x - kInkMargin), y0 = std::max(0, ink.y - kInkMargin);
    const int x1 = std::min(width, ink.x + ink.width + kInkMargin);
    const int y1 = std::min(height, ink.y + ink.height + kInkMargin);
    const PixelRect part{x0, y0, x1 - x0, y1 - y0};
    if (static_cast<long long>(part.width) * part.height * 4 > static_cast<long long>(width) * height * 3)
        return {0, 0, width, height};
    return part;
}

// One axis of a scaled copy: a picture n pixels long shown m window pixels long, of which the texture holds
// [o, o + t) with ink in [i, i + k). The source pixels [a, c) to scale, their ends chosen in the margin where
// they fall nearest whole window pixels, and the window pixels [lo, hi) they fill. At least one clear pixel
// is kept on each side of the ink, so the filter fades its edges to clear as in the whole picture's copy
// instead of repeating the last inked pixel.
struct Span {
    int a, c, lo, hi;
};

Span Align(int n, int m, int o, int t, int i, int k) {
    const double scale = static_cast<double>(m) / n;
    const auto best = [&](int from, int to) {
        int pick = from;
        double off = 1;
        for (int v = from; v <= to; ++v) {
            const double d = std::fabs(v * scale - std::round(v * scale));
            if (d < off - 1e-9) {
                off = d;
                pick = v;
            }
        }
        return pick;
    };
    Span s{};
    s.a = best(o, std::max(o, i - 1));
    s.c = best(std::min(o + t, i + k + 1), o + t);
    s.lo = static_cast<int>(std::lround(s.a * scale));
    s.hi = std::min(m, static_cast<int>(std::lround(s.c * scale)));
    return s;
}

// SDL's software renderer copies to the whole pixels its float rect truncates to (start and size each):
// the rect, in canvas units at the scale, that lands on exactly window pixels [x0, x1) x [y0, y1).
SDL_FRect OnPixels(int x0, int y0, int x1, int y1, float sx, float sy) {
    const auto at = [](int v, float scale) {
        return (static_cast<float>(v) + (v > 0 ? 0.5f : v < 0 ? -0.5f : 0.0f)) / scale;
    };
    return {at(x0, sx), at(y0, sy), (static_cast<float>(x1 - x0) + 0.5f) / sx,
            (static_cast<float>(y1 - y0) + 0.5f) / sy};
}

}  // namespace

// The inked part of the sprite's rect as a texture; null when it cannot be made. A sprite that can decode its
// pixels again lets them go once they are in the texture: the texture is the copy that is drawn, and code
// that reads pixels (the trimmer, the portraits) asks the sprite, which decodes them again. Worn items are
// whole-figure pictures with ink in a few percent of them, so this is most of the memory they take.
SDL_Texture* SdlRenderer::Upload(Sprite& sprite, Cached& c) {
    if (!sprite.Pixels()) return nullptr;
    const std::shared_ptr<const Picture> held = sprite.picture;  // alive until the upload is done
    const Picture& pic = *held;
    const PixelRect rect = sprite.rect;
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > pic.width() ||
        rect.y + rect.height > pic.height())
        return nullptr;
    if (c.part.width == 0) {  // first upload; a texture made again after idling keeps what was found
        bool opaque = true;
        c.ink = FindInk(pic, rect, opaque);
        c.part = PartToKeep(c.ink, rect.width, rect.height, windowSize_);
        if (c.part == PixelRect{0, 0, rect.width, rect.height}) c.ink = c.part;  // kept whole: copied whole
        c.opaque = opaque;
        c.width = rect.width;
        c.height = rect.height;
    }
    SDL_Texture* t = SDL_CreateTexture(device_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       c.part.width, c.part.height);
    if (!t) return nullptr;
    const Color* first = pic.GetPixels().data() + static_cast<std::size_t>(rect.y + c.part.y) * pic.width() +
                         rect.x + c.part.x;
    SDL_UpdateTexture(t, nullptr, first, pic.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    sprite.DropPixels(false);
    ++uploadsThisFrame_;
    return t;
}

SdlRenderer::Cached* SdlRenderer::TextureFor(const SpritePtr& sprite) {
    if (auto it = textures_.find(sprite->id); it != textures_.end()) return &it->second;
    Cached c;
    SDL_Texture* t = Upload(*sprite, c);
    if (!t) return nullptr;
    c.sprite = sprite;
    c.id = sprite->id;
    c.texture = t;
    c.drawnFrame = frame_;
    return &(textures_[sprite->id] = std::move(c));
}

bool SdlRenderer::MakeTexturesAhead(const std::vector<SpritePtr>& sprites, std::chrono::nanoseconds budget) {
    // A frame that made textures or window-size copies of its own is a new screen's: its present, where SDL
    // draws, is the heavy part, so nothing more is added to it.
    const bool busy = uploadsThisFrame_ > 0 || scaledThisFrame_ > 0;
    const auto until = std::chrono::steady_clock::now() + (busy ? std::chrono::nanoseconds(0) : budget);
    for (const auto& sprite : sprites) {
        // Only pictures already decoded: this never decodes.
        if (!sprite || !sprite->picture || sprite->rect.width <= 0 || sprite->rect.height <= 0) continue;
        const auto it = textures_.find(sprite->id);
        if (it != textures_.end() && it->second.texture) continue;
        if (std::chrono::steady_clock::now() >= until) return true;
        sprite->Prepare();  // its first draw finds it drawn before, so does not decode the pixels let go here
        Cached* c = it != textures_.end() ? &it->second : TextureFor(sprite);
        if (c && !c->texture) c->texture = Upload(*sprite, *c);
        if (c && c->texture) {
            c->ahead = true;
            c->drawnFrame = frame_;
        }
    }
    return false;
}

const SdlRenderer::Scaled* SdlRenderer::ScaledFor(const SpritePtr& sprite, Cached& base, int w, int h) {
    const ScaledKey key{sprite->id, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.usedFrame = frame_;
        return &it->second;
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
    if (static_cast<long long>(w) * h > static_cast<long long>(base.width) * base.height) return nullptr;
    if (base.steadyFrames < kSettleFrames) {
        incomplete_ = true;  // its window-size texture comes in a later frame
        return nullptr;
    }

    const long long cost = static_cast<long long>(base.part.width) * base.part.height;
    if (scaledThisFrame_ > 0 && scaledThisFrame_ + cost > kScalePixelsPerFrame) {
        incomplete_ = true;
        return nullptr;
    }
    scaledThisFrame_ += cost;
    // Only the window pixels the ink reaches, scaled from the part of the texture that fills them.
    // A GL renderer places the copy at a fraction of a pixel: all of the part, over the window pixels it
    // touches, lands as in the whole picture's copy.
    const bool exact = !device_->software;
    const double kx = static_cast<double>(w) / base.width, ky = static_cast<double>(h) / base.height;
    const auto touched = [](int at, int count, double k, int most) {
        return Span{at, at + count, static_cast<int>(std::floor(at * k)),
                    std::min(most, static_cast<int>(std::ceil((at + count) * k)))};
    };
    const Span x = exact ? touched(base.part.x, base.part.width, kx, w)
                         : Align(base.width, w, base.part.x, base.part.width, base.ink.x, base.ink.width);
    const Span y = exact ? touched(base.part.y, base.part.height, ky, h)
                         : Align(base.height, h, base.part.y, base.part.height, base.ink.y, base.ink.height);
    if (x.hi <= x.lo || y.hi <= y.lo) return nullptr;
    // Scaled once through a render target from the picture's own texture, with the linear filter a scaled
    // copy would use, so no copy of the pixels is needed on this side.
    SDL_Renderer* r = device_->renderer;
    if (!base.texture && !MayDecodeAgain(*sprite, base)) {
        incomplete_ = true;
        return nullptr;
    }
    if (!base.texture && !(base.texture = Upload(*sprite, base))) return nullptr;
    base.ahead = false;  // drawn from now on through this copy
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, x.hi - x.lo, y.hi - y.lo);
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
    const SDL_Rect from{x.a - base.part.x, y.a - base.part.y, x.c - x.a, y.c - y.a};
    const SDL_FRect to{static_cast<float>(x.a * kx - x.lo), static_cast<float>(y.a * ky - y.lo),
                       static_cast<float>((x.c - x.a) * kx), static_cast<float>((y.c - y.a) * ky)};
    const int copied = SDL_RenderCopyF(r, base.texture, &from, exact ? &to : nullptr);
    SDL_SetRenderTarget(r, screen);
    ReapplyClip();
    if (copied != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    const Scaled& made = scaled_[key] = {sprite, t, frame_, {x.lo, y.lo, x.hi - x.lo, y.hi - y.lo}};
    // A size it was drawn at before and not since last frame is over (the tail of a slow zoom settles on a
    // new size every few frames): one texture per size it is shown at, not one per step of the tween.
    auto& sizes = base.scaledSizes;
    for (auto it = sizes.begin(); it != sizes.end();) {
        if (it->first == w && it->second == h) {
            it = sizes.erase(it);
            continue;
        }
        const auto old = scaled_.find(ScaledKey{sprite->id, it->first, it->second});
        if (old == scaled_.end()) {
            it = sizes.erase(it);
        } else if (old->second.usedFrame + 1 < frame_) {
            SDL_DestroyTexture(old->second.texture);
            scaled_.erase(old);
            it = sizes.erase(it);
        } else {
            ++it;
        }
    }
    sizes.emplace_back(w, h);
    return &made;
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
        if (it->second.texture && !it->second.ahead && it->second.drawnFrame + kScaledIdleFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it->second.texture = nullptr;
            if (const auto sprite = it->second.sprite.lock()) sprite->TextureLetGo();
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
    // Not even its texture is made for a picture that lies wholly outside what can show (the shoes while
    // the face is in close-up).
    if (!Reaches(transform, rect, Visible())) return;
    Cached* base = TextureFor(sprite);
    if (!base) return;
    const SDL_BlendMode blend = windowSize_ && base->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const Placement p = Place(transform, rect);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(device_->renderer, &sx, &sy);
    // The size SDL will copy to, as it rounds it; a texture of exactly that size is copied unscaled.
    const int w = static_cast<int>(p.dst.w * sx), h = static_cast<int>(p.dst.h * sy);
    const bool upright = fill >= 1 && p.plain && rect.w != 0 && rect.h != 0;  // all of it, unturned
    if (windowSize_ && upright && w > 0 && h > 0 && (w != base->width || h != base->height))
        if (const Scaled* scaled = ScaledFor(sprite, *base, w, h)) {
            SDL_SetTextureBlendMode(scaled->texture, blend);
            CopyScaled(*scaled, p.dst, tint, sx, sy);
            return;
        }
    // A picture shown only through its window-size texture for a while lost its own; make it again. Its
    // pixels decode again off this thread, or within the frame's share of decoding (a whole outfit shown at a
    // new size would otherwise decode in one frame); meanwhile it is drawn stretched from its texture of
    // another size.
    if (!base->texture && !MayDecodeAgain(*sprite, *base)) {
        incomplete_ = true;
        if (upright && w > 0 && h > 0)
            CopyStandIn(*sprite, *base, p.dst, w, h, tint, sx, sy, blend == SDL_BLENDMODE_BLEND);
        return;
    }
    if (!base->texture && !(base->texture = Upload(*sprite, *base))) return;
    base->drawnFrame = frame_;
    base->ahead = false;
    SDL_SetTextureBlendMode(base->texture, blend);
    if (device_->software && upright) {
        if (w > 0 && h > 0) CopyPart(*base, p.dst, w, h, tint, sx, sy);
        return;
    }
    // The texture holds part of the rect: draw it over that part, and the fill (rows from the bottom of the
    // whole picture) over the rows of it that show.
    const PixelRect& part = base->part;
    const float kx = rect.w / static_cast<float>(base->width), ky = rect.h / static_cast<float>(base->height);
    const Rect over{rect.x + static_cast<float>(part.x) * kx, rect.y + static_cast<float>(part.y) * ky,
                    static_cast<float>(part.width) * kx, static_cast<float>(part.height) * ky};
    float partFill = 1;
    if (fill < 1) {
        const int shown = static_cast<int>(std::lround(static_cast<float>(base->height) * std::max(0.0f, fill)));
        const int from = std::max(base->height - shown, part.y);
        if (from >= part.y + part.height) return;
        partFill = static_cast<float>(part.y + part.height - from) / static_cast<float>(part.height);
    }
    DrawTexture(base->texture, transform, over, tint, partFill, part.height);
}

bool SdlRenderer::MayDecodeAgain(Sprite& sprite, const Cached& base) {
    if (sprite.picture || !sprite.source || sprite.DecodeFailed()) return true;
    // While it has a stand-in, the worker decodes it and this thread only draws.
    if (HasStandIn(sprite, base) && sprite.source->DecodeAhead(sprite)) return false;
    return sprite.source->MayDecodeForDraw(sprite);
}

bool SdlRenderer::HasStandIn(const Sprite& sprite, const Cached& base) const {
    return std::any_of(base.scaledSizes.begin(), base.scaledSizes.end(), [&](const auto& size) {
        return scaled_.count(ScaledKey{sprite.id, size.first, size.second}) > 0;
    });
}

void SdlRenderer::CopyStandIn(const Sprite& sprite, const Cached& base, const SDL_FRect& dst, int w, int h,
                              Color tint, float sx, float sy, bool blended) {
    for (auto size = base.scaledSizes.rbegin(); size != base.scaledSizes.rend(); ++size) {
        const auto it = scaled_.find(ScaledKey{sprite.id, size->first, size->second});
        if (it == scaled_.end()) continue;
        // Left as last used, so it goes once the new size's texture is made.
        const Scaled& stand = it->second;
        SDL_SetTextureBlendMode(stand.texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(stand.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(stand.texture, tint.a);
        if (device_->software) {
            // Cut to the canvas as CopyPart does: the first frame of the close-up stretches a whole outfit
            // past the window's edges, and each uncut copy would go through a temporary the copy's size.
            const double kx = static_cast<double>(w) / size->first, ky = static_cast<double>(h) / size->second;
            const int x0 = static_cast<int>(dst.x * sx), y0 = static_cast<int>(dst.y * sy);
            int dx0 = x0 + static_cast<int>(std::lround(stand.at.x * kx));
            int dx1 = x0 + static_cast<int>(std::lround((stand.at.x + stand.at.width) * kx));
            int dy0 = y0 + static_cast<int>(std::lround(stand.at.y * ky));
            int dy1 = y0 + static_cast<int>(std::lround((stand.at.y + stand.at.height) * ky));
            int sx0 = 0, sx1 = stand.at.width, sy0 = 0, sy1 = stand.at.height;
            const int canvasW = static_cast<int>(logicalSize_.x * sx), canvasH = static_cast<int>(logicalSize_.y * sy);
            if (!CutToWindow(dx0, dx1, sx0, sx1, 0, canvasW) || !CutToWindow(dy0, dy1, sy0, sy1, 0, canvasH)) return;
            const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
            const SDL_FRect to = OnPixels(dx0, dy0, dx1, dy1, sx, sy);
            SDL_RenderCopyF(device_->renderer, stand.texture, &src, &to);
            return;
        }
        const float kx = static_cast<float>(w) / static_cast<float>(size->first) / sx;
        const float ky = static_cast<float>(h) / static_cast<float>(size->second) / sy;
        const SDL_FRect at{dst.x + static_cast<float>(stand.at.x) * kx, dst.y + static_cast<float>(stand.at.y) * ky,
                           static_cast<float>(stand.at.width) * kx, static_cast<float>(stand.at.height) * ky};
        SDL_RenderCopyF(device_->renderer, stand.texture, nullptr, &at);
        return;
    }
}

// Copied 1:1 to the window pixels it was made for, counted from where the whole picture's copy would start:
// the software renderer truncates that start to a whole pixel itself; a GL one would filter it again at a
// fraction of a pixel, so it is given whole pixels.
void SdlRenderer::CopyScaled(const Scaled& scaled, const SDL_FRect& dst, Color tint, float sx, float sy) {
    SDL_Texture* t = scaled.texture;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    const PixelRect& in = scaled.at;
    const bool sw = device_->software;
    const int x0 = static_cast<int>(sw ? std::trunc(dst.x * sx) : std::round(dst.x * sx)) + in.x;
    const int y0 = static_cast<int>(sw ? std::trunc(dst.y * sy) : std::round(dst.y * sy)) + in.y;
    const SDL_FRect at = sw ? OnPixels(x0, y0, x0 + in.width, y0 + in.height, sx, sy)
                            : SDL_FRect{static_cast<float>(x0) / sx, static_cast<float>(y0) / sy,
                                        static_cast<float>(in.width) / sx, static_cast<float>(in.height) / sy};
    SDL_RenderCopyF(device_->renderer, t, nullptr, &at);
}

// On the software renderer: where SDL would copy the whole picture (w x h window pixels from the truncated
// start of dst), and the window pixels the texture's part fills in that copy, so that it samples its pixels
// as the whole picture's copy would; cut to the canvas when it crosses its edge.
void SdlRenderer::CopyPart(const Cached& base, const SDL_FRect& dst, int w, int h, Color tint, float sx, float sy) {
    const PixelRect& part = base.part;
    const int x0 = static_cast<int>(dst.x * sx), y0 = static_cast<int>(dst.y * sy);
    const Span x = Align(base.width, w, part.x, part.width, base.ink.x, base.ink.width);
    const Span y = Align(base.height, h, part.y, part.height, base.ink.y, base.ink.height);
    if (x.hi <= x.lo || y.hi <= y.lo) return;
    int dx0 = x0 + x.lo, dx1 = x0 + x.hi, dy0 = y0 + y.lo, dy1 = y0 + y.hi;
    int sx0 = x.a, sx1 = x.c, sy0 = y.a, sy1 = y.c;
    const int canvasW = static_cast<int>(logicalSize_.x * sx), canvasH = static_cast<int>(logicalSize_.y * sy);
    if (!CutToWindow(dx0, dx1, sx0, sx1, 0, canvasW) || !CutToWindow(dy0, dy1, sy0, sy1, 0, canvasH)) return;
    const SDL_Rect src{sx0 - part.x, sy0 - part.y, sx1 - sx0, sy1 - sy0};
    const SDL_FRect to = OnPixels(dx0, dy0, dx1, dy1, sx, sy);
    SDL_SetTextureColorMod(base.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(base.texture, tint.a);
    SDL_RenderCopyF(device_->renderer, base.texture, &src, &to);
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
    const Box b = Bounds(transform, rect);
    Clip clip{static_cast<int>(std::floor(b.x0)), static_cast<int>(std::floor(b.y0)), 0, 0};
    clip.w = static_cast<int>(std::ceil(b.x1)) - clip.x;
    clip.h = static_cast<int>(std::ceil(b.y1)) - clip.y;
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

Rect SdlRenderer::Visible() const {
    const Rect canvas{0, 0, logicalSize_.x, logicalSize_.y};
    if (clips_.empty()) return canvas;
    const Clip& c = clips_.back();
    const float x0 = std::max(0.0f, static_cast<float>(c.x)), y0 = std::max(0.0f, static_cast<float>(c.y));
    const float x1 = std::min(canvas.w, static_cast<float>(c.x + c.w));
    const float y1 = std::min(canvas.h, static_cast<float>(c.y + c.h));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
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

Picture SdlRenderer::ReadCanvasPixels() {
    if (!kept_) return ReadPixels();
    const DrawList list = std::move(*kept_);
    kept_.reset();
    SDL_Renderer* r = device_->renderer;
    const int w = static_cast<int>(list.canvasSize.x), h = static_cast<int>(list.canvasSize.y);
    SDL_Texture* target = w > 0 && h > 0 ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h)
                                         : nullptr;
    if (!target) return ReadPixels();
    SDL_Texture* const screen = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, target) != 0) {
        SDL_DestroyTexture(target);
        return ReadPixels();
    }
    // On a target SDL draws at one pixel a unit. Every picture is drawn scaled from its own texture (no
    // window-size copies are made for this one frame); the window's frame, already drawn, is left as it is.
    const bool windowSize = windowSize_, drawn = drawn_;
    const Color clear = lastClear_;
    windowSize_ = false;
    offscreen_ = true;
    Render(list);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    offscreen_ = false;
    windowSize_ = windowSize;
    drawn_ = drawn;
    lastClear_ = clear;
    SDL_SetRenderTarget(r, screen);
    clips_.clear();
    ReapplyClip();
    SDL_DestroyTexture(target);
    if (ok != 0) return ReadPixels();
    Picture out(w, h);
    out.SetPixels(std::move(pixels));
    return out;
}

Picture SdlRenderer::ReadWindowPixels() {
    SDL_Renderer* r = device_->renderer;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    SDL_RenderSetLogicalSize(r, 0, 0);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    if (logicalSize_.x > 0)
        SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    if (ok != 0) return {};
    Picture whole(w, h);
    whole.SetPixels(std::move(pixels));
    return whole;
}

Picture SdlRenderer::ReadPixels() {
    SDL_Renderer* r = device_->renderer;
    if (logicalSize_.x <= 0) {
        logicalSize_ = DrawList{}.canvasSize;
        SDL_RenderSetLogicalSize(r, static_cast<int>(logicalSize_.x), static_cast<int>(logicalSize_.y));
    }
    if (!drawn_ && !skipped_) ClearFrame(lastClear_);  // a frame left undrawn still shows the last picture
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
    if (skipped_) return;  // the window still shows this very picture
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
