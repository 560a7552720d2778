#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace engine::ui {
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine::ui

// One jury vote: a number that drops from its start offset onto its anchor (the parent's pivot) in a second.
class Vote : public engine::ComponentOf<Vote> {
public:
    engine::Ref<engine::ui::Text> number;
    engine::Ref<engine::Object> rt;  // moved relative to its parent, which is the anchor
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    void ShowScore(int score);

private:
    engine::Routine Drop();
};

// A score bar: each added value fills the bar towards the new sum in one second.
class SliderTextUpdater : public engine::ComponentOf<SliderTextUpdater> {
public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float privValue = 0;
    float resultValue = 0;

    void AddValue(float v);

private:
    engine::Routine Fill();
    void Show(float value);
};

// Marks a health-style bar in the scene; it needs nothing.
class HelthySlider : public engine::ComponentOf<HelthySlider> {};
