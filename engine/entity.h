#pragma once

#include <memory>
#include <unordered_set>

namespace engine {

// Base of everything a weak reference may point at (objects and components).
class Entity : public std::enable_shared_from_this<Entity> {
public:
    virtual ~Entity() = default;
};

class RefBase;

// While an object tree is being copied, references copied along are collected here and pointed at the
// copies afterwards, so a copied button refers to its own label, not the template's.
struct CloneContext {
    std::unordered_set<RefBase*> refs;
    static CloneContext*& Current();
};

}  // namespace engine
