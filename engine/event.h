#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/entity.h"

namespace engine {

// A multicast callback. Member subscriptions are keyed by (object, operation), so unsubscribing with the same
// pair removes exactly that callback; a subscriber that has been destroyed is skipped and never called.
template <class... Args>
class Event {
public:
    template <class T>
    void Subscribe(T* obj, void (T::*member)(Args...)) {
        Sub s;
        s.obj = obj;
        s.key = KeyOf(member);
        if constexpr (std::is_base_of_v<Entity, T>) {
            s.life = static_cast<Entity*>(obj)->weak_from_this();
            s.hasLife = true;
        }
        s.fn = [obj, member](Args... a) { (obj->*member)(a...); };
        s.id = ++nextId_;
        subs_.push_back(std::move(s));
    }

    template <class T>
    void Unsubscribe(T* obj, void (T::*member)(Args...)) {
        const auto key = KeyOf(member);
        // Removes the most recent equal subscription, as a delegate's "-=" does.
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if (it->obj == obj && it->key == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    // A subscription with no owner; the returned token unsubscribes it.
    std::uint64_t Subscribe(std::function<void(Args...)> fn) {
        Sub s;
        s.fn = std::move(fn);
        s.id = ++nextId_;
        subs_.push_back(std::move(s));
        return s.id;
    }
    void Unsubscribe(std::uint64_t token) {
        std::erase_if(subs_, [token](const Sub& s) { return s.id == token; });
    }

    // Calls subscribers in order of subscription. Changes made during the call take effect for the next one,
    // except that a subscriber removed meanwhile is not called.
    void Invoke(Args... args) {
        const auto snapshot = subs_;
        for (const auto& s : snapshot) {
            if (s.hasLife && s.life.expired()) continue;
            if (!Contains(s.id)) continue;
            s.fn(args...);
        }
    }

    bool HasSubscribers() const {
        for (const auto& s : subs_)
            if (!s.hasLife || !s.life.expired()) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& s : subs_)
            if (!s.hasLife || !s.life.expired()) ++n;
        return n;
    }
    void Clear() { subs_.clear(); }

private:
    using Key = std::array<unsigned char, 32>;
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    bool Contains(std::uint64_t id) const {
        for (const auto& s : subs_)
            if (s.id == id) return true;
        return false;
    }

    struct Sub {
        const void* obj = nullptr;
        Key key{};
        std::weak_ptr<Entity> life;
        bool hasLife = false;
        std::function<void(Args...)> fn;
        std::uint64_t id = 0;
    };
    std::vector<Sub> subs_;
    std::uint64_t nextId_ = 0;
};

}  // namespace engine
