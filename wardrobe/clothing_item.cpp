/*
 * Stores an unlock as the item's id, in the list GameManager::LockClothing reads.
 */
#include "wardrobe/clothing_item.h"

#include "core/save_manager.h"

void СlothingItem::Save() const {
    SaveManager::AccessoryNames().push_back(id);
    SaveManager::SaveData();
}
