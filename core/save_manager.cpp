/*
 * Gives gameplay class-wide access to the player record and decides which changes are written at
 * once. Calls reach the data through Record(), and changes that end in SaveData() go on to the
 * store's SaveProgress(). The exit date is held as text, so FormatDate() and ParseDate() must keep
 * to one form. Purchase() builds on AddMoney() and takes its change back when the write fails.
 */
#include "core/save_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

#include "core/user_data_service.h"
#include "engine/log.h"

engine::Ref<SaveManager> SaveManager::instance;

// The choice is made afresh on each call, so a store that appears later takes over from then on.
// What went into the orphan record until then is not carried across.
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
// Hands out the list itself, not a copy: a caller's change counts at once but needs a later
// SaveData() to be written.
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
    // Added in 64 bits because overflow of a signed int is undefined. For example, 2147483600 +
    // 100 gives 2147483700, which is stored as 2147483647.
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

// Goes into the same list as bought categories, which is where CheckCharUnlockState() looks.
void SaveManager::AddUnlockedChar(const std::string& category) {
    Record().boughtCategories.push_back(category);
    SaveData();
}

bool SaveManager::CheckCharUnlockState(const std::string& category) { return CheckCategoryUnlockState(category); }

engine::LocalDateTime SaveManager::ExitDateTime() { return ParseDate(Record().ExitDate); }
void SaveManager::SetExitDateTime(const engine::LocalDateTime& value) { Record().ExitDate = FormatDate(value); }

bool SaveManager::Purchase(const std::string& itemId, int price) {
    // A negative price would pay the player, and refusing it also means `-price` below cannot
    // overflow. With money at least `price`, AddMoney() never clamps here, so adding the price
    // back restores the exact amount.
    if (price < 0 || GetMoney() < price) return false;
    auto& names = AccessoryNames();
    names.push_back(itemId);
    AddMoney(-price);
    // Must come after AddMoney(), whose write is the one being asked about. With 500 held and a
    // price of 200, a failed write leaves 300 in the record, and the undo makes it 500 again. The
    // money is put back directly because AddMoney() would start another save. Without a store the
    // purchase stands, in memory only.
    if (auto* store = UserDataService::Instance.get(); store && store->SavingFails()) {
        // The file still holds neither; so must the record, or a later save would write the purchase after all.
        Record().money += price;
        names.pop_back();
        engine::Log::Warning("Purchase of " + itemId + " undone: the save file could not be written");
        return false;
    }
    return true;
}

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

namespace {

// Reads 1 to `most` digits at `i`; false when there is none.
bool Digits(std::string_view s, std::size_t& i, std::size_t least, std::size_t most, int& out) {
    std::size_t n = 0;
    int v = 0;
    while (i < s.size() && n < most && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    out = v;
    // The run of digits must also end here. With `most` at 2, "123" stops before the 3 and fails
    // instead of passing as 12.
    return n >= least && (i >= s.size() || s[i] < '0' || s[i] > '9');
}

bool Char(std::string_view s, std::size_t& i, char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "d.M.yyyy H:mm:ss" with surrounding white space; one pass, no backtracking.
bool ReadDate(std::string_view s, engine::LocalDateTime& t) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    std::size_t i = 0;
    // Stops at the first part that does not fit, which may leave `t` half filled. Only the digit
    // counts are checked, so day 45 gets through here and is left to IsValid(). The last test
    // refuses anything after the seconds.
    return Digits(s, i, 1, 2, t.day) && Char(s, i, '.') && Digits(s, i, 1, 2, t.month) && Char(s, i, '.') &&
           Digits(s, i, 4, 4, t.year) && Char(s, i, ' ') && Digits(s, i, 1, 2, t.hour) && Char(s, i, ':') &&
           Digits(s, i, 2, 2, t.minute) && Char(s, i, ':') && Digits(s, i, 2, 2, t.second) && i == s.size();
}

}  // namespace

engine::LocalDateTime SaveManager::ParseDate(const std::string& text) {
    // No date form is anywhere near this long; longer text is damage and is not looked at further.
    constexpr std::size_t kLongest = 64;
    engine::LocalDateTime t;
    // The length is tested first, so overlong text never reaches ReadDate(); surrounding white
    // space counts towards the limit.
    if (text.size() <= kLongest && ReadDate(text, t) && t.IsValid()) return t;
    engine::Log::Warning("ExitDate \"" + engine::Log::Outside(text, kLongest) + "\" is no date (" + std::to_string(text.size()) +
                         " characters); reading it as 01.01.1970 0:00:00");
    // A fresh value rather than `t`, which may hold parts of the text that was refused.
    return {};
}
