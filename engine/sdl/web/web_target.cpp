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
