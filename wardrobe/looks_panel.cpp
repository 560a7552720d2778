/*
 * Runs the saved-looks panel: its actions change the outfit through gm or the list through store_
 * and report in one message line. The file is read on the first Open or Paste, whichever comes
 * first, and the methods that take an index refer to that list. Apply and Paste both dress the
 * girl through PutOn. SaveCurrent, Paste and Delete change the list in memory and then write it,
 * so a failed write leaves the change standing for this run.
 */
#include "wardrobe/looks_panel.h"

#include <algorithm>
#include <unordered_map>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/overlay.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/look_code.h"

namespace Log = engine::Log;

// gm has to be set by the first call: without it the map stays empty and store_ drops each item id
// as unknown. Backdrop items are left out of the map and so fall out of loaded looks.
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
    // Loading comes first because it decides writable(), which picks the message.
    LoadOnce();
    // Open over the dressing screen, it takes the back key until it closes.
    engine::ui::MakeOverlay(object(), [self = engine::Ref<LooksPanel>(this)] {
        if (self) self->Close();
    });
    object().SetActive(true);
    Say(store_.writable() ? "" : "Looks cannot be saved this run: Looks.json is damaged");
    Refresh();
    if (nameField) nameField->Focus();
}

void LooksPanel::Close() {
    if (!object().activeSelf()) return;
    if (nameField) nameField->Blur();
    object().SetActive(false);
}

// Keeps the order of gm->clothImages. A slot whose object is inactive counts as not worn even when
// it still holds a cloth.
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
    // Put accepted the same text, so CleanName cannot come back empty here; calling it again gives
    // the name as stored, without outer blanks.
    const auto name = *LooksStore::CleanName(typed, nullptr);
    Say(store_.Save() ? "Saved \"" + name + "\"" : "\"" + name + "\" is kept for now but could not be written");
    if (nameField) nameField->SetValue("");
    Refresh();
}

// gm must not be null here; Apply and Paste test it before calling. Undressing first keeps the old
// outfit out of slots the look does not name. Locked and unknown ids are appended to the two lists
// for the caller's message.
void LooksPanel::PutOn(const SavedLook& look, std::vector<std::string>& locked, std::vector<std::string>& unknown) {
    // One click, one undo step: everything happens in this frame.
    gm->OnTakeOffAll();
    for (const auto& id : look.items) {
        auto item = gm->FindItem(id);
        if (!item || item->categoryName == "bg") {
            unknown.push_back(id);
            continue;
        }
        if (!item->unlocked) {
            locked.push_back(id);
            continue;
        }
        ClothImage* slot = gm->SlotFor(item->categoryName);
        if (!slot) continue;
        if (slot->currentCloth && slot->currentCloth->id == id) continue;
        gm->OnChooseItem(item);
    }
}

