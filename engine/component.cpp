/*
 * Forwards a component's requests to the current engine, which keeps the timed sequences and named
 * calls. The component passes itself as owner, so the forms that take no handle reach just its own
 * entries.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

Component::~Component() {
    // An index of -1 means unregistered. The Exists check lets a component outlive the engine.
    if (registryIndex_ != static_cast<std::size_t>(-1) && Engine::Exists()) Engine::Get().Unregister(this);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || destroyed_ || !Engine::Exists()) return;
    auto& e = Engine::Get();
    // During a held build, or under an inactive object, just the flag changes; activation reads it
    // later.
    if (e.LifecycleHeld() || !object_->activeInHierarchy()) return;
    if (on)
        e.EnableComponent(this);
    else
        e.DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Get().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Get().StopRoutines(this); }
bool Component::IsRunning(RoutineHandle handle) const { return Engine::Get().IsRunning(handle); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> call) {
    Engine::Get().AddInvoke(this, name, delay, -1, std::move(call));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call) {
    // The engine takes a negative rate as "once", so it is raised to 0, which repeats on each
    // frame.
    Engine::Get().AddInvoke(this, name, delay, rate < 0 ? 0 : rate, std::move(call));
}
void Component::CancelInvoke(const std::string& name) { Engine::Get().CancelInvokes(this, &name); }
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Engine::Get().IsInvoking(this, name); }

}  // namespace engine
