#pragma once

#include <chrono>

namespace app {

// Holds a window without vsync near 60 frames a second instead of spinning. A drawn frame's present starts a
// frame's time after the last one's started, its work done first: a long frame after a short one is not shown
// a whole sleep late, a present that itself takes a frame (a window server on a loaded machine) is not
// followed by a frame's sleep, and a drawn frame after undrawn ones is shown at once: it answers what woke
// them. A frame left undrawn (nothing changed) waits for the next event instead of sleeping, so a click is
// answered at once.
class FramePace {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kFrame{16'600};

    enum class Hold { kNone, kSleep, kEvents };
    struct Wait {
        Hold hold = Hold::kNone;
        Clock::time_point until{};
    };

    explicit FramePace(Clock::time_point start) : lastShown_(start), lastPresent_(start) {}

    // What to wait for between a frame's work, done at `worked`, and its present.
    Wait Before(bool drawn, Clock::time_point worked) const {
        const auto deadline = (drawn ? lastPresent_ : lastShown_) + kFrame;
        if (worked >= deadline) return {};
        return {drawn ? Hold::kSleep : Hold::kEvents, deadline};
    }

    // The frame's present started at `presenting` and was done (or left undrawn) at `shown`.
    void Shown(bool drawn, Clock::time_point presenting, Clock::time_point shown) {
        lastShown_ = shown;
        if (drawn) lastPresent_ = presenting;
    }

    // When the frame before was presented (or left undrawn).
    Clock::time_point LastShown() const { return lastShown_; }

  private:
    Clock::time_point lastShown_;
    Clock::time_point lastPresent_;  // when the last drawn frame's present started
};

}  // namespace app
