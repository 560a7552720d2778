/*
 * Turns a co_await in a sequence into a record in its promise: which kind of wait, when it began
 * and what ends it. The returned Awaiter always suspends, so even a zero-second wait gives up
 * control.
 */
#include "engine/routine.h"

#include "engine/engine.h"

namespace engine {

void Routine::promise_type::Mark(Wait w) {
    auto& e = Engine::Get();
    wait = w;
    // Lets whoever resumes the sequence tell a wait begun in this frame from an older one.
    frame = e.FrameCount();
    afterEndOfFrame = e.EndOfFrameReached();
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    Mark(Wait::Seconds);
    resumeAt = Engine::Get().Time() + w.seconds;
    return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    Mark(Wait::RealSeconds);
    resumeAt = Engine::Get().RealTime() + w.seconds;
    return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    Mark(Wait::Frame);
    return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
    Mark(Wait::EndOfFrame);
    return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    Mark(Wait::Until);
    until = std::move(w.condition);
    return {};
}

}  // namespace engine
