#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/math.h"

namespace engine {

// Mouse, touch and the back key (Escape, the Android back key), queued by the platform layer or the
// automation runner and handed to the frame at its input step. Positions are in design-canvas units.
class Input : public Service {
public:
    struct PointerEvent {
        enum class Type { Down, Up, Move, Wheel };
        Type type = Type::Down;
        Vec2 position;
        float wheel = 0;  // Wheel: notches, positive when turned up (away from the player)
    };

    static Input& Get() { return Engine::Get().Service<Input>(); }

    void QueuePointer(PointerEvent e) { queued_.push_back(e); }
    void QueueBackKey(bool down) { queuedBack_.push_back(down); }

    // Called once per frame before anything reads input.
    void BeginFrame() {
        frameEvents_ = std::move(queued_);
        queued_.clear();
        backReleased_ = false;
        backPressed_ = false;
        for (bool down : queuedBack_) {
            if (down && !backHeld_) backPressed_ = true;
            if (!down && backHeld_) backReleased_ = true;
            backHeld_ = down;
        }
        queuedBack_.clear();
        for (const auto& e : frameEvents_) {
            if (e.type == PointerEvent::Type::Wheel) continue;
            pointer_ = e.position;
            if (e.type == PointerEvent::Type::Down) pointerHeld_ = true;
            if (e.type == PointerEvent::Type::Up) pointerHeld_ = false;
        }
    }

    const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }
    bool BackKeyReleasedThisFrame() const { return backReleased_; }
    bool BackKeyPressedThisFrame() const { return backPressed_; }
    bool BackKeyHeld() const { return backHeld_; }
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return pointerHeld_; }

private:
    std::vector<PointerEvent> queued_, frameEvents_;
    std::vector<bool> queuedBack_;
    bool backHeld_ = false, backReleased_ = false, backPressed_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_;
};

}  // namespace engine
