#pragma once

#include <string>
#include <vector>

namespace engine {
class Object;
}
class DailyRewardView;
class GameManager;
class PresentManager;

namespace scenes {

// The gift items: the gift button offers them while they are locked (all from the locked halves).
extern const std::vector<std::string> kPresentItems;
// The daily rewards, one a calendar day in this order (all from the locked halves).
extern const std::vector<std::string> kDailyRewardItems;

// The gift button at the right edge, hidden until dressing has gone on a while.
PresentManager* BuildPresentButton(engine::Object* root, GameManager* gm);
// The daily reward service and its panel over the whole screen; the panel hides itself when the scene starts.
DailyRewardView* BuildDailyReward(engine::Object* root);

}  // namespace scenes
