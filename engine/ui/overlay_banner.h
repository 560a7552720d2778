#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/picture.h"

namespace engine::ui {

class Text;

// A one-line banner on a root of its own that outlives scene loads and takes no taps: the game's notices.
struct OverlayBanner {
    Object* root = nullptr;
    Text* label = nullptr;
};

// Makes the full-canvas root `name` with its `Banner` (at `box`, filled with `fill`) and the banner's `Label`
// (white, bold, `fontSize`, `inset` narrower than the banner).
OverlayBanner MakeOverlayBanner(const std::string& name, Rect box, Color fill, float fontSize, float inset);

// Scene loads add their roots after an overlay's: put `root` back last among the roots, so it is drawn on top.
void KeepLastAmongRoots(Object& root);

}  // namespace engine::ui
