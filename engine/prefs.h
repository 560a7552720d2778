#pragma once

#include <string>

namespace engine {

// A small key-value store kept as "prefs.json" in the persistent data folder: read once per data folder
// (through the bounded data-file reader; a damaged file is kept aside) and written on every change. A value of
// the wrong type or outside the int range reads as the fallback, with one warning.
namespace Prefs {
bool HasKey(const std::string& key);
std::string GetString(const std::string& key, const std::string& fallback = {});
int GetInt(const std::string& key, int fallback = 0);
void SetString(const std::string& key, const std::string& value);
void SetInt(const std::string& key, int value);
void DeleteKey(const std::string& key);
void DeleteAll();
// Drops the held copy, so the next call reads the file again.
void Reload();
}  // namespace Prefs

}  // namespace engine
