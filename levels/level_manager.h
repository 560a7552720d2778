#pragma once

#include <vector>

#include "levels/level.h"

// The fixed ladder of twelve levels, three variants each.
class LevelManager {
public:
    LevelManager() = delete;

    static const std::vector<Level> levels;

    // One variant of the zero-based level `ind` (0..11), never the variant chosen last when the level has
    // several; saves the chosen variant index. An `ind` with no entry gives an empty level and saves nothing.
    static Level GetLevelVariant(int ind);
    // The variants GetLevelVariant(ind) can choose with the saved variant index as it is now; draws nothing.
    static std::vector<Level> PossibleVariants(int ind);
};
