/*
 * Builds, copies, reorders and removes nodes of a scene tree and works out their world placement.
 * A node is owned through a shared_ptr in its parent's children_ or in the engine's root list,
 * while parent_ is a plain back pointer, so code that moves a node must change both ends. Activity
 * changes compare activeInHierarchy before and after, and reach the engine only when the result
 * flips and the lifecycle is not held. World transforms are computed by walking up the parents on
 * each call, with nothing cached.
 */
#include "engine/object.h"

#include <algorithm>
#include <unordered_map>

#include "engine/drawable.h"
#include "engine/engine.h"
#include "engine/ref.h"

namespace engine {

// One slot per thread, returned by reference so that Instantiate can set it and put it back. It
// starts out null.
CloneContext*& CloneContext::Current() {
    thread_local CloneContext* ctx = nullptr;
    return ctx;
}

Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
    auto obj = std::make_shared<Object>(std::move(name));
    Object* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->sceneId_ = parent->sceneId_;
        parent->children_.push_back(std::move(obj));
    } else {
        Engine::Get().AddRoot(std::move(obj));
    }
    return raw;
}

Object* Object::Instantiate(const Object& source, Object* parent) {
    auto& engine = Engine::Get();
    CloneContext ctx;
    // Saved and restored below, so a copy begun while another is running on this thread does not
    // keep the outer one's slot.
    CloneContext* outer = CloneContext::Current();
    CloneContext::Current() = &ctx;
    // Originals to copies: filled, sorted once, then searched; a node per entry would be most of a small copy.
    std::vector<std::pair<Entity*, Entity*>> map;

    // Objects first (lifecycle held: nothing is attached to the world yet), then components, so that
    // references between any two members of the tree can be redirected.
    struct Pair {
        const Object* src;
        Object* dst;
    };
    std::vector<Pair> pairs;
    std::function<std::shared_ptr<Object>(const Object&, Object*)> cloneObj = [&](const Object& src, Object* dstParent) {
        // The persistent, pending-destroy and removed flags are not carried over, so the copy
        // starts out as a fresh object.
        auto dst = std::make_shared<Object>(src.name_);
        dst->activeSelf_ = src.activeSelf_;
        dst->localPosition_ = src.localPosition_;
        dst->localScale_ = src.localScale_;
        dst->rotation_ = src.rotation_;
        dst->size_ = src.size_;
        dst->pivot_ = src.pivot_;
        dst->parent_ = dstParent;
        map.emplace_back(const_cast<Object*>(&src), dst.get());
        pairs.push_back({&src, dst.get()});
        for (const auto& ch : src.children_) dst->children_.push_back(cloneObj(*ch, dst.get()));
        return dst;
    };
    // The copy is built without a parent and linked in only after all cloning, so copying a tree
    // under one of its own nodes does not copy the copy.
    auto root = cloneObj(source, nullptr);
    std::vector<std::shared_ptr<Component>> made;
    for (auto& p : pairs) {
        for (const auto& c : p.src->components_) {
            if (c->destroyed_) continue;
            auto copy = c->Clone();
            map.emplace_back(c.get(), copy.get());
            copy->object_ = p.dst;
            p.dst->roles_.Add(copy.get());
            p.dst->components_.push_back(copy);
            made.push_back(std::move(copy));
        }
    }
    std::sort(map.begin(), map.end());
    for (RefBase* r : ctx.refs) {
        Entity* target = r->Target();
        const auto it = std::lower_bound(map.begin(), map.end(), target,
                                         [](const auto& entry, Entity* key) { return entry.first < key; });
        // A target outside the copied tree, or a null one, has no entry, and the reference is left
        // as it is.
        if (it != map.end() && it->first == target) r->Retarget(it->second);
    }
    CloneContext::Current() = outer;

    Object* raw = root.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        engine.AddRoot(std::move(root));
    }
    const int scene = parent ? parent->sceneId_ : raw->sceneId_;
    // The whole tree takes one scene id, read for a root only after AddRoot. Registration and
    // activation come last, when references are redirected and every copy is in place.
    for (auto& p : pairs) p.dst->sceneId_ = scene;
    for (auto& c : made) engine.Register(c.get());
    if (!engine.LifecycleHeld() && raw->activeInHierarchy()) engine.ActivateTree(raw);
    return raw;
}

void Object::Destroy(Object* object) {
    // Marking covers the descendants, so destroying a child after its parent queues nothing more.
    if (!object || object->pendingDestroy_ || object->removed_) return;
    object->MarkPendingDestroy();
    Engine::Get().QueueRemoval(object->shared_from_this());
}

void Object::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    Engine::Get().QueueRemoval(component->shared_from_this());
}

void Object::MarkPendingDestroy() {
    pendingDestroy_ = true;
    for (auto& ch : children_) ch->MarkPendingDestroy();
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// Under an inactive ancestor only the flag changes: the object is inactive before and after, so
// the engine is not called.
void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (was == now || removed_ || !Engine::Exists()) return;
    auto& e = Engine::Get();
    if (e.LifecycleHeld()) return;
    if (now)
        e.ActivateTree(this);
    else
        e.DeactivateTree(this);
}

// The flag sits on whichever object is the root now, so moving a child to another root can change
// what IsPersistent returns for it.
void Object::DontDestroyOnLoad() { Root()->persistent_ = true; }
bool Object::IsPersistent() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

