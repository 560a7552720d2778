#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The player record, written whole to the save file. Member order here is the order in the file.
struct SavesYG {
    std::int32_t idSave = 0;
    bool isFirstSession = true;
    std::string language = "ru";
    bool promptDone = false;
    std::int32_t money = 0;
    std::string newPlayerName = "Hello!";
    std::vector<bool> openLevels{false, true, false};
    std::vector<std::string> boughtCategories;
    std::vector<std::string> AccessoryNames;
    std::vector<std::string> unlockedChars;
    std::int32_t currLevel = 0;
    std::int32_t lastRandomGirl = 0;
    std::int32_t RewardIndex = 0;
    std::string ExitDate = "01.01.1970 0:00:00";

    friend bool operator==(const SavesYG&, const SavesYG&) = default;

    nlohmann::ordered_json ToJson() const;
    std::string ToText() const;  // pretty-printed, UTF-8
    // Reads what it can: a missing member, or one of the wrong type, keeps its fresh value; unknown members
    // are ignored. Each member that could not be taken is described in `problems`. `replaced` becomes true
    // when a member that was there could not be taken whole (wrong type, out of range, entries dropped).
    // The file's text as JSON through the bounded data-file reader, discarded when it is none or past its
    // limits. A number too large to read becomes null (noted in `problems`) rather than costing the whole record.
    static nlohmann::json ParseText(const std::string& text, std::vector<std::string>* problems = nullptr);
    static SavesYG FromJson(const nlohmann::json& j, std::vector<std::string>* problems = nullptr,
                            bool* replaced = nullptr);
};
