#pragma once

#include <cstdint>
#include <vector>

#include "engine/ref.h"
#include "wardrobe/clothing_item.h"

class ClothImage;

// One undo step: what happened on which slot, in which frame.
class HistoryRecord {
public:
    enum class ActionType { TakeOn = 0, TakeOff = 1 };

    engine::Ref<ClothImage> clothImage;
    ClothingItemPtr clothingItem;  // the item taken off; none for a put-on
    ActionType actionType = ActionType::TakeOn;
    std::int32_t frameCount = 0;

    HistoryRecord(ClothImage* clothImage_, ClothingItemPtr clothingItem_, ActionType actionType_,
                  std::int32_t frameCount_);
};

// What one undo took back, to be replayed by redo: the records it removed, and each touched slot's item
// before the undo (none: the slot was empty).
struct RedoStep {
    struct SlotState {
        engine::Ref<ClothImage> slot;
        ClothingItemPtr item;
    };
    std::vector<HistoryRecord> records;
    std::vector<SlotState> before;
};
