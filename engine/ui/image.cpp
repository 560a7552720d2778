/*
 * Draws a sprite or a plain rect, tinted by the button state laid over it. Setters store the fill,
 * alpha and state look, and Draw turns them into at most one command, so a change shows from the
 * next draw. PicturePathsUnder is separate: it walks a tree for the paths to decode ahead of that
 * first draw.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
// A null sprite with static lifetime, so that Draw can bind a reference to it instead of copying a
// shared pointer.
const SpritePtr kNoSprite;
}  // namespace

void Image::Awake() { InstallUi(Engine::Get()); }

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetAlpha(float a) {
    // Rounds to the nearest step: 0.5 gives 127.5, stored as 128. Clamping first keeps the result
    // within a byte.
    color.a = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

// A null sprite brings the image's own one back through shownSprite(). Both values are replaced
// together.
void Image::SetStateLook(SpritePtr stateSprite, Color tint) {
    stateSprite_ = std::move(stateSprite);
    tint_ = tint;
}

void Image::Draw(DrawList& out, const DrawContext& ctx) const {
    const Color c = WithAlpha(Multiply(color, tint_), ctx.alpha);
    const float fill = type == Type::Filled ? fillAmount_ : 1.0f;
    // Leaves before Prepare() below, so an image with nothing to show starts no decoding from
    // here.
    if (c.a == 0 || fill <= 0) return;

    DrawCommand cmd;
    cmd.transform = object().LocalToWorld();
    cmd.rect = LocalRect(object());
    cmd.color = c;
    // A sprite loaded by name decodes here, on its first draw; one that does not decode shows as no sprite.
    const SpritePtr& named = shownSprite();
    const SpritePtr& shown = named && named->Prepare() ? named : kNoSprite;
    if (shown && shown->Waiting()) return;  // shown from the frame its pixels are there
    if (shown && preserveAspect && shown->width() > 0 && shown->height() > 0) {
        const float aspect = static_cast<float>(shown->width()) / static_cast<float>(shown->height());
        Rect& r = cmd.rect;
        // Shrinks the side that is too long and centres the rest. A square sprite in a 400 by 200
        // rect gets a width of 200 and moves right by 100.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) / 2;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) / 2;
            r.h = h;
        }
    }
    if (shown) {
        cmd.kind = DrawCommand::Kind::Sprite;
        cmd.sprite = shown;
        // The sprite keeps its full rect and passes the fill on, unlike the plain rect, which is
        // cut here.
        cmd.fillAmount = fill;
    } else {
        // A plain rect fills by drawing only its lower part.
        cmd.kind = DrawCommand::Kind::Fill;
        // The top moves down before the height shrinks, as it needs the full height. At a height
        // of 100 and a fill of 0.25, y gains 75 and the height becomes 25, so the bottom edge
        // stays put.
        cmd.rect.y += cmd.rect.h * (1 - fill);
        cmd.rect.h *= fill;
    }
    out.commands.push_back(std::move(cmd));
}

namespace {
// Reads `sprite`, not shownSprite(), so button state sprites are left out. Paths keep the order in
// which they are first met.
void CollectPaths(const Object& o, std::vector<std::string>& paths) {
    if (const auto* image = o.GetComponent<Image>())
        if (image->sprite && !image->sprite->path.empty() &&
            std::find(paths.begin(), paths.end(), image->sprite->path) == paths.end())
            paths.push_back(image->sprite->path);
    for (const auto& child : o.children())
        if (child) CollectPaths(*child, paths);
}
}  // namespace

std::vector<std::string> PicturePathsUnder(const Object& root) {
    std::vector<std::string> paths;
    CollectPaths(root, paths);
    return paths;
}

}  // namespace engine::ui
