/*
 * Runs the zoom as tweens guarded by two flags: animPlaying refuses a new zoom while one runs, and
 * scaled flips only when the closing tween completes. Update compares scaled with what the shown
 * category needs and, while autoScaled is unset, starts a toggle; ToggleScale picks the direction
 * and refuses during voting.
 */
#include "wardrobe/gir_mover.h"

#include "engine/authoring.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "wardrobe/game_manager.h"

using engine::Ease;
using engine::Tweens::Kill;

void GirMover::Start() { startPos = object().position(); }

void GirMover::ScaleUp() {
    if (scaled || animPlaying) return;
    animPlaying = true;
    Kill(&object());
    object().SetLocalScale({3, 3, 3});
    // Read before the jump to the marker, because the tween must end where the girl stood; read
    // after it, she would stay at the marker.
    const engine::Vec3 back = object().position();
    if (movetopoint) object().SetPosition(movetopoint->position());
    engine::Ref<GirMover> self(this);
    engine::Tweens::Move(&object(), back, kDuration).SetEase(Ease::OutExpo).OnComplete([self] {
        if (self) self->ToggleScaledBool();
    });
}

void GirMover::ScaleDown() {
    if (!scaled || animPlaying) return;
    Kill(&object());
    animPlaying = true;
    engine::Ref<GirMover> self(this);
    // A zero-length move delayed by kDuration: she shrinks in place for two seconds, then snaps to
    // the position saved in Start.
    engine::Tweens::Move(&object(), startPos, 0).SetDelay(kDuration);
    engine::Tweens::Scale(&object(), 1.0f, kDuration).SetEase(Ease::OutExpo);
    engine::Tweens::Scale(&object(), 1.0f, 0).SetDelay(kDuration).OnComplete([self] {
        if (self) self->ToggleScaledBool();
    });
}

void GirMover::ToggleScaledBool() {
    animPlaying = false;
    scaled = !scaled;
}

void GirMover::ToggleScale() {
    auto* gm = GameManager::inst.get();
    if (gm && gm->currentScreen == GameManager::GameplayScreen::Voting) return;
    if (animPlaying) return;
    if (scaled)
        ScaleDown();
    else
        ScaleUp();
}

void GirMover::Update() {
    if (animPlaying) return;
    auto* gm = GameManager::inst.get();
    if (!gm) return;
    const bool need = gm->CheckCatNeedsScale();
    if (need == scaled || autoScaled) return;
    autoScaled = true;
    ToggleScale();
}

namespace {
const bool kAuthoring = engine::Authoring::Register("scale up", &GirMover::ScaleUp) &&
                        engine::Authoring::Register("scale down", &GirMover::ScaleDown);
}  // namespace
