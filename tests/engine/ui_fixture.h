/*
 * Builds a small widget tree on a 1080 x 1920 canvas, queues pointer events and looks up what the
 * last frame drew. Since the canvas is centred at (540, 960), canvas points and world positions
 * agree. Events and drawing take effect when the world steps, so callers queue, step, then look.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "support/test_world.h"

namespace ui_fixture {

inline engine::SpritePtr MakeSprite(const std::string& name, int w = 10, int h = 10) {
    auto pic = std::make_shared<engine::Picture>(w, h, engine::Color{255, 255, 255, 255});
    return engine::Sprite::FromPicture(name, pic, {0, 0, w, h}, {0.5f, 0.5f});
}

// A full-canvas root, pivot at its centre, so children's local positions are offsets from the canvas centre.
inline engine::Object* MakeCanvas(const std::string& name = "Canvas") {
    auto* root = engine::Object::Create(name);
    root->SetLocalPosition({540, 960, 0});
    root->SetSize({1080, 1920});
    return root;
}

// A box centred at canvas point `center`.
inline engine::Object* Box(const std::string& name, engine::Object* parent, engine::Vec2 center, engine::Vec2 size) {
    auto* o = engine::Object::Create(name, parent);
    o->SetSize(size);
    // Set after parenting, as this is a world position and the parent's place enters into it.
    o->SetPosition({center.x, center.y, 0});
    return o;
}

inline void Pointer(engine::Input::PointerEvent::Type type, engine::Vec2 at, float wheel = 0) {
    // Goes through the global engine instance, so a test world must exist first.
    engine::Engine::Get().Service<engine::Input>().QueuePointer({type, at, wheel});
}
inline void Down(engine::Vec2 at) { Pointer(engine::Input::PointerEvent::Type::Down, at); }
inline void Move(engine::Vec2 at) { Pointer(engine::Input::PointerEvent::Type::Move, at); }
inline void Up(engine::Vec2 at) { Pointer(engine::Input::PointerEvent::Type::Up, at); }
inline void WheelAt(engine::Vec2 at, float notches) { Pointer(engine::Input::PointerEvent::Type::Wheel, at, notches); }

inline const engine::DrawList& LastDrawn() { return engine::Engine::Get().Service<engine::Renderer>().Last(); }

// The first drawn sprite command showing a sprite named `name`, or nullptr.
inline const engine::DrawCommand* DrawnSprite(const std::string& name) {
    // The result points into the renderer's list, so look it up again after each step.
    for (const auto& c : LastDrawn().commands)
        if (c.kind == engine::DrawCommand::Kind::Sprite && c.sprite && c.sprite->name == name) return &c;
    return nullptr;
}

}  // namespace ui_fixture
