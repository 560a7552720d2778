#pragma once

#include <string>
#include <vector>

#include "scenes/gift_and_daily.h"

namespace ads_test {

// A small catalogue holding the scene's gift items and daily rewards in the locked halves of their categories:
// each category gets as many free items before them as they are, and every backdrop.
inline std::vector<std::string> RewardCatalogue() {
    std::vector<std::string> extras = scenes::kDailyRewardItems;
    extras.insert(extras.end(), scenes::kPresentItems.begin(), scenes::kPresentItems.end());
    std::vector<std::string> names;
    for (int i = 1; i <= 24; ++i) names.push_back("bg_" + std::to_string(i));
    for (const char* c : {"hair", "dress", "blouses", "skirts", "pants", "coat", "shoes", "necklace", "earrings",
                          "glasses", "hat", "scarf", "bags", "dogs"}) {
        std::vector<std::string> mine;
        for (const auto& e : extras)
            if (e.rfind(std::string(c) + "_", 0) == 0) mine.push_back(e);
        const std::size_t free = std::max<std::size_t>(mine.size(), 1);
        for (std::size_t k = 1; k <= free; ++k) names.push_back(std::string(c) + "_" + std::to_string(k));
        names.insert(names.end(), mine.begin(), mine.end());
    }
    return names;
}

}  // namespace ads_test
