#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "wardrobe/category_item.h"
#include "wardrobe/clothing_item.h"

namespace engine::ui {
class Image;
class ScrollView;
class Scrollbar;
}  // namespace engine::ui
class AdsUnlock;
class CategoryButton;
class ClothButton;
class ClothImage;
class GirMover;

// The gameplay scene's wardrobe: builds the catalogue, shows categories and items, and applies the dressing
// rules when the player chooses an item.
class GameManager : public engine::ComponentOf<GameManager> {
public:
    enum class GameplayScreen { Map = 1, Dressing = 2, Voting = 3, Win = 4, Lose = 5 };

    static engine::Ref<GameManager> inst;
    static std::string girlName;  // chosen in the menu
    static std::string backName;

    // Catalogue.
    std::vector<engine::SpritePtr> clothesSprites;
    std::vector<std::string> clotingNames;
    std::vector<std::string> presents;  // item ids the gift button offers while they are locked
    std::vector<ClothingItemPtr> clothes;
    std::vector<CategoryItemPtr> categories;
    std::vector<engine::Ref<CategoryButton>> categoryButtons;
    engine::Ref<CategoryButton> categoryButtonTemplate;
    std::vector<engine::Ref<ClothImage>> clothImages;
    static const std::array<const char*, 18> categoriesOrder;
    static const std::array<const char*, 8> categoriesToScale;

    // Dressing screen.
    GameplayScreen currentScreen = GameplayScreen::Map;
    std::vector<engine::SpritePtr> girls;
    engine::Ref<engine::ui::Image> girl;
    std::vector<engine::Ref<ClothButton>> clothButtons;
    engine::Ref<ClothButton> clothButtonTemplate;
    engine::Ref<engine::ui::ScrollView> CategoriesScroll;
    engine::Ref<engine::ui::Scrollbar> clothScrollbar;
    std::vector<engine::Ref<engine::Object>> ButtonsToHide;
    engine::Ref<GirMover> girlMovier;
    engine::Ref<AdsUnlock> adsUnclock;  // the gift panel
    std::vector<std::string> lockedCategories;  // categories whose buttons carry a lock mark
    engine::Ref<engine::Object> progressPanel;
    std::vector<engine::Ref<engine::ParticleSystem>> confeti;

    // Catalogue build steps, in this order.
    void InitStuffByNames();
    void CreateTestCategories();
    void LockClothing();
    void OrderCategoryButtons();

    void ShowCategories();
    void HideCategories();
    void ShowClothes();
    void HideClothites();
    void RemoveBackgroundCategory();
    void ShowCategory(const std::string& c);
    bool ClothingIsShowing() const;
    std::string CurrentCategory() const;
    bool CheckCatNeedsScale() const;

    void OnShowCategory(CategoryButton* button);
    // The press on a category button, before the click opens it: its list's first pictures are decoded ahead.
    void OnPressCategory(CategoryButton* button);
    void PrefetchCategory(const std::string& c);
    void OnChooseItem(ClothButton* button);
    void OnChooseItem(const ClothingItemPtr& item);
    void OnUndo();
    void OnRedo();
    bool CanRedo() const;
    void OnTakeOffAll();
    void LoadMenu();
    void ReloadLevel();
    void PlayCameraSound();
    void ActivateProgressPanel();

    ClothImage* SlotFor(const std::string& category) const;
    ClothingItemPtr FindItem(const std::string& id) const;

    // Authoring commands of the scene editor.
    void GrabClotingImages();
    void remove116();
    void DelPrefs();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine LerpCategoriesScroll();
    static bool IsCloseUp(const std::string& category);
    // A daily reward's item not yet granted: its button is made but hidden.
    bool HeldForDailyReward(const std::string& id);
    static void PlayClick();

    engine::RoutineHandle categoriesHint_;  // LerpCategoriesScroll while it runs
    bool saidNoDailyRewards_ = false;
    std::set<std::string> saidNoSlotFor_;  // item ids whose missing slot was logged
    // The lock rule's table of saved names (part of the hash, index into the saved list), kept between calls so
    // a call allocates nothing once it has grown; small entries keep a long list's table in cache.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unlockedTable_;
};
