#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/audio.h"
#include "engine/random.h"
#include "engine/sdl/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dump.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "levels/map.h"
#include "scenes/launch_scene.h"
#include "support/game_world.h"
#include "wardrobe/cloth_button.h"
#include "wardrobe/cloth_image.h"
#include "wardrobe/dressing_keys.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/gir_mover.h"

namespace {

const std::vector<std::string> kItems = {
    "bg_3",    "bg_5",    "bg_16",      "dress_1",    "dress_2",  "dress_3",  "blouses_1", "blouses_2",
    "skirts_1", "skirts_2", "pants_1", "pants_2", "hair_1", "hair_2", "hair_3", "hair_4", "shoes_1", "shoes_2",
    "glasses_1", "glasses_2", "lips_1", "lips_2"};

const std::string kCats = "Gameplay/Categories/Content/";
const std::string kItemsPath = "Gameplay/Items/Content/";

class DressingTest : public ::testing::Test {
protected:
    explicit DressingTest(const std::vector<std::string>& items = kItems) : world(items) {
        engine::Random::Seed(7);
        world.Launch();
    }
    GameManager& Gm() { return *GameManager::inst; }
    ClothImage& Slot(const std::string& c) { return *Gm().SlotFor(c); }
    std::string Worn(const std::string& c) { return Slot(c).currentCloth ? Slot(c).currentCloth->id : ""; }
    // The two start presses, then the scroll hint until "dress" opens.
    void StartDressing() {
        world.Click("Gameplay/Map/Start");
        world.Click("Gameplay/Map/Start");
        ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    }
    void Open(const std::string& category) { world.Click(kCats + category); }
    void Choose(const std::string& item) { world.Click(kItemsPath + item); }
    std::vector<std::string> ItemButtonOrder() {
        std::vector<std::string> out;
        for (const auto& c : world.Find("Gameplay/Items/Content")->children())
            if (c->activeSelf() && !c->IsPendingDestroy()) out.push_back(c->name());
        return out;
    }

    // Every slot's worn item, the backdrop included.
    std::map<std::string, std::string> Outfit() {
        std::map<std::string, std::string> out;
        for (const auto& slot : Gm().clothImages)
            if (slot) out[slot->object().name()] = slot->currentCloth ? slot->currentCloth->id : "";
        return out;
    }
    void Undo() { world.Click("Gameplay/Controls/Undo"); }
    void Redo() { world.Click("Gameplay/Controls/Redo"); }

    testing_support::GameWorld world;
};

TEST_F(DressingTest, TheFirstStartPressShowsTheThemeTheSecondOpensTheWardrobe) {
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Map);
    EXPECT_TRUE(world.log().Has("Map"));
    EXPECT_TRUE(world.log().Has("Hide categories"));
    EXPECT_FALSE(world.Shown(kCats + "hair"));
    EXPECT_EQ(Worn("bg"), world.Find("Gameplay/LevelMap")->GetComponent<Map>()->current.backId);

    world.Click("Gameplay/Map/Start");
    EXPECT_TRUE(world.Shown("Gameplay/Map/ThemeBottom"));
    EXPECT_FALSE(world.Shown("Gameplay/Map/Markers"));
    EXPECT_EQ(Gm().currentScreen, GameManager::GameplayScreen::Dressing);
    EXPECT_FALSE(world.Shown(kCats + "hair"));
    EXPECT_TRUE(world.log().Contains("IDDDDD1_streetwear"));

    world.Click("Gameplay/Map/Start");
    EXPECT_FALSE(world.Shown("Gameplay/Map"));
    EXPECT_TRUE(world.Shown(kCats + "hair"));
    EXPECT_FALSE(world.Shown(kCats + "bg"));
    EXPECT_TRUE(world.Shown("Gameplay/Completed"));
    EXPECT_TRUE(world.Shown("Gameplay/ThemeTop"));
}

TEST_F(DressingTest, TheCategoryListScrollsToItsEndAndBackThenDressOpens) {
    world.Click("Gameplay/Map/Start");
    world.Click("Gameplay/Map/Start");  // the hint starts in this frame
    auto* scroll = Gm().CategoriesScroll.get();
    const float dt = world.frameTime();
    float lowest = 1;
    int frames = 0;
    while (Gm().CurrentCategory() != "dress" && frames < 200) {
        world.Step();
        ++frames;
        lowest = std::min(lowest, scroll->verticalNormalizedPosition());
    }
    // 0.75 s down, 0.35 s rest, 0.35 s back up, then "dress" opens.
    EXPECT_NEAR(static_cast<float>(frames) * dt, 0.75f + 0.35f + 0.35f, 3 * dt);
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.9f);
}

