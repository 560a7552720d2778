/*
 * Follows a particle burst through the fill commands the renderer recorded for the last frame. The
 * fixture seeds the random generator, then builds one system of 40 pieces with a lifetime of 1;
 * the tests step the world, and check how the pieces spread, fade, end, restart and are copied.
 */
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/random.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class ParticlesTest : public ::testing::Test {
  protected:
    ParticlesTest() {
        Random::Seed(3);
        world.engine().Build([&] {
            auto* o = Object::Create("confetti");
            o->SetLocalPosition({540, 960, 0});
            fx = o->AddComponent<ParticleSystem>();
            fx->count = 40;
            fx->lifetime = 1;
        });
    }
    std::vector<DrawCommand> Drawn() {
        std::vector<DrawCommand> out;
        // Keeps fill commands and skips other kinds, so the count can be compared with the number
        // of pieces.
        for (const auto& c : world.engine().Service<Renderer>().Last().commands)
            if (c.kind == DrawCommand::Kind::Fill) out.push_back(c);
        return out;
    }

    testing_support::TestWorld world{0.1f};
    ParticleSystem* fx = nullptr;
};

TEST_F(ParticlesTest, BurstFliesOutFadesAndStops) {
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    world.Step();
    auto pieces = Drawn();
    ASSERT_EQ(pieces.size(), 40u);
    std::set<float> xs;
    for (const auto& p : pieces) {
        xs.insert(p.transform.tx);
        EXPECT_LT(std::abs(p.transform.tx - 540), 100);
        EXPECT_LT(p.transform.ty, 960);  // thrown upwards
        EXPECT_EQ(p.color.a, 255);
    }
    // Distinct x positions show that the pieces spread out and do not move as one.
    EXPECT_GT(xs.size(), 30u);

    world.Step(3);
    fx->Play();  // already playing: goes on with the same pieces
    EXPECT_EQ(fx->PieceCount(), 40u);
    // Nine steps of 0.1 since the first Play come to about 0.9 of the lifetime of 1: still
    // playing, but already fading.
    world.Step(5);
    EXPECT_TRUE(fx->IsPlaying());
    for (const auto& p : Drawn()) EXPECT_LT(p.color.a, 255);  // fading out near their end

    EXPECT_TRUE(world.StepUntil([&] { return !fx->IsPlaying(); }, 2));
    world.Step();
    EXPECT_TRUE(Drawn().empty());

    fx->Play();  // a new burst once the last one is over
    world.Step();
    EXPECT_EQ(Drawn().size(), 40u);
}

TEST_F(ParticlesTest, CopyStartsEmptyAndStopClearsAtOnce) {
    fx->Play();
    world.Step();
    // Copied in mid-burst: the settings such as count carry over, the live pieces and the playing
    // state do not.
    auto* copy = Object::Instantiate(fx->object(), nullptr)->GetComponent<ParticleSystem>();
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->count, 40);
    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying());
    world.Step();
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
