/*
 * Keeps a list of overlays and finds the one drawn on top. Awake adds an overlay and OnDestroy
 * removes it; TopOverlay compares the tree positions of the open ones at each call, so reordering
 * objects needs no notice here.
 */
#include "engine/ui/overlay.h"

#include <algorithm>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine::ui {

namespace {

std::vector<Ref<Overlay>>& Registered() {
    static std::vector<Ref<Overlay>> list;
    return list;
}

// Sibling indices from the root down: a later path is drawn later (a child after its parent).
std::vector<int> DrawPath(const Object& o) {
    std::vector<int> path;
    for (const Object* at = &o; at; at = at->parent()) path.push_back(at->SiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void Overlay::Awake() {
    auto& list = Registered();
    // Clears out references whose overlay is gone before adding the new one.
    std::erase_if(list, [](const Ref<Overlay>& r) { return !r; });
    list.emplace_back(this);
}

void Overlay::OnDestroy() {
    std::erase_if(Registered(), [this](const Ref<Overlay>& r) { return !r || r.get() == this; });
}

bool Overlay::IsOpen() const {
    return enabled() && object().activeInHierarchy() && !object().IsPendingDestroy();
}

// Runs the copy, because destroying or replacing a std::function while it runs is undefined.
// Nothing here touches the overlay after the call.
void Overlay::Back() {
    auto run = onBack;  // closing may remove this overlay
    if (run) run();
}

Overlay* TopOverlay() {
    Overlay* top = nullptr;
    std::vector<int> topPath;
    for (const auto& r : Registered()) {
        Overlay* o = r.get();
        if (!o || !o->IsOpen()) continue;
        auto path = DrawPath(o->object());
        // Vectors compare element by element and a prefix sorts first: {0, 2} comes before {0, 2,
        // 1}, and both before {1}.
        if (!top || path > topPath) {
            top = o;
            topPath = std::move(path);
        }
    }
    return top;
}

Overlay* MakeOverlay(Object& object, std::function<void()> onBack) {
    auto* overlay = object.GetComponent<Overlay>();
    // A reused overlay loses its earlier callback to the new one.
    if (!overlay) overlay = object.AddComponent<Overlay>();
    overlay->onBack = std::move(onBack);
    return overlay;
}

}  // namespace engine::ui
