/*
 * Holds a countdown whose methods only switch its state, while Update does the counting, in the
 * Counting state alone.
 */
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

// A countdown in real time with its own states; the scene data drives it.
class TimeCounter : public engine::ComponentOf<TimeCounter> {
public:
    enum class CounterState { NotStarted = 0, Counting = 1, Pause = 2, OutOfTime = 3 };

    // The last counter to wake takes this over.
    static engine::Ref<TimeCounter> inst;

    float timer = 60;
    bool clockSoundIsPlaing = false;
    CounterState state = CounterState::NotStarted;

    // The timer is not reset, so counting goes on from the value it holds.
    void StartCounting() { state = CounterState::Counting; }
    void PauseCounting() { state = CounterState::Pause; }
    void UnpauseCounting() { state = CounterState::Counting; }
    void StopCountingDueOutOfTime() { state = CounterState::OutOfTime; }

protected:
    void Awake() override { inst = this; }
    void Update() override;
};
