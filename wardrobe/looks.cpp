#include "wardrobe/looks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/files.h"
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

std::size_t LooksStore::CountChars(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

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

void LooksStore::Load() {
    looks_.clear();
    const auto path = LooksPath();
    const auto read = engine::Files::Read(path);
    if (read.missing) return;
    std::string problem;
    nlohmann::json j;
    if (!read.text) {
        problem = "it cannot be read: " + read.error;
    } else if (read.text->empty()) {
        problem = "the file is empty";
    } else {
        j = nlohmann::json::parse(*read.text, nullptr, false);
        if (j.is_discarded())
            problem = "it is not valid JSON";
        else if (!j.is_object())
            problem = "it does not hold a JSON object";
    }
    if (!problem.empty()) {
        // Kept under a new name, so nothing the player saved is lost to the next write.
        const auto aside = engine::Files::SetAside(path);
        if (aside.ok) {
            Log::Error("Saved looks unusable (" + Log::Outside(problem) + "); kept as " + aside.kept.filename().string());
        } else {
            writable_ = false;
            Log::Error("Saved looks unusable (" + Log::Outside(problem) + ") and could not be moved aside: " + aside.error +
                       "; looks will not be saved this run");
        }
        return;
    }
    const auto list = j.find("looks");
    if (list == j.end() || !list->is_array()) return;
    for (const auto& entry : *list) {
        if (looks_.size() >= kMaxLooks) break;
        if (!entry.is_object()) continue;
        const auto name = entry.find("name");
        const auto items = entry.find("items");
        if (name == entry.end() || !name->is_string() || items == entry.end() || !items->is_array()) continue;
        auto clean = CleanName(name->get<std::string>(), nullptr);
        if (!clean) continue;
        SavedLook look{*clean, {}};
        for (const auto& id : *items)
            if (id.is_string()) look.items.push_back(id.get<std::string>());
        looks_.push_back(std::move(look));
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
    const auto result = engine::Files::WriteAtomic(LooksPath(), j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!result.ok) Log::Error("Cannot write the saved looks, the previous file is kept: " + result.error);
    return result.ok;
}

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
            const int y0 = y * sh / height, y1 = std::max(y0 + 1, (y + 1) * sh / height);
            for (int x = 0; x < width; ++x) {
                const int x0 = x * sw / width, x1 = std::max(x0 + 1, (x + 1) * sw / width);
                // Premultiplied average of the block, then laid over what is below.
                unsigned long r = 0, g = 0, b = 0, a = 0, n = 0;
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
                if (a == 0) continue;
                auto& d = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                const float sa = static_cast<float>(a) / static_cast<float>(n) / 255.0f;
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
