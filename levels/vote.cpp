/*
 * Animates numbers with routines that advance once a frame: a vote drops onto its anchor, and a
 * score bar fills to its new sum while its text follows.
 */
#include "levels/vote.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

// The shortest text that reads back as the same number: "40", "69.9" (fmt, as the browser build's library has
// no floating-point to_chars).
std::string ShortNumber(float v) { return fmt::format("{}", v); }

}  // namespace

void Vote::ShowScore(int score) {
    if (number) number->text = std::to_string(score);
    StartRoutine(Drop());
}

engine::Routine Vote::Drop() {
    auto& e = engine::Engine::Get();
    const float startedY = rt ? rt->localPosition().y : 0;
    float t = 1;
    for (bool first = true;; first = false) {
        if (!first && t <= 0) co_return;
        // The sine of a shrinking t makes the drop start slowly and speed up: at t 0.5 about 71%
        // of the offset is left.
        t = std::max(0.0f, t - e.DeltaTime());
        if (rt) rt->SetLocalPosition({0, startedY * std::sin(t * std::numbers::pi_v<float> / 2), 0});
        co_await engine::NextFrame{};
    }
}

void SliderTextUpdater::AddValue(float v) {
    engine::Log::Info(ShortNumber(v));
    // The fill starts from the previous sum, even if the bar had not reached it yet.
    privValue = resultValue;
    resultValue = resultValue + v;
    // An older fill left running would write to the same slider each frame.
    StopAllRoutines();
    StartRoutine(Fill());
}

void SliderTextUpdater::Show(float value) {
    if (!slider) return;
    slider->SetValue(value);
    if (text) text->text = std::to_string(static_cast<long long>(std::trunc(slider->value())));
}

engine::Routine SliderTextUpdater::Fill() {
    auto& e = engine::Engine::Get();
    float t = 0;
    for (bool first = true;; first = false) {
        if (!first && t >= 1) {
            Show(resultValue);
            co_return;
        }
        // Halfway from 40 to 69.9 this asks for 54.95, and the text drops the fraction.
        Show(privValue + std::clamp(t, 0.0f, 1.0f) * (resultValue - privValue));
        t += e.DeltaTime();
        co_await engine::NextFrame{};
    }
}
