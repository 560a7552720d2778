/*
 * Crops sprites to their visible pixels and runs the panel that offers a locked item for an
 * advert. Init stores the item, subscribes to the unlock event and starts Show, which loads the
 * picture, trims it and sizes the panel's image to the result, while FadeTo brings in the Later
 * button on its own routine. Watching goes out through AdsDressup and comes back as OnUnlockDress,
 * on which the panel hides itself. Init is the way in, since the other steps rely on the item it
 * stores.
 */
#include "ads/ads_unlock.h"

#include "engine/ui/overlay.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ads/ads_dressup.h"
#include "engine/authoring.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ratio_fitter.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;
using engine::Picture;

engine::Picture DuplicateTexture(engine::Sprite& source) {
    const Picture* pixels = source.Pixels();
    // Without pixel data the result still has the sprite's size, so callers never have a null to
    // handle.
    if (!pixels) return Picture(source.width(), source.height());
    return pixels->Crop(source.rect);
}

// --- trimmer -----------------------------------------------------------------------------------------------

bool ImageTrimmer::AllPixelsAreTransperentInARow(const Picture& t, int y) {
    for (int x = 0; x < t.width(); ++x)
        if (t.GetPixel(x, y).a > 0) return false;
    return true;
}

bool ImageTrimmer::AllPixelsAreTransperentInACollumn(const Picture& t, int x) {
    for (int y = 0; y < t.height(); ++y)
        if (t.GetPixel(x, y).a > 0) return false;
    return true;
}

// Four scans, each from one edge inwards, stop at the first line holding a visible pixel. The
// right and top bounds are exclusive: in a 4 by 3 picture visible only at (1,1) and (2,1), left is
// 1, right 3, bottom 1 and top 2, giving 2 by 1. A fully transparent picture moves no bound, so it
// keeps its full size.
Picture ImageTrimmer::Trim(const Picture& t) const {
    const int W = t.width(), H = t.height();
    int bottom = 0, left = 0, right = W, top = H;
    for (int y = 0; y < H; ++y)
        if (!AllPixelsAreTransperentInARow(t, y)) {
            bottom = y;
            break;
        }
    for (int x = 0; x < W; ++x)
        if (!AllPixelsAreTransperentInACollumn(t, x)) {
            left = x;
            break;
        }
    for (int x = W - 1; x >= 0; --x)
        if (!AllPixelsAreTransperentInACollumn(t, x)) {
            right = x + 1;
            break;
        }
    for (int y = H - 1; y >= 0; --y)
        if (!AllPixelsAreTransperentInARow(t, y)) {
            top = y + 1;
            break;
        }
    char corners[96];
    std::snprintf(corners, sizeof corners, "(%.2f, %.2f) (%.2f, %.2f)", static_cast<double>(left),
                  static_cast<double>(bottom), static_cast<double>(right), static_cast<double>(top));
    Log::Info(corners);

    Picture out(right - left, top - bottom);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(out.width()) * static_cast<std::size_t>(out.height()));
    // Pixels are stored row by row, with the crop's corner as the origin: in the 2 by 1 example,
    // source pixel (2,1) lands at index (1-1)*2 + (2-1) = 1.
    for (int x = left; x < right; ++x)
        for (int y = bottom; y < top; ++y)
            pixels[static_cast<std::size_t>(y - bottom) * static_cast<std::size_t>(out.width()) +
                   static_cast<std::size_t>(x - left)] = t.GetPixel(x, y);
    out.SetPixels(std::move(pixels));
    return out;
}

namespace {

// A sprite over the whole picture, its pivot at the lower-left corner.
engine::SpritePtr WholeSprite(const std::string& name, Picture picture) {
    auto shared = std::make_shared<const Picture>(std::move(picture));
    // The size must be read here, before the next line moves the shared pointer away.
    const engine::PixelRect rect{0, 0, shared->width(), shared->height()};
    return engine::Sprite::FromPicture(name, std::move(shared), rect, {0, 1});
}

}  // namespace

void ImageTrimmer::TestTrim() {
    if (!image || !image->sprite) return;
    image->sprite = WholeSprite(image->sprite->name, Trim(DuplicateTexture(*image->sprite)));
}

// --- the gift panel ----------------------------------------------------------------------------------------

