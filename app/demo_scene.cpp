/*
 * Builds a small scene wholly in code: pictures computed pixel by pixel, a panel with text, and a
 * button that counts its presses. RegisterDemoScene gives BuildDemo to the engine, and BuildDemo
 * wires the button's onClick to DemoCounter::OnPress. LabelFor makes both the first text and each
 * later one, so the wording lives in one place.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/object.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace app {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Works in float so that a channel can fall as well as rise: 214 to 200 at 0.5 gives 207. Keep t
// within 0 to 1, or the result may not fit in a byte.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

// Pink to lavender from top to bottom, with soft dots; drawn small, the renderer scales it up.
engine::SpritePtr Backdrop() {
    constexpr int w = 270, h = 480;
    auto pic = std::make_shared<engine::Picture>(w, h);
    for (int y = 0; y < h; ++y) {
        // Divides by h - 1 so that the last row, 479, reaches exactly 1 and gets the full end
        // colour.
        const float t = static_cast<float>(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            Color c{Mix(255, 214, t), Mix(214, 200, t), Mix(232, 255, t), 255};
            // Each 45-pixel tile has a dot of radius 6 around its centre (36 is 6 squared), mixed
            // halfway to white. The width holds exactly 6 tiles, so no column is cut.
            const float dx = static_cast<float>(x % 45) - 22.5f, dy = static_cast<float>(y % 45) - 22.5f;
            if (dx * dx + dy * dy < 36) c = {Mix(c.r, 255, 0.5f), Mix(c.g, 255, 0.5f), Mix(c.b, 255, 0.5f), 255};
            pic->SetPixel(x, y, c);
        }
    }
    return engine::Sprite::FromPicture("demo_backdrop", pic, {0, 0, w, h}, {0.5f, 0.5f});
}

// A heart with soft edges on transparency.
engine::SpritePtr Heart() {
    constexpr int n = 256;
    auto pic = std::make_shared<engine::Picture>(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int inside = 0;
            // Tests four points in each pixel, at a quarter and three quarters of its width and
            // height. The number inside sets the alpha, 63, 127, 191 or 255, which softens the
            // edge.
            for (int s = 0; s < 4; ++s) {
                const float px = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / n * 2.6f - 1.3f;
                // Picture rows run downwards while the curve's y runs upwards, hence the
                // subtraction. The range is about 1.35 to -1.25, a little off zero to fit the
                // heart's taller top.
                const float py = 1.35f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / n * 2.6f;
                const float a = px * px + py * py - 1;
                // The heart curve: zero or less is inside. The origin gives -1 and is in; the
                // point (0, 1.2) gives 0.44 cubed, about 0.085, and is out.
                if (a * a * a - px * px * py * py * py <= 0) ++inside;
            }
            if (inside) pic->SetPixel(x, y, {230, 60, 120, static_cast<std::uint8_t>(inside * 255 / 4)});
        }
    }
    return engine::Sprite::FromPicture("demo_heart", pic, {0, 0, n, n}, {0.5f, 0.5f});
}

Object* Place(const char* name, Object* parent, Vec2 centre, Vec2 size) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition({centre.x, centre.y, 0});
    o->SetSize(size);
    return o;
}

engine::ui::Text* Label(Object* o, std::string text, float size, Color color, bool bold) {
    auto* t = o->AddComponent<engine::ui::Text>();
    t->text = std::move(text);
    t->style.fontSize = size;
    t->style.color = color;
    t->style.bold = bold;
    return t;
}

void BuildDemo() {
    Object* root = Object::Create("Demo");
    // With the pivot in the corner, children are placed from that corner: {540, 960} is the middle
    // of the 1080 by 1920 area.
    root->SetPivot({0, 0});
    root->SetSize({1080, 1920});

    const auto heart = Heart();
    Place("Backdrop", root, {540, 960}, {1080, 1920})->AddComponent<engine::ui::Image>()->sprite = Backdrop();
    Place("Heart", root, {540, 480}, {400, 400})->AddComponent<engine::ui::Image>()->sprite = heart;

    Object* panel = Place("Panel", root, {540, 1000}, {880, 360});
    panel->AddComponent<engine::ui::Image>()->color = {40, 30, 90, 128};
    auto* label = Label(Place("Label", panel, {0, -40}, {800, 120}), DemoCounter::LabelFor(0), 72, {255, 255, 255, 255},
                        true);
    auto* hint = Place("Hint", panel, {0, 90}, {800, 80})->AddComponent<engine::ui::RichText>();
    hint->text = "Made with <sprite=0> in Modavel";
    // The tag's sprite=0 picks entry 0 of this list, so the order matters if more sprites are
    // added.
    hint->spriteAsset = {heart};
    hint->style.fontSize = 48;
    hint->style.color = {255, 230, 240, 255};

    Object* button = Place("Button", root, {540, 1480}, {560, 170});
    button->AddComponent<engine::ui::Image>()->color = {250, 120, 170, 255};
    auto* press = button->AddComponent<engine::ui::Button>();
    press->colors.selected = press->colors.normal;  // a plain push button: no lasting mark after a click
    Label(Place("Caption", button, {0, 0}, {540, 150}), "Press me", 64, {255, 255, 255, 255}, true);

    auto* counter = root->AddComponent<DemoCounter>();
    counter->label = label;
    // Subscribed after the label is set, so the first press already has a text to change.
    press->onClick.Subscribe(counter, &DemoCounter::OnPress);
}

}  // namespace

std::string DemoCounter::LabelFor(int clicks) {
    // 0 gives the greeting, 1 gives "Clicked 1 time" and 2 gives "Clicked 2 times".
    if (clicks == 0) return "Hello, Modavel!";
    return "Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
}

void DemoCounter::OnPress() {
    ++clicks;
    // The count goes up even when the label no longer exists.
    if (auto* t = label.get()) t->text = LabelFor(clicks);
}

void RegisterDemoScene(engine::Engine& engine) { engine.RegisterScene(kDemoScene, "Demo", BuildDemo); }

}  // namespace app