TEST_F(DressingTest, TheMouseWheelScrollsTheCategoryListAsEveryDesktopAppDoes) {
    engine::sdl::PlatformOptions options;
    options.headless = true;
    std::string error;
    auto platform = engine::sdl::Platform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    StartDressing();
    auto* list = Gm().CategoriesScroll.get();
    // Through SDL's own queue, as the window system hands the events over.
    auto frame = [&] {
        platform->PumpEvents(world.engine());
        world.Step();
    };
    using Type = engine::Input::PointerEvent::Type;
    platform->InjectMouse(Type::Move, platform->CanvasBox().ToWindow(engine::ui::CenterOf(&list->object())));
    frame();
    ASSERT_GT(list->scrollRange().y, 0) << "the list must reach past its frame";
    struct Case {
        float y;  // as SDL reports it: positive is up
        bool flipped;
        int further;  // +1: the list shows what lies further down, -1: further up
    };
    // Natural scrolling is the system's choice and already in the value SDL reports; the game follows it.
    for (const Case c : {Case{-2, false, 1}, Case{1, false, -1}, Case{-2, true, 1}, Case{1, true, -1}}) {
        const float before = list->scrollOffset().y;
        platform->InjectWheel(c.y, c.flipped);
        frame();
        const float moved = list->scrollOffset().y - before;
        EXPECT_EQ((moved > 0) - (moved < 0), c.further) << c.y << (c.flipped ? " flipped" : "");
    }
}

TEST_F(DressingTest, FreeItemsComeFirstThenLockedEachInReverseCatalogueOrder) {
    StartDressing();
    world.Step();
    EXPECT_EQ(ItemButtonOrder(), (std::vector<std::string>{"dress_1", "dress_3", "dress_2"}));
    auto* lockedButton = world.Find(kItemsPath + "dress_2")->GetComponent<ClothButton>();
    EXPECT_TRUE(lockedButton->locked->object().activeSelf());
    EXPECT_FALSE(world.Find(kItemsPath + "dress_1")->GetComponent<ClothButton>()->locked->object().activeSelf());
}

TEST_F(DressingTest, ClickingTheOpenCategoryClosesItAndAnotherSwitches) {
    StartDressing();
    Open("hair");
    EXPECT_EQ(Gm().CurrentCategory(), "hair");
    Open("shoes");
    EXPECT_EQ(Gm().CurrentCategory(), "shoes");
    Open("shoes");
    EXPECT_EQ(Gm().CurrentCategory(), "");
    EXPECT_FALSE(Gm().ClothingIsShowing());
    EXPECT_TRUE(world.log().Has("click"));
}

TEST_F(DressingTest, ADressTakesOffTopsAndBottomsAndOneUndoBringsThemBack) {
    StartDressing();
    Open("blouses");
    Choose("blouses_1");
    Open("pants");
    Choose("pants_1");
    EXPECT_EQ(Worn("blouses"), "blouses_1");
    EXPECT_EQ(Worn("pants"), "pants_1");

    Open("dress");
    Choose("dress_1");
    EXPECT_EQ(Worn("dress"), "dress_1");
    EXPECT_EQ(Worn("pants"), "");
    EXPECT_EQ(Worn("blouses"), "");
    EXPECT_FALSE(Slot("pants").object().activeSelf());
    EXPECT_EQ(Slot("pants").clothName, "no clothing on this chick");

    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("dress"), "");
    EXPECT_EQ(Worn("pants"), "pants_1");
    EXPECT_EQ(Worn("blouses"), "blouses_1");
}

TEST_F(DressingTest, ClashRulesKeepBlouseWithSkirtAndSkirtAgainstDress) {
    StartDressing();
    Choose("dress_1");
    Open("skirts");
    Choose("skirts_1");
    EXPECT_EQ(Worn("dress"), "");
    Open("blouses");
    Choose("blouses_1");
    EXPECT_EQ(Worn("skirts"), "skirts_1");
    EXPECT_EQ(Worn("blouses"), "blouses_1");
    Open("pants");
    Choose("pants_1");
    EXPECT_EQ(Worn("skirts"), "");
    EXPECT_EQ(Worn("blouses"), "blouses_1");
}

