/*
 * Works out one scale factor from two environment strings and the X server's resource text.
 * X11DesktopScale gathers the inputs, XftDpi pulls the dpi out of the text, and DesktopScale picks
 * between them; Number parses for both.
 */
#include "engine/sdl/desktop_scale.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine::sdl {

namespace {

// Accepts only a finite number with nothing but blanks after it: "2 " gives 2, "2x" gives nothing.
std::optional<float> Number(const char* text) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

float DesktopScale(const char* gdkScale, const char* qtScaleFactor, std::optional<float> xftDpi) {
    const auto clamp = [](float s) { return std::clamp(s, 1.0f, 4.0f); };
    const auto gdk = Number(gdkScale), qt = Number(qtScaleFactor);
    // A setting of 0 still counts as set: it clamps to 1 and the dpi is ignored.
    if (gdk || qt) return clamp(std::max(gdk.value_or(0), qt.value_or(0)));
    if (xftDpi) return clamp(*xftDpi / 96.0f);
    return 1;
}

std::optional<float> XftDpi(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    std::optional<float> dpi;
    while (std::getline(lines, line)) {
        const std::string key = "Xft.dpi:";
        if (line.rfind(key, 0) != 0) continue;
        std::size_t at = key.size();
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        // An unreadable later line also wipes an earlier good value.
        dpi = Number(line.c_str() + at);  // the last one wins, as in the resource database
    }
    if (dpi && *dpi <= 0) return std::nullopt;
    return dpi;
}

float X11DesktopScale() {
    std::optional<float> dpi;
    if (Display* display = XOpenDisplay(nullptr)) {
        // The string belongs to the display, so it is parsed before closing.
        if (const char* resources = XResourceManagerString(display)) dpi = XftDpi(resources);
        XCloseDisplay(display);
    }
    return DesktopScale(std::getenv("GDK_SCALE"), std::getenv("QT_SCALE_FACTOR"), dpi);
}

}  // namespace engine::sdl
