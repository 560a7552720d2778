/*
 * Makes sprites from pixels and decodes lazy ones: Prepare asks the source for leave, then calls
 * Pixels, which remembers a failure so the file is not tried again.
 */
#include "engine/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromPicture(std::string name, std::shared_ptr<const Picture> picture,
                                            PixelRect rect, Vec2 pivot) {
    static std::uint64_t next = 0;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->picture = std::move(picture);
    s->rect = rect;
    s->pivot = pivot;
    s->id = ++next;
    return s;
}

const Picture* Sprite::Pixels() {
    if (!picture && source && !failed_) {
        picture = source->Decode(*this);
        failed_ = !picture;
    }
    return picture.get();
}

bool Sprite::Prepare() {
    if (!prepared_) {
        waiting_ = !picture && source && !failed_ && !source->MayDecodeForDraw(*this);
        // Waiting is not failure; prepared_ stays false, so the next draw asks again.
        if (waiting_) return true;
        prepared_ = true;
        Pixels();
    }
    return !failed_;
}

void Sprite::DropPixels(bool decodeOnNextDraw) {
    if (!source) return;
    picture.reset();
    // Without prepared_ cleared, Prepare leaves the pixels undecoded.
    inTexture_ = !decodeOnNextDraw;
    if (decodeOnNextDraw) prepared_ = false;
}

}  // namespace engine
