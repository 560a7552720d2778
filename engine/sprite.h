#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/picture.h"

namespace engine {

struct Sprite;

// Where a sprite loaded by name gets its pixels from when they are first asked for (Resources).
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The sprite's pixels, or null when its file does not decode (already reported).
    virtual std::shared_ptr<const Picture> Decode(const Sprite& sprite) = 0;
    // Whether a draw may decode the sprite now; false leaves it for a later frame (this frame's decoding is
    // spent, or the worker decoding ahead is on it). Code that reads pixels is never held back.
    virtual bool MayDecodeForDraw(const Sprite&) { return true; }
    // Asks for pixels a sprite let go to be decoded off the main thread and given back to it at a later frame;
    // false when this source cannot (then a draw decodes them itself).
    virtual bool DecodeAhead(const Sprite&) { return false; }
};

// A picture ready to draw. Its name is its file name without extension. A sprite made from pixels keeps them;
// a sprite loaded by name (Resources::LazySprite) knows its size from the file's header and decodes its
// pixels on first draw or when code asks for them (`Pixels()`), so a scene can name every picture it might
// show and pay only for those it does.
struct Sprite {
    std::string name;
    std::shared_ptr<const Picture> picture;  // the pixels; empty on a lazy sprite until first asked for
    PixelRect rect;               // the part of `picture` this sprite shows
    Vec2 pivot{0.5f, 0.5f};       // in 0..1 of the rect
    std::uint64_t id = 0;         // unique per sprite; renderers key their textures on it
    std::string path;             // the resource path of a sprite loaded by name; empty otherwise
    std::shared_ptr<PictureSource> source;  // set on a sprite loaded by name

    int width() const { return rect.width; }
    int height() const { return rect.height; }

    // The pixels, decoded now when a lazy sprite has none yet; null when there are none (a file that does not
    // decode, which is reported once and not tried again, or a sprite made without pixels).
    const Picture* Pixels();
    // A lazy sprite lets its pixels go (the next Pixels() decodes them again; so does the next draw unless
    // `decodeOnNextDraw` is false, which is for a renderer that keeps its texture); others keep theirs.
    void DropPixels(bool decodeOnNextDraw = true);
    // What drawing calls: decodes when the sprite has not been drawn yet (or its pixels were dropped for
    // drawing again). False when its pixels do not decode.
    bool Prepare();
    bool DecodeFailed() const { return failed_; }
    // Its pixels were let go into a renderer's texture, which draws it without them; decoding it ahead again
    // would only make a copy nobody draws. The renderer says when it lets that texture go.
    bool InTexture() const { return inTexture_; }
    void TextureLetGo() { inTexture_ = false; }
    // After Prepare: its pixels were left for a later frame, so this frame draws nothing of it.
    bool Waiting() const { return waiting_; }

    static std::shared_ptr<Sprite> FromPicture(std::string name, std::shared_ptr<const Picture> picture,
                                               PixelRect rect, Vec2 pivot);

private:
    bool failed_ = false;
    bool prepared_ = false;
    bool waiting_ = false;
    bool inTexture_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
