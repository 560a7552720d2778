#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

// Commands a component offers to the developers under a label ("scale up"); the game itself never calls them.
// They are run from automation scripts (`author PATH LABEL`) and from `modavel --author LABEL`.
namespace Authoring {

using Runner = std::function<bool(Component&)>;  // false when the component is not of the command's kind

void Add(const std::string& label, Runner run);

template <class T>
bool Register(const std::string& label, void (T::*command)()) {
    Add(label, [command](Component& c) {
        auto* t = dynamic_cast<T*>(&c);
        if (!t) return false;
        (t->*command)();
        return true;
    });
    return true;
}

// Runs the command labelled `label` on the first component of `object` that offers it.
bool Run(Object& object, const std::string& label);

}  // namespace Authoring

}  // namespace engine
