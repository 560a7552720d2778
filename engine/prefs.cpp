#include "engine/prefs.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {
namespace {

std::filesystem::path PrefsPath() { return Files::PersistentDataPath() / "prefs.json"; }

nlohmann::json Load() {
    auto text = Files::ReadAll(PrefsPath());
    if (!text) return nlohmann::json::object();
    auto j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

void Store(const nlohmann::json& j) {
    auto r = Files::WriteAtomic(PrefsPath(), j.dump(2));
    if (!r.ok) Log::Error("Cannot write preferences: " + r.error);
}

}  // namespace

bool Prefs::HasKey(const std::string& key) { return Load().contains(key); }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    auto j = Load();
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) {
    auto j = Load();
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    auto j = Load();
    j[key] = value;
    Store(j);
}

void Prefs::SetInt(const std::string& key, int value) {
    auto j = Load();
    j[key] = value;
    Store(j);
}

void Prefs::DeleteKey(const std::string& key) {
    auto j = Load();
    j.erase(key);
    Store(j);
}

void Prefs::DeleteAll() { Store(nlohmann::json::object()); }

}  // namespace engine
