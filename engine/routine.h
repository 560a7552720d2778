#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

// What a timed sequence can wait for.
struct WaitSeconds {
    float seconds;
};
// Seconds of real time, unaffected by the game's time scale.
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
// Resumes in the first frame the predicate holds. The wait keeps its own copy of the predicate (in the
// sequence's promise, inside the coroutine frame) until it resumes or the sequence stops.
//
// Give it a named predicate, or a lambda whose captures are all trivially copyable (pointers, numbers,
// `this`, `&`): GCC 12 miscompiles a lambda with owning captures (shared_ptr, Ref, string, function)
// written inside a co_await expression, destroying those captures twice. Such an rvalue does not compile
// here; name it first:
//     auto done = [flag] { return *flag; };
//     co_await WaitUntil{done};
// WaitUntil has a constructor (it is no aggregate) because GCC 12 also destroys the members of an aggregate
// temporary in a co_await expression twice.
class WaitUntil {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WaitUntil> && std::is_invocable_r_v<bool, F&>)
    WaitUntil(F&& predicate) : condition(std::forward<F>(predicate)) {  // NOLINT: implicit on purpose
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_copyable_v<std::remove_cvref_t<F>>,
                      "name this predicate before awaiting it (auto p = [...]{...}; co_await WaitUntil{p};): "
                      "GCC 12 destroys owning captures of a lambda written inside co_await twice");
    }

    std::function<bool()> condition;
};

// A timed sequence: a C++20 coroutine started through Component::StartRoutine and resumed by the frame loop.
class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, RealSeconds, Frame, EndOfFrame, Until };
        Wait wait = Wait::None;
        double resumeAt = 0;
        std::uint64_t frame = 0;
        bool afterEndOfFrame = false;  // awaited once this frame's end-of-frame pass had begun
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(WaitRealSeconds w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(EndOfFrame);
        Awaiter await_transform(WaitUntil w);

    private:
        void Mark(Wait w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Names one started sequence, to stop it or ask whether it still runs.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
