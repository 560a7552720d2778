#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

// For components that live for the whole run: the first one created becomes `instance` and its object survives
// scene loads; a later one (its scene entered again) hides and removes its own object at once, starting nothing. Call from Awake; returns
// whether `self` is the live instance, so a duplicate can skip the rest of its creation.
template <class T>
bool KeepFirstInstance(Ref<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        // Hidden at once, so nothing on it or under it (a music source that plays on waking) starts first.
        self->object().SetActive(false);
        Object::Destroy(&self->object());
        return false;
    }
    instance = self;
    self->object().DontDestroyOnLoad();
    return true;
}

}  // namespace engine
