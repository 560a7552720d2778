/*
 * Checks hit testing, button states and clicks by queueing pointer events, stepping the world, and
 * reading click counters, button state and the drawn sprites. Tests build their world first, then
 * a canvas with widgets, and call Count where clicks are to be counted. A hit finds the topmost
 * object that takes rays, and a click on it can climb to a button on its parent. The later tests
 * change the widget tree from inside listeners and hooks while input is being handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_fixture;

namespace {

// A button with a counting listener.
struct Clickable {
    Object* object;
    Button* button;
    Image* image;
    int clicks = 0;
};

Clickable MakeButton(const std::string& name, Object* parent, Vec2 center, Vec2 size = {200, 100}) {
    Clickable c{Box(name, parent, center, size), nullptr, nullptr};
    c.image = c.object->AddComponent<Image>();
    // The name marks the resting picture, so DrawnSprite can tell it from a swapped one.
    c.image->sprite = MakeSprite(name + "-normal");
    c.button = c.object->AddComponent<Button>();
    return c;
}

void Count(Clickable& c) {
    // Keeps a reference, so the struct must stay at its address while the button can fire; attach
    // it after MakeButton has returned, not inside it.
    c.button->onClick.Subscribe([&c] { ++c.clicks; });
}

TEST(UiButton, ClickIsPressAndReleaseOnTheSameButton) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto a = MakeButton("A", canvas, {300, 500});
    auto b = MakeButton("B", canvas, {800, 500});
    Count(a);
    Count(b);
    std::vector<int> order;
    a.button->onClick.Subscribe([&] { order.push_back(1); });
    a.button->onClick.Subscribe([&] { order.push_back(2); });

    Click(CenterOf(a.object));
    EXPECT_EQ(a.clicks, 0) << "clicks land on the next step";
    world.Step();
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Pressed on A, released on B or on nothing: no click anywhere.
    Down(CenterOf(a.object));
    world.Step();
    Up(CenterOf(b.object));
    world.Step();
    Down(CenterOf(a.object));
    Up({540, 1500});
    world.Step();
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 0);

    // The press may be held across frames.
    Down(CenterOf(b.object));
    world.Step(5);
    Up(CenterOf(b.object));
    world.Step();
    EXPECT_EQ(b.clicks, 1);
}

TEST(UiButton, StateSpritesFollowThePointer) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto b = MakeButton("B", canvas, {540, 960});
    Count(b);
    b.button->transition = Button::Transition::SpriteSwap;
    // With no selected sprite, the Selected state after a click shows the image's own picture.
    b.button->spriteState = {.highlighted = MakeSprite("hi"), .pressed = MakeSprite("down"), .selected = nullptr,
                             .disabled = MakeSprite("off")};
    const Vec2 at = CenterOf(b.object);

    world.Step();
    EXPECT_NE(DrawnSprite("B-normal"), nullptr);
    EXPECT_EQ(b.button->state(), ButtonState::Normal);

    Down(at);
    world.Step();
    EXPECT_EQ(b.button->state(), ButtonState::Pressed);
    EXPECT_NE(DrawnSprite("down"), nullptr);
    EXPECT_EQ(DrawnSprite("B-normal"), nullptr);
    world.Step(3);
    EXPECT_NE(DrawnSprite("down"), nullptr) << "pressed for as long as it is held";

    // Sliding off shows normal again; sliding back shows pressed.
    Move({540, 1700});
    world.Step();
    EXPECT_NE(DrawnSprite("B-normal"), nullptr);
    Move(at);
    world.Step();
    EXPECT_NE(DrawnSprite("down"), nullptr);

    Up(at);
    world.Step();
    EXPECT_EQ(b.clicks, 1);
    EXPECT_NE(DrawnSprite("B-normal"), nullptr);
    EXPECT_EQ(b.button->state(), ButtonState::Selected);

    // Replacing the whole set keeps the swap working with the new pictures.
    auto set = b.button->spriteState;
    set.pressed = MakeSprite("eng-down");
    b.button->spriteState = set;
    // This press and release make the second click counted further down; the ones made while
    // disabled add none.
    Down(at);
    world.Step();
    EXPECT_NE(DrawnSprite("eng-down"), nullptr);
    Up(at);
    world.Step();

    b.button->interactable = false;
    world.Step();
    EXPECT_EQ(b.button->state(), ButtonState::Disabled);
    EXPECT_NE(DrawnSprite("off"), nullptr);
    Down(at);
    world.Step();
    EXPECT_NE(DrawnSprite("off"), nullptr) << "a disabled button never looks pressed";
    Up(at);
    world.Step();
    EXPECT_EQ(b.clicks, 2);

    b.button->interactable = true;
    b.button->highlighted = true;
    world.Step();
    EXPECT_NE(DrawnSprite("hi"), nullptr);
}

TEST(UiButton, SelectedSpriteStaysUntilAPressLandsElsewhere) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto b = MakeButton("B", canvas, {540, 500});
    b.button->transition = Button::Transition::SpriteSwap;
    b.button->spriteState.selected = MakeSprite("chosen");
    Click(CenterOf(b.object));
    world.Step();
    EXPECT_NE(DrawnSprite("chosen"), nullptr);
    // Nothing lies at this point; a press on empty canvas is enough to drop the selection.
    Click({540, 1500});
    world.Step();
    EXPECT_NE(DrawnSprite("B-normal"), nullptr);
}

TEST(UiButton, ColorTintDarkensWhilePressed) {
    testing_support::TestWorld world;
    auto b = MakeButton("B", MakeCanvas(), {540, 960});
    // The transition is left as made, so this relies on a new button tinting its image.
    b.button->colors.pressed = {100, 100, 100, 255};
    Down(CenterOf(b.object));
    world.Step();
    ASSERT_NE(DrawnSprite("B-normal"), nullptr);
    EXPECT_EQ(DrawnSprite("B-normal")->color, (Color{100, 100, 100, 255}));
    Up(CenterOf(b.object));
    world.Step();
    EXPECT_EQ(DrawnSprite("B-normal")->color, (Color{245, 245, 245, 255})) << "selected tint after the click";
}

TEST(UiHitTest, CoveredHiddenAndNestedButtons) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto covered = MakeButton("Covered", canvas, {540, 300});
    auto hidden = MakeButton("Hidden", canvas, {540, 700});
    auto underHidden = MakeButton("UnderHiddenParent", Box("Folder", canvas, {540, 1100}, {50, 50}), {540, 1100});
    auto parent = MakeButton("Parent", canvas, {540, 1500}, {400, 200});
    // Pointers, because Count keeps a reference: copies in the loop would leave the real counters
    // at 0.
    for (auto* c : {&covered, &hidden, &underHidden, &parent}) Count(*c);

    // A full-screen panel drawn over the first button, and a picture inside the last.
    auto* panel = Box("Panel", canvas, {540, 300}, {1080, 300});
    // Added after the button, the panel lies on top of it, from y 150 to 450. A colour alpha of 0
    // still takes rays, unlike a CanvasGroup alpha of 0, which lets them through.
    panel->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* icon = Box("Icon", parent.object, {600, 1500}, {80, 80});
    icon->AddComponent<Image>()->sprite = MakeSprite("icon");
    auto* deco = Box("Deco", parent.object, {400, 1500}, {80, 80});
    // Without rays the hit falls through to the parent's own image, so a click here still counts
    // for Parent.
    deco->AddComponent<Image>()->raycastTarget = false;
    hidden.object->SetActive(false);
    underHidden.object->parent()->SetActive(false);
    world.Step();

    EXPECT_EQ(HitTest(CenterOf(covered.object)), panel) << "even a transparent image covers what is beneath";
    EXPECT_EQ(HitTest(CenterOf(hidden.object)), nullptr);
    EXPECT_EQ(HitTest(CenterOf(icon)), icon);
    EXPECT_EQ(HitTest(CenterOf(deco)), parent.object);
    // The canvas root has no graphic, so a bare spot gives null.
    EXPECT_EQ(HitTest({10, 1900}), nullptr);

    for (Vec2 at : {CenterOf(covered.object), CenterOf(hidden.object), CenterOf(underHidden.object), CenterOf(icon),
                    CenterOf(deco)}) {
        Click(at);
        world.Step();
    }
    EXPECT_EQ(covered.clicks, 0);
    EXPECT_EQ(hidden.clicks, 0);
    EXPECT_EQ(underHidden.clicks, 0);
    EXPECT_EQ(parent.clicks, 2) << "a click on a child image reaches the parent's button";

    // Hiding the cover lets the click through; a button hidden between press and release gets nothing.
    panel->SetActive(false);
    Click(CenterOf(covered.object));
    world.Step();
    EXPECT_EQ(covered.clicks, 1);
    Down(CenterOf(covered.object));
    world.Step();
    covered.object->SetActive(false);
    Up(CenterOf(covered.object));
    world.Step();
    // The press landed, but the button is inactive by the release, so the count stays at 1.
    EXPECT_EQ(covered.clicks, 1);
}

TEST(UiHitTest, RotatedAndScaledButtonsHitTheirOwnShape) {
    testing_support::TestWorld world;
    auto b = MakeButton("B", MakeCanvas(), {540, 960}, {400, 40});
    // Turned, the 400 x 40 box covers x 520 to 560 and y 760 to 1160, so (540, 1100) is in and
    // (700, 960) out. A test against the unturned box would give the opposite.
    b.object->SetRotation(90);
    world.Step();
    EXPECT_EQ(HitTest({540, 1100}), b.object);
    EXPECT_EQ(HitTest({700, 960}), nullptr);
    b.object->SetRotation(0);
    // Now 800 x 80, x 140 to 940. HitTest reads the transform as it is; no step is needed first.
    b.object->SetLocalScale({2, 2, 1});
    EXPECT_EQ(HitTest({700, 960}), b.object);
}

TEST(UiCanvasGroup, TransparentOrNonBlockingPanelsTakeNoClicks) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto below = MakeButton("Below", canvas, {540, 960}, {600, 600});
    auto* panel = Box("Panel", canvas, {540, 960}, {800, 800});
    auto* group = panel->AddComponent<CanvasGroup>();
    // Neither panel has an image, so what takes or passes the click is the button inside them,
    // under the rule of both groups.
    auto* inner = Box("Inner", panel, {540, 960}, {700, 700});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    auto onPanel = MakeButton("OnPanel", inner, {540, 960});
    Count(below);
    Count(onPanel);

    struct Case {
        float outer, inner;
        bool blocks, interactable;
        int panelClicks, belowClicks;
    };
    // An alpha of 0.01 still takes clicks; 0 in either group lets them through to the button
    // below, as does blocksRaycasts off. Without interactable the click is blocked yet fires
    // nothing, so both counts are 0.
    const Case cases[] = {
        {1, 1, true, true, 1, 0},      {0.01f, 1, true, true, 1, 0}, {0, 1, true, true, 0, 1},
        {1, 0, true, true, 0, 1},      {1, 1, false, true, 0, 1},    {1, 1, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        group->alpha = c.outer;
        innerGroup->alpha = c.inner;
        group->blocksRaycasts = c.blocks;
        group->interactable = c.interactable;
        onPanel.clicks = below.clicks = 0;
        Click({540, 960});
        world.Step();
        EXPECT_EQ(onPanel.clicks, c.panelClicks) << c.outer << " " << c.inner << " " << c.blocks << c.interactable;
        EXPECT_EQ(below.clicks, c.belowClicks) << c.outer << " " << c.inner << " " << c.blocks << c.interactable;
    }
    // The last case leaves the outer group not interactable, which disables the button though its
    // own flag is unchanged. Another case added at the end could alter this.
    EXPECT_EQ(onPanel.button->state(), ButtonState::Disabled);
}

TEST(UiButton, CopiesOfATemplateClickOnTheirOwn) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto tpl = MakeButton("Template", canvas, {300, 300});
    auto* label = Box("Face", tpl.object, {300, 300}, {100, 50});
    auto* face = label->AddComponent<Image>();
    face->sprite = MakeSprite("face");
    tpl.button->targetGraphic = face;
    tpl.button->transition = Button::Transition::SpriteSwap;
    tpl.button->spriteState.pressed = MakeSprite("face-down");
    // Switched off, the template is neither hit nor drawn, so the later checks see the copy alone.
    tpl.object->SetActive(false);

    Object* copy = Object::Instantiate(*tpl.object, canvas);
    copy->SetActive(true);
    copy->SetPosition({700, 1200, 0});
    auto* button = copy->GetComponent<Button>();
    // A reference within the copied tree must point to the copy's own Face; if it still named the
    // template's, the press would swap the wrong picture.
    EXPECT_EQ(button->targetGraphic.get(), copy->FindChild("Face")->GetComponent<Image>());
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    Down(CenterOf(copy));
    world.Step();
    EXPECT_NE(DrawnSprite("face-down"), nullptr);
    Up(CenterOf(copy));
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face->shownSprite()->name, "face") << "the template is untouched";
}

TEST(UiInput, ListenersThatChangeTheTreeAreSafe) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto b = MakeButton("B", canvas, {540, 960});
    Ref<Object> made;
    b.button->onClick.Subscribe([&] {
        // A widget made during the input step, in a world where the UI was already installed.
        made = Box("New", canvas, {540, 300}, {100, 100});
        made->AddComponent<Button>();
        Object::Destroy(b.object);
    });
    Click(CenterOf(b.object));
    // The second click is handled after the first one's listener has destroyed the button it aims
    // at.
    Click(CenterOf(b.object));
    world.Step(2);
    ASSERT_TRUE(made);
    EXPECT_EQ(canvas->FindChild("B"), nullptr);
    // The new box has a Button and no image, so a button alone can be hit.
    EXPECT_EQ(HitTest({540, 300}), made.get());
}

TEST(UiInput, AWidgetMadeInsideAnotherHookInstallsTheUi) {
    testing_support::TestWorld world;
    bool made = false;
    // The first widget installs the UI from inside the run of Input hooks, with these eight
    // already registered.
    for (int i = 0; i < 8; ++i) world.engine().AddHook(Hook::Input, [] {});
    world.engine().AddHook(Hook::Input, [&] {
        if (made) return;
        made = true;
        Box("Late", MakeCanvas(), {540, 960}, {100, 100})->AddComponent<Image>()->sprite = MakeSprite("late");
    });
    world.Step();
    // One step is enough: made during input, the image is drawn in the same frame.
    EXPECT_NE(DrawnSprite("late"), nullptr);
}

TEST(UiInput, BackKeyIsReadAfterInstalling) {
    testing_support::TestWorld world;
    InstallUi(world.engine());
    // A repeated install must behave like a single one.
    InstallUi(world.engine());
    auto& in = world.engine().Service<Input>();
    in.QueueBackKey(true);
    world.Step();
    EXPECT_TRUE(in.BackKeyPressedThisFrame());
    in.QueueBackKey(false);
    world.Step();
    EXPECT_TRUE(in.BackKeyReleasedThisFrame());
    world.Step();
    EXPECT_FALSE(in.BackKeyReleasedThisFrame());
}

}  // namespace
