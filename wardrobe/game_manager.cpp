/*
 * Runs the dressing screen: builds items, categories and their buttons from a list of names,
 * decides what is locked, opens one category's item list at a time and puts chosen items on the
 * girl. Opening a category fills clothButtons, and CurrentCategory reads the open category back
 * from those buttons instead of from a field of its own. Choosing goes through the outfit slots,
 * which write the shared history that OnUndo and OnRedo work on. The back key's action is switched
 * along the way: close the list while one is open, otherwise load the menu.
 */
#include "wardrobe/game_manager.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "ads/ads_dressup.h"
#include "ads/daily_reward_service.h"
#include "core/save_manager.h"
#include "engine/authoring.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

#include "shell/back_button_manager.h"
#include "shell/sound_manager.h"
#include "wardrobe/category_button.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/gir_mover.h"

namespace Log = engine::Log;
using engine::Object;

engine::Ref<GameManager> GameManager::inst;
// Static, so a name set before the scene loads is still there when Start looks for the figure.
std::string GameManager::girlName = "girl_1";
std::string GameManager::backName = "bg";

const std::array<const char*, 18> GameManager::categoriesOrder = {
    "bg",   "hair",     "dress",    "blouses", "skirts", "pants", "coat", "shoes",    "necklace",
    "earrings", "glasses", "hat",  "scarf",   "bags",   "dogs",  "eyebrows", "shadows", "lips"};
// Opening one of these scales the girl up; opening another category scales her down.
const std::array<const char*, 8> GameManager::categoriesToScale = {"earrings", "eyebrows", "glasses", "hair",
                                                                   "hat",      "lips",     "necklace", "shadows"};

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void GameManager::Awake() {
    currentScreen = GameplayScreen::Map;
    inst = this;
}

void GameManager::OnDestroy() {
    // The undo history outlives the scene and keeps some item records; their pictures go with the scene.
    for (const auto& item : clothes) {
        item->spriteOff.reset();
        item->spriteOn.reset();
    }
}

void GameManager::Start() {
    if (girl) {
        auto it = std::find_if(girls.begin(), girls.end(), [](const auto& s) { return s && s->name == girlName; });
        if (it != girls.end())
            girl->sprite = *it;
        else
            Log::Error("No girl figure named " + Log::Outside(girlName) + "; the figure keeps its picture");
        // The other figures are names here; pixels the menu's cards left decoded are let go.
        for (const auto& s : girls)
            if (s && s != girl->sprite) s->DropPixels();
    }
    // The order is fixed by what each step reads: categories are built from the items, locks are
    // set through the categories, and the ordering needs the buttons the categories made.
    InitStuffByNames();
    CreateTestCategories();
    LockClothing();
    HideClothites();
    OrderCategoryButtons();
    BackButtonManager::SetAction([] {
        if (inst) inst->LoadMenu();
    });
    // Indexed by the screen's numeric value, so the names have to stay in step with the enum.
    static const char* names[] = {"", "Map", "Dressing", "Voting", "Win", "Lose"};
    Log::Info(names[static_cast<int>(currentScreen)]);
    if (currentScreen == GameplayScreen::Map) {
        Log::Info("Hide categories");
        // Takes the bg button out of categoryButtons, so later passes over that list no longer
        // meet it.
        RemoveBackgroundCategory();
        HideCategories();
        HideClothites();
    }
}

// --- catalogue ---------------------------------------------------------------------------------------------

void GameManager::InitStuffByNames() {
    clothes.clear();
    clothButtons.clear();
    for (const auto& name : clotingNames) {
        // Items start unlocked and without pictures. LockClothing settles the lock afterwards, and
        // ClothButton::Init asks for the button pictures when the item's list opens.
        clothes.push_back(std::make_shared<СlothingItem>(name, true, nullptr, nullptr, nullptr,
                                                         СlothingItem::CategoryOf(name)));
        clothes.back()->present = Contains(presents, name);
    }
}

