#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "wardrobe/clothing_item.h"
#include "wardrobe/history_record.h"

namespace engine::ui {
class Image;
}
class GameManager;

// One outfit slot on a girl, named after its category. Shown exactly while it holds an item.
class ClothImage : public engine::ComponentOf<ClothImage> {
public:

    engine::Ref<engine::ui::Image> img;
    std::string clothName;
    engine::Ref<GameManager> gameManager;
    // One history for every slot, for the whole run.
    static std::vector<HistoryRecord> history;
    // Steps undo took back, the latest last; any new undoable step clears them.
    static std::vector<RedoStep> redo;
    ClothingItemPtr currentCloth;
    engine::Event<> OnChangeCloth;

    static constexpr const char* kNoClothing = "no clothing on this chick";

    // Puts `cloth` on, or takes it off when it is already worn here.
    void TakeOn(const ClothingItemPtr& cloth, bool canUndo);
    void TakeOff(bool canUndo);
    void AddUndoTakeOn();
    void AddUndoTakeOff();
};
