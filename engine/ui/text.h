#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/drawable.h"

namespace engine::ui {

// A plain label drawn in the object's rect.
class Text : public ComponentOf<Text>, public Drawable {
public:
    std::string text;
    TextStyle style;
    // Labels usually sit on a button whose own rect takes the click.
    bool raycastTarget = false;

    void Draw(DrawList& out, const DrawContext& ctx) const override;

protected:
    void Awake() override;
};

// Splits `text` into text runs and inline icons: `<sprite=N>` (or `<sprite index=N>`) shows sprites[N]. Any other
// tag, and an icon index with no sprite, stays as text.
std::vector<TextRun> ParseRichText(std::string_view text, const std::vector<SpritePtr>& sprites);

// A label with inline icons taken from `spriteAsset`.
class RichText : public ComponentOf<RichText>, public Drawable {
public:
    std::string text;
    TextStyle style;
    std::vector<SpritePtr> spriteAsset;
    bool raycastTarget = false;

    // Parsed again only when the text or the icon list has changed.
    const std::vector<TextRun>& runs() const;
    void Draw(DrawList& out, const DrawContext& ctx) const override;

protected:
    void Awake() override;

private:
    mutable std::string parsedText_;
    mutable std::vector<SpritePtr> parsedSprites_;
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
};

}  // namespace engine::ui