void GameManager::CreateTestCategories() {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // The set drops repeats while the vector keeps the order of first appearance: "hat_1",
    // "dress_2", "hat_3" give hat, then dress. A name without an underscore starts no category.
    for (const auto& item : clothes)
        if (item->id.find('_') != std::string::npos && seen.insert(item->categoryName).second)
            names.push_back(item->categoryName);

    auto& res = engine::Resources::Get();
    for (const auto& name : names) {
        if (name.empty()) {
            // A name such as "_7" has no category part: there is nothing to build a category from.
            Log::Error("Item names beginning with \"_\" name no category; they are left out");
            continue;
        }
        auto cat = std::make_shared<CategoryItem>(true, name);
        for (const auto& item : clothes)
            if (item->categoryName == name) {
                cat->clothes.push_back(item);
                // A weak link back, since the category already holds the item by a shared pointer.
                item->category = cat;
            }
        cat->off = res.LazySprite(CategoryItem::IconPath(name, false));
        cat->on = res.LazySprite(CategoryItem::IconPath(name, true));
        // May be null; the category and its button are still made, and choosing one of its items
        // then ends in OnChooseItem's missing slot branch.
        cat->clothImage = SlotFor(name);
        if (!cat->clothImage) Log::Error("No outfit slot named " + name + "; its items cannot be worn");
        categories.push_back(cat);

        if (!categoryButtonTemplate) continue;
        Object& tmpl = categoryButtonTemplate->object();
        Object* copy = Object::Instantiate(tmpl, tmpl.parent());
        copy->SetName(name);  // so automation can find it
        auto* button = copy->GetComponent<CategoryButton>();
        button->Init(cat);
        copy->SetActive(true);
        if (Contains(lockedCategories, name)) button->EnableLock();
        categoryButtons.emplace_back(button);
        // Init has already hidden this button, but the SetActive(true) above switched it on again.
        if (name == "bg") copy->SetActive(false);
    }
    // Runs after the categories are built. From here on no item has an empty category name, the
    // value CurrentCategory returns when nothing is open.
    for (const auto& item : clothes)
        if (item->categoryName.empty()) item->categoryName = "whtat is that";
}

void GameManager::LockClothing() {
    // An open-addressed table of the saved names' hashes, so the rule is linear in items and saved names, copies
    // no name and allocates nothing once the table has grown.
    const auto& saved = SaveManager::AccessoryNames();
    const std::hash<std::string_view> hash;
    // A power of two at least twice the number of names: 20 names need 40 cells and get 64. The
    // table is at most half full, so a probe meets an empty cell and ends, and the mask can stand
    // in for a division.
    std::size_t size = 16;
    while (size < saved.size() * 2) size *= 2;
    const std::size_t mask = size - 1;
    constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
    // Indices stay below kEmpty, so a stored index cannot be mistaken for the empty mark.
    const std::size_t count = std::min<std::size_t>(saved.size(), kEmpty);
    unlockedTable_.assign(size, {0, kEmpty});
    // Folds a hash to 32 bits. Tags are compared before the strings, so a cell with a different
    // tag costs no string comparison.
    const auto tag = [](std::size_t h) { return static_cast<std::uint32_t>(std::uint64_t{h} >> 32) ^ static_cast<std::uint32_t>(h); };
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t h = hash(saved[n]);
        // A taken cell sends the name on to the next one, round the end of the table. A repeated
        // name gets a second cell, which does no harm as a lookup stops at its first match.
        std::size_t at = h & mask;
        while (unlockedTable_[at].second != kEmpty) at = (at + 1) & mask;
        unlockedTable_[at] = {tag(h), static_cast<std::uint32_t>(n)};
    }
    const auto isSaved = [&](const std::string& id, std::size_t h) {
        const std::uint32_t t = tag(h);
        // An empty cell ends the search: nothing is removed from the table, so the name would have
        // been placed there or earlier.
        for (std::size_t at = h & mask; unlockedTable_[at].second != kEmpty; at = (at + 1) & mask)
            if (unlockedTable_[at].first == t && saved[unlockedTable_[at].second] == id) return true;
        return false;
    };
    for (const auto& cat : categories) {
        // Background items are passed over and keep the unlocked state they were created with.
        if (cat->name == "bg") continue;
        const auto& items = cat->clothes;
        // The first half of a category is free and the rest needs a saved name. Of 7 items, 7 / 2
        // = 3 are free and the other 4 are looked up.
        const std::size_t half = items.size() / 2;
        for (std::size_t i = 0; i < half; ++i) items[i]->unlocked = true;
        // The table is read at random: each item's slot is asked for a few items before it is looked at.
        constexpr std::size_t kAhead = 8;
        std::array<std::size_t, kAhead> hashes{};
        const auto ask = [&](std::size_t i) {
            const std::size_t h = hash(items[i]->id);
            // The array is a ring: item i + 8 uses the same cell as item i.
            hashes[i % kAhead] = h;
            __builtin_prefetch(&unlockedTable_[h & mask]);
        };
        for (std::size_t i = half; i < std::min(items.size(), half + kAhead); ++i) ask(i);
        for (std::size_t i = half; i < items.size(); ++i) {
            // Read before the next line, whose ask(i + kAhead) overwrites this very cell.
            const std::size_t h = hashes[i % kAhead];
            if (i + kAhead < items.size()) ask(i + kAhead);
            items[i]->unlocked = isSaved(items[i]->id, h);
        }
    }
}

