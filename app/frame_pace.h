#pragma once

#include <chrono>

namespace app {

// Holds a window without vsync near 60 frames a second instead of spinning. A drawn frame is shown a frame's
// time after the last drawn one, its work done first, so a long frame after a short one is not shown a whole
// sleep late, and a drawn frame after undrawn ones is shown at once: it answers what woke them. A frame left
// undrawn (nothing changed) waits for the next event instead of sleeping, so a click is answered at once.
class FramePace {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kFrame{16'600};

    enum class Hold { kNone, kSleep, kEvents };
    struct Wait {
        Hold hold = Hold::kNone;
        Clock::time_point until{};
    };

    explicit FramePace(Clock::time_point start) : lastShown_(start), lastDrawn_(start) {}

    // What to wait for between a frame's work, done at `worked`, and its present.
    Wait Before(bool drawn, Clock::time_point worked) const {
        const auto deadline = (drawn ? lastDrawn_ : lastShown_) + kFrame;
        if (worked >= deadline) return {};
        return {drawn ? Hold::kSleep : Hold::kEvents, deadline};
    }

    void Shown(bool drawn, Clock::time_point shown) {
        lastShown_ = shown;
        if (drawn) lastDrawn_ = shown;
    }

    // When the frame before was presented (or left undrawn).
    Clock::time_point LastShown() const { return lastShown_; }

  private:
    Clock::time_point lastShown_;
    Clock::time_point lastDrawn_;
};

}  // namespace app