TEST_F(DressingTest, UndoStepsAreGroupedByFrameAndReachBackToTheBackdrop) {
    StartDressing();
    Choose("dress_1");
    Choose("dress_1");  // choosing the worn item takes it off
    EXPECT_EQ(Worn("dress"), "");
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("dress"), "dress_1");  // the take-off undone
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("dress"), "");  // the put-on undone
    const auto backdrop = Worn("bg");
    EXPECT_FALSE(backdrop.empty());
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("bg"), "");  // the map's backdrop is undone like any put-on
    const auto before = ClothImage::history.size();
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(ClothImage::history.size(), before);
}

TEST_F(DressingTest, ReplacingAnItemThenUndoingLeavesTheSlotEmpty) {
    StartDressing();
    Open("hair");
    Choose("hair_1");
    Choose("hair_2");
    EXPECT_EQ(Worn("hair"), "hair_2");
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("hair"), "");
}

TEST_F(DressingTest, UndressAllKeepsTheBackdropAndIsOneUndoStep) {
    StartDressing();
    Choose("dress_1");
    Open("hair");
    Choose("hair_1");
    Open("shoes");
    Choose("shoes_1");
    Open("lips");
    Choose("lips_1");
    const auto backdrop = Worn("bg");
    const auto records = ClothImage::history.size();
    world.Click("Gameplay/Controls/Undress");
    EXPECT_EQ(ClothImage::history.size(), records + 4);
    EXPECT_EQ(Worn("dress"), "");
    EXPECT_EQ(Worn("lips"), "");
    EXPECT_EQ(Worn("bg"), backdrop);
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("dress"), "dress_1");
    EXPECT_EQ(Worn("hair"), "hair_1");
    EXPECT_EQ(Worn("shoes"), "shoes_1");
    EXPECT_EQ(Worn("lips"), "lips_1");
}

TEST_F(DressingTest, ALockedItemPutsNothingOnAndMakesNoSound) {
    StartDressing();
    const auto records = ClothImage::history.size();
    const auto voices = engine::Engine::Get().Service<engine::AudioBackend>().Voices().size();
    Choose("dress_2");
    EXPECT_EQ(Worn("dress"), "");
    EXPECT_EQ(ClothImage::history.size(), records);
    EXPECT_TRUE(world.log().Has("False"));
    EXPECT_EQ(engine::Engine::Get().Service<engine::AudioBackend>().Voices().size(), voices);
}

TEST_F(DressingTest, ItemButtonsFollowTheirSlotInTheSameFrame) {
    StartDressing();
    Choose("dress_1");
    auto* b1 = world.Find(kItemsPath + "dress_1")->GetComponent<ClothButton>();
    EXPECT_EQ(b1->img->sprite->name, "dress_1_on");
    EXPECT_EQ(b1->btn->spriteState.pressed->name, "dress_1_off");
    Gm().SlotFor("dress")->TakeOff(true);
    EXPECT_EQ(b1->img->sprite->name, "dress_1_off");
    // The category button shows whether its slot holds something.
    auto* dressButton = world.Find(kCats + "dress")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(dressButton->sprite->name, "dress_off");
    Choose("dress_1");
    EXPECT_EQ(dressButton->sprite->name, "dress_on");
}

// One dress has no button pictures: its button keeps the template's tile and shows its name.
class ReusedItemButtonsTest : public DressingTest {
protected:
    ReusedItemButtonsTest() : DressingTest(WithUnpictured()) {}
    static std::vector<std::string> WithUnpictured() {
        auto items = kItems;
        items.push_back("dress_777");
        return items;
    }
};

