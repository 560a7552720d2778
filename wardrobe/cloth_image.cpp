/*
 * Puts an item into an outfit slot or takes it out, shows or hides the slot to match, and tells
 * listeners through OnChangeCloth. Undoable changes become records in a history shared by the
 * slots, stamped with the frame number, by which GameManager::OnUndo groups changes made together.
 * Adding a record empties the shared redo list.
 */
#include "wardrobe/cloth_image.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "wardrobe/game_manager.h"

std::vector<HistoryRecord> ClothImage::history;
std::vector<RedoStep> ClothImage::redo;

HistoryRecord::HistoryRecord(ClothImage* clothImage_, ClothingItemPtr clothingItem_, ActionType actionType_,
                             std::int32_t frameCount_)
    : clothImage(clothImage_),
      clothingItem(std::move(clothingItem_)),
      actionType(actionType_),
      frameCount(frameCount_) {}

namespace {
std::int32_t CurrentFrame() { return static_cast<std::int32_t>(engine::Engine::Get().FrameCount()); }
}  // namespace

void ClothImage::TakeOn(const ClothingItemPtr& cloth, bool canUndo) {
    if (!cloth) return;
    if (cloth->id == clothName) {
        TakeOff(true);  // choosing the worn item takes it off, and that is always undoable
        return;
    }
    currentCloth = cloth;
    if (!gameManager) gameManager = engine::Engine::Get().FindObjectOfType<GameManager>();
    if (img) img->sprite = engine::Resources::Get().LazySprite(cloth->GetPath());
    clothName = cloth->id;
    object().SetActive(true);
    if (gameManager)
        for (const auto& fx : gameManager->confeti)
            if (fx) fx->Play();
    if (canUndo) AddUndoTakeOn();
    OnChangeCloth.Invoke();
}

void ClothImage::TakeOff(bool canUndo) {
    // A hidden slot holds nothing, so there is no record to add and no change to announce.
    if (!object().activeSelf()) return;
    object().SetActive(false);
    if (img) img->sprite.reset();  // a hidden slot does not keep its picture alive
    // The record keeps the item being removed, so it is made before currentCloth is cleared.
    if (canUndo) AddUndoTakeOff();
    currentCloth.reset();
    clothName = kNoClothing;
    OnChangeCloth.Invoke();
}

void ClothImage::AddUndoTakeOn() {
    redo.clear();
    // The item is left null because undoing a TakeOn only empties the slot and needs no item.
    history.emplace_back(this, nullptr, HistoryRecord::ActionType::TakeOn, CurrentFrame());
}

void ClothImage::AddUndoTakeOff() {
    if (!currentCloth) return;
    redo.clear();
    history.emplace_back(this, currentCloth, HistoryRecord::ActionType::TakeOff, CurrentFrame());
}
