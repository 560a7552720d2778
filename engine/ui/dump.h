#pragma once

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace engine::ui {

// The object tree as automation sees it: each object's name, active flags, world position and size, and the
// visible state of its widgets, children nested in sibling order.
nlohmann::json DumpTree(const Engine& engine);
nlohmann::json DumpObject(const Object& object);

}  // namespace engine::ui
