/*
 * Implements a non-owning handle to an entity: a weak pointer tells whether the target lives, and
 * the raw pointers beside it are handed out only while it does. Copies made while a CloneContext
 * is current enter themselves in its refs set, and Retarget can then point such a reference at
 * another entity without knowing its T.
 */
#pragma once

#include <memory>
#include <type_traits>

#include "engine/entity.h"

namespace engine {

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o) : target_(o.target_), raw_(o.raw_), typed_(o.typed_), cast_(o.cast_) { Track(); }
    RefBase& operator=(const RefBase& o) {
        target_ = o.target_;
        raw_ = o.raw_;
        typed_ = o.typed_;
        cast_ = o.cast_;
        Track();
        return *this;
    }
    // Takes this address out of the set, which would otherwise keep a pointer to a destroyed
    // reference.
    ~RefBase() {
        if (auto* ctx = CloneContext::Current()) ctx->refs.erase(this);
    }

    Entity* Target() const { return target_.expired() ? nullptr : raw_; }
    // Points this reference at `e`, a copy of the current target with the same dynamic type.
    void Retarget(Entity* e) { Set(e, e && cast_ ? cast_(e) : nullptr); }

protected:
    void Set(Entity* e, void* typed) {
        raw_ = e;
        typed_ = typed;
        target_ = e ? e->weak_from_this() : std::weak_ptr<Entity>{};
    }
    std::weak_ptr<Entity> target_;
    Entity* raw_ = nullptr;
    // Holds a T* without its type, since a T* may differ in address from the Entity* of the same
    // object.
    void* typed_ = nullptr;
    void* (*cast_)(Entity*) = nullptr;

private:
    void Track() {
        if (auto* ctx = CloneContext::Current()) ctx->refs.insert(this);
    }
};

// A weak reference to an object or component: reads as empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;  // T may still be incomplete here
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref(const Ref& o) = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Assign(o.get());
    }
    Ref& operator=(const Ref& o) = default;
    Ref& operator=(T* p) {
        Assign(p);
        return *this;
    }

    T* get() const { return target_.expired() ? nullptr : static_cast<T*>(typed_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Assign(T* p) {
        // Recorded even for null, so a later Retarget can still find the T in a new entity.
        cast_ = [](Entity* e) -> void* { return dynamic_cast<T*>(e); };
        if (!p) {
            Set(nullptr, nullptr);
            return;
        }
        Set(static_cast<Entity*>(p), p);
    }
};

}  // namespace engine
