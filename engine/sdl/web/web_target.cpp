#include "engine/sdl/target.h"

namespace engine {

namespace sdl {
// A page cannot read other sites' pages (cross-origin), so there is no client: requests fail with "no
// network" at the next poll and the promotion buttons keep their shipped icons.
void InstallHttpClient(App&) {}
}  // namespace sdl

// The browser's audio has no system library talking to standard error.
void RouteAudioNotes() {}
void LogAudioNotes() {}

}  // namespace engine

// The page's font and scale: the page ships DejaVu Sans in /fonts, and the canvas already follows the device
// pixel ratio.
#include "engine/sdl/desktop_scale.h"
#include "engine/sdl/fonts.h"

namespace engine::sdl {
float DesktopScale(const char*, const char*, std::optional<float>) { return 1; }
std::optional<float> XftDpi(const std::string&) { return std::nullopt; }
float X11DesktopScale() { return 1; }
FontFiles FindFonts(const std::string&) { return {"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"}; }
const FontFiles& SystemFonts() {
    static const FontFiles fonts = FindFonts();
    return fonts;
}
}  // namespace engine::sdl
