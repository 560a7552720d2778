/*
 * Checks scroll views, scrollbars, list layouts and the tree dump against positions and values
 * worked out by hand. ScrollScene builds a 400 x 400 viewport and its content; tests move the
 * content by normalized position, drag, wheel or scrollbar, then compare its top or left edge.
 * Scrolling down moves the content up, so its top runs from 760 down to 760 minus the height
 * beyond 400. The clip tests also read the last frame's draw commands, and the dump tests read the
 * whole tree as JSON. The world must exist before a ScrollScene is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dump.h"
#include "engine/ui/image.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_fixture;

namespace {

// A 400 x 400 viewport at the canvas centre (top edge at y 760, left edge at x 340) over content that starts
// with its top-left corner on the viewport's.
struct ScrollScene {
    // These run in declaration order, each using the one before, so they must not be reordered.
    Object* canvas = MakeCanvas();
    Object* root = Box("Scroll", canvas, {540, 960}, {400, 400});
    Object* viewport = Box("Viewport", root, {540, 960}, {400, 400});
    Object* content = nullptr;
    ScrollView* view = nullptr;

    explicit ScrollScene(Vec2 contentSize, bool vertical = true) {
        content = Object::Create("Content", viewport);
        // With the pivot at the top-left corner, SetPosition places that corner and a later change
        // of size grows right and down.
        content->SetPivot({0, 0});
        content->SetSize(contentSize);
        content->SetPosition({340, 760, 0});
        view = root->AddComponent<ScrollView>();
        view->content = content;
        view->viewport = viewport;
        view->vertical = vertical;
        view->horizontal = !vertical;
    }
    float top() const { return content->WorldRect().y; }
    float left() const { return content->WorldRect().x; }
};

TEST(UiScrollView, NormalizedPositionsMoveTheContent) {
    testing_support::TestWorld world;
    ScrollScene s({400, 1200});
    world.Step();
    EXPECT_FLOAT_EQ(s.view->verticalNormalizedPosition(), 1);
    struct Case {
        float set, top, read;
    };
    // Travel is 1200 - 400 = 800 and 1 means the top: top = 760 - (1 - n) * 800, so 0.5 gives 360.
    // Values outside 0 to 1 are clamped, and read back clamped.
    for (const Case c : {Case{0, -40, 0}, Case{0.5f, 360, 0.5f}, Case{1, 760, 1}, Case{-3, -40, 0}, Case{7, 760, 1}}) {
        s.view->SetVerticalNormalizedPosition(c.set);
        world.Step();
        EXPECT_FLOAT_EQ(s.top(), c.top) << c.set;
        EXPECT_FLOAT_EQ(s.view->verticalNormalizedPosition(), c.read) << c.set;
    }

    ScrollScene h({1000, 400}, false);
    struct HCase {
        float set, left;
    };
    // Horizontally 0 is the start, the reverse of the vertical sense: left = 340 - n * 600, so 0.5
    // gives 40.
    for (const HCase c : {HCase{1, -260}, HCase{0.5f, 40}, HCase{0, 340}}) {
        h.view->SetHorizontalNormalizedPosition(c.set);
        world.Step();
        EXPECT_FLOAT_EQ(h.left(), c.left) << c.set;
        EXPECT_FLOAT_EQ(h.view->horizontalNormalizedPosition(), c.set);
    }
}

TEST(UiScrollView, DragFollowsTheFingerAndDoesNotClick) {
    testing_support::TestWorld world;
    ScrollScene s({400, 1200});
    auto* item = Box("Item", s.content, {540, 900}, {300, 100});
    item->AddComponent<Image>();
    int clicks = 0;
    item->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    world.Step();

    // A small wobble is still a click.
    Down({540, 900});
    // 10 units stay under the drag threshold, so the content keeps still and the release clicks.
    Move({540, 890});
    Up({540, 890});
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(s.top(), 760);

    Down({540, 900});
    world.Step();
    Move({540, 850});
    world.Step();
    // Once past the threshold the content takes up the full 50 units of travel, not just the part
    // beyond it.
    EXPECT_FLOAT_EQ(s.top(), 710);
    // The drag takes the press away from the button, so the release cannot click.
    EXPECT_NE(item->GetComponent<Button>()->state(), ButtonState::Pressed);
    Move({540, 700});
    Up({540, 700});
    world.Step();
    EXPECT_FLOAT_EQ(s.top(), 560);
    EXPECT_EQ(clicks, 1) << "a drag never clicks the button it started on";

    // Clamped at both ends however far the finger goes.
    Down({540, 1100});
    Move({540, -2000});
    Up({540, -2000});
    world.Step();
    EXPECT_FLOAT_EQ(s.top(), -40);
    Down({540, 800});
    Move({540, 1900});
    Up({540, 1900});
    world.Step();
    EXPECT_FLOAT_EQ(s.top(), 760);

    // A horizontal view ignores vertical travel.
    ScrollScene h({1000, 400}, false);
    // The new scene is made later and lies over the first, so it takes this press; its left edge
    // follows the 100 units sideways, 340 to 240.
    Down({540, 960});
    Move({440, 1100});
    Up({440, 1100});
    world.Step();
    EXPECT_FLOAT_EQ(h.left(), 240);
    EXPECT_FLOAT_EQ(h.content->WorldRect().y, 760);
}

TEST(UiScrollView, WheelScrollsAndClamps) {
    testing_support::TestWorld world;
    ScrollScene s({400, 1200});
    s.view->wheelStep = 100;
    struct Case {
        float notches, top;
    };
    // Turned down (negative) it shows what lies further down: the content moves up.
    for (const Case c : {Case{-1, 660}, Case{-2, 460}, Case{1, 560}, Case{9, 760}, Case{-20, -40}}) {
        // Each row starts where the last ended: 760, 660, 460, 560. Then 9 notches would pass the
        // top and stop at 760, and -20 stop at the bottom, -40.
        WheelAt({540, 960}, c.notches);
        world.Step();
        EXPECT_FLOAT_EQ(s.top(), c.top) << c.notches;
    }
    WheelAt({100, 100}, 5);
    world.Step();
    EXPECT_FLOAT_EQ(s.top(), -40) << "the wheel outside the viewport scrolls nothing";
}

TEST(UiScrollView, ClipsItsContentForDrawingAndClicks) {
    testing_support::TestWorld world;
    ScrollScene s({400, 1200});
    // Across the viewport's bottom edge (y 1160): drawn inside the clip, clickable only above the edge.
    auto* below = Box("Below", s.content, {540, 1150}, {300, 100});
    below->AddComponent<Image>()->sprite = MakeSprite("below");
    int clicks = 0;
    below->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    world.Step();

    // Inside the box, which spans y 1100 to 1200, but past the viewport's edge.
    Click({540, 1180});
    world.Step();
    EXPECT_EQ(clicks, 0) << "outside the viewport";
    EXPECT_EQ(HitTest({540, 1180}), nullptr);
    EXPECT_EQ(ButtonFor(HitTest({540, 1140})), below->GetComponent<Button>());
    const auto& cmds = LastDrawn().commands;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::PushClip);
    EXPECT_EQ(cmds[0].transform.Apply({cmds[0].rect.x, cmds[0].rect.y}), (Vec2{340, 760}));
    EXPECT_EQ(cmds[1].sprite->name, "below");
    EXPECT_EQ(cmds[2].kind, DrawCommand::Kind::PopClip);

    s.view->SetVerticalNormalizedPosition(0.5f);
    // Half of the 800 travel lifts the box by 400, so the point that was cut off now lies in view.
    Click({540, 1180 - 400});
    world.Step();
    EXPECT_EQ(clicks, 1);
}

// A picture that counts its decodes, as one loaded by name would decode on first draw.
struct CountingSource : PictureSource {
    int decodes = 0;
    std::shared_ptr<const Picture> Decode(const Sprite&) override {
        ++decodes;
        // Returns a fresh picture on each call, so a count that stays at 1 shows the caller keeps
        // the first.
        return std::make_shared<const Picture>(10, 10, Color{255, 255, 255, 255});
    }
};

TEST(UiScrollView, WhatLiesWhollyOutsideItsClipIsNotDrawnNorDecodedUntilItComesIntoView) {
    testing_support::TestWorld world;
    ScrollScene s({400, 2000});  // viewport x 340..740, y 760..1160; the content scrolls up to 1600
    struct Case {
        const char* name;
        bool inContent;
        Vec2 at, size;
        bool shownFirst, shownAfter;  // after scrolling 400 up and moving the off-canvas box in
    };
    // The content rises by 400 between the two checks. Inside, y 810 to 910, leaves through the
    // top; AcrossTheEdge, 1130 to 1230, then meets the top edge at 760 instead; Below comes to 950
    // to 1050. BesideTheViewport stays right of x 740.
    const Case cases[] = {
        {"Inside", true, {540, 860}, {300, 100}, true, false},
        {"AcrossTheEdge", true, {540, 1180}, {300, 100}, true, true},
        {"Below", true, {540, 1400}, {300, 100}, false, true},
        {"BeyondTheCanvas", true, {540, 2600}, {300, 100}, false, false},
        {"BesideTheViewport", true, {900, 860}, {100, 100}, false, false},
        {"OffCanvas", false, {1300, 300}, {200, 200}, false, true},
    };
    std::vector<std::shared_ptr<CountingSource>> sources;
    std::vector<Object*> boxes;
    for (const Case& c : cases) {
        Object* box = Box(c.name, c.inContent ? s.content : s.canvas, c.at, c.size);
        auto source = std::make_shared<CountingSource>();
        auto sprite = std::make_shared<Sprite>();
        sprite->name = c.name;
        sprite->rect = {0, 0, 10, 10};
        sprite->source = source;
        box->AddComponent<Image>()->sprite = sprite;
        // Kept in step with cases by index; boxes.back() below relies on OffCanvas being the last
        // row.
        sources.push_back(source);
        boxes.push_back(box);
    }
    // A box outside the clip does not hide its children inside it.
    Object* holder = Box("Holder", s.content, {540, 1500}, {300, 100});
    holder->AddComponent<Image>()->sprite = MakeSprite("holder");
    // The holder spans y 1450 to 1550, out of view, while this child sits at 875 to 925. Skipping
    // a culled box's whole subtree would lose it.
    Box("HeldInside", holder, {540, 900}, {100, 50})->AddComponent<Image>()->sprite = MakeSprite("heldInside");
    world.Step();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(DrawnSprite(cases[i].name) != nullptr, cases[i].shownFirst) << cases[i].name;
        EXPECT_EQ(sources[i]->decodes, cases[i].shownFirst ? 1 : 0) << cases[i].name;
    }
    EXPECT_FALSE(DrawnSprite("holder"));
    EXPECT_TRUE(DrawnSprite("heldInside"));

    // The travel is 2000 - 400 = 1600, and a quarter of it is 400, so the top goes to 360.
    s.view->SetVerticalNormalizedPosition(0.75f);
    boxes.back()->SetPosition({900, 300, 0});
    world.Step();
    EXPECT_FLOAT_EQ(s.top(), 360);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One decode at most: leaving the view or being drawn again adds none.
        const bool everShown = cases[i].shownFirst || cases[i].shownAfter;
        EXPECT_EQ(DrawnSprite(cases[i].name) != nullptr, cases[i].shownAfter) << cases[i].name;
        EXPECT_EQ(sources[i]->decodes, everShown ? 1 : 0) << cases[i].name;
    }
}

TEST(UiScrollbar, StaysInStepWithItsView) {
    testing_support::TestWorld world;
    ScrollScene s({400, 1600});
    auto* bar = Box("Bar", s.root, {760, 960}, {20, 400})->AddComponent<Scrollbar>();
    s.view->verticalScrollbar = bar;
    std::vector<float> seen;
    bar->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    world.Step();
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_FLOAT_EQ(bar->size, 0.25f);

    s.view->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    bar->SetValue(0);
    EXPECT_FLOAT_EQ(s.top(), 760 - 1200);
    bar->SetValue(5);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_FLOAT_EQ(s.top(), 760);
    // Just the bar's own SetValue calls are reported, with 5 clamped to 1; moves coming from the
    // view are silent, so the two do not answer each other in a loop.
    EXPECT_EQ(seen, (std::vector<float>{0, 1}));

    // Track, then a handle a quarter of the track long at the top.
    world.Step();
    const auto& cmds = LastDrawn().commands;
    ASSERT_GE(cmds.size(), 2u);
    const DrawCommand& handle = cmds.back();
    // Value 1 puts the handle at the top of the track, which spans x 750 to 770 and y 760 to 1160;
    // its length is 0.25 * 400 = 100.
    EXPECT_EQ(handle.transform.Apply({handle.rect.x, handle.rect.y}), (Vec2{750, 760}));
    EXPECT_FLOAT_EQ(handle.rect.h, 100);
}

TEST(UiListLayout, GridReflowsWhenChildrenChange) {
    testing_support::TestWorld world;
    ScrollScene s({400, 10});
    auto* layout = s.content->AddComponent<ListLayout>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->constraint = ListLayout::Constraint::FixedColumns;
    layout->count = 3;
    layout->padding = {.left = 5, .top = 8};
    std::vector<Object*> items;
    for (int i = 0; i < 7; ++i) items.push_back(Object::Create("Item" + std::to_string(i), s.content));
    auto topLeft = [](const Object* o) { return Vec2{o->WorldRect().x, o->WorldRect().y}; };
    // Cell (col, row) from the content's top-left corner at (340, 760).
    auto cell = [](int col, int row) {
        return Vec2{340 + 5 + static_cast<float>(col) * 110, 760 + 8 + static_cast<float>(row) * 70};
    };
    world.Step();
    EXPECT_EQ(topLeft(items[0]), cell(0, 0));
    // With three columns, item i sits at column i % 3, row i / 3: item 4 at (1, 1), item 6 at (0,
    // 2).
    EXPECT_EQ(topLeft(items[4]), cell(1, 1));
    EXPECT_EQ(topLeft(items[6]), cell(0, 2));
    EXPECT_EQ(items[6]->size(), (Vec2{100, 50}));
    // Padding plus rows, less one gap, since none follows the last row: 8 + 210 - 20 = 198.
    EXPECT_FLOAT_EQ(s.content->size().y, 8 + 3 * 70 - 20);

    items[1]->SetActive(false);
    world.Step();
    // An inactive child takes no cell, so those after it move up by one and the third row goes.
    EXPECT_EQ(topLeft(items[2]), cell(1, 0));
    EXPECT_EQ(topLeft(items[6]), cell(2, 1));
    EXPECT_FLOAT_EQ(s.content->size().y, 8 + 2 * 70 - 20);

    items[6]->SetAsFirstSibling();
    world.Step();
    // Cells follow sibling order, not order of creation.
    EXPECT_EQ(topLeft(items[6]), cell(0, 0));
    EXPECT_EQ(topLeft(items[0]), cell(1, 0));

    items[1]->SetActive(true);
    Object* added = Object::Create("Added", s.content);
    world.Step();
    EXPECT_EQ(topLeft(items[1]), cell(2, 0));
    EXPECT_EQ(topLeft(added), cell(1, 2));

    // Between reflows a child may be moved, as a fly-in tween does.
    added->SetPosition({0, 0, 0});
    world.Step();
    // The layout places children when the list changes, not every frame; otherwise it would undo
    // the move.
    EXPECT_EQ(added->position(), (Vec3{0, 0, 0}));
    Object::Destroy(items[3]);
    world.Step(2);
    // The removal brings on a reflow, which also takes the moved child back into line, now
    // seventh.
    EXPECT_EQ(topLeft(added), cell(0, 2));
}

TEST(UiListLayout, RowsAndColumnsSizeTheContentForScrolling) {
    testing_support::TestWorld world;
    ScrollScene s({10, 400}, false);
    auto* layout = s.content->AddComponent<ListLayout>();
    layout->kind = ListLayout::Kind::Row;
    layout->spacing = {20, 0};
    layout->padding = {.left = 10, .right = 30};
    for (float w : {100.0f, 200.0f, 300.0f}) Object::Create("Cat", s.content)->SetSize({w, 80});
    world.Step();
    // Unlike the grid, a row keeps each child's own width: 600 of widths, two gaps of 20, and both
    // paddings make 680.
    EXPECT_FLOAT_EQ(s.content->size().x, 10 + 600 + 40 + 30);
    EXPECT_FLOAT_EQ(s.content->GetChild(2)->WorldRect().x, 340 + 10 + 100 + 20 + 200 + 20);
    EXPECT_FLOAT_EQ(s.content->GetChild(2)->WorldRect().y, 760);

    // The view can scroll to the end of a list filled this very frame.
    for (int i = 0; i < 3; ++i) Object::Create("More", s.content)->SetSize({100, 80});
    // No step has run since the children were added, so the layout must be brought up to date
    // before the travel is worked out; the old width would stop the view short.
    s.view->SetHorizontalNormalizedPosition(1);
    const float width = 10 + 900 + 100 + 30;
    EXPECT_FLOAT_EQ(s.content->size().x, width);
    EXPECT_FLOAT_EQ(s.left(), 340 - (width - 400));

    layout->kind = ListLayout::Kind::Column;
    layout->spacing = {0, 5};
    world.Step();
    EXPECT_FLOAT_EQ(s.content->size().y, 6 * 80 + 25);
    EXPECT_FLOAT_EQ(s.content->GetChild(1)->WorldRect().y, 760 + 85);
}

TEST(UiDump, WritesTheTreeWithWidgetState) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* b = Box("Play", canvas, {540, 500}, {200, 100});
    b->AddComponent<Image>()->sprite = MakeSprite("play");
    auto* button = b->AddComponent<Button>();
    button->transition = Button::Transition::SpriteSwap;
    button->spriteState.pressed = MakeSprite("play-down");
    Box("Label", b, {540, 500}, {200, 100})->AddComponent<Text>()->text = "Play";
    auto* bar = Box("Bar", canvas, {540, 900}, {400, 40});
    auto* slider = bar->AddComponent<Slider>();
    // Set before the value, so that 7 is in range when it is given.
    slider->maxValue = 10;
    slider->SetValue(7);
    Box("Hidden", canvas, {0, 0}, {1, 1})->SetActive(false);
    // No release follows, so the button is still pressed when the tree is dumped.
    Down(CenterOf(b));
    world.Step();

    const auto dump = DumpTree(world.engine());
    ASSERT_EQ(dump["roots"].size(), 1u);
    // A reference into dump, which must stay alive as long as it is used. Children come in sibling
    // order, and the inactive one is listed too.
    const auto& kids = dump["roots"][0]["children"];
    ASSERT_EQ(kids.size(), 3u);
    const auto& play = kids[0];
    EXPECT_EQ(play["name"], "Play");
    EXPECT_EQ(play["position"], (nlohmann::json{540, 500}));
    EXPECT_EQ(play["size"], (nlohmann::json{200, 100}));
    // The picture on show, not the one assigned.
    EXPECT_EQ(play["image"]["sprite"], "play-down");
    EXPECT_EQ(play["button"]["state"], "pressed");
    EXPECT_EQ(play["button"]["interactable"], true);
    EXPECT_EQ(play["children"][0]["text"], "Play");
    EXPECT_EQ(kids[1]["slider"], 7);
    EXPECT_EQ(kids[2]["activeSelf"], false);
    EXPECT_EQ(kids[2]["activeInHierarchy"], false);
    EXPECT_EQ(dump["frame"], 1);
}

// A component the engine knows nothing about.
class Wardrobe : public ComponentOf<Wardrobe> {};

TEST(UiDump, ListsEveryComponentByKindWithTheStateATestReads) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* panel = canvas->AddComponent<CanvasGroup>();
    panel->alpha = 0.25f;
    canvas->AddComponent<Wardrobe>()->SetEnabled(false);
    auto* b = Box("Buy", canvas, {540, 500}, {200, 100});
    auto* img = b->AddComponent<Image>();
    img->sprite = MakeSprite("coin");
    img->type = Image::Type::Filled;
    img->SetFillAmount(0.4f);
    b->AddComponent<Button>()->interactable = false;
    auto* label = Box("Money", canvas, {540, 700}, {200, 100})->AddComponent<Text>();
    label->text = "120";
    auto* bar = Box("Bar", canvas, {540, 900}, {400, 40});
    auto* slider = bar->AddComponent<Slider>();
    slider->maxValue = 4;
    slider->SetValue(3);
    world.Step();

    const auto dump = DumpTree(world.engine());
    const auto& root = dump["roots"][0];
    ASSERT_EQ(root["components"].size(), 2u);
    EXPECT_EQ(root["components"][0]["kind"], "CanvasGroup");
    EXPECT_FLOAT_EQ(root["components"][0]["alpha"].get<float>(), 0.25f);
    // The whole entry is compared: a kind unknown to the engine gives its name and enabled flag
    // and nothing more.
    EXPECT_EQ(root["components"][1], (nlohmann::json{{"kind", "Wardrobe"}, {"enabled", false}}));
    EXPECT_FLOAT_EQ(root["alpha"].get<float>(), 0.25f);  // the older keys stay

    const auto& buy = root["children"][0]["components"];
    ASSERT_EQ(buy.size(), 2u);
    EXPECT_EQ(buy[0]["kind"], "Image");
    EXPECT_EQ(buy[0]["sprite"], "coin");
    EXPECT_EQ(buy[0]["type"], "filled");
    // Read back as float, since 0.4f is not the same number as the double 0.4.
    EXPECT_FLOAT_EQ(buy[0]["fillAmount"].get<float>(), 0.4f);
    EXPECT_EQ(buy[1]["kind"], "Button");
    EXPECT_EQ(buy[1]["interactable"], false);
    EXPECT_EQ(buy[1]["state"], "disabled");

    const auto& money = root["children"][1]["components"][0];
    EXPECT_EQ(money["kind"], "Text");
    EXPECT_EQ(money["text"], "120");
    const auto& value = root["children"][2]["components"][0];
    EXPECT_EQ(value["kind"], "Slider");
    EXPECT_EQ(value["value"], 3);
    EXPECT_EQ(value["maxValue"], 4);
}

}  // namespace
