/*
 * Turns a rectangle measured from the parent's top-left corner into an engine object, then hangs
 * an image, text or button on it. Every builder goes through Node for placement, and Button also
 * goes through Image, so a change to the position arithmetic moves everything built here.
 */
#include "scenes/kit.h"

#include "engine/resources.h"

namespace scenes::kit {

using engine::Object;

engine::SpritePtr Sprite(const std::string& path) { return engine::Resources::Get().LazySprite(path); }

Object* Node(const std::string& name, Object* parent, Box box) {
    Object* o = Object::Create(name, parent);
    o->SetSize({box.w, box.h});
    o->SetPivot(box.pivot);
    // Local positions count from the parent's pivot, so this finds its top-left corner. The
    // parent's size is read once: size it before adding children.
    const engine::Vec2 origin = parent ? engine::Vec2{-parent->pivot().x * parent->size().x,
                                                      -parent->pivot().y * parent->size().y}
                                       : engine::Vec2{};
    // In a 1000 by 1060 parent with a centred pivot, box {290, 820, 420, 160} gives x = -500 + 290
    // + 210 = 0 and y = -530 + 820 + 80 = 370.
    o->SetLocalPosition({origin.x + box.x + box.pivot.x * box.w, origin.y + box.y + box.pivot.y * box.h, 0});
    o->SetActive(box.active);
    return o;
}

Object* Root(const std::string& name) { return Node(name, nullptr, {0, 0, 1080, 1920, {0, 0}}); }

engine::ui::Image* Image(const std::string& name, Object* parent, Box box, ImageDef def) {
    auto* img = Node(name, parent, box)->AddComponent<engine::ui::Image>();
    if (!def.sprite.empty()) img->sprite = Sprite(def.sprite);
    img->color = def.color;
    img->preserveAspect = def.preserveAspect;
    img->raycastTarget = def.raycastTarget;
    return img;
}

engine::ui::Text* Text(const std::string& name, Object* parent, Box box, TextDef def) {
    auto* t = Node(name, parent, box)->AddComponent<engine::ui::Text>();
    t->text = def.text;
    t->style.fontSize = def.size;
    t->style.color = def.color;
    t->style.bold = def.bold;
    t->style.align = def.align;
    return t;
}

engine::ui::Button* Button(const std::string& name, Object* parent, Box box, ButtonDef def) {
    auto* img = Image(name, parent, box, {.sprite = def.sprite});
    auto* b = img->object().AddComponent<engine::ui::Button>();
    b->targetGraphic = img;
    if (!def.pressed.empty()) {
        b->transition = engine::ui::Button::Transition::SpriteSwap;
        b->spriteState.pressed = Sprite(def.pressed);
    }
    return b;
}

}  // namespace scenes::kit
