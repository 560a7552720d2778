#include "wardrobe/looks_panel.h"

#include <algorithm>
#include <unordered_map>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "shell/back_button_manager.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

void LooksPanel::LoadOnce() {
    if (loaded_) return;
    loaded_ = true;
    // Item id to slot, looked up once per id of the file.
    std::unordered_map<std::string, std::string> slots;
    if (gm)
        for (const auto& item : gm->clothes)
            if (item && item->categoryName != "bg" && gm->SlotFor(item->categoryName))
                slots.emplace(item->id, item->categoryName);
    store_.Load([&slots](const std::string& id) -> std::string {
        const auto it = slots.find(id);
        return it == slots.end() ? std::string() : it->second;
    });
}

void LooksPanel::Say(const std::string& text) {
    if (message) message->text = text;
}

void LooksPanel::Open() {
    LoadOnce();
    if (!object().activeSelf()) {
        if (auto* back = BackButtonManager::inst.get()) backBefore_ = back->action;
        object().SetActive(true);
    }
    BackButtonManager::SetAction([self = engine::Ref<LooksPanel>(this)] {
        if (self) self->Close();
    });
    Say(store_.writable() ? "" : "Looks cannot be saved this run: Looks.json is damaged");
    Refresh();
    if (nameField) nameField->Focus();
}

void LooksPanel::Close() {
    if (!object().activeSelf()) return;
    if (nameField) nameField->Blur();
    object().SetActive(false);
    if (backBefore_) BackButtonManager::SetAction(std::move(backBefore_));
    backBefore_ = nullptr;
}

std::vector<std::string> LooksPanel::CurrentItems() const {
    std::vector<std::string> items;
    if (!gm) return items;
    for (const auto& slot : gm->clothImages)
        if (slot && slot->currentCloth && slot->object().name() != "bg" && slot->object().activeSelf())
            items.push_back(slot->currentCloth->id);
    return items;
}

void LooksPanel::SaveCurrent() {
    const std::string typed = nameField ? nameField->value() : "";
    auto items = CurrentItems();
    if (items.empty()) {
        Say("Put something on first");
        return;
    }
    std::string why;
    if (!store_.Put(typed, std::move(items), &why)) {
        Say(why);
        return;
    }
    const auto name = *LooksStore::CleanName(typed, nullptr);
    Say(store_.Save() ? "Saved \"" + name + "\"" : "\"" + name + "\" is kept for now but could not be written");
    if (nameField) nameField->SetValue("");
    Refresh();
}

void LooksPanel::Apply(std::size_t index) {
    if (!gm || index >= store_.looks().size()) return;
    const SavedLook look = store_.looks()[index];
    // One click, one undo step: everything happens in this frame.
    gm->OnTakeOffAll();
    std::vector<std::string> skipped;
    for (const auto& id : look.items) {
        auto item = gm->FindItem(id);
        if (!item || item->categoryName == "bg") {
            skipped.push_back(id + " (not in this wardrobe)");
            continue;
        }
        if (!item->unlocked) {
            skipped.push_back(id + " (locked)");
            continue;
        }
        ClothImage* slot = gm->SlotFor(item->categoryName);
        if (!slot) continue;
        if (slot->currentCloth && slot->currentCloth->id == id) continue;
        gm->OnChooseItem(item);
    }
    if (skipped.empty()) {
        Say("");
        Close();
        return;
    }
    std::string text = "Put on \"" + look.name + "\" without ";
    for (std::size_t i = 0; i < skipped.size(); ++i) text += (i ? ", " : "") + skipped[i];
    Log::Info(text);
    Say(text);
}

void LooksPanel::Delete(std::size_t index) {
    if (index >= store_.looks().size()) return;
    const std::string name = store_.looks()[index].name;
    store_.Remove(index);
    Say(store_.Save() ? "Deleted \"" + name + "\"" : "Deleted \"" + name + "\" for now; it could not be written");
    Refresh();
}

engine::SpritePtr LooksPanel::Portrait(const SavedLook& look) {
    if (!gm) return nullptr;
    const auto figure = gm->girl ? gm->girl->sprite : nullptr;
    std::string key = figure ? figure->name : "";
    for (const auto& id : look.items) key += "|" + id;
    if (auto it = portraits_.find(key); it != portraits_.end()) return it->second;

    // Back to front as the slots are layered on the girl.
    std::vector<engine::SpritePtr> held;
    if (figure) held.push_back(figure);
    // One picture per slot whatever the look holds, so a portrait costs the same for any file.
    for (const auto& slot : gm->clothImages) {
        if (!slot) continue;
        for (const auto& id : look.items) {
            auto item = gm->FindItem(id);
            if (!item || item->categoryName != slot->object().name()) continue;
            if (auto s = engine::Resources::Get().LoadSprite(item->GetPath())) held.push_back(s);
            break;
        }
    }
    std::vector<engine::Picture> crops;
    crops.reserve(held.size());
    for (const auto& s : held)
        if (const engine::Picture* pixels = s ? s->Pixels() : nullptr) crops.push_back(pixels->Crop(s->rect));
    std::vector<const engine::Picture*> layers;
    for (const auto& c : crops) layers.push_back(&c);
    auto picture = std::make_shared<engine::Picture>(ComposePortrait(layers, kPortraitWidth, kPortraitHeight));
    auto sprite = engine::Sprite::FromPicture("look_portrait", picture, {0, 0, kPortraitWidth, kPortraitHeight},
                                              {0.5f, 0.5f});
    portraits_[key] = sprite;
    return sprite;
}

void LooksPanel::Refresh() {
    const auto& looks = store_.looks();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto& tile = tiles[i];
        if (!tile.root) continue;
        const bool used = i < looks.size();
        tile.root->SetActive(used);
        if (!used) continue;
        if (tile.name) tile.name->text = looks[i].name;
        if (tile.portrait) tile.portrait->sprite = Portrait(looks[i]);
    }
}
