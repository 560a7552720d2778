/*
 * Turns the live object tree into JSON for automation. DumpTree walks the engine's roots and hands
 * them to DumpObject, which recurses through the children, so one call yields a whole subtree. A
 * widget's state can appear twice in a node: under a short key such as `image` or `slider`, and in
 * full in the `components` array, which DumpComponent fills. Nothing is kept between calls, so a
 * dump holds the values of the moment it was taken.
 */
#include "engine/ui/dump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

using nlohmann::json;

// The class name without its namespaces: "Image", "Button", "GameManager".
std::string KindOf(const Component& c) {
    // typeid on a reference to a polymorphic object gives its real class, so a component passed as
    // `Component` still reports the derived one.
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer that the caller owns, hence std::free as the
    // deleter. On failure the status is not 0 and the mangled name is used as it is.
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // Cuts after the last `::`. In `engine::ui::Image` it sits at index 10, so the name starts at
    // 12; a class outside any namespace keeps its whole name.
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

// Both branches are wrapped in json so that the conditional has one type. A missing sprite is
// written as null, not left out.
json SpriteName(const SpritePtr& s) { return s ? json(s->name) : json(nullptr); }

// Channels are written as 0..255, while the `alpha` beside an image's colour is 0..1: a channel of
// 51 there reads 0.2.
json ColorOf(Color c) { return {c.r, c.g, c.b, c.a}; }

// One component: its kind, whether it runs, and the state a test reads for the kinds the engine knows.
json DumpComponent(const Component& c) {
    // A component that matches no branch below, such as a game's own script, is written with just
    // these two keys.
    json out{{"kind", KindOf(c)}, {"enabled", c.enabled()}};
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing. The first
    // match ends the chain, so a subclass of a listed kind gets that kind's fields, and a branch
    // for such a subclass would have to stand before its base's.
    const Component* raw = &c;
    if (auto* img = dynamic_cast<const Image*>(raw)) {
        out["sprite"] = SpriteName(img->sprite);
        out["shownSprite"] = SpriteName(img->shownSprite());
        out["type"] = img->type == Image::Type::Filled ? "filled" : "simple";
        // The stored amount, even for a simple image, whose drawing ignores it; DumpObject writes
        // 1 in that case.
        out["fillAmount"] = img->fillAmount();
        out["color"] = ColorOf(img->color);
        out["alpha"] = img->alpha();
        out["raycastTarget"] = img->raycastTarget;
    } else if (auto* t = dynamic_cast<const Text*>(raw)) {
        out["text"] = t->text;
        out["fontSize"] = t->style.fontSize;
        out["color"] = ColorOf(t->style.color);
    } else if (auto* rt = dynamic_cast<const RichText*>(raw)) {
        out["text"] = rt->text;
        out["fontSize"] = rt->style.fontSize;
        out["color"] = ColorOf(rt->style.color);
    } else if (auto* b = dynamic_cast<const Button*>(raw)) {
        out["interactable"] = b->interactable;
        out["effectivelyInteractable"] = b->IsInteractable();
        out["state"] = ToString(b->state());
    } else if (auto* sl = dynamic_cast<const Slider*>(raw)) {
        out["value"] = sl->value();
        out["minValue"] = sl->minValue;
        out["maxValue"] = sl->maxValue;
        out["normalizedValue"] = sl->normalizedValue();
    } else if (auto* sb = dynamic_cast<const Scrollbar*>(raw)) {
        out["value"] = sb->value();
        out["size"] = sb->size;
    } else if (auto* sv = dynamic_cast<const ScrollView*>(raw)) {
        out["horizontalNormalizedPosition"] = sv->horizontalNormalizedPosition();
        out["verticalNormalizedPosition"] = sv->verticalNormalizedPosition();
        const Vec2 offset = sv->scrollOffset(), range = sv->scrollRange();
        out["offset"] = {offset.x, offset.y};
        out["range"] = {range.x, range.y};
    } else if (auto* g = dynamic_cast<const CanvasGroup*>(raw)) {
        // The group's own values, not combined with those of the groups above it.
        out["alpha"] = g->alpha;
        out["interactable"] = g->interactable;
        out["blocksRaycasts"] = g->blocksRaycasts;
    } else if (auto* a = dynamic_cast<const AudioSource*>(raw)) {
        out["clip"] = a->clip ? json(a->clip->name) : json(nullptr);
        out["playing"] = a->isPlaying();
        out["loop"] = a->loop;
        out["mute"] = a->mute;
        out["volume"] = a->volume;
    } else if (auto* p = dynamic_cast<const ParticleSystem*>(raw)) {
        out["playing"] = p->IsPlaying();
        out["pieces"] = p->PieceCount();
    }
    return out;
}

}  // namespace

nlohmann::json DumpObject(const Object& o) {
    const Vec3 p = o.position();
    // The position is in world space with its z dropped. A braced list of string-keyed pairs
    // becomes a JSON object, a pair of numbers an array.
    json node{{"name", o.name()},
              {"activeSelf", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", {p.x, p.y}},
              {"size", {o.size().x, o.size().y}}};
    if (auto* img = o.GetComponent<Image>()) {
        const auto& shown = img->shownSprite();
        node["image"] = {{"sprite", shown ? json(shown->name) : json(nullptr)},
                         {"alpha", img->alpha()},
                         {"fillAmount", img->type == Image::Type::Filled ? img->fillAmount() : 1.0f}};
    }
    if (auto* t = o.GetComponent<Text>()) node["text"] = t->text;
    // Shares the `text` key with Text; on an object that has both, this later write wins.
    if (auto* t = o.GetComponent<RichText>()) node["text"] = t->text;
    if (auto* s = o.GetComponent<Slider>()) node["slider"] = s->value();
    if (auto* s = o.GetComponent<Scrollbar>()) node["scrollbar"] = s->value();
    if (auto* s = o.GetComponent<ScrollView>())
        node["scroll"] = {s->horizontalNormalizedPosition(), s->verticalNormalizedPosition()};
    if (auto* g = o.GetComponent<CanvasGroup>()) node["alpha"] = g->alpha;
    if (auto* b = o.GetComponent<Button>())
        node["button"] = {{"interactable", b->IsInteractable()}, {"state", ToString(b->state())}};
    // The button the keys would press, while its ring shows.
    if (Engine::Get().HasService<UiSystem>())
        if (const auto& ui = Engine::Get().Service<UiSystem>(); ui.FocusShown() && ui.Focused() == &o)
            node["focused"] = true;
    // Made an array up front: a default json is null, and an object without components should give
    // [] instead. The same goes for `children`.
    json components = json::array();
    for (const auto& c : o.components())
        if (c) components.push_back(DumpComponent(*c));
    node["components"] = std::move(components);
    json kids = json::array();
    for (const auto& ch : o.children()) kids.push_back(DumpObject(*ch));
    node["children"] = std::move(kids);
    return node;
}

nlohmann::json DumpTree(const Engine& engine) {
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& r : engine.Roots()) roots.push_back(DumpObject(*r));
    return {{"frame", engine.FrameCount()}, {"scene", engine.ActiveSceneBuildIndex()}, {"roots", std::move(roots)}};
}

}  // namespace engine::ui
