/*
 * Crossfades an image to a new sprite by laying a temporary child over it and driving both alphas
 * from one tween.
 */
#include "ads/image_do_crossfade.h"

#include <memory>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "engine/ui/image.h"

using engine::Object;
using engine::Ref;

engine::Tween& ImageDOCrossfade::DOCrossfadeImage(engine::ui::Image* image, engine::SpritePtr to, float duration,
                                                  std::function<void()> OnComplete) {
    // The image must not be null here; later losses are covered by the refs the callbacks hold.
    Object& host = image->object();
    // Stretched over the image, and drawn right after it, under anything else the image holds.
    Object* over = Object::Create("Crossfade", &host);
    over->SetSize(host.size());
    over->SetPivot(host.pivot());
    over->SetLocalPosition({0, 0, 0});
    over->SetLocalScale({1, 1, 1});
    over->SetAsFirstSibling();
    auto* fade = over->AddComponent<engine::ui::Image>();
    fade->preserveAspect = image->preserveAspect;
    fade->raycastTarget = false;
    fade->sprite = to;
    fade->SetAlpha(0);

    Ref<engine::ui::Image> from(image), in(fade);
    Ref<Object> child(over);
    auto& tween = engine::Tweens::Value(&host, 0, 1, duration, [from, in](float p) {
        // The two alphas add up to 1: at p = 0.25 the old picture is at 0.75 and the new one at
        // 0.25.
        if (from) from->SetAlpha(1 - p);
        if (in) in->SetAlpha(p);
    });
    // Shared by both callbacks, so that a kill following completion leaves the child alone.
    auto done = std::make_shared<bool>(false);
    tween.OnComplete([from, in, child, to, done, OnComplete = std::move(OnComplete)] {
        *done = true;
        if (from) {
            // The image takes over the sprite and the child's alpha before the child is destroyed,
            // and the caller's action runs last, on the finished image.
            from->sprite = to;
            from->SetAlpha(in ? in->alpha() : 1);
        }
        if (child) Object::Destroy(child.get());
        if (OnComplete) OnComplete();
    });
    tween.OnKill([child, done] {
        if (!*done && child) Object::Destroy(child.get());
    });
    return tween;
}
