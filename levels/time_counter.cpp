/*
 * Takes unscaled frame time off the timer while counting, and ends the countdown once it drops
 * below zero.
 */
#include "levels/time_counter.h"

#include "engine/engine.h"

engine::Ref<TimeCounter> TimeCounter::inst;

void TimeCounter::Update() {
    if (state != CounterState::Counting) return;
    timer -= engine::Engine::Get().UnscaledDeltaTime();
    if (timer < 5.5f && !clockSoundIsPlaing) clockSoundIsPlaing = true;
    if (timer < 0) state = CounterState::OutOfTime;
}