void GameManager::OrderCategoryButtons() {
    // Place i in the order becomes sibling index i + 1, so "hair", at 1, goes to index 2. A
    // missing category is skipped without moving the later ones up.
    for (std::size_t i = 0; i < categoriesOrder.size(); ++i) {
        auto it = std::find_if(categoryButtons.begin(), categoryButtons.end(), [&](const auto& b) {
            auto c = b ? b->category : nullptr;
            return c && c->name == categoriesOrder[i];
        });
        if (it == categoryButtons.end()) {
            Log::Warning(std::string("No category ") + categoriesOrder[i] + " in the item list");
            continue;
        }
        (*it)->object().SetSiblingIndex(static_cast<int>(i + 1));
    }
}

// --- screen states -------------------------------------------------------------------------------------

void GameManager::RemoveBackgroundCategory() {
    auto it = std::find_if(categoryButtons.begin(), categoryButtons.end(),
                           [](const auto& b) { return b && b->category && b->category->name == "bg"; });
    if (it == categoryButtons.end()) return;
    // Copied out first, because erase leaves the iterator invalid.
    auto button = *it;
    categoryButtons.erase(it);
    button->object().SetActive(false);
}

void GameManager::ShowCategories() {
    for (auto& b : categoryButtons)
        if (b && !(b->category && b->category->name == "bg")) b->object().SetActive(true);
    for (auto& o : ButtonsToHide)
        if (o) o->SetActive(true);
    // The first loop only passes the bg button by; this one makes sure it is off.
    for (auto& b : categoryButtons)
        if (b && b->category && b->category->name == "bg") {
            b->object().SetActive(false);
            break;
        }
}

void GameManager::HideCategories() {
    // The opening hint scrolls these categories and ends on the dress list: with them gone (DONE pressed, the
    // map shown) it has nothing left to do.
    if (categoriesHint_) StopRoutine(std::exchange(categoriesHint_, {}));
    for (auto& b : categoryButtons)
        if (b) b->object().SetActive(false);
    for (auto& o : ButtonsToHide)
        if (o) o->SetActive(false);
}

void GameManager::HideClothites() {
    // The buttons stay in clothButtons, inactive, so CurrentCategory reports nothing open while
    // ShowCategory can still reuse them.
    for (auto& b : clothButtons) {
        if (!b) continue;
        b->object().SetActive(false);
        b->Hide();
    }
    // With the list closed the back key leaves for the menu again.
    BackButtonManager::SetAction([] {
        if (inst) inst->LoadMenu();
    });
}