Object* Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::SetParent(Object* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 world = position();
    const bool was = activeInHierarchy();
    // Holds the object alive while it is in neither the old list nor the new one.
    std::shared_ptr<Object> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& c) { return c.get() == this; });
        self = *it;
        sib.erase(it);
    } else {
        self = Engine::Get().TakeRoot(this);
    }
    parent_ = parent;
    if (parent) {
        sceneId_ = parent->sceneId_;
        parent->children_.push_back(std::move(self));
    } else {
        Engine::Get().AddRoot(std::move(self));
    }
    // Only the position is kept. Local rotation and scale stay as they are, so the new parent's
    // rotation and scale still show.
    if (keepWorldPosition) SetPosition(world);
    const bool now = activeInHierarchy();
    if (was != now && !Engine::Get().LifecycleHeld()) {
        if (now)
            Engine::Get().ActivateTree(this);
        else
            Engine::Get().DeactivateTree(this);
    }
}

int Object::SiblingIndex() const {
    if (!parent_) {
        const auto& roots = Engine::Get().Roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::SetSiblingIndex(int index) {
    if (!parent_) return Engine::Get().SetRootIndex(this, index);
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& c) { return c.get() == this; });
    auto self = *it;
    sib.erase(it);
    // Clamped after the removal, so the index is the final place: moving A to 2 in A B C D gives B
    // C A D, and anything past the end means last.
    const auto pos = std::clamp<std::size_t>(index < 0 ? 0 : static_cast<std::size_t>(index), 0, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(pos), std::move(self));
}

void Object::SetFirstSiblings(const std::vector<Object*>& inOrder) {
    std::unordered_map<const Object*, std::size_t> rank;
    rank.reserve(inOrder.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i)
        if (inOrder[i] && inOrder[i]->parent_ == this) rank.emplace(inOrder[i], i);
    std::vector<std::shared_ptr<Object>> front(rank.size()), rest;
    rest.reserve(children_.size() - rank.size());
    for (auto& c : children_) {
        if (auto it = rank.find(c.get()); it != rank.end())
            front[it->second] = std::move(c);
        else
            rest.push_back(std::move(c));
    }
    // A child named twice keeps its first place; the empty slots of the later names are dropped.
    std::erase_if(front, [](const auto& c) { return !c; });
    front.insert(front.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    children_ = std::move(front);
}

Object* Object::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Sibling names may repeat, so the search backtracks: for "a/b", if the first a has no b, the next
// a is tried. An empty path returns the object itself, which ends the recursion and also lets "a/"
// find a.
Object* Object::Find(std::string_view path) const {
    if (path.empty()) return const_cast<Object*>(this);
    const auto slash = path.find('/');
    const auto head = path.substr(0, slash);
    const auto rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& c : children_) {
        if (c->name_ != head) continue;
        if (auto* found = c->Find(rest)) return found;
    }
    return nullptr;
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// One component can enter several lists or none. The Component pointer stored beside each role is
// what Remove matches on.
void DrawRoles::Add(Component* c) {
    if (auto* d = dynamic_cast<const Drawable*>(c)) drawables.emplace_back(c, d);
    if (auto* s = dynamic_cast<PreDraw*>(c)) settlers.emplace_back(c, s);
    if (auto* p = dynamic_cast<const PanelAlpha*>(c)) panels.emplace_back(c, p);
}

void DrawRoles::Remove(const Component* c) {
    const auto mine = [c](const auto& entry) { return entry.first == c; };
    std::erase_if(drawables, mine);
    std::erase_if(settlers, mine);
    std::erase_if(panels, mine);
}

// The back pointer, roles and list entry are set before Register and EnableComponent, so code run
// from there finds the component in place. On an inactive object, or while the lifecycle is held,
// it is registered but not enabled.
void Object::Attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    roles_.Add(raw);
    components_.push_back(std::move(c));
    auto& e = Engine::Get();
    e.Register(raw);
    if (!e.LifecycleHeld() && activeInHierarchy() && !removed_) e.EnableComponent(raw);
}

Affine Object::LocalToWorld() const {
    const Affine local = Affine::Make(localPosition_, rotation_, localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 Object::position() const {
    const Affine m = LocalToWorld();
    // Depth simply adds up along the parents; their scale and rotation do not touch it.
    return {m.tx, m.ty, parent_ ? parent_->position().z + localPosition_.z : localPosition_.z};
}

void Object::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    // With an unrotated parent at (100, 50) scaled by 2, world (120, 50) becomes local (10, 0). If
    // the parent's scale is zero, Inverse gives the identity and the world x and y are stored
    // unchanged.
    const Vec2 local = parent_->LocalToWorld().Inverse().Apply({world.x, world.y});
    localPosition_ = {local.x, local.y, world.z - parent_->position().z};
}

// Scales multiply axis by axis and ignore rotation, so under a rotated parent this is not the
// scale along the world axes.
Vec3 Object::lossyScale() const {
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    return {parentScale.x * localScale_.x, parentScale.y * localScale_.y, parentScale.z * localScale_.z};
}

Rect Object::WorldRect() const {
    const Affine m = LocalToWorld();
    // The local origin is the pivot: a width of 100 with pivot 0.5 spans -50 to 50.
    const float x0 = -pivot_.x * size_.x, y0 = -pivot_.y * size_.y;
    const Vec2 corners[4] = {m.Apply({x0, y0}), m.Apply({x0 + size_.x, y0}), m.Apply({x0, y0 + size_.y}),
                             m.Apply({x0 + size_.x, y0 + size_.y})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // Rotation or a negative scale can make any corner the extreme, so all four are compared. A
    // 100 by 100 square turned 45 degrees gets bounds about 141 wide.
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
