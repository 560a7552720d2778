#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/picture.h"
#include "engine/sprite.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float fontSize = 40;  // design-canvas units
    Color color{40, 30, 50, 255};
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// A piece of a label: text, or an inline icon the height of a line.
struct TextRun {
    std::string text;
    SpritePtr icon;
};

// One thing to draw, in design-canvas units. `transform` maps `rect` (local units) onto the canvas.
struct DrawCommand {
    enum class Kind { Sprite, Fill, Text, PushClip, PopClip };
    Kind kind = Kind::Sprite;
    Affine transform;
    Rect rect;
    SpritePtr sprite;                 // Sprite
    Color color{255, 255, 255, 255};  // tint and alpha (Sprite, Fill); Text uses style.color times color.a
    float fillAmount = 1;             // Sprite: the lower part shown, 0..1 (vertical fill from the bottom)
    std::vector<TextRun> runs;        // Text
    TextStyle style;                  // Text
};

// Everything drawn in one frame, in draw order (later commands on top).
struct DrawList {
    std::vector<DrawCommand> commands;
    Vec2 canvasSize{1080, 1920};
    Color clearColor{250, 236, 244, 255};
    void Clear() { commands.clear(); }
};

// Turns a frame's draw list into pixels; the platform layer provides one, tests may leave it out.
class Renderer : public Service {
public:
    virtual void Render(const DrawList& list) { last_ = list; }
    const DrawList& Last() const { return last_; }

private:
    DrawList last_;
};

}  // namespace engine
