#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ads/ads_unlock.h"
#include "ads/loading_panel.h"
#include "ads/locks.h"
#include "ads/present_manager.h"
#include "core/save_manager.h"
#include "engine/ad_network.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/audio.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ratio_fitter.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "levels/fight_manager.h"
#include "levels/girl_enemy.h"
#include "levels/level_manager.h"
#include "levels/map.h"
#include "levels/roullet.h"
#include "levels/time_counter.h"
#include "levels/vote.h"
#include "scenes/gift_and_daily.h"
#include "scenes/kit.h"
#include "scenes/launch_scene.h"
#include "scenes/player_panels.h"
#include "scenes/scenes.h"
#include "shell/share_manager.h"
#include "shell/sound_manager.h"
#include "wardrobe/category_button.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/close_up_focus.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/dressing_keys.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/item_list.h"
#include "wardrobe/gir_mover.h"
#include "wardrobe/item_strip.h"

using engine::Object;
using engine::Ref;
using namespace scenes::kit;

namespace scenes {
namespace {

// The girl's figure canvas (the art's 720 x 1280, shown at 0.85 so two girls fit side by side in the contest)
// and the point on it (the face) she zooms about.
constexpr float kFigureW = 612, kFigureH = 1088;
// She zooms about the top of her head, not her face: three times as large, her whole head and hat then sit
// below the theme banner, face and make-up in the middle of the screen.
constexpr float kPivotY = 130, kFaceY = 254;
constexpr engine::Vec2 kFacePivot{0.5f, kPivotY / 1280.0f};
constexpr engine::Vec2 kFaceOnScreen{580, 612};
// The pivot's place on screen when her face is at a given place, at full size.
constexpr engine::Vec2 PivotFor(engine::Vec2 face) { return {face.x, face.y - (kFaceY - kPivotY) * kFigureH / 1280}; }
// Where the faces stand in the contest: the player on the right, the opponent on the left. The player moves
// this far right of her dressing place, so her backdrop reaches that far left of the screen's edge.
constexpr engine::Vec2 kGirlBattleFace{769, 612};
constexpr engine::Vec2 kEnemyBattleFace{234, 612};
constexpr float kBackdropSlack = kGirlBattleFace.x - kFaceOnScreen.x;
// The banner advert's strip along the bottom stays free.
constexpr float kBottom = 1920 - engine::AdNetwork::kBannerHeight;

// Layer order of the slots on the figure, back to front. The backdrop goes behind the figure itself.
constexpr const char* kFrontSlots[] = {"eyebrows", "shadows", "lips",  "shoes",    "blouses", "pants",
                                       "skirts",   "dress",   "coat",  "scarf",    "necklace", "hair",
                                       "earrings", "glasses", "hat",   "bags",     "dogs"};

// Pictures of the level map, which every level shows.
constexpr const char* kGameplayBackground = "ui/gameplay_bg";
constexpr const char* kMoneyPanel = "ui/button_small";
constexpr const char* kCoin = "ui/coin";
constexpr const char* kStartButton = "ui/start";
constexpr const char* kMapPanel = "ui/panel";

std::vector<std::string> MapPictures() { return {kGameplayBackground, kMoneyPanel, kCoin, kStartButton, kMapPanel}; }

// The contest's sounds.
constexpr const char* kVoteMusic = "sounds/vote_music";
constexpr const char* kVoteSound = "sounds/vote";
constexpr const char* kRouletteTick = "sounds/roulette_tick";
constexpr const char* kRouletteWin = "sounds/roulette_win";

// Each level's theme card, in level order.
std::vector<std::string> ThemePictures() {
    std::vector<std::string> paths;
    for (const char* level : {"1_streetwear", "2_shopping_time", "3_friends_party", "4_photosession", "5_night_club",
                              "6_cold_weather", "7_office", "8_cinema", "9_birthday", "10_red_carpet",
                              "11_romantic_meeting", "12_exhibition_gallery"})
        paths.push_back(std::string("themes/theme_") + level + "_big");
    return paths;
}

std::vector<std::string> ItemNames() {
    auto names = ItemList::Read(engine::Resources::Get().FilePath("items.txt"));
    if (names.empty()) engine::Log::Error("The item list items.txt is missing or empty; the wardrobe is empty");
    return names;
}

// The worn pictures in the resource folder, by name only (nothing decoded), in catalogue order: what the
// wardrobe's "grab clotiong images" command turns into the item list.
std::vector<engine::SpritePtr> WornPictures() {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::pair<std::size_t, long>, std::string>> found;
    const fs::path root = engine::Resources::Get().FilePath("stickers");
    for (std::size_t c = 0; c < GameManager::categoriesOrder.size(); ++c) {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(root / GameManager::categoriesOrder[c], ec)) {
            if (f.path().extension() != ".png") continue;
            const std::string name = f.path().stem().string();
            const auto digits = name.find_first_of("0123456789");
            const long n = digits == std::string::npos ? 0 : std::strtol(name.c_str() + digits, nullptr, 10);
            found.push_back({{c, n}, name});
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<engine::SpritePtr> out;
    for (auto& [key, name] : found) out.push_back(engine::Sprite::FromPicture(name, nullptr, {}, {0.5f, 0.5f}));
    return out;
}

ClothImage* Slot(const std::string& category, Object* girl, engine::Vec2 size, engine::Vec3 at) {
    Object* o = Object::Create(category, girl);
    o->SetSize(size);
    o->SetPivot(kFacePivot);
    o->SetLocalPosition(at);
    auto* img = o->AddComponent<engine::ui::Image>();
    img->raycastTarget = false;
    o->SetActive(false);  // a slot shows only while it holds an item
    auto* slot = o->AddComponent<ClothImage>();
    slot->img = img;
    return slot;
}

using AudioSourceRefs = std::vector<Ref<engine::AudioSource>>;

struct Girl {
    Object* root;
    engine::ui::Image* figure;
    std::vector<Ref<ClothImage>> slots;
};

Girl BuildGirl(Object* parent) {
    Girl g;
    g.root = Node("Girl", parent, {PivotFor(kFaceOnScreen).x - kFacePivot.x * kFigureW,
                                   PivotFor(kFaceOnScreen).y - kFacePivot.y * kFigureH, kFigureW, kFigureH, kFacePivot});
    // The backdrop fills the canvas behind her (and zooms with her). It keeps its shape and reaches past the
    // left edge, so it still fills the screen when she steps right for the contest.
    const engine::Vec2 bgSize{1080 + kBackdropSlack, (1080 + kBackdropSlack) * 1920.0f / 1080.0f};
    const engine::Vec3 bgAt{(1080 - kBackdropSlack) / 2 - PivotFor(kFaceOnScreen).x + (kFacePivot.x - 0.5f) * bgSize.x,
                            960 - PivotFor(kFaceOnScreen).y + (kFacePivot.y - 0.5f) * bgSize.y, 0};
    g.slots.emplace_back(Slot("bg", g.root, bgSize, bgAt));
    Object* fig = Object::Create("Figure", g.root);
    fig->SetSize({kFigureW, kFigureH});
    fig->SetPivot(kFacePivot);
    g.figure = fig->AddComponent<engine::ui::Image>();
    g.figure->raycastTarget = false;
    for (const char* c : kFrontSlots) g.slots.emplace_back(Slot(c, g.root, {kFigureW, kFigureH}, {}));
    return g;
}

// The opponent: her own figure and one slot per worn category as direct children, under one panel alpha.
GirlEnemy* BuildOpponent(Object* parent) {
    Object* root = Node("GirlEnemy", parent, {PivotFor(kEnemyBattleFace).x - kFacePivot.x * kFigureW,
                                              PivotFor(kEnemyBattleFace).y - kFacePivot.y * kFigureH, kFigureW,
                                              kFigureH, kFacePivot, false});
    auto* enemy = root->AddComponent<GirlEnemy>();
    enemy->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
    Object* fig = Object::Create("Figure", root);
    fig->SetSize({kFigureW, kFigureH});
    fig->SetPivot(kFacePivot);
    auto* figure = fig->AddComponent<engine::ui::Image>();
    figure->sprite = Sprite("girls/opponent");
    figure->raycastTarget = false;
    for (const char* c : kFrontSlots) enemy->clothImages.emplace_back(Slot(c, root, {kFigureW, kFigureH}, {}));
    return enemy;
}

// The contest's own sounds follow the sound button like the game's music.
engine::AudioSource* ContestSound(const std::string& name, Object* parent, const std::string& clip, float volume,
                                  AudioSourceRefs* all) {
    auto* src = Object::Create(name, parent)->AddComponent<engine::AudioSource>();
    src->clip = engine::AudioClips::Load(clip);
    src->volume = volume;
    src->mute = SoundManager::inst && SoundManager::inst->IsMuted();
    all->emplace_back(src);
    return src;
}

// A score bar with its number and a name above it; fades as one.
SliderTextUpdater* ScoreBar(const std::string& name, const std::string& who, Object* parent, Box box) {
    box.active = false;  // shown when the contest starts
    Object* bar = Node(name, parent, box);
    auto* updater = bar->AddComponent<SliderTextUpdater>();
    updater->canvasGroup = bar->AddComponent<engine::ui::CanvasGroup>();
    Text("Name", bar, {0, -52, box.w, 48}, {.text = who, .size = 38, .color = {255, 255, 255, 255}, .bold = true});
    Image("Track", bar, {0, 0, box.w, box.h}, {.sprite = "ui/score_bar_bg", .raycastTarget = false});
    Object* area = Node("FillArea", bar, {6, 6, box.w - 12, box.h - 12, {0, 0.5f}});
    auto* fill = Image("Fill", area, {0, 0, box.w - 12, box.h - 12, {0, 0.5f}},
                       {.sprite = "ui/score_bar_fill", .raycastTarget = false});
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    slider->minValue = 0;
    slider->maxValue = 1000;  // a full outfit's votes come to about 900; the bars must never clamp a result
    slider->fill = fill;
    updater->slider = slider;
    // White on the bar's deep fill and on its dark track alike.
    updater->text = Text("Value", bar, {0, 0, box.w, box.h},
                         {.text = "0", .size = 40, .color = {255, 255, 255, 255}, .bold = true});
    return updater;
}

// One vote mark: an anchor at its resting place and the heart that drops onto it from above the screen.
Vote* VoteMark(const std::string& name, Object* parent, float cx, float cy) {
    Object* anchor = Node(name, parent, {cx - 70, cy - 70, 140, 140});
    auto* heart = Image("Vote", anchor, {0, 0, 140, 140}, {.sprite = "ui/vote", .raycastTarget = false});
    Object* mark = &heart->object();
    mark->SetLocalPosition({0, -(cy + 90), 0});
    auto* vote = mark->AddComponent<Vote>();
    vote->rt = mark;
    vote->canvasGroup = mark->AddComponent<engine::ui::CanvasGroup>();
    vote->number = Text("Number", mark, {0, 26, 140, 80},
                        {.text = "", .size = 42, .color = {255, 255, 255, 255}, .bold = true});
    return vote;
}

// A deep plum panel: the white buttons stand out on it, and it stands out on every backdrop, snow and
// grass alike.
constexpr engine::Color kStripPanel{92, 34, 88, 215};

engine::ui::ScrollView* Strip(const std::string& name, Object* parent, Box box, bool vertical,
                              engine::ui::ListLayout::Kind kind, float spacing) {
    auto* frame = Image(name, parent, box, {.color = kStripPanel});
    auto* view = frame->object().AddComponent<engine::ui::ScrollView>();
    view->vertical = vertical;
    view->horizontal = !vertical;
    Object* content = Node("Content", &frame->object(), {0, 0, box.w, box.h, {0, 0}});
    auto* layout = content->AddComponent<engine::ui::ListLayout>();
    layout->kind = kind;
    layout->spacing = {spacing, spacing};
    layout->padding = {12, 12, 12, 12};
    view->content = content;
    return view;
}

}  // namespace

std::vector<std::string> GameplaySounds() { return {kVoteMusic, kVoteSound, kRouletteTick, kRouletteWin}; }

std::vector<std::string> GameplayFirstPictures() {
    std::vector<std::string> paths = MapPictures();
    // The saved level's backdrop and theme card, for each variant it may open with.
    const int level = SaveManager::GetCurrLevel();
    const auto themes = ThemePictures();
    for (const auto& variant : LevelManager::PossibleVariants(level >= 0 && level <= 11 ? level : 0)) {
        paths.push_back("stickers/bg/" + variant.backId);
        for (const auto& theme : themes)
            if (!variant.id.empty() && theme.find(variant.id) != std::string::npos) {
                paths.push_back(theme);
                break;
            }
    }
    return paths;
}

void BuildGameplayScene(const std::vector<std::string>& itemNames) {
    Object::Create("SaveManager")->AddComponent<SaveManager>();
    Object* root = Root("Gameplay");
    Image("Background", root, {0, 0, 1080, 1920}, {.sprite = kGameplayBackground, .raycastTarget = false});

    Object* wardrobe = Object::Create("Wardrobe", root);
    auto* gm = wardrobe->AddComponent<GameManager>();
    gm->clotingNames = itemNames.empty() ? ItemNames() : itemNames;
    gm->clothesSprites = WornPictures();
    gm->presents = kPresentItems;
    for (int i = 1; i <= 6; ++i) gm->girls.push_back(Sprite("girls/girl_" + std::to_string(i)));

    Girl girl = BuildGirl(root);
    gm->girl = girl.figure;
    gm->clothImages = girl.slots;
    {
        auto* focus = girl.root->AddComponent<CloseUpFocus>();
        for (const auto& slot : girl.slots)
            if (slot && slot->object().name() == "glasses") focus->overEyes.emplace_back(slot->img);
    }
    GirlEnemy* enemy = BuildOpponent(root);
    enemy->gm = gm;
    auto* mover = girl.root->AddComponent<GirMover>();
    mover->movetopoint = Node("ZoomFrom", root, {kFaceOnScreen.x - 10, 1500, 20, 20});
    gm->girlMovier = mover;

    // Categories down the left edge.
    auto* cats = Strip("Categories", root, {8, 140, 184, kBottom - 140 - 370}, true,
                       engine::ui::ListLayout::Kind::Column, 10);
    gm->CategoriesScroll = cats;
    {
        Object* content = cats->content.get();
        auto* tmpl = Button("CategoryTemplate", content, {0, 0, 160, 160, {0.5f, 0.5f}, false},
                            {.sprite = "ui/category_slot"});
        auto* cb = tmpl->object().AddComponent<CategoryButton>();
        cb->btn = tmpl;
        cb->img = tmpl->object().GetComponent<engine::ui::Image>();
        cb->t = Text("Label", &tmpl->object(), {0, 110, 160, 50}, {.text = "", .size = 26});
        // The contest points, small, in the free band along the tile's top, above the icon.
        cb->points = Text("Points", &tmpl->object(), {24, 6, 112, 28},
                          {.text = "", .size = 22, .color = {170, 40, 120, 255}, .bold = true});
        // A gold tab on the open category's edge, beside the button, so its own worn look stays as it is.
        auto* open = Image("Open", &tmpl->object(), {-10, 30, 12, 100}, {.color = {255, 201, 60, 255},
                                                                          .raycastTarget = false});
        open->object().SetActive(false);
        cb->openMark = &open->object();
        // A locked category's mark covers its whole button and takes the tap.
        auto* lock = Image("Lock", &tmpl->object(), {0, 0, 160, 160}, {.color = {60, 20, 70, 150}});
        Image("Icon", &lock->object(), {40, 40, 80, 80}, {.sprite = "ui/lock", .raycastTarget = false});
        auto* catLock = lock->object().AddComponent<CategoryLock>();
        lock->object().AddComponent<engine::ui::Button>()->onClick.Subscribe([l = Ref<CategoryLock>(catLock)] {
            if (l) l->OnPointerClick();
        });
        cb->lockObj = &lock->object();
        cb->lockObj->SetActive(false);
        tmpl->onClick.Subscribe([self = Ref<CategoryButton>(cb)] {
            if (self && GameManager::inst) GameManager::inst->OnShowCategory(self.get());
        });
        tmpl->onPress.Subscribe([self = Ref<CategoryButton>(cb)] {
            if (self && GameManager::inst) GameManager::inst->OnPressCategory(self.get());
        });
        gm->categoryButtonTemplate = cb;
    }

    // Items in a strip along the bottom, below her soles (shoes are worn there and must show).
    // Buttons 260 wide, 40 apart: three and a half show, and the cut one says more follow.
    auto* items = Strip("Items", root, {0, kBottom - 330, 1080, 284}, false, engine::ui::ListLayout::Kind::Row, 40);
    {
        Object* content = items->content.get();
        auto* tmpl = Button("ItemTemplate", content, {0, 0, 260, 260, {0.5f, 0.5f}, false}, {.sprite = "ui/item_slot"});
        auto* button = tmpl->object().AddComponent<ClothButton>();
        button->btn = tmpl;
        button->img = tmpl->object().GetComponent<engine::ui::Image>();
        button->t = Text("Label", &tmpl->object(), {0, 90, 260, 80}, {.text = "", .size = 30});
        button->locked = Image("Lock", &tmpl->object(), {180, 10, 70, 70}, {.sprite = "ui/lock", .raycastTarget = false});
        tmpl->onClick.Subscribe([self = Ref<ClothButton>(button)] {
            if (self && GameManager::inst) GameManager::inst->OnChooseItem(self.get());
        });
        gm->clothButtonTemplate = button;
    }
    // A gold rim along the panel's top: where the plum body is close to a dark backdrop, the rim still shows it.
    auto* rim = Image("Rim", &items->object(), {0, -10, 1080, 10}, {.color = {255, 201, 60, 255}, .raycastTarget = false});
    auto* bar = Node("ItemsScrollbar", root, {0, kBottom - 42, 1080, 34})->AddComponent<engine::ui::Scrollbar>();
    bar->direction = engine::ui::Scrollbar::Direction::LeftToRight;
    bar->trackColor = {92, 34, 88, 160};
    bar->handleColor = {255, 201, 60, 255};
    bar->scrollView = items;
    items->horizontalScrollbar = bar;
    gm->clothScrollbar = bar;
    {
        auto* look = items->object().AddComponent<ItemStrip>();
        look->panel = items->object().GetComponent<engine::ui::Image>();
        look->rim = rim;
        look->scrollbar = &bar->object();
    }

    // Dressing controls down the right edge: undo, redo, undress, camera, share, looks, then the gift above DONE.
    Object* controls = Node("Controls", root, {904, 200, 168, 1000, {0, 0}});
    auto* undo = Button("Undo", controls, {16, 0, 136, 136}, {.sprite = "ui/undo"});
    undo->onClick.Subscribe([] {
        if (GameManager::inst) GameManager::inst->OnUndo();
    });
    // Redo: the undo picture mirrored, right under it.
    auto* redo = Button("Redo", controls, {16, 152, 136, 136}, {.sprite = "ui/undo"});
    redo->object().SetLocalScale({-1, 1, 1});
    redo->onClick.Subscribe([] {
        if (GameManager::inst) GameManager::inst->OnRedo();
    });
    redo->interactable = false;
    controls->AddComponent<DressingKeys>()->redoButton = redo;
    auto* undress = Button("Undress", controls, {16, 304, 136, 136}, {.sprite = "ui/undress"});
    undress->onClick.Subscribe([] {
        if (GameManager::inst) GameManager::inst->OnTakeOffAll();
    });
    // Camera and share both save a picture of the girl without the controls.
    auto* shots = Object::Create("Screenshots", root)->AddComponent<ShareManager>();
    auto* camera = Button("Camera", controls, {16, 456, 136, 136}, {.sprite = "ui/camera"});
    camera->onClick.Subscribe([s = Ref<ShareManager>(shots)] {
        if (GameManager::inst) GameManager::inst->PlayCameraSound();
        if (s) s->OnSaveImage();
    });
    auto* share = Button("Share", controls, {16, 608, 136, 136}, {.sprite = "ui/share_icon"});  // under the camera
    share->onClick.Subscribe([s = Ref<ShareManager>(shots)] {
        if (GameManager::inst) GameManager::inst->PlayCameraSound();
        if (s) s->OnShare();
    });
    gm->ButtonsToHide = {Ref<Object>(&cats->object()), Ref<Object>(&items->object()), Ref<Object>(&bar->object()),
                         Ref<Object>(controls)};

    PresentManager* present = BuildPresentButton(root, gm);

    // Two bursts from beside her waist, thrown up and outwards: they fall around her, never over her face.
    for (int side : {-1, 1}) {
        Object* confetti = Node(side < 0 ? "Confetti" : "ConfettiRight", root,
                                {kFaceOnScreen.x + static_cast<float>(side) * 250 - 10, 1000, 20, 20});
        auto* fx = confetti->AddComponent<engine::ParticleSystem>();
        fx->direction = side < 0 ? -115 : -65;
        fx->spread = 40;
        fx->speed = 1000;
        fx->count = 40;
        gm->confeti.emplace_back(fx);
    }

    // At the top, on the win that completes the sixth level: between the money and the sound button, above
    // both score bars and the win screen's banner.
    auto* congrats = Image("Congratulations", root, {330, 18, 600, 116}, {.sprite = "ui/panel"});
    Text("Title", &congrats->object(), {0, 6, 600, 62}, {.text = "Congratulations!", .size = 48, .bold = true});
    Text("Subtitle", &congrats->object(), {0, 66, 600, 42}, {.text = "Six levels won!", .size = 32});
    congrats->object().SetActive(false);
    gm->progressPanel = &congrats->object();

    // The level map.
    Object* mapObj = Object::Create("LevelMap", root);
    auto* map = mapObj->AddComponent<Map>();
    map->gm = gm;
    map->everyLevelPictures = MapPictures();
    if (const auto* loading = LoadingPanel::Instance.get())
        map->betweenLevelsPictures = loading->Pictures();
    auto* themeTop = Image("ThemeTop", root, {190, 24, 700, 156}, {.sprite = "", .preserveAspect = true,
                                                                  .raycastTarget = false});
    themeTop->object().SetActive(false);
    map->themeTop = themeTop;

    auto* moneyPanel = Image("MoneyPanel", root, {16, 24, 300, 110}, {.sprite = kMoneyPanel});
    Image("Coin", &moneyPanel->object(), {16, 23, 64, 64}, {.sprite = kCoin});
    map->money = Text("Money", &moneyPanel->object(), {90, 10, 200, 90}, {.text = "0", .size = 56, .bold = true});
    auto* timerPanel = Node("TimerPanel", root, {620, 24, 300, 110});
    map->timer = Text("Timer", timerPanel, {0, 0, 300, 110}, {.text = "", .size = 50});

    Object* mapRoot = Node("Map", root, {0, 0, 1080, 1920, {0, 0}});
    // Clear: it only keeps taps off the wardrobe under the map, so the girl and her backdrop show in full colour.
    Image("Shade", mapRoot, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 0}});
    map->mapRoot = mapRoot;
    // Two rows of markers between the money panel and the top of her head.
    Object* row = &Image("Markers", mapRoot, {60, 150, 960, 330}, {.sprite = kMapPanel, .raycastTarget = false})
                       ->object();
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 6) * 150 + 45, y = static_cast<float>(i / 6) * 150 + 22;
        auto* m = Image("Marker" + std::to_string(i + 1), row, {x, y, 136, 136},
                        {.sprite = "map/marker_" + std::to_string(i + 1), .raycastTarget = false});
        map->images.emplace_back(m);
        map->notWhiteSprites.push_back(Sprite("map/marker_done_" + std::to_string(i + 1)));
    }
    {
        Object* here = Node("HereMark", row, {0, 0, 20, 20, {0.5f, 0.5f}, false});
        // The ring's centre sits at the anchor's centre (the picture's ring is 130 px down its 230).
        Image("Ring", here, {10 - 90, 10 - 117, 180, 207}, {.sprite = "map/here", .raycastTarget = false});
        here->SetAsFirstSibling();  // behind the markers
        map->hereMark = here;
    }
    // Below her face, so the theme card and the girl are seen together.
    auto* themeBottom = Image("ThemeBottom", mapRoot, {90, 760, 900, 600}, {.raycastTarget = false});
    themeBottom->object().SetActive(false);
    map->themeBottom = themeBottom;
    for (const auto& theme : ThemePictures()) map->themeSpritesEN.push_back(Sprite(theme));
    auto* start = Button("Start", mapRoot, {330, kBottom - 230, 420, 160}, {.sprite = kStartButton});
    start->onClick.Subscribe([m = Ref<Map>(map)] {
        if (m) m->OnStart();
    });
    map->startButton = start;

    // Shown only while dressing.
    // Round, in the right-hand column under the camera: nothing she wears sits under it.
    auto* done = Button("Completed", root, {896, 1224, 176, 176, {0.5f, 0.5f}, false}, {.sprite = "ui/completed_round"});
    done->onClick.Subscribe([m = Ref<Map>(map)] {
        if (m) m->OnComplted();
    });
    map->completed = done;

    // The contest.
    AudioSourceRefs contestSounds;
    Object* contest = Node("Contest", root, {0, 0, 1080, 1920, {0, 0}});
    auto* fm = contest->AddComponent<FightManager>();
    map->fightManager = fm;
    fm->gm = gm;
    fm->map = map;
    fm->girlEnemy = enemy;
    fm->levelThemeImage = &themeTop->object();
    fm->startPos = Node("GirlStartPos", contest,
                        {PivotFor(kFaceOnScreen).x - 10, PivotFor(kFaceOnScreen).y - 10, 20, 20});
    fm->girlBattlePos = Node("GirlBattlePos", contest,
                             {PivotFor(kGirlBattleFace).x - 10, PivotFor(kGirlBattleFace).y - 10, 20, 20});
    fm->enemyGirlBattlePos = Node("EnemyBattlePos", contest,
                                  {PivotFor(kEnemyBattleFace).x - 10, PivotFor(kEnemyBattleFace).y - 10, 20, 20});
    fm->voutingMusic = ContestSound("VoteMusic", contest, kVoteMusic, 0.7f, &contestSounds);
    fm->voutingSound = ContestSound("VoteSound", contest, kVoteSound, 1, &contestSounds);
    fm->roulet = engine::AudioClips::Load(kRouletteTick);
    fm->whoosh = engine::AudioClips::Load("sounds/click");
    fm->clock = engine::AudioClips::Load(kRouletteTick);

    // Each girl's bar and votes stand above her: the opponent on the left, the player on the right.
    fm->enemySlider = ScoreBar("EnemyBar", "RIVAL", contest, {40, 190, 460, 60});
    fm->girlSlider = ScoreBar("GirlBar", "YOU", contest, {580, 190, 460, 60});
    for (int i = 0; i < 3; ++i) {
        const float dx = static_cast<float>(i - 1) * 160;
        fm->enemyVotes[i] = VoteMark("EnemyVote" + std::to_string(i + 1), contest, 270 + dx, 336);
        fm->girlVotes[i] = VoteMark("GirlVote" + std::to_string(i + 1), contest, 810 + dx, 336);
    }

    // The result screens leave her whole: she stands at full size, her figure's canvas from y 396 down to
    // kFigureBottom. Each panel lies below her feet, above the banner advert; the win's title and score sit on
    // a banner above her head (its children, placed in the panel's space).
    constexpr float kFigureBottom = PivotFor(kFaceOnScreen).y + (kFigureH - kPivotY * kFigureH / 1280);
    constexpr Box kResultPanel{30, kFigureBottom + 2, 1020, kBottom - 4 - (kFigureBottom + 2), {0.5f, 0.5f}, false};
    static_assert(kResultPanel.h >= 320, "the result panel needs room for its buttons");
    constexpr float kBannerY = 262 - kResultPanel.y;  // the banner's top, in the panel's space
    auto* winPanel = Image("WinScreen", root, kResultPanel, {.sprite = "ui/panel"});
    auto* win = winPanel->object().AddComponent<WinScreen>();
    fm->winScreen = win;
    Image("Banner", &winPanel->object(), {10, kBannerY, 1000, 130}, {.sprite = "ui/panel", .raycastTarget = false});
    Text("Title", &winPanel->object(), {40, kBannerY + 10, 440, 110}, {.text = "YOU WIN!", .size = 64, .bold = true});
    {
        Object* label = Node("Score", &winPanel->object(), {480, kBannerY + 10, 290, 110});
        auto* score = label->AddComponent<engine::ui::RichText>();
        score->text = "0<sprite=0>";
        score->style.fontSize = 64;
        score->style.bold = true;
        score->style.color = {60, 30, 70, 255};
        score->spriteAsset = {Sprite("ui/coin")};
        win->score = score;
    }
    {
        Object* wheel = Node("Roulette", &winPanel->object(), {110, 12, 800, 150});
        auto* roullet = wheel->AddComponent<Roullet>();
        win->roullet = roullet;
        Image("Track", wheel, {0, 15, 800, 120}, {.sprite = "ui/roulette_track", .raycastTarget = false});
        for (int k = 0; k < 5; ++k) {
            auto* on = Image("Segment" + std::to_string(k + 1), wheel,
                             {2 + 155.0f * static_cast<float>(k), 17, 171, 116, {0.5f, 0.5f}, false},
                             {.sprite = "ui/roulette_on", .raycastTarget = false});
            roullet->onImages.emplace_back(on);
        }
        // The marker runs from the near edge of the first segment to the far edge of the last.
        roullet->slider = Image("Marker", wheel, {14 - 30, 0, 60, 150},
                                {.sprite = "ui/roulette_marker", .raycastTarget = false});
        roullet->endPoint = Node("End", wheel, {789 - 10, 65, 20, 20});
        roullet->soundRoullet = ContestSound("Tick", wheel, kRouletteTick, 0.8f, &contestSounds);
        roullet->soundRoulletWin = ContestSound("Win", wheel, kRouletteWin, 1, &contestSounds);
    }
    // STOP pulses to 1.2 times its size: it keeps clear of the wheel and the panel's edge while it does.
    auto* stop = Button("StopRoullet", &winPanel->object(), {150, 178, 390, 128}, {.sprite = "ui/stop"});
    stop->onClick.Subscribe([f = Ref<FightManager>(fm)] {
        if (f) f->OnWatchAds();
    });
    win->stopRoullet = stop;
    {
        auto* later = Button("Later", &winPanel->object(), {620, 192, 270, 103}, {.sprite = "ui/later"});
        auto* group = later->object().AddComponent<engine::ui::CanvasGroup>();
        group->alpha = 0;  // faded in once the win screen is up
        later->onClick.Subscribe([f = Ref<FightManager>(fm)] {
            if (f) f->OnLater();
        });
        win->later = group;
    }

    auto* lose = Image("LoseScreen", root, kResultPanel, {.sprite = "ui/panel"});
    Text("Title", &lose->object(), {0, 10, 1020, 88}, {.text = "YOU LOST", .size = 68, .bold = true});
    Text("Message", &lose->object(), {0, 96, 1020, 60}, {.text = "The jury chose your rival this time.", .size = 40});
    auto* again = Button("TryAgain", &lose->object(), {170, 164, 420, 150}, {.sprite = "ui/try_again"});
    again->onClick.Subscribe([f = Ref<FightManager>(fm)] {
        if (f) f->OnTryAgain();
    });
    fm->loseScreen = &lose->object();

    {
        auto* burst = Node("WinParticles", root, {530, 560, 20, 20})->AddComponent<engine::ParticleSystem>();
        burst->count = 90;
        burst->sprite = Sprite("ui/confetti");
        burst->pieceSize = {24, 36};
        fm->winParticles = burst;
        auto* big = Node("CongratsParticles", root, {530, 420, 20, 20})->AddComponent<engine::ParticleSystem>();
        big->count = 220;
        big->spread = 170;
        big->speed = 1300;
        big->lifetime = 2.4f;
        big->sprite = Sprite("ui/confetti");
        big->pieceSize = {24, 36};
        big->colors.push_back({255, 255, 255, 255});
        big->colors.push_back({180, 120, 255, 255});
        fm->congratsParticles = big;
    }

    // The gift panel: a locked item on offer for a rewarded advert.
    {
        Object* giftRoot = Node("AdsUnlock", root, {0, 0, 1080, 1920, {0, 0}});
        auto* gift = giftRoot->AddComponent<AdsUnlock>();
        gift->trimmer = giftRoot->AddComponent<ImageTrimmer>();
        Image("Shade", giftRoot, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 150}});
        Object* window = &Image("Window", giftRoot, {90, 300, 900, 1200}, {.sprite = "ui/panel"})->object();
        Text("Title", window, {0, 50, 900, 110}, {.text = "A gift for you!", .size = 72, .bold = true});
        Text("Hint", window, {60, 150, 780, 70}, {.text = "Watch a short video to unlock it", .size = 40});
        Object* frame = Node("ClothFrame", window, {150, 240, 600, 600});
        auto* cloth = Image("Cloth", frame, {0, 0, 600, 600}, {.raycastTarget = false});
        cloth->object().AddComponent<engine::ui::AspectRatioFitter>()->mode =
            engine::ui::AspectRatioFitter::Mode::FitInParent;
        gift->cloth = cloth;
        auto* watch = Button("Watch", window, {200, 870, 500, 170}, {.sprite = "ui/watch"});
        watch->onClick.Subscribe([g = Ref<AdsUnlock>(gift)] {
            if (g) g->OnWatchAds();
        });
        auto* later = Button("Later", window, {290, 1050, 320, 122}, {.sprite = "ui/later"});
        gift->later = later->object().AddComponent<engine::ui::CanvasGroup>();
        later->onClick.Subscribe([g = Ref<AdsUnlock>(gift)] {
            if (g) g->OnLater();
        });
        giftRoot->SetActive(false);
        gm->adsUnclock = gift;
        map->adsUnlock = gift;
    }
    // Categories opened by a rewarded advert.
    gm->lockedCategories = {"scarf", "bags", "dogs"};

    BuildJuryPanel(root, fm, &winPanel->object(), {790, kBannerY + 15, 200, 100}, &lose->object(),
                   {650, 189, 240, 100});
    BuildLooksPanel(root, gm, controls);
    BuildBoutiquePanel(root, gm, controls);

    BuildDailyReward(root);

    // Sound on and off, above everything: the music and every new sound.
    auto* sound = Button("Sound", root, {940, 20, 120, 120}, {.sprite = "ui/sound_on"});
    sound->onClick.Subscribe([img = Ref<engine::ui::Image>(sound->object().GetComponent<engine::ui::Image>()),
                              contestSounds] {
        auto* sm = SoundManager::inst.get();
        if (!sm) return;
        if (sm->IsMuted())
            sm->Unmute();
        else
            sm->Mute();
        for (const auto& src : contestSounds)
            if (src) src->mute = sm->IsMuted();
        if (img) img->sprite = Sprite(sm->IsMuted() ? "ui/sound_off" : "ui/sound_on");
    });
    if (SoundManager::inst && SoundManager::inst->IsMuted())
        sound->object().GetComponent<engine::ui::Image>()->sprite = Sprite("ui/sound_off");
    Object::Create("Countdown", root)->AddComponent<TimeCounter>();
    // The picture shows her and her backdrop only: the gift, the theme's banner and falling confetti go too.
    shots->stuffToHide = {Ref<Object>(&cats->object()), Ref<Object>(&items->object()), Ref<Object>(&bar->object()),
                          Ref<Object>(controls),       Ref<Object>(&done->object()),  Ref<Object>(&sound->object()),
                          Ref<Object>(&moneyPanel->object()), Ref<Object>(timerPanel),
                          Ref<Object>(&present->btn->object()), Ref<Object>(&themeTop->object())};
    for (const auto& fx : gm->confeti)
        if (fx) shots->stuffToHide.emplace_back(&fx->object());
    // A device's banner advert lies over the game and never shows in its screenshots; ours is drawn in the frame.
    if (Object* banner = engine::Engine::Get().FindByPath("AdBanner")) shots->stuffToHide.emplace_back(banner);
}

}  // namespace scenes
