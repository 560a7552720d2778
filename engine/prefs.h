#pragma once

#include <string>

namespace engine {

// A small key-value store kept as "prefs.json" in the persistent data folder; written on every change.
namespace Prefs {
bool HasKey(const std::string& key);
std::string GetString(const std::string& key, const std::string& fallback = {});
int GetInt(const std::string& key, int fallback = 0);
void SetString(const std::string& key, const std::string& value);
void SetInt(const std::string& key, int value);
void DeleteKey(const std::string& key);
void DeleteAll();
}  // namespace Prefs

}  // namespace engine
