#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/math.h"

namespace engine {

class Drawable;
class PreDraw;
class PanelAlpha;

// A component's drawing roles, found once when it is attached, so the per-frame passes never look them up.
struct DrawRoles {
    std::vector<std::pair<Component*, const Drawable*>> drawables;
    std::vector<std::pair<Component*, PreDraw*>> settlers;
    std::vector<std::pair<Component*, const PanelAlpha*>> panels;
    void Add(Component* c);
    void Remove(const Component* c);
};

// A node of the scene tree: a name, an active flag, a rect transform, ordered children (sibling order is draw
// order) and components. Objects are owned by their parent, roots by the engine; hold them through Ref<Object>
// across frames.
class Object : public Entity {
public:
    // A new object under `parent`, or a new root of the scene being built (or of the active scene).
    static Object* Create(std::string name, Object* parent = nullptr);
    // A deep copy of `source` (its tree, transforms and components' fields) under `parent`. References that point
    // inside the copied tree are pointed at the copies.
    static Object* Instantiate(const Object& source, Object* parent);
    // Removal at the end of the frame; the disabled and destroyed calls still run.
    static void Destroy(Object* object);
    static void Destroy(Component* component);

    Object(std::string name) : name_(std::move(name)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Survives scene loads (for a child: its root does).
    void DontDestroyOnLoad();
    bool IsPersistent() const;

    Object* parent() const { return parent_; }
    Object* Root();
    void SetParent(Object* parent, bool keepWorldPosition = true);
    std::size_t ChildCount() const { return children_.size(); }
    Object* GetChild(std::size_t i) const { return children_[i].get(); }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Puts these children first, in this order, the others after them in their own order: one pass, where
    // moving each with SetAsFirstSibling costs O(children) apiece. Objects that are not children are ignored.
    void SetFirstSiblings(const std::vector<Object*>& inOrder);
    Object* FindChild(std::string_view name) const;
    // "a/b/c" below this object.
    Object* Find(std::string_view path) const;
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // The components that draw, settle or carry a panel alpha, in component order.
    const DrawRoles& drawRoles() const { return roles_; }
    // The object's panel as GetComponent would find it (the first not destroyed, enabled or not); null if none.
    std::pair<Component*, const PanelAlpha*> Panel() const {
        for (const auto& p : roles_.panels)
            if (!p.first->destroyed_) return p;
        return {nullptr, nullptr};
    }

    // Rect transform. Positions are in design-canvas units (x right, y down); the local position is relative to
    // the parent's pivot point. `size` is the rect's size, `pivot` its anchor point in 0..1 of the size.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    float rotation() const { return rotation_; }  // degrees about z
    void SetRotation(float degrees) { rotation_ = degrees; }
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    Affine LocalToWorld() const;
    // Axis-aligned bounds of the rect in world (canvas) units.
    Rect WorldRect() const;
    Vec3 lossyScale() const;

    int sceneId() const { return sceneId_; }

private:
    friend class Engine;
    void Attach(std::shared_ptr<Component> c);
    void MarkPendingDestroy();

    std::string name_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool removed_ = false;
    bool sweepChildren_ = false;
    bool persistent_ = false;
    int sceneId_ = 0;
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    DrawRoles roles_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float rotation_ = 0;
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
