#pragma once

#include <string>

#include "engine/sdl/text_painter.h"

namespace engine::sdl {

// The families asked of fontconfig for the game's text, in order; the desktop's sans-serif font last.
inline constexpr const char* kTextFamilies = "DejaVu Sans,Liberation Sans,Noto Sans,FreeSans,sans-serif";

// The regular and bold font files fontconfig picks for `families` (scalable fonts only). `bold` is empty when
// the family has no bold face of its own (the renderer then emboldens the regular one), both are empty when
// fontconfig knows no scalable font at all. Reads the fontconfig setup afresh (FONTCONFIG_FILE too).
FontFiles FindFonts(const std::string& families = kTextFamilies);

// FindFonts() of the text families, looked up once per run.
const FontFiles& SystemFonts();

}  // namespace engine::sdl