void GameManager::ShowClothes() {
    for (auto& b : clothButtons) {
        if (!b) continue;
        b->object().SetActive(false);
        b->Hide();
    }
    // A hint still running is stopped first, or two routines would move the same scroll view.
    if (categoriesHint_) StopRoutine(categoriesHint_);
    categoriesHint_ = StartRoutine(LerpCategoriesScroll());
}

engine::Routine GameManager::LerpCategoriesScroll() {
    auto& e = engine::Engine::Get();
    // The two axes run opposite ways: the start of the list is 1 vertically and 0 horizontally.
    // Callers pass both and the scroll view's direction picks one.
    auto setPos = [this](float vertical, float horizontal) {
        if (!CategoriesScroll) return;
        if (CategoriesScroll->vertical)
            CategoriesScroll->SetVerticalNormalizedPosition(vertical);
        else
            CategoriesScroll->SetHorizontalNormalizedPosition(horizontal);
    };
    // Scrolls to the far end in 0.75 seconds, waits 0.35 and returns in 0.35. At t = 0.15 the
    // share done is 0.2, so the positions are 0.8 vertically and 0.2 horizontally.
    for (float t = 0; t < 0.75f; t += e.DeltaTime()) {
        setPos(1 - t / 0.75f, t / 0.75f);
        co_await engine::NextFrame{};
    }
    for (float t = 0; t < 0.35f; t += e.DeltaTime()) co_await engine::NextFrame{};
    for (float t = 0; t < 0.35f; t += e.DeltaTime()) {
        setPos(t / 0.35f, 1 - t / 0.35f);
        co_await engine::NextFrame{};
    }
    // The last frame stops short of the start; the list opens with its first tile whole.
    setPos(1, 0);
    // The routine is finishing by itself; a handle left here would have HideCategories or
    // ShowClothes stop it again later.
    categoriesHint_ = {};
    ShowCategory("dress");
}

bool GameManager::ClothingIsShowing() const {
    return std::any_of(clothButtons.begin(), clothButtons.end(),
                       [](const auto& b) { return b && b->object().activeInHierarchy(); });
}

std::string GameManager::CurrentCategory() const {
    // The first active button speaks for the whole list, since a list holds one category. A list
    // whose buttons are hidden reads as closed.
    for (const auto& b : clothButtons)
        if (b && b->object().activeInHierarchy() && b->cloth) return b->cloth->categoryName;
    return "";
}

bool GameManager::IsCloseUp(const std::string& category) {
    return std::any_of(categoriesToScale.begin(), categoriesToScale.end(),
                       [&](const char* c) { return category == c; });
}

bool GameManager::CheckCatNeedsScale() const { return IsCloseUp(CurrentCategory()); }

void GameManager::OnShowCategory(CategoryButton* button) {
    if (!button || !button->category) return;
    // Has to be read before HideClothites, after which no category counts as open. A click on the
    // open category therefore only closes it.
    const bool wasOpen = CurrentCategory() == button->category->name;
    HideClothites();
    if (wasOpen) return;
    ShowCategory(button->category->name);
    Log::Info("click");
    PlayClick();
}

namespace {

// Locked items before free ones, each in catalogue order: the list shows them the other way round.
bool LockedBeforeFree(const ClothingItemPtr& a, const ClothingItemPtr& b) { return !a->unlocked && b->unlocked; }

// The buttons an opening list shows: 260 wide and 40 apart in the 1080 wide strip show three and a half, and
// one more is drawn as soon as the list moves.
constexpr std::size_t kFirstShown = 5;

}  // namespace

bool GameManager::HeldForDailyReward(const std::string& id) {
    const DailyRewardService* rewards = DailyRewardService::Instance.get();
    // The flag keeps this message to one per manager, although the question is asked for each
    // item.
    if (!rewards && !saidNoDailyRewards_) {
        Log::Info("No daily reward list in this scene; no item is held back for it");
        saidNoDailyRewards_ = true;
    }
    return rewards && rewards->IsObjectInDailyReward(id) && !Contains(SaveManager::AccessoryNames(), id);
}

void GameManager::OnPressCategory(CategoryButton* button) {
    // A press on the open category is about to close it, so its pictures are not fetched.
    if (!button || !button->category || CurrentCategory() == button->category->name) return;
    PrefetchCategory(button->category->name);
}

