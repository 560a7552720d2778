/*
 * Sells locked items of one category for coins, a page at a time. OnSale works the goods out
 * afresh from the live catalogue, and paging, drawing and buying each go through it, so they agree
 * on what is for sale at that moment. Open picks the category and first page, Refresh draws them,
 * a tile's button calls Buy with the item's id, and a successful Buy draws again, so the bought
 * item drops out. category_ and page_ are the state carried between calls; category_ is chosen in
 * Open and stays until the next Open.
 */
#include "wardrobe/boutique_panel.h"

#include <algorithm>
#include <cctype>

#include "ads/ads_dressup.h"
#include "ads/daily_reward_service.h"
#include "core/save_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "levels/fight_manager.h"
#include "wardrobe/category_button.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

int BoutiquePanel::PriceOf(const СlothingItem& item) {
    // The price depends on the category alone, so items of one category cost the same: 3 points
    // make 3 * 10 = 30 coins.
    return FightManager::PointsFor(item.categoryName) * kCoinsPerPoint;
}

// A category without a button, or whose button has no lock object, counts as open. The lock's own
// flag is read, so a lock under a hidden parent still counts as locked.
bool BoutiquePanel::CategoryLocked(const std::string& category) const {
    if (!gm) return false;
    for (const auto& b : gm->categoryButtons)
        if (b && b->category && b->category->name == category) return b->lockObj && b->lockObj->activeSelf();
    return false;
}

std::vector<ClothingItemPtr> BoutiquePanel::OnSale(const std::string& category) const {
    std::vector<ClothingItemPtr> out;
    if (!gm || category.empty() || category == "bg" || CategoryLocked(category)) return out;
    const DailyRewardService* rewards = DailyRewardService::Instance.get();
    const auto& granted = SaveManager::AccessoryNames();
    for (const auto& item : gm->clothes) {
        if (!item || item->categoryName != category || item->unlocked || PriceOf(*item) <= 0) continue;
        // The same test as GameManager::HeldForDailyReward, so the boutique and the item list hold
        // back the same items. Without a reward service nothing is held back.
        if (rewards && rewards->IsObjectInDailyReward(item->id) &&
            std::find(granted.begin(), granted.end(), item->id) == granted.end())
            continue;
        out.push_back(item);
    }
    return out;
}

std::string BoutiquePanel::CategoryToShow() const {
    if (!gm) return {};
    // With no list open the name is empty, OnSale returns nothing for it, and the search below
    // takes over.
    if (const std::string open = gm->CurrentCategory(); !OnSale(open).empty()) return open;
    for (const auto& b : gm->categoryButtons)
        if (b && b->category && !OnSale(b->category->name).empty()) return b->category->name;
    return {};
}

bool BoutiquePanel::IsOpen() const { return object().activeInHierarchy(); }

void BoutiquePanel::Say(const std::string& text) {
    if (message) message->text = text;
}

void BoutiquePanel::Open() {
    // Open over the dressing screen, it takes the back key until it closes.
    engine::ui::MakeOverlay(object(), [self = engine::Ref<BoutiquePanel>(this)] {
        // The overlay may outlive the panel; the Ref is then null and the back key does nothing
        // here.
        if (self) self->Close();
    });
    object().SetActive(true);
    category_ = CategoryToShow();
    page_ = 0;
    // Refresh writes its sold-out line only into an empty message, so the old text has to go
    // first.
    Say("");
    Refresh();
}

void BoutiquePanel::Close() {
    if (!object().activeSelf()) return;
    object().SetActive(false);
}

void BoutiquePanel::NextPage(int step) {
    const std::size_t count = OnSale(category_).size();
    const std::size_t pages = std::max<std::size_t>(1, (count + kPerPage - 1) / kPerPage);
    // Wraps round both ends. With 80 items there are (80 + 35) / 36 = 3 pages, and a step of -1
    // from page 0 gives (0 - 1 + 3) % 3 = 2. The sum is signed because an unsigned one would wrap
    // below zero.
    page_ = static_cast<std::size_t>((static_cast<long long>(page_) + step + static_cast<long long>(pages)) %
                                     static_cast<long long>(pages));
    Refresh();
}

