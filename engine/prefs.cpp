/*
 * Serves the getters and setters from one JSON object held in a function-local static. Each of
 * them calls Load first, which settles the path, reads the file if that path is new, and decides
 * whether writing is allowed. The setters then change the object and call Store, which takes the
 * path and that decision from the same held state and writes the whole object.
 */
#include "engine/prefs.h"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"

namespace engine {
namespace {

std::filesystem::path PrefsPath() { return Files::PersistentDataPath() / "prefs.json"; }

// Read once per data folder and held: the wardrobe asks for a key every time it makes a button.
struct Held {
    std::filesystem::path path;
    bool loaded = false;
    bool writable = true;
    nlohmann::json values = nlohmann::json::object();
    std::set<std::string> warned;
};

Held& State() {
    static Held h;
    return h;
}

nlohmann::json& Load() {
    auto& h = State();
    const auto path = PrefsPath();
    if (h.loaded && h.path == path) return h.values;
    // A new folder starts from a blank state, so the old folder's values, warnings and write ban
    // do not carry over.
    h = Held{};
    h.path = path;
    // Set before reading, so a missing or unusable file is not read again at every call.
    h.loaded = true;
    auto read = ReadJsonFile(path, kSmallDataFile);
    if (read.missing) return h.values;
    // An array such as [1, 2] parses, but looking up a text key in it with [] would throw.
    if (read.problem.empty() && !read.value.is_object()) read.problem = "it does not hold a JSON object";
    if (read.problem.empty()) {
        h.values = std::move(read.value);
        return h.values;
    }
    // Kept under a new name, so the next write does not take every setting with it.
    const auto aside = Files::SetAside(path);
    if (aside.ok) {
        Log::Error("Preferences unusable (" + Log::Outside(read.problem) + "); kept as " + aside.kept.filename().string() +
                   ", using the defaults");
    } else {
        // The damaged file is still at this path, and a write would replace it. Changes stay in
        // memory only.
        h.writable = false;
        Log::Error("Preferences unusable (" + Log::Outside(read.problem) + ") and could not be moved aside: " + aside.error +
                   "; preferences will not be saved this run");
    }
    return h.values;
}

void Store() {
    auto& h = State();
    if (!h.writable) return;
    // With the replace handler, invalid UTF-8 in a value is written as the replacement character;
    // the default handler would throw.
    auto r = Files::WriteAtomic(h.path, h.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!r.ok) Log::Error("Cannot write preferences: " + r.error);
}

void WarnOnce(const std::string& key, const std::string& text) {
    if (State().warned.insert(key).second) Log::Warning(text);
}

}  // namespace

bool Prefs::HasKey(const std::string& key) { return Load().contains(key); }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    const auto& j = Load();
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WarnOnce(key, "Preference " + key + " is not a text; using the default");
    return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) {
    const auto& j = Load();
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // Read as the number it is, never wrapped into an int: 2^32 + 600 is not 600.
    if (it->is_number_unsigned()) {
        // The parser stores non-negative numbers as unsigned, while SetInt stores a signed one, so
        // both branches are needed. 4294967896 exceeds 2147483647 and falls through to the
        // warning, as does 3.0, which is neither kind.
        if (it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(it->get<std::uint64_t>());
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    WarnOnce(key, "Preference " + key + " is not a 32-bit integer; using the default");
    return fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Load()[key] = value;
    Store();
}

void Prefs::SetInt(const std::string& key, int value) {
    Load()[key] = value;
    Store();
}

void Prefs::DeleteKey(const std::string& key) {
    Load().erase(key);
    Store();
}

void Prefs::DeleteAll() {
    Load() = nlohmann::json::object();
    Store();
}

void Prefs::Reload() { State() = Held{}; }

}  // namespace engine
