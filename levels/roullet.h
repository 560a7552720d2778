#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {
class AudioSource;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RichText;
}  // namespace engine::ui

// The win screen's gamble: a marker slides to and fro along a track of segments; where it stops decides
// whether the winnings are doubled, tripled or quadrupled.
class Roullet : public engine::ComponentOf<Roullet> {
public:
    std::vector<engine::Ref<engine::ui::Image>> onImages;  // segment highlights from the start end
    engine::Ref<engine::ui::Image> slider;                 // the marker
    engine::Ref<engine::Object> endPoint;
    engine::Ref<engine::AudioSource> soundRoullet;
    engine::Ref<engine::AudioSource> soundRoulletWin;
    engine::Vec3 startPos{};
    int currentImageToShow = -1;
    bool started = false;

    void StartRoullet();
    int StopRoullet(int score);
    // 2, 3, 4, 3, 2 along five segments; 4 for anything else.
    static int Multiplier(int segment);

protected:
    void Update() override;
};

// Holds the parts of the win screen the contest uses.
class WinScreen : public engine::ComponentOf<WinScreen> {
public:
    engine::Ref<Roullet> roullet;
    engine::Ref<engine::ui::RichText> score;
    engine::Ref<engine::ui::CanvasGroup> later;
    engine::Ref<engine::ui::Button> stopRoullet;
};