// Switching lists gives the old list's buttons the new items: nothing of the list before may show through.
TEST_F(ReusedItemButtonsTest, AListOpenedAgainLooksAsItDidWhenItsButtonsWereFirstMade) {
    StartDressing();
    world.Step();
    const auto first = engine::ui::DumpObject(*world.Find("Gameplay/Items/Content"));
    auto* unpictured = world.Find(kItemsPath + "dress_777")->GetComponent<ClothButton>();
    ASSERT_TRUE(unpictured->t->object().activeSelf());
    Open("shoes");  // two after four: two buttons given new items, two go
    Open("hair");   // four after two: two given new items, two made
    const auto hair = ItemButtonOrder();
    ASSERT_EQ(hair.size(), 4u);
    Choose(hair.front());  // free items come first; worn, its button shows the worn picture
    ASSERT_EQ(Worn("hair"), hair.front());
    Open("dress");  // four after four: every button given a new item
    world.Step();
    EXPECT_EQ(engine::ui::DumpObject(*world.Find("Gameplay/Items/Content")), first);
    EXPECT_EQ(Gm().clothButtons.size(), 4u);

    // The buttons follow the dress slot now, and no longer the hair slot.
    Choose("dress_1");
    auto* b1 = world.Find(kItemsPath + "dress_1")->GetComponent<ClothButton>();
    EXPECT_EQ(b1->img->sprite->name, "dress_1_on");
    Gm().SlotFor("hair")->TakeOff(true);
    EXPECT_EQ(b1->img->sprite->name, "dress_1_on");
    Gm().SlotFor("dress")->TakeOff(true);
    EXPECT_EQ(b1->img->sprite->name, "dress_1_off");
}

TEST_F(DressingTest, BackKeyClosesTheCategoryThenLeavesForTheMenu) {
    StartDressing();
    world.Back();
    EXPECT_FALSE(Gm().ClothingIsShowing());
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 1);
    world.Back();
    EXPECT_EQ(world.engine().ActiveSceneBuildIndex(), 0);
    // The launch scene goes on to the menu, behind the loading screen.
    world.Step();
    EXPECT_TRUE(world.Shown("LoadingPanel"));
    EXPECT_TRUE(world.StepUntil([&] { return world.engine().ActiveSceneBuildIndex() == scenes::kMenuScene; }, 600));
}

TEST_F(DressingTest, UndoAfterTheSceneWasReloadedNeverTouchesTheOldSlots) {
    StartDressing();
    Choose("dress_1");
    Gm().ReloadLevel();
    world.Step(3);
    // The old scene's records go with its slots; the new map's backdrop is the only step left.
    world.Click("Gameplay/Map/Start");
    world.Click("Gameplay/Map/Start");
    ASSERT_TRUE(world.StepUntil([&] { return Gm().CurrentCategory() == "dress"; }, 200));
    world.Click("Gameplay/Controls/Undo");
    EXPECT_EQ(Worn("bg"), "");
    EXPECT_TRUE(ClothImage::history.empty());
}

// Each undo case above, then redo: every step's outfit comes back exactly, and undo takes it back again.
TEST_F(DressingTest, RedoReplaysEachUndoneStepExactlyAndUndoTakesItBackAgain) {
    StartDressing();
    std::vector<std::function<void()>> steps = {
        [&] { Open("blouses"); Choose("blouses_1"); },
        [&] { Open("pants"); Choose("pants_1"); },
        [&] { Open("dress"); Choose("dress_1"); },  // takes off the blouse and the pants
        [&] { Choose("dress_1"); },                 // the worn item again: off
        [&] { Open("hair"); Choose("hair_1"); },
        [&] { Choose("hair_2"); },                  // replaces hair_1
        [&] { Open("skirts"); Choose("skirts_1"); },
        [&] { world.Click("Gameplay/Controls/Undress"); },
    };
    std::vector<std::map<std::string, std::string>> outfits = {Outfit()};
    for (auto& step : steps) {
        step();
        outfits.push_back(Outfit());
    }
    const std::size_t last = outfits.size() - 1;
    EXPECT_EQ(outfits[last].at("bg"), outfits[0].at("bg"));  // undress-all keeps the backdrop

    // Undoing the replacement leaves the hair slot empty (the undo rules), so the step before it shows no
    // hair on the way back, and its redo brings back just that.
    auto expected = [&](std::size_t i) {
        auto o = outfits[i];
        if (i == 5) o["hair"] = "";
        return o;
    };
    for (std::size_t i = last; i > 0; --i) {
        Undo();
        EXPECT_EQ(Outfit(), expected(i - 1)) << "undo to step " << i - 1;
    }
    // The map's backdrop put-on is one step further back, and comes back too.
    const auto backdrop = Outfit().at("bg");
    Undo();
    EXPECT_EQ(Outfit().at("bg"), "");
    Redo();
    EXPECT_EQ(Outfit().at("bg"), backdrop);

    for (std::size_t i = 1; i <= last; ++i) {
        Redo();
        EXPECT_EQ(Outfit(), expected(i)) << "redo of step " << i;
        // The clash rules hold at every step.
        const auto o = Outfit();
        if (!o.at("dress").empty()) {
            EXPECT_TRUE(o.at("pants").empty() && o.at("skirts").empty() && o.at("blouses").empty());
        }
        if (!o.at("pants").empty()) {
            EXPECT_TRUE(o.at("skirts").empty());
        }
    }
    const auto records = ClothImage::history.size();
    Redo();  // nothing left: nothing happens
    EXPECT_EQ(Outfit(), outfits[last]);
    EXPECT_EQ(ClothImage::history.size(), records);
    EXPECT_FALSE(world.Find("Gameplay/Controls/Redo")->GetComponent<engine::ui::Button>()->interactable);

    // One undo takes back the whole undress-all again, and the dress step as one group.
    Undo();
    EXPECT_EQ(Outfit(), outfits[last - 1]);
    for (int i = 0; i < 5; ++i) Undo();
    EXPECT_EQ(Outfit(), outfits[2]);
    Redo();
    EXPECT_EQ(Outfit(), outfits[3]);
}

