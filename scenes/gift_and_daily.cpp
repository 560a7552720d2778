#include "scenes/gift_and_daily.h"

#include "ads/daily_reward_item_view.h"
#include "ads/daily_reward_service.h"
#include "ads/daily_reward_view.h"
#include "ads/present_manager.h"
#include "scenes/kit.h"
#include "wardrobe/clothing_item.h"
#include "wardrobe/game_manager.h"

using engine::Object;
using engine::Ref;
using namespace scenes::kit;

namespace scenes {

const std::vector<std::string> kPresentItems = {"dress_50", "skirts_20", "blouses_25", "earrings_12", "necklace_12"};
// None from the categories that open only for an advert, so a granted reward is always at hand.
const std::vector<std::string> kDailyRewardItems = {"dress_40", "hair_30", "shoes_30", "pants_20",
                                                    "hat_25",   "coat_20", "glasses_12"};

PresentManager* BuildPresentButton(Object* root, GameManager* gm) {
    // Last in the right-hand column, clear of her dog: the looks button above it, the round DONE button below.
    auto* button = Button("PresentButton", root, {918, 1074, 140, 140, {0.5f, 0.5f}, false}, {.sprite = "ui/present"});
    auto* present = Object::Create("PresentManager", root)->AddComponent<PresentManager>();
    present->btn = button;
    present->gm = gm;
    button->onClick.Subscribe([p = Ref<PresentManager>(present)] {
        if (p) p->OnButtonClick();
    });
    return present;
}

namespace {

DailyRewardItemView* Tile(int day, const std::string& item, Object* parent, float x, float y) {
    auto* img = Image("Day" + std::to_string(day), parent, {x, y, 220, 260}, {.sprite = "ui/daily_tile"});
    auto* tile = img->object().AddComponent<DailyRewardItemView>();
    tile->m_img = img;
    auto* btn = img->object().AddComponent<engine::ui::Button>();
    btn->transition = engine::ui::Button::Transition::None;  // a taken tile keeps its colours
    tile->m_btn = btn;
    tile->m_unlock = Sprite("ui/daily_tile_done");
    tile->m_today = Sprite("ui/daily_tile_today");
    Text("Label", &img->object(), {22, 16, 176, 40}, {.text = "DAY " + std::to_string(day), .size = 30, .bold = true});
    Image("Item", &img->object(), {30, 62, 160, 160},
          {.sprite = СlothingItem::ButtonPath(СlothingItem::CategoryOf(item), item, false), .preserveAspect = true,
           .raycastTarget = false});
    auto* check = Image("Check", &img->object(), {132, 168, 84, 84}, {.sprite = "ui/check", .raycastTarget = false});
    check->object().SetActive(false);
    tile->m_checkmark = &check->object();
    return tile;
}

}  // namespace

DailyRewardView* BuildDailyReward(Object* root) {
    auto* service = Object::Create("DailyRewardService", root)->AddComponent<DailyRewardService>();
    service->m_rewards = kDailyRewardItems;

    // Over everything below it, so nothing else takes a tap while it shows.
    auto* shade = Image("DailyReward", root, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 150}});
    Object* panel = &Image("Panel", &shade->object(), {40, 400, 1000, 1060}, {.sprite = "ui/panel"})->object();
    Text("Title", panel, {0, 40, 1000, 90}, {.text = "DAILY REWARD", .size = 70, .bold = true});
    Text("Subtitle", panel, {0, 126, 1000, 56}, {.text = "A new outfit piece every day", .size = 40});
    auto* view = shade->object().AddComponent<DailyRewardView>();
    view->m_rewardService = service;
    for (int i = 0; i < static_cast<int>(kDailyRewardItems.size()); ++i) {
        const bool first = i < 4;
        const float x = first ? 30 + static_cast<float>(i) * 240 : 150 + static_cast<float>(i - 4) * 240;
        view->m_dailyRewards.emplace_back(Tile(i + 1, kDailyRewardItems[i], panel, x, first ? 210 : 500));
    }
    auto* take = Button("Take", panel, {290, 820, 420, 160}, {.sprite = "ui/take"});
    // TAKE grants today's piece (the record is written at once) and closes the panel in the same tap: the
    // player is back on the result screen without waiting for the tile's animation.
    take->onClick.Subscribe([v = Ref<DailyRewardView>(view)] {
        if (v) v->TakeAndClose();
    });
    return view;
}

}  // namespace scenes
