/*
 * Checks how routines, named calls and events behave against a frame clock the test moves by hand.
 * A component's coroutines write the frame number to its log each time they resume, and a test
 * starts one, steps the world a known number of frames and compares the log. Counts and weak
 * pointers show when a callback ran or a capture was freed. Expected frame numbers depend on the
 * 0.1 second step the fixture sets and on how many steps came before, so adding or moving a step
 * shifts them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class Runner : public ComponentOf<Runner> {
public:
    std::vector<std::string> log;

    // "begin" is logged inside StartRoutine, before any frame passes; the second line carries the
    // frame in which the wait ended.
    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("after " + std::to_string(Engine::Get().FrameCount()));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame " + std::to_string(Engine::Get().FrameCount()));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    // Reads the flag through a raw pointer at each poll, so the caller's bool must outlive the
    // wait.
    Routine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until " + std::to_string(Engine::Get().FrameCount()));
    }
    // The predicate is named, then handed to a temporary WaitUntil: the wait must keep its own copy, and the
    // capture must live exactly as long as the wait.
    Routine UntilPolled(std::shared_ptr<int> polls, int times) {
        // Counts its own polls: with times = 4 the first three return false and the fourth returns
        // true.
        auto reached = [polls, times] { return ++*polls >= times; };
        // Drops the parameter's share, which would otherwise be a third owner for as long as the
        // routine lives and break the use count of 2 checked below.
        polls.reset();
        co_await WaitUntil{reached};
        log.push_back("polled " + std::to_string(Engine::Get().FrameCount()));
        // Captures only a raw this, which owns nothing, so the lambda can stand inside the
        // co_await. back() on an empty log would be undefined, hence the empty check first.
        co_await WaitUntil{[this] { return !log.empty() && log.back() == "go"; }};
        log.push_back("went " + std::to_string(Engine::Get().FrameCount()));
    }
    Routine End() {
        co_await EndOfFrame{};
        log.push_back("end " + std::to_string(Engine::Get().FrameCount()) + (endSeen ? " after draw" : ""));
    }
    bool endSeen = false;
};

// Each test gets a fresh world with one Runner in it, and frames of 0.1 seconds.
class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : world(0.1f) {
        world.engine().Build([this] { runner = Object::Create("r")->AddComponent<Runner>(); });
        // Marks that drawing has happened, which End() reads when it resumes. The hook stays
        // registered after a test destroys the runner's object, so it holds a Ref and tests it
        // before each use.
        world.engine().AddHook(Hook::Draw, [r = Ref<Runner>(runner)] {
            if (r) r->endSeen = true;
        });
    }
    testing_support::TestWorld world;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenWaitsTheGivenSeconds) {
    runner->StartRoutine(runner->Seconds(0.5f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    // Four frames make 0.4 of the 0.5 seconds; the fifth completes the wait.
    world.Step(4);
    EXPECT_EQ(runner->log.size(), 1u);
    world.Step();
    EXPECT_EQ(runner->log.back(), "after 5");
}

TEST_F(RoutineTest, FrameWaitsResumeOncePerFrame) {
    world.Step();  // frame 1
    runner->StartRoutine(runner->Frames(3));
    world.Step(3);
    // "frame 1" is logged by StartRoutine itself, the next two by frames 2 and 3, and "done" when
    // the last wait ends in frame 4.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "done"}));
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    bool flag = false;
    runner->StartRoutine(runner->Until(&flag));
    world.Step(3);
    EXPECT_TRUE(runner->log.empty());
    flag = true;
    world.Step();
    EXPECT_EQ(runner->log, (std::vector<std::string>{"until 4"}));
}

TEST_F(RoutineTest, WaitUntilKeepsACapturedSharedPointerAliveForTheWholeWait) {
    auto polls = std::make_shared<int>(0);
    std::weak_ptr<int> seen = polls;
    // Moving the pointer in leaves the test with only a weak one, so expiry depends on the routine
    // alone.
    auto handle = runner->StartRoutine(runner->UntilPolled(std::move(polls), 4));
    for (int frame = 1; frame <= 3; ++frame) {
        world.Step();
        ASSERT_FALSE(seen.expired()) << "frame " << frame;
        // One poll per frame, and none at the start, or the count would run ahead of the frame
        // number.
        EXPECT_EQ(*seen.lock(), frame);
    }
    // Held by the routine's named predicate and by the wait's own copy, nothing more.
    EXPECT_EQ(seen.use_count(), 2);
    EXPECT_TRUE(runner->log.empty());
    world.Step();
    EXPECT_EQ(runner->log, (std::vector<std::string>{"polled 4"}));
    world.Step(2);
    runner->log.push_back("go");
    world.Step();
    EXPECT_EQ(runner->log.back(), "went 7");
    EXPECT_FALSE(runner->IsRunning(handle));
    // The named predicate is a local of the coroutine, so the counter is freed only once the
    // routine has finished.
    EXPECT_TRUE(seen.expired());
}

TEST_F(RoutineTest, StoppingAWaitingSequenceFreesItsPredicate) {
    auto polls = std::make_shared<int>(0);
    std::weak_ptr<int> seen = polls;
    // A limit of 1000 keeps the predicate false throughout, so only the stop can end this wait.
    auto handle = runner->StartRoutine(runner->UntilPolled(std::move(polls), 1000));
    world.Step(5);
    EXPECT_EQ(*seen.lock(), 5);
    runner->StopRoutine(handle);
    world.Step();
    EXPECT_TRUE(seen.expired());
    EXPECT_TRUE(runner->log.empty());
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawingInTheSameFrame) {
    runner->StartRoutine(runner->End());
    world.Step();
    EXPECT_EQ(runner->log, (std::vector<std::string>{"end 1 after draw"}));
}

TEST_F(RoutineTest, StopByHandleStopAllAndDestructionEndSequences) {
    auto a = runner->StartRoutine(runner->Frames(100));
    auto b = runner->StartRoutine(runner->Frames(100));
    EXPECT_TRUE(runner->IsRunning(a));
    runner->StopRoutine(a);
    EXPECT_FALSE(runner->IsRunning(a));
    EXPECT_TRUE(runner->IsRunning(b));
    runner->StopAllRoutines();
    EXPECT_FALSE(runner->IsRunning(b));

    runner->StartRoutine(runner->Frames(100));
    // A count of 1 also shows that the two stopped routines are no longer counted.
    EXPECT_EQ(world.engine().RunningRoutineCount(), 1u);
    Object::Destroy(&runner->object());
    world.Step();
    EXPECT_EQ(world.engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, NamedCallsRunWhenDueRepeatAndCancelByName) {
    int once = 0, repeated = 0, other = 0;
    runner->Invoke("Once", 0.25f, [&] { ++once; });
    runner->InvokeRepeating("Tick", 0.2f, 0.2f, [&] { ++repeated; });
    runner->Invoke("Other", 0.1f, [&] { ++other; });
    runner->CancelInvoke("Other");
    EXPECT_TRUE(runner->IsInvoking("Tick"));
    // At 0.2 seconds the repeating call has run once and the 0.25 one is not yet due; it runs in
    // the third frame. Repeats at 0.4 and 0.6 bring the total to 3 by frame six.
    world.Step(2);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);
    world.Step();
    EXPECT_EQ(once, 1);
    world.Step(3);
    EXPECT_EQ(repeated, 3);
    // Without a name, every pending call of the component is cancelled.
    runner->CancelInvoke();
    world.Step(5);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(runner->IsInvoking("Tick"));
}

TEST_F(RoutineTest, NamedCallsStopWithTheirComponent) {
    int calls = 0;
    runner->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
    world.Step(2);
    EXPECT_EQ(calls, 2);
    Object::Destroy(&runner->object());
    world.Step();  // removal waits for the end of this frame
    EXPECT_EQ(calls, 3);
    world.Step(5);
    EXPECT_EQ(calls, 3);
}

// --- events --------------------------------------------------------------------------------------------

class Listener : public ComponentOf<Listener> {
public:
    int a = 0, b = 0;
    void OnA() { ++a; }
    void OnB() { ++b; }
};

TEST(EventTest, UnsubscribeRemovesTheEqualCallbackAndDestroyedSubscribersAreSkipped) {
    testing_support::TestWorld world;
    Listener *x = nullptr, *y = nullptr;
    world.engine().Build([&] {
        x = Object::Create("x")->AddComponent<Listener>();
        y = Object::Create("y")->AddComponent<Listener>();
    });
    Event<> ev;
    std::vector<int> order;
    ev.Subscribe(x, &Listener::OnA);
    ev.Subscribe(x, &Listener::OnB);
    ev.Subscribe(y, &Listener::OnA);
    ev.Subscribe([&] { order.push_back(1); });
    ev.Unsubscribe(x, &Listener::OnA);
    ev.Unsubscribe(y, &Listener::OnB);  // not subscribed: nothing happens
    ev.Invoke();
    EXPECT_EQ(x->a, 0);
    EXPECT_EQ(x->b, 1);
    EXPECT_EQ(y->a, 1);
    EXPECT_EQ(order.size(), 1u);

    Object::Destroy(&y->object());
    world.Step();
    // Left are x's OnB and the lambda: y's entry went with its object, with no Unsubscribe.
    EXPECT_EQ(ev.Count(), 2u);
    ev.Invoke();  // y is gone; calling it would touch freed memory
    EXPECT_EQ(x->b, 2);
}

// Many owners leaving in any order, one owner subscribed twice, unsubscribing during a call: the callbacks left
// run in subscription order, and "-=" takes the most recent equal one.
TEST(EventTest, ManySubscribersLeaveInAnyOrderAndTheRestKeepTheirOrder) {
    testing_support::TestWorld world;
    std::vector<Listener*> ls;
    world.engine().Build([&] {
        for (int i = 0; i < 40; ++i) ls.push_back(Object::Create("l" + std::to_string(i))->AddComponent<Listener>());
    });
    Event<> ev;
    std::vector<int> order;
    for (int i = 0; i < 40; ++i) {
        ev.Subscribe(ls[static_cast<std::size_t>(i)], &Listener::OnA);
        ev.Subscribe([&order, i] { order.push_back(i); });
    }
    ev.Subscribe(ls[0], &Listener::OnA);  // twice: one "-=" leaves one
    for (int i = 0; i < 40; i += 2) ev.Unsubscribe(ls[static_cast<std::size_t>(i)], &Listener::OnA);
    // Removes the odd listeners from the back, 39 down to 21, so OnA stays for 1, 3, ... 19 and
    // once for listener 0.
    for (int i = 39; i >= 21; i -= 2) ev.Unsubscribe(ls[static_cast<std::size_t>(i)], &Listener::OnA);
    ev.Invoke();
    EXPECT_EQ(ls[0]->a, 1);
    // The && binds tighter than the ?:, so 1 is expected just for odd i below 21. Index 0 is
    // checked apart because of its second subscription.
    for (int i = 1; i < 40; ++i) EXPECT_EQ(ls[static_cast<std::size_t>(i)]->a, i % 2 == 1 && i < 21 ? 1 : 0) << i;
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);

    // A callback that unsubscribes a later one: that one is not called in the same round.
    Event<> ev2;
    ev2.Subscribe([&] { ev2.Unsubscribe(ls[1], &Listener::OnB); });
    ev2.Subscribe(ls[1], &Listener::OnB);
    ev2.Invoke();
    EXPECT_EQ(ls[1]->b, 0);
    EXPECT_EQ(ev2.Count(), 1u);
}

}  // namespace
