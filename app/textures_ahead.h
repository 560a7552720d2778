#pragma once

#include <chrono>

#include "engine/resources.h"
#include "engine/sdl/sdl_renderer.h"

namespace app {

// A frame whose step took less than kLightStep spends up to kTexturesAhead more making the textures of
// pictures decoded ahead, so the screen that shows them next does not upload them all in its first frame.
inline constexpr auto kLightStep = std::chrono::milliseconds(8);
inline constexpr auto kTexturesAhead = std::chrono::milliseconds(3);

// Called after the step, before the present; true when textures are still to make.
inline bool MakeTexturesAhead(engine::sdl::SdlRenderer& renderer, const engine::Resources& resources,
                              std::chrono::steady_clock::duration stepTook) {
    if (stepTook >= kLightStep) return false;
    return renderer.MakeTexturesAhead(resources.DecodedAhead(), kTexturesAhead);
}

}  // namespace app
