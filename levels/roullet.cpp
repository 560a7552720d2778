/*
 * Slides a marker to and fro along a track, lights the segment it is over and turns the stopping
 * segment into a multiplier for the score. StartRoullet sets up the endless motion, Update works
 * out the segment from the marker's place and keeps it in currentImageToShow, and StopRoullet pays
 * by that last kept segment.
 */
#include "levels/roullet.h"

#include <cstdint>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/image.h"

void Roullet::StartRoullet() {
    if (!slider) return;
    engine::Object* marker = &slider->object();
    startPos = marker->position();
    if (endPoint)
        engine::Tweens::Move(marker, endPoint->position(), 1)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    started = true;
}

void Roullet::Update() {
    if (!started || !slider || !endPoint) return;
    const int n = static_cast<int>(onImages.size());
    if (n == 0) return;
    const float span = endPoint->position().x - startPos.x;
    if (span == 0) return;
    // With five segments, a marker a quarter of the way along gives 1.25, so segment 1; at the far
    // end 5 is held to 4.
    const float along = (slider->object().position().x - startPos.x) / span * static_cast<float>(n);
    // The marker never leaves the track, so only the far end needs holding; the near side is guarded all the same.
    const int k = along >= static_cast<float>(n - 1) ? n - 1 : along <= 0 ? 0 : static_cast<int>(along);
    // Only a change of segment goes further, so the tick sounds once per crossing.
    if (k == currentImageToShow) return;
    for (auto& img : onImages)
        if (img) img->object().SetActive(false);
    if (onImages[k]) onImages[k]->object().SetActive(true);
    currentImageToShow = k;
    if (soundRoullet) soundRoullet->Play();
}

int Roullet::Multiplier(int segment) {
    switch (segment) {
        case 0: return 2;
        case 1: return 3;
        case 2: return 4;
        case 3: return 3;
        case 4: return 2;
        default: return 4;
    }
}

int Roullet::StopRoullet(int score) {
    // The tween loops without end, so the marker would keep sliding if it were not killed here.
    if (slider) engine::Tweens::Kill(&slider->object());
    started = false;
    if (soundRoulletWin) soundRoulletWin->Play();
    // 32-bit arithmetic that wraps rather than overflowing.
    return static_cast<int>(static_cast<std::uint32_t>(score) * static_cast<std::uint32_t>(Multiplier(currentImageToShow)));
}
