#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Small builders that make scene code read like data: every rect is given in its parent's top-left space.
namespace scenes::kit {

struct Box {
    float x = 0, y = 0, w = 100, h = 100;
    engine::Vec2 pivot{0.5f, 0.5f};
    bool active = true;
};

// A picture by resource path, decoded when first drawn (or asked for).
engine::SpritePtr Sprite(const std::string& path);

// An empty object at `box` inside `parent` (a root covering the canvas when `parent` is null).
engine::Object* Node(const std::string& name, engine::Object* parent, Box box);
engine::Object* Root(const std::string& name);

struct ImageDef {
    std::string sprite;  // resource path; empty: a plain rect in `color`
    engine::Color color{255, 255, 255, 255};
    bool preserveAspect = false;
    bool raycastTarget = true;
};
engine::ui::Image* Image(const std::string& name, engine::Object* parent, Box box, ImageDef def = {});

struct TextDef {
    std::string text;
    float size = 44;
    engine::Color color{60, 30, 70, 255};
    bool bold = false;
    engine::TextAlign align = engine::TextAlign::Center;
};
engine::ui::Text* Text(const std::string& name, engine::Object* parent, Box box, TextDef def = {});

struct ButtonDef {
    std::string sprite;
    std::string pressed;  // sprite-swap picture while held; empty: a colour tint
};
engine::ui::Button* Button(const std::string& name, engine::Object* parent, Box box, ButtonDef def);

}  // namespace scenes::kit
