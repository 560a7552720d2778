#include "core/save_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <regex>

#include "core/user_data_service.h"
#include "engine/log.h"

engine::Ref<SaveManager> SaveManager::instance;

SavesYG& SaveManager::Record() {
    if (auto* store = UserDataService::Instance.get()) return store->savesData;
    // Without a store nothing can be saved; keep play going on a record of its own.
    static SavesYG orphan;
    static bool warned = false;
    if (!warned) {
        engine::Log::Error("No record store: progress is kept in memory only");
        warned = true;
    }
    return orphan;
}

int SaveManager::RewardIndex() { return Record().RewardIndex; }
void SaveManager::SetRewardIndex(int value) { Record().RewardIndex = value; }
std::vector<std::string>& SaveManager::AccessoryNames() { return Record().AccessoryNames; }

void SaveManager::AddBoughtCategory(const std::string& category) {
    Record().boughtCategories.push_back(category);
    SaveData();
}

bool SaveManager::CheckCategoryUnlockState(const std::string& category) {
    const auto& list = Record().boughtCategories;
    return std::find(list.begin(), list.end(), category) != list.end();
}

int SaveManager::GetMoney() { return Record().money; }

void SaveManager::AddMoney(int amount) {
    const long long sum = static_cast<long long>(GetMoney()) + amount;
    Record().money = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    SaveData();
}

int SaveManager::GetLastGirl() { return Record().lastRandomGirl; }

void SaveManager::SaveLastGirl(int girl) {
    Record().lastRandomGirl = girl;
    SaveData();
}

int SaveManager::GetCurrLevel() { return Record().currLevel; }

void SaveManager::SaveCurrLevel(int level) {
    engine::Log::Info("Saved currLevels as " + std::to_string(level));
    Record().currLevel = level;
    SaveData();
}

void SaveManager::AddUnlockedChar(const std::string& category) {
    Record().boughtCategories.push_back(category);
    SaveData();
}

bool SaveManager::CheckCharUnlockState(const std::string& category) { return CheckCategoryUnlockState(category); }

engine::LocalDateTime SaveManager::ExitDateTime() { return ParseDate(Record().ExitDate); }
void SaveManager::SetExitDateTime(const engine::LocalDateTime& value) { Record().ExitDate = FormatDate(value); }

void SaveManager::SaveData() {
    if (auto* store = UserDataService::Instance.get()) {
        store->SaveProgress();
        return;
    }
    Record();  // reports the missing store once
}

std::string SaveManager::FormatDate(const engine::LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

engine::LocalDateTime SaveManager::ParseDate(const std::string& text) {
    static const std::regex form(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}) (\d{1,2}):(\d{2}):(\d{2})\s*$)");
    std::smatch m;
    if (std::regex_match(text, m, form)) {
        engine::LocalDateTime t{std::stoi(m[3]), std::stoi(m[2]), std::stoi(m[1]),
                                std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
        if (t.IsValid()) return t;
    }
    engine::Log::Warning("ExitDate \"" + text + "\" is no date; reading it as 01.01.1970 0:00:00");
    return {};
}
