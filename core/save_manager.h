#pragma once

#include <string>
#include <vector>

#include "core/saves_yg.h"
#include "engine/component.h"
#include "engine/datetime.h"
#include "engine/ref.h"

// The one way gameplay reads and changes the player record. The operations work on the live record store's
// record and need nothing of this object, so they are class-wide and keep working after its scene is left.
class SaveManager : public engine::ComponentOf<SaveManager> {
public:
    static engine::Ref<SaveManager> instance;

    static int RewardIndex();
    static void SetRewardIndex(int value);  // not written until the next save
    static std::vector<std::string>& AccessoryNames();
    static void AddBoughtCategory(const std::string& category);
    static bool CheckCategoryUnlockState(const std::string& category);
    static int GetMoney();
    static void AddMoney(int amount);  // saturates at the 32-bit limits
    static int GetLastGirl();
    static void SaveLastGirl(int girl);
    static int GetCurrLevel();
    static void SaveCurrLevel(int level);
    static void AddUnlockedChar(const std::string& category);
    static bool CheckCharUnlockState(const std::string& category);
    static engine::LocalDateTime ExitDateTime();
    static void SetExitDateTime(const engine::LocalDateTime& value);  // not written until the next save
    static void SaveData();
    // A purchase in one write: `itemId` joins AccessoryNames and `price` is taken with AddMoney(-price), whose
    // write carries both, so the file gets both or neither. False, and the record as it was, when the money is
    // short or that write failed.
    static bool Purchase(const std::string& itemId, int price);

    // The one date form used both ways, e.g. "01.01.1970 0:00:00".
    static std::string FormatDate(const engine::LocalDateTime& t);
    // Text that is no date reads as 1 January 1970, 00:00.
    static engine::LocalDateTime ParseDate(const std::string& text);

protected:
    void Awake() override { instance = this; }

private:
    static SavesYG& Record();
};