bool BoutiquePanel::Buy(const std::string& id) {
    // Asked for again at the click, so an item unlocked since the tiles were drawn is refused.
    const auto items = OnSale(category_);
    const auto it = std::find_if(items.begin(), items.end(), [&](const ClothingItemPtr& i) { return i->id == id; });
    if (it == items.end()) {
        Say(id + " is not for sale");
        return false;
    }
    const ClothingItemPtr item = *it;
    const int price = PriceOf(*item);
    const int have = SaveManager::GetMoney();
    if (have < price) {
        Say("You need " + std::to_string(price - have) + " more coins for " + id);
        return false;
    }
    // The item is unlocked only after this succeeds; on failure the catalogue stays as it was.
    if (!SaveManager::Purchase(id, price)) {
        Say("The purchase could not be saved, so nothing was bought");
        Refresh();
        return false;
    }
    Log::Info("Bought " + id + " for " + std::to_string(price));
    // As after a watched advert: unlocked, put on, and the unlock event for the strip, the gift and the marks.
    if (auto* ads = AdsDressup::inst.get()) {
        ads->ApplyUnlock(item, true);
    } else {
        // Set before choosing: OnChooseItem sends a locked item to the advert instead of putting
        // it on.
        item->unlocked = true;
        if (gm) gm->OnChooseItem(item);
    }
    // Said before Refresh, which would otherwise announce an emptied category when the last item
    // is sold.
    Say("Bought " + id + ": it is yours");
    Refresh();
    return true;
}

void BoutiquePanel::Refresh() {
    const int have = SaveManager::GetMoney();
    if (money) money->text = std::to_string(have);
    std::string shown = category_;
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (title) title->text = category_.empty() ? "Boutique" : "Boutique: " + shown;
    if (!content || !tileTemplate) return;
    // Out of the grid's layout at once: the removal itself waits for the end of the frame.
    for (const auto& child : content->children())
        if (child.get() != tileTemplate.get()) {
            child->SetActive(false);
            // Buy can be running from the click of one of these tiles; the late removal keeps that
            // tile and its stored id alive until the handler returns.
            engine::Object::Destroy(child.get());
        }

    const auto items = OnSale(category_);
    if (items.empty() && message && message->text.empty())
        Say(category_.empty() ? "Everything in the wardrobe is yours already"
                              : "Every " + category_ + " item is yours now");
    const std::size_t pages = std::max<std::size_t>(1, (items.size() + kPerPage - 1) / kPerPage);
    // Buying can remove the last page: 37 items fill two pages, and after a purchase on page 1 the
    // remaining 36 fit on page 0.
    page_ = std::min(page_, pages - 1);
    if (prev) prev->object().SetActive(pages > 1);
    if (next) next->object().SetActive(pages > 1);

    engine::Object& tmpl = *tileTemplate;
    for (std::size_t i = page_ * kPerPage; i < items.size() && i < (page_ + 1) * kPerPage; ++i) {
        const ClothingItemPtr& item = items[i];
        engine::Object* tile = engine::Object::Instantiate(tmpl, content.get());
        tile->SetName(item->id);
        tile->SetActive(true);
        const int price = PriceOf(*item);
        if (auto* pic = tile->FindChild("Picture"))
            if (auto* img = pic->GetComponent<engine::ui::Image>())
                img->sprite = engine::Resources::Get().LazySprite(СlothingItem::ButtonPath(item->categoryName, item->id, false));
        if (auto* p = tile->FindChild("Price"))
            if (auto* t = p->GetComponent<engine::ui::Text>()) t->text = std::to_string(price);
        engine::Object* buyObj = tile->FindChild("Buy");
        auto* buy = buyObj ? buyObj->GetComponent<engine::ui::Button>() : nullptr;
        if (!buy) continue;
        const bool affordable = have >= price;
        buy->interactable = affordable;
        if (auto* l = buyObj->FindChild("Label"))
            if (auto* t = l->GetComponent<engine::ui::Text>())
                t->text = affordable ? "BUY" : "need " + std::to_string(price - have);
        // The id is copied into the handler because items, which the loop's reference points into,
        // ends with this call.
        buy->onClick.Subscribe([self = engine::Ref<BoutiquePanel>(this), id = item->id] {
            if (self) self->Buy(id);
        });
    }
}
