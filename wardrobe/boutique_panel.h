#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "wardrobe/clothing_item.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
class GameManager;

// The boutique of the dressing screen: the locked items of one category for coins. A purchase takes the price and
// records the unlock in one write of the save file, then unlocks the item as a watched advert would (it is put on,
// the unlock event follows). Locked categories and characters are not sold: they stay advert rewards, and so do
// the daily reward's items, which the wardrobe keeps out of sight until they are granted.
class BoutiquePanel : public engine::ComponentOf<BoutiquePanel> {
public:
    static constexpr int kCoinsPerPoint = 10;
    // Tiles on one page of Content; a category with more locked items gets Prev and Next.
    static constexpr std::size_t kPerPage = 36;

    engine::Ref<GameManager> gm;
    engine::Ref<engine::Object> content;       // BoutiquePanel/Content: one tile per item on show, named after it
    engine::Ref<engine::Object> tileTemplate;  // inactive; copied per item
    engine::Ref<engine::ui::Text> title, money, message;
    engine::Ref<engine::ui::Button> prev, next;

    // The category's contest points times kCoinsPerPoint; 0 (not sold) for a category that scores nothing.
    static int PriceOf(const СlothingItem& item);
    // What the boutique sells of `category`, in catalogue order: locked items with a price, in a category whose
    // own lock is open, leaving out the daily reward's items not yet granted.
    std::vector<ClothingItemPtr> OnSale(const std::string& category) const;
    // The open category when it has items on sale, else the first category (in button order) that has some;
    // empty when nothing is for sale.
    std::string CategoryToShow() const;

    void Open();
    void Close();
    // Buys the item on show named `id`; false, with the reason on the message line, when it cannot be bought.
    bool Buy(const std::string& id);
    void NextPage(int step);

    const std::string& category() const { return category_; }
    bool IsOpen() const;

private:
    void Refresh();
    void Say(const std::string& text);
    bool CategoryLocked(const std::string& category) const;

    std::string category_;
    std::size_t page_ = 0;
};
