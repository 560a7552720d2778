#include "app/frame_pace.h"

#include <gtest/gtest.h>

namespace {

using app::FramePace;
using std::chrono::milliseconds;
using Hold = FramePace::Hold;

const FramePace::Clock::time_point kStart{milliseconds(1000)};

TEST(FramePace, ADrawnFrameIsShownAFrameAfterTheLastDrawnOneOrAtOnceWhenLate) {
    struct Case {
        const char* what;
        milliseconds work;  // from the last drawn frame's present to this frame's work done
        Hold hold;
    };
    const Case cases[] = {
        {"short work sleeps out the frame", milliseconds(3), Hold::kSleep},
        {"work just inside the frame", milliseconds(16), Hold::kSleep},
        {"work past the frame is shown at once", milliseconds(17), Hold::kNone},
        {"a long frame is not held a further frame", milliseconds(41), Hold::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FramePace pace(kStart);
        const auto wait = pace.Before(true, kStart + c.work);
        EXPECT_EQ(wait.hold, c.hold);
        if (wait.hold == Hold::kSleep) {
            EXPECT_EQ(wait.until, kStart + FramePace::kFrame);
        }
    }
}

TEST(FramePace, AnUndrawnFrameWaitsForEventsUntilTheFrameIsOver) {
    FramePace pace(kStart);
    const auto wait = pace.Before(false, kStart + milliseconds(2));
    EXPECT_EQ(wait.hold, Hold::kEvents);
    EXPECT_EQ(wait.until, kStart + FramePace::kFrame);
    EXPECT_EQ(pace.Before(false, kStart + milliseconds(20)).hold, Hold::kNone);
}

TEST(FramePace, AFrameDrawnAfterUndrawnOnesIsShownAtOnce) {
    FramePace pace(kStart);
    auto at = kStart;
    for (int i = 0; i < 3; ++i) {  // three undrawn frames, each waiting out its frame
        const auto wait = pace.Before(false, at + milliseconds(1));
        ASSERT_EQ(wait.hold, Hold::kEvents);
        at = wait.until;
        pace.Shown(false, at, at);
    }
    // Each undrawn frame paces from the one before, a drawn one from the last drawn frame, long past.
    EXPECT_EQ(pace.LastShown(), at);
    EXPECT_EQ(pace.Before(true, at + milliseconds(1)).hold, Hold::kNone);
    // Woken early by a click 5 ms after the last drawn frame: the answer still keeps the 60-a-second pace.
    FramePace woken(kStart);
    woken.Shown(false, kStart + milliseconds(5), kStart + milliseconds(5));
    const auto wait = woken.Before(true, kStart + milliseconds(7));
    EXPECT_EQ(wait.hold, Hold::kSleep);
    EXPECT_EQ(wait.until, kStart + FramePace::kFrame);
}

// Frames are paced from the start of each present: a present that takes longer than a frame is followed by
// the next frame at once, not by a frame's sleep.
TEST(FramePace, DrawnFramesPaceFromTheStartOfEachPresent) {
    struct Case {
        const char* what;
        milliseconds present;
        Hold hold;
    };
    const Case cases[] = {
        {"a quick present", milliseconds(1), Hold::kSleep},
        {"a present of most of a frame", milliseconds(14), Hold::kSleep},
        {"a present longer than a frame", milliseconds(18), Hold::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FramePace pace(kStart);
        auto presenting = kStart;
        for (int i = 0; i < 4; ++i) {
            const auto shown = presenting + c.present;
            pace.Shown(true, presenting, shown);
            const auto worked = shown + milliseconds(1);
            const auto wait = pace.Before(true, worked);
            ASSERT_EQ(wait.hold, c.hold) << i;
            if (wait.hold == Hold::kSleep) {
                EXPECT_EQ(wait.until - presenting, FramePace::kFrame);
                presenting = wait.until;
            } else {
                presenting = worked;
            }
        }
    }
}

}  // namespace
