#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "wardrobe/clothing_item.h"

namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

// A readable copy of what a sprite shows: its pixels at their stored values.
engine::Picture DuplicateTexture(engine::Sprite& source);

// Crops a picture to the smallest rectangle that holds its visible (alpha above 0) pixels.
class ImageTrimmer : public engine::ComponentOf<ImageTrimmer> {
public:
    engine::Ref<engine::ui::Image> image;  // only for TestTrim

    engine::Picture Trim(const engine::Picture& t) const;
    static bool AllPixelsAreTransperentInARow(const engine::Picture& t, int y);
    static bool AllPixelsAreTransperentInACollumn(const engine::Picture& t, int x);
    // Bound to a button: crops the picture of `image` and shows the result in it.
    void TestTrim();
};

// The gift panel: one locked item, cropped to its visible pixels, a watch button and a Later button that fades
// in. It closes itself once its item has been unlocked.
class AdsUnlock : public engine::ComponentOf<AdsUnlock> {
public:
    using showstat = engine::Event<>;

    engine::Ref<engine::ui::Image> cloth;
    engine::Ref<engine::ui::CanvasGroup> later;
    engine::Ref<ImageTrimmer> trimmer;
    ClothingItemPtr clothBtn;
    showstat OnBecomeActive;
    showstat OnBecomeInacctive;

    void Init(const ClothingItemPtr& item);
    void OnWatchAds();
    void OnLater();
    void Hide();
    // Authoring: opens the panel on the wardrobe's first locked item, to look at it.
    void PreviewGift();

protected:
    void OnDestroy() override;

private:
    engine::Routine Show();
    engine::Routine FadeTo(engine::Ref<engine::ui::CanvasGroup> group, float startAlpha, float endAlpha, float aTime,
                           float delay);
    void OnItemUnlocked();

    engine::RoutineHandle show_, fade_;
    bool listening_ = false;
};