void GameManager::PrefetchCategory(const std::string& c) {
    std::vector<ClothingItemPtr> shown;
    // Leaves out the same items ShowCategory hides, so the few pictures fetched early are not
    // spent on buttons that stay out of sight.
    for (const auto& item : clothes)
        if (item->categoryName == c && !HeldForDailyReward(item->id) && !(item->present && !item->unlocked))
            shown.push_back(item);
    std::stable_sort(shown.begin(), shown.end(), LockedBeforeFree);
    // A worn item's button shows its "_on" picture, so that is the one to fetch for it.
    const ClothImage* slot = SlotFor(c);
    std::vector<std::string> paths;
    // Walks from the back because the list shows the sorted order reversed. With a and c free, b
    // and d locked, sorting gives b, d, a, c and the list reads c, a, d, b.
    for (auto it = shown.rbegin(); it != shown.rend() && paths.size() < kFirstShown; ++it)
        paths.push_back(СlothingItem::ButtonPath(c, (*it)->id, slot && slot->currentCloth == *it));
    engine::Resources::Get().PrefetchSoon(paths);
}

void GameManager::ShowCategory(const std::string& c) {
    // The buttons of the list before are given this list's items, set back to how a copy of the template
    // starts: making and removing every button was most of the time a long list took to open.
    std::vector<ClothButton*> spare;
    Object* list = clothButtonTemplate ? clothButtonTemplate->object().parent() : nullptr;
    for (auto& b : clothButtons) {
        if (!b) continue;
        // Only a button still under the template's parent and not already on its way out is
        // reused; others are removed.
        if (list && b->object().parent() == list && !b->object().IsPendingDestroy())
            spare.push_back(b.get());
        else
            Object::Destroy(&b->object());
    }
    clothButtons.clear();
    std::size_t reused = 0;
    // Sees the final value of reused, so it removes just the buttons not taken: with 10 spare and
    // 6 items, those at 6 to 9.
    const auto removeSpare = [&] {
        for (std::size_t i = reused; i < spare.size(); ++i) Object::Destroy(&spare[i]->object());
    };
    if (!clothButtonTemplate) {
        removeSpare();
        Log::Error("No item button template; category " + c + " cannot open");
        return;
    }

    Object& tmpl = clothButtonTemplate->object();
    for (const auto& item : clothes) {
        if (item->categoryName != c) continue;
        ClothButton* button = nullptr;
        if (reused < spare.size()) {
            button = spare[reused++];
            // Drops the old item and its subscription, so the button does not go on following the
            // previous category's slot.
            button->Reuse(*clothButtonTemplate);
        } else {
            button = Object::Instantiate(tmpl, tmpl.parent())->GetComponent<ClothButton>();
        }
        Object* copy = &button->object();
        copy->SetName(item->id);
        button->Init(item);
        clothButtons.emplace_back(button);
        // A held back item still gets a button, but one that is switched off, has its pictures
        // released and no longer follows the slot.
        if (HeldForDailyReward(item->id)) {
            copy->SetActive(false);
            button->Hide();
        } else {
            copy->SetActive(true);
            button->Show();
        }
    }
    removeSpare();

    // A copy is sorted, so clothButtons itself stays in catalogue order.
    auto sorted = clothButtons;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return LockedBeforeFree(a->cloth, b->cloth); });
    // As SetAsFirstSibling on each in turn would leave them (the last one first), in one pass.
    if (Object* parent = tmpl.parent()) {
        std::vector<Object*> front;
        front.reserve(sorted.size());
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) front.push_back(&(*it)->object());
        parent->SetFirstSiblings(front);
    } else {
        for (auto& b : sorted) b->object().SetAsFirstSibling();
    }

    if (clothScrollbar) clothScrollbar->SetValue(0);
    // While a list is open the back key closes it; HideClothites then sets the key back to the
    // menu.
    BackButtonManager::SetAction([] {
        if (inst) inst->HideClothites();
    });
    if (girlMovier) {
        if (IsCloseUp(c))
            girlMovier->ScaleUp();
        else
            girlMovier->ScaleDown();
        girlMovier->autoScaled = false;
    }
    // Items marked present stay out of sight while locked. This comes last because the loop above
    // switched their buttons on.
    for (auto& b : clothButtons)
        if (b->cloth->present && !b->cloth->unlocked) b->object().SetActive(false);
}