void LooksPanel::Apply(std::size_t index) {
    if (!gm || index >= store_.looks().size()) return;
    const SavedLook look = store_.looks()[index];
    std::vector<std::string> locked, unknown;
    PutOn(look, locked, unknown);
    std::vector<std::string> skipped;
    for (const auto& id : look.items) {
        if (std::find(unknown.begin(), unknown.end(), id) != unknown.end())
            skipped.push_back(id + " (not in this wardrobe)");
        else if (std::find(locked.begin(), locked.end(), id) != locked.end())
            skipped.push_back(id + " (locked)");
    }
    // The panel closes when nothing had to be skipped; otherwise it stays open so the list of
    // skipped items can be read.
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

void LooksPanel::Copy(std::size_t index) {
    if (index >= store_.looks().size()) return;
    const SavedLook& look = store_.looks()[index];
    engine::Engine::Get().Service<engine::App>().SetClipboardText(look_code::Encode(look));
    Say("Copied \"" + look.name + "\": paste the code to share the look");
}

namespace {

// The first `n` characters (code points) of UTF-8 text.
std::string FirstChars(const std::string& s, std::size_t n) {
    // The cut falls before the lead byte of character n + 1, not inside a character: for "aéb" and
    // n = 2 it is at byte 3, giving "aé". Continuation bytes fail the first test and leave `seen`
    // alone.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) return s.substr(0, i);
    return s;
}

std::string Count(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Until Put succeeds neither the outfit nor the list is changed by the pasted code: a refused
// code, a look with no usable item or a full list ends with a message.
void LooksPanel::Paste() {
    LoadOnce();
    if (!gm) return;
    std::string why;
    auto look = look_code::Decode(engine::Engine::Get().Service<engine::App>().ClipboardText(), &why);
    if (!look) {
        Log::Info("Paste refused: " + why);
        Say(why);
        return;
    }
    // Items this wardrobe does not have (a newer game's, say) are left out of the saved look, and so is a
    // second item for one slot (a look holds one per slot, as the file keeps it).
    std::vector<std::string> unknown, slotsTaken;
    // The predicate also collects: given top_1 and top_2 for one slot and an unknown hat_9, it
    // keeps top_1, lists hat_9 and drops top_2 without a mention. Its lists are captured by
    // reference, so a copy of the predicate made by the algorithm fills the same ones.
    std::erase_if(look->items, [&](const std::string& id) {
        auto item = gm->FindItem(id);
        const bool known = item && item->categoryName != "bg" && gm->SlotFor(item->categoryName);
        if (!known) {
            unknown.push_back(id);
            return true;
        }
        if (std::find(slotsTaken.begin(), slotsTaken.end(), item->categoryName) != slotsTaken.end()) return true;
        slotsTaken.push_back(item->categoryName);
        return false;
    });
    if (look->items.empty()) {
        Say("None of the items of that look are in this wardrobe");
        return;
    }
    // A new look: a name already taken gets a number.
    std::string name = look->name;
    const auto taken = [&](const std::string& n) {
        return std::any_of(store_.looks().begin(), store_.looks().end(), [&](const SavedLook& l) { return l.name == n; });
    };
    // Each round starts from the pasted name, so suffixes do not pile up. A 24-character name is
    // cut to 22 before " 2" and to 21 before " 10", which keeps it within the limit CleanName
    // enforces in Put.
    for (int n = 2; taken(name) && n < 100; ++n) {
        const std::string suffix = " " + std::to_string(n);
        name = FirstChars(look->name, LooksStore::kMaxNameChars - suffix.size()) + suffix;
    }
    if (!store_.Put(name, look->items, &why)) {
        Say(why);
        return;
    }
    const bool written = store_.Save();
    std::vector<std::string> locked, notHere;
    // Locked items are not worn now but stay in the saved look, so Apply can put them on once they
    // are unlocked.
    PutOn({name, look->items}, locked, notHere);
    std::string text = "Pasted \"" + name + "\"";
    if (!unknown.empty()) text += ", " + Count(unknown.size(), "item", "items") + " not in this wardrobe skipped";
    if (!locked.empty()) text += ", " + Count(locked.size(), "item", "items") + " left out as locked";
    if (!written) text += " (kept for now: it could not be written)";
    Log::Info(text);
    Say(text);
    Refresh();
}

void LooksPanel::Delete(std::size_t index) {
    if (index >= store_.looks().size()) return;
    // Copied before Remove, because a reference would not outlive the erased entry.
    const std::string name = store_.looks()[index].name;
    store_.Remove(index);
    Say(store_.Save() ? "Deleted \"" + name + "\"" : "Deleted \"" + name + "\" for now; it could not be written");
    Refresh();
}

engine::SpritePtr LooksPanel::Portrait(const SavedLook& look) {
    if (!gm) return nullptr;
    const auto figure = gm->girl ? gm->girl->sprite : nullptr;
    // The figure is part of the key because it is the bottom layer, as in "girl|top_1|hat_2".
    // Looks with equal item lists share a sprite; the same items in another order get their own
    // entry.
    std::string key = figure ? figure->name : "";
    for (const auto& id : look.items) key += "|" + id;
    if (auto it = portraits_.find(key); it != portraits_.end()) return it->second;

    // Back to front as the slots are layered on the girl.
    std::vector<engine::SpritePtr> held;
    if (figure) held.push_back(figure);
    // One picture per slot whatever the look holds, so a portrait costs the same for any file.
    for (const auto& slot : gm->clothImages) {
        // Layer order comes from the slots, not from the look's list. The first matching item ends
        // the search even if its sprite did not load.
        if (!slot) continue;
        for (const auto& id : look.items) {
            auto item = gm->FindItem(id);
            if (!item || item->categoryName != slot->object().name()) continue;
            if (auto s = engine::Resources::Get().LoadSprite(item->GetPath())) held.push_back(s);
            break;
        }
    }
    // `layers` points into this vector, so it has to be complete before the addresses are taken;
    // growing it later could move the pictures.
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

// Lengths are counted in characters, so an accented letter takes one place though it has two
// bytes. "Red ball gown" fits as "Red ball" and "gown"; "Red ball gown with" overflows the second
// line and comes out as "Red ball gown wi…".
std::string LooksPanel::CardName(const std::string& name) {
    // Eight letters fit a line of the card at its size even when every one is a W; words run on by lines,
    // a longer word is cut, and what does not fit two lines ends in an ellipsis.
    constexpr std::size_t kLine = 8, kLines = 2;
    std::vector<std::string> chars;  // UTF-8 characters
    for (std::size_t i = 0; i < name.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        chars.push_back(name.substr(i, n));
        i += n;
    }
    std::vector<std::vector<std::string>> lines(1);
    bool cut = false;
    for (std::size_t i = 0; i < chars.size() && !cut;) {
        std::size_t end = i;  // the word from i
        while (end < chars.size() && chars[end] != " ") ++end;
        const std::size_t word = end - i;
        auto& line = lines.back();
        // The extra place is the blank before the word: "Red" and "ball" take 3 + 1 + 4 = 8, just
        // the limit.
        const std::size_t need = (line.empty() ? 0 : 1) + word;
        if (line.size() + need <= kLine) {
            if (!line.empty()) line.push_back(" ");
            line.insert(line.end(), chars.begin() + static_cast<long>(i), chars.begin() + static_cast<long>(end));
        } else if (!line.empty() && lines.size() < kLines && word <= kLine) {
            lines.push_back({chars.begin() + static_cast<long>(i), chars.begin() + static_cast<long>(end)});
        } else {
            // The word does not fit: as much of it as the line holds, then the ellipsis.
            if (!line.empty() && lines.size() < kLines) lines.push_back({});
            // Taken anew because push_back may have moved the lines, leaving `line` dangling. At
            // most seven characters stay, the eighth place being the ellipsis; a lone
            // "magnificent" turns into "magnifi…" with the second line unused.
            auto& last = lines.back();
            if (!last.empty()) last.push_back(" ");
            while (last.size() + 1 < kLine && i < end) last.push_back(chars[i++]);
            while (last.size() + 1 > kLine) last.pop_back();  // room for the ellipsis
            cut = true;
            break;
        }
        i = end;
        while (i < chars.size() && chars[i] == " ") ++i;
    }
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out += " ";
        for (const auto& c : lines[l]) out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (cut) out += "\u2026";
    return out;
}

// Tile i shows look i, and looks past the last tile stay in the store unseen. Has to run after a
// change to the list, or the tiles keep the old names and portraits.
void LooksPanel::Refresh() {
    const auto& looks = store_.looks();
    if (emptyHint) emptyHint->object().SetActive(looks.empty());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto& tile = tiles[i];
        if (!tile.root) continue;
        const bool used = i < looks.size();
        tile.root->SetActive(used);
        if (!used) continue;
        if (tile.name) tile.name->text = CardName(looks[i].name);
        if (tile.portrait) tile.portrait->sprite = Portrait(looks[i]);
    }
}
