/*
 * Keeps the player's saved looks in memory and in one JSON file, and scales figure layers into a
 * small portrait. Load fills the list from the file; Put and Remove change just the list, so a
 * caller has to follow them with Save to reach the disk. writable_ ties Load to Save: it turns
 * false when a file that would be overwritten could not be preserved, nothing turns it back on,
 * and Save then refuses.
 */
#include "wardrobe/looks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"

namespace Log = engine::Log;

namespace {

std::string Trim(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::filesystem::path LooksStore::LooksPath() { return engine::Files::PersistentDataPath() / "Looks.json"; }

// UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so "é" (C3 A9) counts once
// although it takes two bytes.
std::size_t LooksStore::CountChars(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Control characters are dropped, not refused: a tab between "a" and "b" leaves "ab", and a name
// made up of nothing else ends empty and is refused. `why` may be null and is written on refusal
// alone.
std::optional<std::string> LooksStore::CleanName(const std::string& typed, std::string* why) {
    std::string name = Trim(typed);
    // Control characters have no place in a name shown on screen.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (name.empty()) {
        if (why) *why = "Type a name for this look first";
        return std::nullopt;
    }
    if (CountChars(name) > kMaxNameChars) {
        if (why) *why = "A name has at most " + std::to_string(kMaxNameChars) + " characters";
        return std::nullopt;
    }
    return name;
}

void LooksStore::Load(const SlotOf& slotOf) {
    looks_.clear();
    const auto path = LooksPath();
    const auto read = engine::Files::Read(path, engine::kSmallDataFile.maxBytes);
    if (read.missing) return;
    std::string problem;
    engine::JsonRead parsed;
    if (read.tooLarge) {
        problem = "it is larger than " + std::to_string(engine::kSmallDataFile.maxBytes >> 20) + " MiB";
    } else if (!read.text) {
        problem = "it cannot be read: " + read.error;
    } else {
        parsed = engine::ParseJsonText(*read.text, engine::kSmallDataFile);
        problem = parsed.problem;
        if (problem.empty() && !parsed.value.is_object()) problem = "it does not hold a JSON object";
        if (problem.empty() && !(parsed.value.contains("looks") && parsed.value["looks"].is_array()))
            problem = "it holds no list of looks";
    }
    if (!problem.empty()) {
        // Kept under a new name, so nothing the player saved is lost to the next write.
        const auto aside = engine::Files::SetAside(path);
        // Both outcomes leave the list empty. Once the file has been moved, a later Save can write
        // a fresh one; while it still lies at its path, Save has to be blocked.
        if (aside.ok) {
            Log::Error("Saved looks unusable (" + Log::Outside(problem) + "); kept as " + aside.kept.filename().string());
        } else {
            writable_ = false;
            Log::Error("Saved looks unusable (" + Log::Outside(problem) + ") and could not be moved aside: " + aside.error +
                       "; looks will not be saved this run");
        }
        return;
    }
    // An empty result means the id is dropped. Overlong ids are turned away before slotOf sees
    // them; without slotOf, "top_12" gives "top" and an id with no underscore is its own slot.
    const auto slotFor = [&](const std::string& id) -> std::string {
        if (id.size() > kMaxItemIdBytes) return {};
        if (slotOf) return slotOf(id);
        return id.substr(0, id.find('_'));
    };
    std::size_t droppedEntries = 0, droppedIds = 0;
    for (const auto& entry : parsed.value["looks"]) {
        const auto name = entry.is_object() ? entry.find("name") : entry.end();
        const auto items = entry.is_object() ? entry.find("items") : entry.end();
        // The object test comes first: for other entries both iterators are mere end markers and
        // must not be followed.
        if (!entry.is_object() || name == entry.end() || !name->is_string() || items == entry.end() ||
            !items->is_array()) {
            ++droppedEntries;
            continue;
        }
        auto clean = CleanName(name->get<std::string>(), nullptr);
        if (!clean) {
            ++droppedEntries;
            continue;
        }
        SavedLook look{*clean, {}};
        std::vector<std::string> slots;  // one item per slot: a look is what one girl can wear
        for (const auto& id : *items) {
            const std::string slot = id.is_string() ? slotFor(id.get_ref<const std::string&>()) : std::string();
            // The first item of a slot wins: if top_1 and top_2 share one, top_1 stays and top_2
            // is counted as dropped. A look that loses all its items this way is still kept,
            // empty.
            if (slot.empty() || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
                ++droppedIds;
                continue;
            }
            slots.push_back(slot);
            look.items.push_back(id.get<std::string>());
        }
        looks_.push_back(std::move(look));
    }
    if (droppedEntries == 0 && droppedIds == 0) return;
    std::string what = "Saved looks: dropped ";
    if (droppedIds) what += std::to_string(droppedIds) + " item ids (unknown, too long or a second one for a slot)";
    if (droppedIds && droppedEntries) what += " and ";
    if (droppedEntries) what += std::to_string(droppedEntries) + " entries that are no look";
    // The list in memory now holds less than the file, and the next Save would make that final,
    // hence the copy. Without one, saving is switched off.
    const auto kept = engine::Files::KeepCopy(path, *read.text);
    if (kept.ok) {
        Log::Warning(what + "; the file as it was is kept as " + kept.kept.filename().string());
    } else {
        writable_ = false;
        Log::Error(what + ", and no copy of the file could be kept (" + kept.error + "); looks will not be saved this run");
    }
}

bool LooksStore::Save() {
    if (!writable_) {
        Log::Warning("Looks not saved: the damaged Looks.json could not be moved aside");
        return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& look : looks_) list.push_back({{"name", look.name}, {"items", look.items}});
    const nlohmann::json j = {{"looks", list}};
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw from dump.
    const auto result = engine::Files::WriteAtomic(LooksPath(), j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!result.ok) Log::Error("Cannot write the saved looks, the previous file is kept: " + result.error);
    return result.ok;
}

// Replacing keeps the look's position and works with all places taken, since the limit is tested
// for new names alone. Items are stored as given, without the one-per-slot check of Load.
bool LooksStore::Put(const std::string& typed, std::vector<std::string> items, std::string* why) {
    auto name = CleanName(typed, why);
    if (!name) return false;
    auto same = std::find_if(looks_.begin(), looks_.end(), [&](const SavedLook& l) { return l.name == *name; });
    if (same != looks_.end()) {
        same->items = std::move(items);
    } else {
        if (looks_.size() >= kMaxLooks) {
            if (why) *why = "All " + std::to_string(kMaxLooks) + " places are taken: delete a look first";
            return false;
        }
        looks_.push_back({*name, std::move(items)});
    }
    return true;
}

// Looks behind the removed one move down by one, so indexes taken earlier no longer fit.
bool LooksStore::Remove(std::size_t index) {
    if (index >= looks_.size()) return false;
    looks_.erase(looks_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

engine::Picture ComposePortrait(const std::vector<const engine::Picture*>& layers, int width, int height) {
    engine::Picture out(width, height);
    if (width <= 0 || height <= 0) return out;
    std::vector<engine::Color> px = out.GetPixels();
    for (const auto* layer : layers) {
        if (!layer || layer->empty()) continue;
        const int sw = layer->width(), sh = layer->height();
        const auto& src = layer->GetPixels();
        for (int y = 0; y < height; ++y) {
            // Source rows from y0 up to but not including y1 feed row y: 480 rows onto 240 give
            // rows 2 and 3 for y = 1. When the layer is smaller than the portrait both quotients
            // can be equal, and the max keeps one row in the block.
            const int y0 = y * sh / height, y1 = std::max(y0 + 1, (y + 1) * sh / height);
            for (int x = 0; x < width; ++x) {
                const int x0 = x * sw / width, x1 = std::max(x0 + 1, (x + 1) * sw / width);
                // Premultiplied average of the block, then laid over what is below.
                unsigned long r = 0, g = 0, b = 0, a = 0, n = 0;
                // Steps of two read about a quarter of a large block, so n counts the samples
                // read, not the block's area. Weighting by alpha keeps the colour of fully
                // transparent pixels out of the average.
                for (int sy = y0; sy < y1; sy += 2)
                    for (int sx = x0; sx < x1; sx += 2) {
                        const auto& c = src[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) +
                                            static_cast<std::size_t>(sx)];
                        r += c.r * c.a;
                        g += c.g * c.a;
                        b += c.b * c.a;
                        a += c.a;
                        ++n;
                    }
                // A fully transparent block changes nothing, and going on would divide by a zero
                // a.
                if (a == 0) continue;
                auto& d = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                const float sa = static_cast<float>(a) / static_cast<float>(n) / 255.0f;
                // Worked through: source 200 at half cover (sa 0.5) over an opaque 100 gives outA
                // 1 and (200 * 0.5 + 100 * 0.5) / 1 = 150. The 0.5 added at the end rounds to the
                // nearest value.
                const auto over = [&](unsigned long sum, std::uint8_t dst) {
                    const float s = static_cast<float>(sum) / static_cast<float>(a);  // un-premultiplied source
                    const float da = d.a / 255.0f;
                    const float outA = sa + da * (1 - sa);
                    return static_cast<std::uint8_t>((s * sa + dst * da * (1 - sa)) / outA + 0.5f);
                };
                const float da = d.a / 255.0f;
                const float outA = sa + da * (1 - sa);
                d = {over(r, d.r), over(g, d.g), over(b, d.b), static_cast<std::uint8_t>(outA * 255 + 0.5f)};
            }
        }
    }
    out.SetPixels(std::move(px));
    return out;
}
