#include "engine/ui/dump.h"

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

nlohmann::json DumpObject(const Object& o) {
    using nlohmann::json;
    const Vec3 p = o.position();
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
    if (auto* t = o.GetComponent<RichText>()) node["text"] = t->text;
    if (auto* s = o.GetComponent<Slider>()) node["slider"] = s->value();
    if (auto* s = o.GetComponent<Scrollbar>()) node["scrollbar"] = s->value();
    if (auto* s = o.GetComponent<ScrollView>())
        node["scroll"] = {s->horizontalNormalizedPosition(), s->verticalNormalizedPosition()};
    if (auto* g = o.GetComponent<CanvasGroup>()) node["alpha"] = g->alpha;
    if (auto* b = o.GetComponent<Button>())
        node["button"] = {{"interactable", b->IsInteractable()}, {"state", ToString(b->state())}};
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
