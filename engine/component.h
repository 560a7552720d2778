#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/entity.h"
#include "engine/routine.h"

namespace engine {

class Object;
class Engine;

// Behaviour attached to an object. The engine calls, in this order over its life: Awake (created, once, when
// its object is first active), OnEnable (each time it becomes active and enabled), Start (once, before its
// first Update), Update (every frame), OnDisable (on deactivation, before destruction and at quit) and
// OnDestroy.
class Component : public Entity {
public:
    Component() = default;
    // Copies carry the fields, never the lifecycle state of the original.
    Component(const Component& o) : Entity(), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return enableCalled_; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Named calls of this component's own operations, after `delay` seconds of game time.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    virtual std::shared_ptr<Component> Clone() const = 0;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

// Gives a component its copy operation; derive as `class Foo : public ComponentOf<Foo>`.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