// --- choosing ------------------------------------------------------------------------------------------

ClothImage* GameManager::SlotFor(const std::string& category) const {
    // Slots are matched by their object's name, which has to equal the category name exactly.
    for (const auto& slot : clothImages)
        if (slot && slot->object().name() == category) return slot.get();
    return nullptr;
}

ClothingItemPtr GameManager::FindItem(const std::string& id) const {
    for (const auto& item : clothes)
        if (item->id == id) return item;
    return nullptr;
}

void GameManager::OnChooseItem(ClothButton* button) {
    if (!button) return;
    Log::Info(button->object().name());
    OnChooseItem(button->cloth);
}

void GameManager::OnChooseItem(const ClothingItemPtr& item) {
    if (!item) return;
    Log::Info(item->unlocked ? "True" : "False");
    // A locked item is handed to the advert and nothing is put on here.
    if (!item->unlocked) {
        if (auto* ads = AdsDressup::inst.get())
            ads->ShowRewardedToUnclockCurrentUnitorn(item);
        else
            Log::Warning("No rewarded adverts in this run; " + item->id + " stays locked");
        return;
    }
    ClothImage* slot = SlotFor(item->categoryName);
    if (!slot) {
        // insert reports true only for a new id, so repeated clicks on the same item log the error
        // once.
        if (saidNoSlotFor_.insert(item->id).second)
            Log::Error("No outfit slot named " + item->categoryName + " for " + item->id);
        return;
    }
    // Choosing the item already worn takes it off, as TakeOn treats that as a toggle.
    slot->TakeOn(item, true);

    // Which slots are emptied when something is chosen. Each clash is listed from both sides, so
    // the piece chosen last stays whichever came first.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> clashes = {
        {"skirts", {"pants", "dress"}},
        {"dress", {"pants", "skirts", "blouses"}},
        {"pants", {"dress", "skirts"}},
        {"blouses", {"dress"}},
    };
    for (const auto& [category, off] : clashes) {
        if (category != item->categoryName) continue;
        // An empty slot adds no record. The removals fall in the same frame as the TakeOn, so one
        // undo reverses the whole change.
        for (const auto& name : off)
            if (auto* other = SlotFor(name)) other->TakeOff(true);
    }
    PlayClick();
}

void GameManager::OnUndo() {
    auto& history = ClothImage::history;
    // Records of slots from an earlier showing of the scene are gone with their slots.
    std::erase_if(history, [](const HistoryRecord& r) { return !r.clothImage; });
    if (history.empty()) return;
    // Records with the latest record's frame number form one step. A dress put on over pants
    // leaves a TakeOn and a TakeOff with the same number, and both are undone together.
    const auto frame = history.back().frameCount;
    std::vector<HistoryRecord> undo, keep;
    for (auto& r : history) (r.frameCount == frame ? undo : keep).push_back(r);
    RedoStep step;
    for (auto& r : undo) {
        if (!r.clothImage) continue;
        // Each slot is noted once, before any slot is changed, so the redo step holds what was
        // worn at the moment of the undo.
        const bool seen = std::any_of(step.before.begin(), step.before.end(),
                                      [&](const RedoStep::SlotState& s) { return s.slot == r.clothImage; });
        if (!seen) step.before.push_back({r.clothImage, r.clothImage->currentCloth});
    }
    step.records = undo;
    // Passing false keeps these reversals out of the history and leaves the redo list uncleared.
    for (auto& r : undo) {
        if (!r.clothImage) continue;
        if (r.actionType == HistoryRecord::ActionType::TakeOn)
            r.clothImage->TakeOff(false);
        else
            r.clothImage->TakeOn(r.clothingItem, false);
    }
    // Replaced only now, with the undone group gone, so the next undo finds the group before it.
    history = std::move(keep);
    ClothImage::redo.push_back(std::move(step));
}

