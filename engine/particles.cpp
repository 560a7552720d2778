/*
 * Simulates and draws a burst of short-lived pieces held in live_. Play fills the list, Update
 * moves the pieces and removes the expired ones, and Draw turns those left into one command each
 * without changing them. An empty list means not playing, so Stop and the natural end of a burst
 * lead to the same state.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kFadeShare = 0.3f;  // the last part of a piece's life in which it fades out
}  // namespace

void ParticleSystem::Play() {
    if (IsPlaying() || count <= 0) return;
    live_.pieces.resize(static_cast<std::size_t>(count));
    for (auto& p : live_.pieces) {
        const float angle = (direction + Random::Range(-spread / 2, spread / 2)) * kDegToRad;
        const float v = speed * Random::Range(0.5f, 1.0f);
        p.position = {};
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        p.age = 0;
        // The floor keeps life above zero, since Draw divides by it, even when lifetime is zero or
        // negative.
        p.life = std::max(0.01f, lifetime * Random::Range(0.7f, 1.0f));
        p.rotation = Random::Range(0.0f, 360.0f);
        p.spin = Random::Range(-spin, spin);
        p.color = colors.empty()
                      ? Color{255, 255, 255, 255}
                      : colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
    }
}

void ParticleSystem::Stop() {
    live_.pieces.clear();
}

// Drawn by the UI's drawing pass, which a scene with nothing but effects would not have installed.
void ParticleSystem::Awake() {
    ui::InstallUi(Engine::Get());
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!IsPlaying()) return;
    const float dt = Engine::Get().DeltaTime();
    for (auto& p : live_.pieces) {
        p.age += dt;
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, 0.1 s at gravity 1400 gives 140 units a second and a drop of 14.
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(live_.pieces, [](const Piece& p) { return p.age >= p.life; });
}

void ParticleSystem::Draw(DrawList& out, const DrawContext& ctx) const {
    if (!IsPlaying()) return;
    // Pieces hold local positions, so moving or scaling the object carries those in flight along.
    const Affine base = object().LocalToWorld();
    const Rect rect{-pieceSize.x / 2, -pieceSize.y / 2, pieceSize.x, pieceSize.y};
    // A sprite loaded by name decodes on its first draw; one that does not decode leaves plain pieces.
    const SpritePtr shown = sprite && sprite->Prepare() ? sprite : nullptr;
    if (shown && shown->Waiting()) return;
    for (const auto& p : live_.pieces) {
        // Stays above 1 until the fading part begins: with life 1, age 0.5 gives about 1.67,
        // clamped to full, and age 0.85 gives about 0.5.
        const float left = (p.life - p.age) / (p.life * kFadeShare);
        const float alpha = std::clamp(left, 0.0f, 1.0f) * ctx.alpha;
        DrawCommand cmd;
        cmd.kind = shown ? DrawCommand::Kind::Sprite : DrawCommand::Kind::Fill;
        cmd.transform = base * Affine::Make({p.position.x, p.position.y, 0}, p.rotation, {1, 1, 1});
        cmd.rect = rect;
        cmd.sprite = shown;
        cmd.color = p.color;
        cmd.color.a = static_cast<std::uint8_t>(std::lround(p.color.a * alpha));
        out.commands.push_back(std::move(cmd));
    }
}

}  // namespace engine