TEST_F(DressingTest, ANewChoiceClearsRedo) {
    StartDressing();
    Open("hair");
    Choose("hair_1");
    Open("shoes");
    Choose("shoes_1");
    Undo();
    Undo();
    EXPECT_TRUE(Gm().CanRedo());
    EXPECT_TRUE(world.Find("Gameplay/Controls/Redo")->GetComponent<engine::ui::Button>()->interactable);
    Open("hair");
    Choose("hair_2");
    EXPECT_FALSE(Gm().CanRedo());
    Redo();
    EXPECT_EQ(Worn("hair"), "hair_2");
    EXPECT_EQ(Worn("shoes"), "");
    // Undress-all is a new choice too.
    Open("shoes");
    Choose("shoes_1");
    Undo();
    EXPECT_TRUE(Gm().CanRedo());
    world.Click("Gameplay/Controls/Undress");
    EXPECT_EQ(Worn("hair"), "");
    EXPECT_FALSE(Gm().CanRedo());
}

TEST_F(DressingTest, CtrlZUndoesCtrlYAndCtrlShiftZRedoThroughTheKeyboard) {
    engine::sdl::PlatformOptions options;
    options.headless = true;
    std::string error;
    auto platform = engine::sdl::Platform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    StartDressing();
    Open("hair");
    Choose("hair_1");
    Open("shoes");
    Choose("shoes_1");
    Open("lips");
    Choose("lips_1");
    const auto full = Outfit();
    using Key = engine::Input::Key;
    auto press = [&](Key key, bool ctrl, bool shift) {
        platform->InjectKey(key, true, ctrl, shift);
        platform->InjectKey(key, false, ctrl, shift);
        platform->PumpEvents(world.engine());
        world.Step();
    };
    press(Key::Z, true, false);
    press(Key::Z, true, false);
    press(Key::Z, true, false);
    EXPECT_EQ(Worn("hair"), "");
    EXPECT_EQ(Worn("shoes"), "");
    EXPECT_EQ(Worn("lips"), "");
    press(Key::Z, false, false);  // a plain Z is no shortcut
    press(Key::Y, false, false);
    EXPECT_EQ(Worn("hair"), "");
    press(Key::Y, true, false);
    EXPECT_EQ(Worn("hair"), "hair_1");
    press(Key::Z, true, true);
    press(Key::Y, true, false);
    EXPECT_EQ(Outfit(), full);

    // While a text field has the keyboard, the keys type and undo nothing.
    int field = 0;
    engine::Input::Get().SetTextFocus(&field);
    press(Key::Z, true, false);
    EXPECT_EQ(Outfit(), full);
    engine::Input::Get().ClearTextFocus(&field);
    press(Key::Z, true, false);
    EXPECT_EQ(Worn("lips"), "");
}

}  // namespace
