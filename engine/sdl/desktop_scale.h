#pragma once

#include <optional>
#include <string>

namespace engine::sdl {

// How much larger than 96-dpi pixels an X11 desktop draws: GDK_SCALE or QT_SCALE_FACTOR when either is set
// (the user's own choice; the larger one wins), else Xft.dpi / 96. Between 1 and 4; 1 for anything unset,
// unreadable or below 1.
float DesktopScale(const char* gdkScale, const char* qtScaleFactor, std::optional<float> xftDpi);

// The Xft.dpi value of an X resource string ("Xft.dpi:\t192"), as the X server keeps them.
std::optional<float> XftDpi(const std::string& resources);

// DesktopScale of this process's environment and the X server on DISPLAY (its resources read now).
float X11DesktopScale();

}  // namespace engine::sdl