bool GameManager::CanRedo() const {
    // A step counts only while each slot it touches still exists. Dead steps are merely passed
    // over here; OnRedo is what removes them.
    return std::any_of(ClothImage::redo.begin(), ClothImage::redo.end(), [](const RedoStep& step) {
        return std::all_of(step.before.begin(), step.before.end(), [](const auto& s) { return bool(s.slot); });
    });
}

void GameManager::OnRedo() {
    auto& steps = ClothImage::redo;
    // Steps of slots from an earlier showing of the scene went with their slots.
    std::erase_if(steps, [](const RedoStep& step) {
        return std::any_of(step.before.begin(), step.before.end(), [](const auto& s) { return !s.slot; });
    });
    if (steps.empty()) return;
    // Taken off the list before it is applied, so the next redo moves on to the step below it.
    RedoStep step = std::move(steps.back());
    steps.pop_back();
    // Put every slot back as it was before the undo, then give the history the same group again, so the next
    // undo takes back the same steps. Neither clears the remaining redo steps.
    for (auto& s : step.before) {
        ClothImage* slot = s.slot.get();
        // An item already in place is left alone, since TakeOn would take it off again.
        if (!s.item)
            slot->TakeOff(false);
        else if (!slot->currentCloth || slot->currentCloth->id != s.item->id)
            slot->TakeOn(s.item, false);
    }
    // The records get the current frame number in common, which makes them the newest single group
    // for OnUndo.
    const auto frame = static_cast<std::int32_t>(engine::Engine::Get().FrameCount());
    for (auto& r : step.records) {
        r.frameCount = frame;
        ClothImage::history.push_back(r);
    }
}

// The removals share one frame, so a single undo brings the whole outfit back. A slot with "bg"
// anywhere in its name is left as it is.
void GameManager::OnTakeOffAll() {
    for (auto& slot : clothImages)
        if (slot && slot->object().name().find("bg") == std::string::npos) slot->TakeOff(true);
}

void GameManager::LoadMenu() {
    engine::Engine::Get().LoadScene(0);
    PlayClick();
}

void GameManager::ReloadLevel() {
    auto& e = engine::Engine::Get();
    e.LoadScene(e.ActiveSceneBuildIndex());
    PlayClick();
}

void GameManager::PlayCameraSound() {
    if (auto* sm = SoundManager::inst.get()) sm->PlaySound(sm->cameraSound, 0, false);
}

void GameManager::ActivateProgressPanel() {
    if (progressPanel) progressPanel->SetActive(true);
}

void GameManager::PlayClick() {
    if (auto* sm = SoundManager::inst.get()) sm->PlayButtonClick();
}

// --- authoring -----------------------------------------------------------------------------------------

void GameManager::GrabClotingImages() {
    // Rebuilds the name list from the sprites in their order; InitStuffByNames makes the catalogue
    // from it, so that order becomes the catalogue's.
    clotingNames.clear();
    for (const auto& s : clothesSprites)
        if (s) clotingNames.push_back(s->name);
}

void GameManager::remove116() {
    // Removes the entry at index 116, the 117th name. The size test is needed because erasing at
    // the end position is undefined.
    if (clotingNames.size() > 116) clotingNames.erase(clotingNames.begin() + 116);
}

// Clears the whole preference store, so CategoryButton::ShowPoints, for one, returns to its
// default of on.
void GameManager::DelPrefs() { engine::Prefs::DeleteAll(); }

namespace {
// Registration happens while this constant is initialised, and the chain stops at the first call
// that yields false.
const bool kAuthoring = engine::Authoring::Register("grab clotiong images", &GameManager::GrabClotingImages) &&
                        engine::Authoring::Register("remove 116", &GameManager::remove116) &&
                        engine::Authoring::Register("del prefs", &GameManager::DelPrefs);
}  // namespace
