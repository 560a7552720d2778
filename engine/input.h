#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"

namespace engine {

// Mouse, touch, the back key (Escape, the Android back key), shortcut keys and typed text, queued by the platform layer or the
// automation runner and handed to the frame at its input step. Positions are in design-canvas units.
class Input : public Service {
public:
    struct PointerEvent {
        enum class Type { Down, Up, Move, Wheel };
        Type type = Type::Down;
        Vec2 position;
        float wheel = 0;  // Wheel: notches, positive when turned up (away from the player)
        // A press the game made for a key or a gamepad button: it is no mouse or touch, so the focus ring stays.
        bool fromKeys = false;
    };

    // Keys the game has shortcuts for; every other key arrives as Other. The arrows also come from a gamepad's
    // D-pad and left stick, and the Pad keys from its buttons (B is the back key, as Escape is).
    enum class Key {
        Other, Z, Y, M, Enter, Space, F11, F12, Backspace,
        Up, Down, Left, Right,
        PadA, PadStart, PadLeftShoulder, PadRightShoulder
    };
    struct KeyEvent {
        Key key = Key::Other;
        bool down = true;
        bool ctrl = false;
        bool shift = false;
        bool pad = false;  // from a gamepad
    };

    static Input& Get() { return Engine::Get().Service<Input>(); }

    void QueueKey(KeyEvent e) { queuedKeys_.push_back(e); }
    // Typed text (UTF-8), as the system's text input composes it.
    void QueueText(std::string text) { queuedText_ += text; }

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
        frameKeys_ = std::move(queuedKeys_);
        queuedKeys_.clear();
        frameText_ = std::move(queuedText_);
        queuedText_.clear();
        for (const auto& e : frameEvents_) {
            if (e.type == PointerEvent::Type::Wheel) continue;
            pointer_ = e.position;
            if (e.type == PointerEvent::Type::Down) pointerHeld_ = true;
            if (e.type == PointerEvent::Type::Up) pointerHeld_ = false;
        }
    }

    const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }
    // Key presses of this frame (auto-repeat excluded), in order.
    const std::vector<KeyEvent>& FrameKeys() const { return frameKeys_; }
    bool KeyPressedThisFrame(Key key, bool ctrl = false, bool shift = false) const {
        for (const auto& k : frameKeys_)
            if (k.down && k.key == key && k.ctrl == ctrl && k.shift == shift) return true;
        return false;
    }
    const std::string& FrameText() const { return frameText_; }
    // A focused text field takes the keyboard: shortcuts (and the back key's screen action) stand aside.
    void SetTextFocus(const void* owner) { textFocus_ = owner; }
    void ClearTextFocus(const void* owner) {
        if (textFocus_ == owner) textFocus_ = nullptr;
    }
    bool TextFocused() const { return textFocus_ != nullptr; }
    const void* TextFocusOwner() const { return textFocus_; }
    bool BackKeyReleasedThisFrame() const { return backReleased_; }
    bool BackKeyPressedThisFrame() const { return backPressed_; }
    bool BackKeyHeld() const { return backHeld_; }
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return pointerHeld_; }

private:
    std::vector<PointerEvent> queued_, frameEvents_;
    std::vector<bool> queuedBack_;
    std::vector<KeyEvent> queuedKeys_, frameKeys_;
    std::string queuedText_, frameText_;
    const void* textFocus_ = nullptr;
    bool backHeld_ = false, backReleased_ = false, backPressed_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_;
};

}  // namespace engine
