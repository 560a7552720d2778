/*
 * Runs tweens in a small test world frame by frame and compares objects, callbacks and the live
 * tween count with values worked out by hand. Tests start tweens through the static Tweens calls,
 * then step the world, which moves time on. The TweenTest fixture uses frames of 0.125 s, so its
 * tweens end on frame edges and exact comparison works, while the TweenTenthTest cases use 0.1 s
 * frames and allow a tolerance where rounding shows.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Gives expected values apart from the engine's Evaluate. Tweens given no ease are checked against
// it too, so it is also the default curve.
float OutQuad(float u) {
    return 1 - (1 - u) * (1 - u);
}

struct EaseCase {
    Ease ease;
    float u;
    float expected;
};

TEST(EaseTest, KnownPointsAndExactEnds) {
    // OutExpo follows 1 - 2^(-10u): 0.96875 at 0.5 and 0.5 at 0.1. At u = 1 that formula gives
    // about 0.999, so the end needs a case of its own to reach 1.
    const EaseCase cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},  {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.1f, 0.5f},   {Ease::OutExpo, 1.0f, 1.0f},
        {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutSine, 0.25f, (1 - std::cos(3.14159265f / 4)) / 2},
        {Ease::Linear, 0.25f, 0.25f},  {Ease::InQuad, 0.5f, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Evaluate(c.ease, c.u), c.expected)
            << "ease " << static_cast<int>(c.ease) << " at " << c.u;

    // Walks the enum by number up to OutBack, so an ease placed after it would go untested.
    for (int e = 0; e <= static_cast<int>(Ease::OutBack); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << "ease " << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << "ease " << e;
    }
}

class TweenTest : public ::testing::Test {
  protected:
    testing_support::TestWorld world{0.125f};  // a frame time that sums exactly
    // Members are built in declaration order, so the world exists before the object is created in
    // it.
    Object* girl = Object::Create("girl");
};

TEST_F(TweenTest, MovesAndScalesLandExactlyOnTheTargetAtTheirDuration) {
    auto* parent = Object::Create("parent");
    parent->SetLocalPosition({100, 200, 0});
    parent->SetLocalScale({2, 2, 1});
    auto* child = Object::Create("child", parent);

    // In the parent's space the target is ((0.3 - 100) / 2, (700.7 - 200) / 2) = (-49.85, 250.35);
    // going there and back rounds, hence the 1e-3 tolerance below.
    Tweens::Move(child, {0.3f, 700.7f, 0}, 0.5f);  // world position through a scaled parent
    Tweens::LocalMove(girl, {-40, 90, 5}, 0.5f);
    auto* button = Object::Create("button");
    button->SetLocalScale({2, 2, 2});
    Tweens::Scale(button, 1.7f, 0.5f);

    world.Step(2);  // halfway: out-quad progress 0.75
    EXPECT_NEAR(girl->localPosition().x, -30, 1e-4);
    EXPECT_NEAR(girl->localPosition().y, 67.5, 1e-4);
    EXPECT_NEAR(button->localScale().x, 2 - 0.3 * 0.75, 1e-5);
    EXPECT_TRUE(Tweens::IsTweening(girl));

    world.Step(2);
    EXPECT_NEAR(child->position().x, 0.3f, 1e-3);
    EXPECT_NEAR(child->position().y, 700.7f, 1e-3);
    EXPECT_EQ(girl->localPosition(), (Vec3{-40, 90, 5}));
    EXPECT_EQ(button->localScale(), (Vec3{1.7f, 1.7f, 1.7f}));
    EXPECT_FALSE(Tweens::IsTweening(girl));
    EXPECT_EQ(world.engine().Service<TweenSystem>().Count(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsItWhenTheTweenBegins) {
    girl->SetLocalScale({3, 3, 3});
    const Vec3 startPos{10, 20, 0};
    int completed = 0;
    // Put her back in no time after two seconds, while the scale runs from the value it has then.
    Tweens::Move(girl, startPos, 0).SetDelay(2).OnComplete([&] { ++completed; });
    Tweens::Scale(girl, 1, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    girl->SetLocalPosition({500, 600, 0});

    world.Step(1);
    // At 0.125 s the delay still runs. The next step reaches 0.25 s with no time left over, so the
    // tween starts from this 2; one more gives 2 - 0.25 = 1.75. A start read at creation would
    // give 3 - 2 * 0.25 = 2.5.
    girl->SetLocalScale({2, 2, 2});
    world.Step(1);
    EXPECT_EQ(girl->localScale().x, 2);
    world.Step(1);
    EXPECT_FLOAT_EQ(girl->localScale().x, 2 - 0.25f);

    world.Step(12);  // 1.875 s
    EXPECT_EQ(girl->localPosition(), (Vec3{500, 600, 0}));
    EXPECT_EQ(completed, 0);
    world.Step(1);  // 2 s
    EXPECT_EQ(girl->localPosition(), startPos);
    EXPECT_EQ(completed, 1);
}

TEST(TweenTenthTest, EndlessYoyoPulsesBetweenStartAndTarget) {
    testing_support::TestWorld tenth{0.1f};
    auto* button = Object::Create("start");
    Tweens::Scale(button, 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    const float third = 1.0f / 3, twoThirds = 2.0f / 3;
    // Frames 1 to 3 rise, 4 to 6 fall, 7 starts over. The way back runs the same curve in reverse:
    // frame 4 repeats frame 2 at 1 + 0.2 * 8/9 = 1.178, where easing afresh from 1.2 would give
    // 1.089.
    const float expected[] = {1 + 0.2f * OutQuad(third),     1 + 0.2f * OutQuad(twoThirds), 1.2f,
                              1 + 0.2f * OutQuad(twoThirds), 1 + 0.2f * OutQuad(third),     1.0f,
                              1 + 0.2f * OutQuad(third)};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        tenth.Step();
        EXPECT_NEAR(button->localScale().x, expected[i], 1e-5) << "frame " << i + 1;
        EXPECT_EQ(button->localScale().x, button->localScale().z);
    }
    tenth.StepSeconds(60);
    EXPECT_TRUE(Tweens::IsTweening(button));
    EXPECT_GE(button->localScale().x, 1.0f);
    EXPECT_LE(button->localScale().x, 1.2f);
}

TEST_F(TweenTest, FiniteLoopsEndOnTheLastLoopsEnd) {
    std::vector<float> seen;
    Tweens::Value(0, 10, 0.25f, [&](float v) { seen.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Restart);
    world.Step(6);
    // Each loop takes two frames. At the inner boundary, frame 2 reports the new loop's start, 0,
    // while the last boundary reports the end, 10. Frames 5 and 6 add nothing.
    EXPECT_EQ(seen, (std::vector<float>{5, 0, 5, 10}));
}

TEST_F(TweenTest, KillStopsEveryTweenOfAnObjectWithoutCompleting) {
    auto* other = Object::Create("other");
    int completed = 0;
    Tweens::Move(girl, {100, 0, 0}, 1).OnComplete([&] { ++completed; });
    Tweens::Scale(girl, 2, 1).OnComplete([&] { ++completed; });
    Tweens::Value(girl, 0, 1, 1, [](float) {}).OnComplete([&] { ++completed; });
    Tweens::Scale(other, 2, 0.5f).OnComplete([&] { ++completed; });
    world.Step(2);
    const Vec3 pos = girl->localPosition(), scale = girl->localScale();

    // The Value tween counts as hers because it was given the object as its first argument.
    EXPECT_EQ(Tweens::Kill(girl), 3);
    EXPECT_FALSE(Tweens::IsTweening(girl));
    world.StepSeconds(2);
    EXPECT_EQ(girl->localPosition(), pos);
    EXPECT_EQ(girl->localScale(), scale);
    EXPECT_EQ(other->localScale().x, 2);
    EXPECT_EQ(completed, 1);  // only the other object's
}

TEST_F(TweenTest, KillOfOneHandleAndKillWithCompletion) {
    int completed = 0, killed = 0;
    auto move = Tweens::Move(girl, {100, 0, 0}, 1).OnKill([&] { ++killed; }).Handle();
    Tweens::Scale(girl, 2, 1).OnComplete([&] { ++completed; });
    world.Step();
    move->Kill();
    // The handle may still be used once its tween is dead; a second kill does nothing, so OnKill
    // runs once.
    move->Kill();
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(move->IsComplete());
    EXPECT_TRUE(Tweens::IsTweening(girl));

    Tweens::Kill(girl, /*complete=*/true);
    EXPECT_EQ(girl->localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillAllFromACompletionStopsTheTweensNotYetStepped) {
    auto& tweens = world.engine().Service<TweenSystem>();
    // Made first, so stepped first: it ends in frame 1 and clears the system while the scale still
    // waits its turn, which is why the scale stays at 1.
    Tweens::Value(0, 1, 0.125f, [](float) {}).OnComplete([&] { tweens.KillAll(); });
    auto scale = Tweens::Scale(girl, 2, 1).Handle();
    world.Step(2);
    EXPECT_FALSE(scale->IsActive());
    EXPECT_EQ(girl->localScale().x, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(TweenTenthTest, SequenceAppendsOneAfterAnotherAndJoinsRunTogether) {
    testing_support::TestWorld tenth{0.1f};
    auto* a = Object::Create("a");
    auto* b = Object::Create("b");
    std::vector<std::string> order;
    auto at = [&](std::string what) {
        // The label is copied, as the parameter is gone when the callback runs; the list and the
        // world are held by reference.
        return [&order, &tenth, what] {
            order.push_back(what + "@" + std::to_string(tenth.engine().FrameCount()));
        };
    };
    auto& seq = Tweens::NewSequence();
    seq.Append(Tweens::LocalMove(a, {100, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete(at("a")))
        .Append(Tweens::LocalMove(b, {100, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete(at("b")))
        .Join(Tweens::Scale(b, 2, 0.45f).OnComplete(at("join")))
        .AppendInterval(0.1f)
        .AppendCallback(at("callback"));
    seq.OnComplete(at("sequence"));
    // a fills 0 to 0.25 s and b 0.25 to 0.5. The joined scale starts with b and ends at 0.7, which
    // is later, so the 0.1 s interval counts from there.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.8f);

    tenth.Step(2);
    EXPECT_EQ(b->localPosition().x, 0);
    EXPECT_EQ(b->localScale().x, 1);
    tenth.Step();  // a ends 0.05 s into this frame; b gets the rest
    EXPECT_EQ(a->localPosition().x, 100);
    EXPECT_NEAR(b->localPosition().x, 20, 1e-3);
    EXPECT_GT(b->localScale().x, 1);
    tenth.StepSeconds(1);
    // Each end falls in the first frame that reaches it: 0.25 s in frame 3, 0.5 in 5, 0.7 in 7.
    // The callback at 0.8 runs before the sequence's own completion in the same frame.
    EXPECT_EQ(order, (std::vector<std::string>{"a@3", "b@5", "join@7", "callback@8", "sequence@8"}));
    EXPECT_EQ(b->localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, KillingAnObjectsTweensStopsTheSequenceHoldingThem) {
    int completed = 0;
    auto seq =
        Tweens::NewSequence().Append(Tweens::Scale(girl, 2, 1)).AppendCallback([&] { ++completed; }).Handle();
    world.Step();
    EXPECT_TRUE(Tweens::IsTweening(girl));
    // The sequence itself has no object, so the kill finds it through the scale it holds, and its
    // callback is lost too.
    Tweens::Kill(girl);
    world.StepSeconds(2);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ShakesDieDownAndEndExactlyAtRest) {
    Random::Seed(7);
    girl->SetLocalPosition({300, 400, 9});
    girl->SetRotation(15);
    Tweens::ShakePosition(girl, 0.5f, Vec3{30, 30, 0});
    Tweens::ShakeRotation(girl, 0.5f, 30);
    float moved = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        world.Step();
        const Vec3 p = girl->localPosition();
        // Keeps the largest offset of the three frames. Without the later check that it passes 1,
        // a shake that did nothing would satisfy the limits.
        moved = std::max({moved, std::abs(p.x - 300), std::abs(p.y - 400), std::abs(girl->rotation() - 15)});
        EXPECT_LE(std::abs(p.x - 300), 30);
        EXPECT_LE(std::abs(p.y - 400), 30);
        EXPECT_LE(std::abs(girl->rotation() - 15), 30);
        EXPECT_EQ(p.z, 9);
    }
    EXPECT_GT(moved, 1);
    // Three quarters through: within half the strength.
    EXPECT_LE(std::abs(girl->localPosition().x - 300), 15);
    EXPECT_LE(std::abs(girl->rotation() - 15), 15);
    world.Step();
    EXPECT_EQ(girl->localPosition(), (Vec3{300, 400, 9}));
    EXPECT_EQ(girl->rotation(), 15);
    EXPECT_FALSE(Tweens::IsTweening(girl));
}

TEST_F(TweenTest, TweenOfADestroyedObjectIsDroppedSilently) {
    int completed = 0, killed = 0;
    Tweens::Move(girl, {100, 0, 0}, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    // Its Value tween has no object, so the sequence is dropped through its own owner. Just the
    // Move has an OnKill, hence killed is 1.
    auto& seq = Tweens::NewSequence(girl);
    seq.Append(Tweens::Value(0, 1, 1, [](float) {})).OnComplete([&] { ++completed; });
    world.Step();
    Object::Destroy(girl);
    world.Step(2);
    EXPECT_EQ(world.engine().Service<TweenSystem>().Count(), 0u);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, ValueAndAlphaTweensReportEveryStep) {
    float alpha = 0.5f;
    std::vector<float> values;
    Tweens::Value(0, 1, 0.5f, [&](float v) { values.push_back(v); });
    Tweens::Alpha(
        girl, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.25f)
        .SetEase(Ease::Linear);
    world.Step();
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    world.Step(3);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(values, (std::vector<float>{OutQuad(0.25f), 0.75f, OutQuad(0.75f), 1}));
}

}  // namespace