void AdsUnlock::Init(const ClothingItemPtr& item) {
    clothBtn = item;
    // The gift panel takes the back key while it is open; back closes it as Later does.
    engine::ui::MakeOverlay(object(), [self = engine::Ref<AdsUnlock>(this)] {
        if (self) self->Hide();
    });
    object().SetActive(true);
    // Init runs for every item offered, so the flag keeps the panel to one subscription. If
    // AdsDressup is not there yet, the flag stays false and the next Init tries again.
    if (!listening_ && AdsDressup::inst) {
        AdsDressup::inst->OnUnlockDress.Subscribe(this, &AdsUnlock::OnItemUnlocked);
        listening_ = true;
    }
    // A Show still waiting for an earlier item would otherwise carry on beside the new one and
    // could write to the same image.
    if (show_) StopRoutine(show_);
    show_ = StartRoutine(Show());
}

engine::Routine AdsUnlock::Show() {
    engine::SpritePtr picture =
        clothBtn ? engine::Resources::Get().LoadSprite(clothBtn->GetPath()) : nullptr;
    if (OnBecomeActive.HasSubscribers()) OnBecomeActive.Invoke();
    // FadeTo first touches the alpha after its delay, so the button has to be made transparent
    // here. The earlier fade is stopped for the same reason: it would go on raising the alpha.
    if (later) later->alpha = 0;
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(FadeTo(later, 0, 1, 1, 2));
    // Hidden until the new picture is in place, so the previous item's picture does not show
    // during the wait.
    if (cloth) cloth->object().SetActive(false);
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    if (!picture) {
        // Nothing to show: the panel still offers the advert for the item.
        Log::Warning("No picture for " + (clothBtn ? clothBtn->GetPath() : std::string("the gift")) +
                     "; the gift panel shows none");
        co_return;
    }
    Picture cropped = trimmer ? trimmer->Trim(DuplicateTexture(*picture)) : DuplicateTexture(*picture);
    // Taken before the picture is moved into the sprite; the aspect ratio and the size below both
    // need them.
    const float w = static_cast<float>(cropped.width()), h = static_cast<float>(cropped.height());
    if (!cloth) co_return;
    cloth->sprite = WholeSprite(picture->name, std::move(cropped));
    if (auto* fitter = cloth->object().GetComponent<engine::ui::AspectRatioFitter>())
        fitter->aspectRatio = h > 0 ? w / h : 1;
    cloth->object().SetSize({w, h});
    cloth->object().SetActive(true);
}

// Waits for the delay, then moves the alpha in a straight line over aTime seconds, which must be
// above 0 because it divides the frame time. With Show's values the button waits 2 seconds, and a
// quarter of a second into the fade its alpha is about 0.25. The group is tested at each use
// because it may be destroyed between frames.
engine::Routine AdsUnlock::FadeTo(engine::Ref<engine::ui::CanvasGroup> group, float startAlpha, float endAlpha,
                                  float aTime, float delay) {
    auto& e = engine::Engine::Get();
    co_await engine::WaitSeconds{delay};
    if (group) group->alpha = startAlpha;
    float t = 0;
    do {
        if (group) group->alpha = startAlpha + std::clamp(t, 0.0f, 1.0f) * (endAlpha - startAlpha);
        co_await engine::NextFrame{};
        t += e.DeltaTime() / aTime;
    } while (t < 1);
}

void AdsUnlock::OnWatchAds() {
    if (auto* ads = AdsDressup::inst.get())
        ads->ShowRewardedToUnclockCurrentUnitorn(clothBtn);
    else
        Log::Info("ads is not instatiated");
}

void AdsUnlock::OnLater() { Hide(); }

void AdsUnlock::Hide() {
    if (OnBecomeInacctive.HasSubscribers()) OnBecomeInacctive.Invoke();
    object().SetActive(false);
}

// The panel has done its job once the item it offers is open.
void AdsUnlock::OnItemUnlocked() {
    // The event carries no item and is raised for every unlock, so the panel checks its own item's
    // flag before closing.
    if (object().activeSelf() && clothBtn && clothBtn->unlocked) Hide();
}

void AdsUnlock::OnDestroy() {
    if (listening_ && AdsDressup::inst) AdsDressup::inst->OnUnlockDress.Unsubscribe(this, &AdsUnlock::OnItemUnlocked);
}

void AdsUnlock::PreviewGift() {
    auto* gm = GameManager::inst.get();
    if (!gm) return;
    // Stops at the first locked item; with all of them unlocked, the panel is not opened.
    for (const auto& item : gm->clothes)
        if (!item->unlocked) return Init(item);
}

namespace {
// The constant exists for its initialiser, which registers the command during static
// initialisation.
const bool kAuthoring = engine::Authoring::Register("preview gift", &AdsUnlock::PreviewGift);
}  // namespace
