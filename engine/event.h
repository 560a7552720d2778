#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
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
        byOwner_.emplace(obj, s.id);
        subs_.push_back(std::move(s));
    }

    template <class T>
    void Unsubscribe(T* obj, void (T::*member)(Args...)) {
        const auto key = KeyOf(member);
        // Removes the most recent equal subscription, as a delegate's "-=" does. The owner's own subscriptions
        // are found through the index, so k subscribers leaving one by one cost O(k), not O(k^2).
        auto [lo, hi] = byOwner_.equal_range(obj);
        auto best = byOwner_.end();
        Sub* bestSub = nullptr;
        for (auto it = lo; it != hi; ++it) {
            Sub* s = Find(it->second);
            if (s && s->key == key && (!bestSub || s->id > bestSub->id)) {
                best = it;
                bestSub = s;
            }
        }
        if (!bestSub) return;
        byOwner_.erase(best);
        Drop(*bestSub);
    }

    // A subscription with no owner; the returned token unsubscribes it.
    std::uint64_t Subscribe(std::function<void(Args...)> fn) {
        Sub s;
        s.fn = std::move(fn);
        s.id = ++nextId_;
        subs_.push_back(std::move(s));
        return nextId_;
    }
    void Unsubscribe(std::uint64_t token) {
        if (Sub* s = Find(token)) {
            if (s->obj) EraseOwnerEntry(s->obj, s->id);
            Drop(*s);
        }
    }

    // Calls subscribers in order of subscription. Changes made during the call take effect for the next one,
    // except that a subscriber removed meanwhile is not called.
    void Invoke(Args... args) {
        const auto snapshot = subs_;
        for (const auto& s : snapshot) {
            if (s.dead || (s.hasLife && s.life.expired())) continue;
            if (!Contains(s.id)) continue;
            s.fn(args...);
        }
    }

    bool HasSubscribers() const {
        for (const auto& s : subs_)
            if (!s.dead && (!s.hasLife || !s.life.expired())) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& s : subs_)
            if (!s.dead && (!s.hasLife || !s.life.expired())) ++n;
        return n;
    }
    void Clear() {
        subs_.clear();
        byOwner_.clear();
        dead_ = 0;
    }

private:
    using Key = std::array<unsigned char, 32>;
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    // Subscriptions stay in id order (ids only grow and new ones go last), so lookups are binary searches.
    struct Sub;
    Sub* Find(std::uint64_t id) {
        auto it = std::lower_bound(subs_.begin(), subs_.end(), id,
                                   [](const Sub& s, std::uint64_t v) { return s.id < v; });
        return it != subs_.end() && it->id == id && !it->dead ? &*it : nullptr;
    }
    bool Contains(std::uint64_t id) const { return const_cast<Event*>(this)->Find(id) != nullptr; }
    void EraseOwnerEntry(const void* obj, std::uint64_t id) {
        auto [lo, hi] = byOwner_.equal_range(obj);
        for (auto it = lo; it != hi; ++it)
            if (it->second == id) {
                byOwner_.erase(it);
                return;
            }
    }
    // Marks a subscription gone; the list is compacted once the dead outnumber the living.
    void Drop(Sub& s) {
        s.dead = true;
        s.fn = nullptr;
        if (++dead_ * 2 > subs_.size()) {
            std::erase_if(subs_, [](const Sub& x) { return x.dead; });
            dead_ = 0;
        }
    }

    struct Sub {
        const void* obj = nullptr;
        Key key{};
        std::weak_ptr<Entity> life;
        bool hasLife = false;
        std::function<void(Args...)> fn;
        std::uint64_t id = 0;
        bool dead = false;
    };
    std::vector<Sub> subs_;
    std::unordered_multimap<const void*, std::uint64_t> byOwner_;
    std::size_t dead_ = 0;
    std::uint64_t nextId_ = 0;
};

}  // namespace engine
