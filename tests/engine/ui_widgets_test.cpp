/*
 * Builds small widget trees on a test canvas, runs a frame and compares what was drawn or laid out
 * with numbers worked out by hand. The drawing tests create a world first, place objects with Box,
 * set component fields directly and call Step, because draw commands and fitted sizes are read
 * after a frame. LastDrawn and DrawnSprite reflect the latest frame, so a further change needs
 * another Step before the next check. The slider range and rich text parsing tests look at return
 * values without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ratio_fitter.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_fixture;

namespace {

TEST(UiSlider, ClampsEveryValueIntoItsRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // With whole numbers 3.6 becomes 4, so the value is rounded, not cut. A minimum above zero
    // counts too: 0 set in the range 10 to 20 gives 10.
    const Case cases[] = {
        {0, 100, false, 150, 100}, {0, 100, false, -5, 0},  {0, 100, false, 42.5f, 42.5f},
        {0, 10, true, 3.6f, 4},    {10, 20, false, 0, 10},  {0, 500, false, 320.25f, 320.25f},
    };
    testing_support::TestWorld world;
    auto* o = Box("Bar", MakeCanvas(), {540, 960}, {400, 40});
    auto* slider = o->AddComponent<Slider>();
    for (const auto& c : cases) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
    // A range narrowed after the value still bounds what is read back.
    slider->wholeNumbers = false;
    slider->maxValue = 100;
    slider->SetValue(80);
    slider->maxValue = 50;
    EXPECT_FLOAT_EQ(slider->value(), 50);
}

TEST(UiSlider, ReportsChangesAndMovesItsFill) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* bar = Box("Bar", canvas, {540, 960}, {400, 40});
    auto* slider = bar->AddComponent<Slider>();
    slider->maxValue = 200;
    auto* filled = Box("Fill", bar, {540, 960}, {400, 40})->AddComponent<Image>();
    filled->sprite = MakeSprite("fill");
    filled->type = Image::Type::Filled;
    slider->fill = filled;
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    // Three calls yield two reports: 50, nothing for the repeated 50, and 200 for the 900, so
    // listeners get the clamped value and hear of real changes.
    slider->SetValue(50);
    slider->SetValue(50);
    slider->SetValue(900);
    world.Step();
    EXPECT_EQ(seen, (std::vector<float>{50, 200}));
    ASSERT_NE(DrawnSprite("fill"), nullptr);
    EXPECT_FLOAT_EQ(DrawnSprite("fill")->fillAmount, 1);

    slider->SetValue(50);
    world.Step();
    EXPECT_FLOAT_EQ(DrawnSprite("fill")->fillAmount, 0.25f);

    // A simple fill image is stretched from the bar's left edge instead.
    filled->type = Image::Type::Simple;
    world.Step();
    const Rect r = filled->object().WorldRect();
    // The bar is 400 wide and centred on 540, so its left edge is at 340; the value is 50 of 200,
    // and a quarter of 400 makes the fill 100 wide.
    EXPECT_FLOAT_EQ(r.x, 340);
    EXPECT_FLOAT_EQ(r.w, 100);
}

TEST(UiImage, FilledImageDrawsItsClampedFillAmount) {
    testing_support::TestWorld world;
    auto* img = Box("Marker", MakeCanvas(), {540, 960}, {100, 200})->AddComponent<Image>();
    img->sprite = MakeSprite("marker");
    img->type = Image::Type::Filled;
    struct Case {
        float set, drawn;
    };
    for (const Case c : {Case{0.25f, 0.25f}, Case{2, 1}, Case{0.6f, 0.6f}}) {
        img->SetFillAmount(c.set);
        world.Step();
        const DrawCommand* cmd = DrawnSprite("marker");
        ASSERT_NE(cmd, nullptr) << c.set;
        EXPECT_FLOAT_EQ(cmd->fillAmount, c.drawn) << c.set;
        // The rectangle is relative to the object's centre and stays whole at each amount; the
        // fill share travels separately in the command.
        EXPECT_EQ(cmd->rect, (Rect{-50, -100, 100, 200}));
    }
    img->SetFillAmount(-1);
    world.Step();
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
    EXPECT_EQ(DrawnSprite("marker"), nullptr);

    // A simple image ignores the fill amount.
    img->type = Image::Type::Simple;
    world.Step();
    ASSERT_NE(DrawnSprite("marker"), nullptr);
    EXPECT_FLOAT_EQ(DrawnSprite("marker")->fillAmount, 1);
}

TEST(UiImage, PlainRectRespectsAlphaFillAndAspect) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* plain = Box("Plain", canvas, {540, 960}, {100, 200})->AddComponent<Image>();
    plain->color = {10, 20, 30, 128};
    plain->type = Image::Type::Filled;
    plain->SetFillAmount(0.25f);
    auto* pic = Box("Pic", canvas, {540, 960}, {200, 200})->AddComponent<Image>();
    pic->sprite = MakeSprite("wide", 100, 50);
    pic->preserveAspect = true;
    world.Step();

    const auto& cmds = LastDrawn().commands;
    ASSERT_EQ(cmds.size(), 2u);
    // Plain was created first, so it is drawn first. Having no sprite it becomes a Fill command
    // whose rectangle is itself cut down: 200 x 0.25 = 50 high, and since y grows downwards the
    // lower quarter runs from 50 to 100.
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::Fill);
    EXPECT_EQ(cmds[0].color, (Color{10, 20, 30, 128}));
    // The lower quarter of the rect.
    EXPECT_EQ(cmds[0].rect, (Rect{-50, 50, 100, 50}));
    // The 100 by 50 sprite is twice as wide as it is high, so in a 200 by 200 box it gets the full
    // width and 100 of height, centred from -50 to 50.
    EXPECT_EQ(cmds[1].rect, (Rect{-100, -50, 200, 100}));

    plain->SetAlpha(0);
    world.Step();
    EXPECT_EQ(LastDrawn().commands.size(), 1u);
    EXPECT_FLOAT_EQ(plain->alpha(), 0);
    EXPECT_EQ(plain->color.r, 10);
}

TEST(UiDrawing, WalksActiveObjectsParentFirstInSiblingOrder) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto sprited = [&](const std::string& name, Object* parent) {
        auto* o = Box(name, parent, {540, 960}, {10, 10});
        o->AddComponent<Image>()->sprite = MakeSprite(name);
        return o;
    };
    auto* a = sprited("a", canvas);
    sprited("a1", a);
    auto* b = sprited("b", canvas);
    sprited("b1", b);
    auto* c = sprited("c", canvas);
    c->SetActive(false);
    auto* label = Box("label", canvas, {540, 960}, {10, 10})->AddComponent<Text>();
    label->text = "Hi";
    // Moving b to the front takes b1 along, since children are drawn right after their parent; c
    // is inactive and gives no command.
    b->SetAsFirstSibling();
    world.Step();

    std::vector<std::string> order;
    for (const auto& cmd : LastDrawn().commands)
        order.push_back(cmd.kind == DrawCommand::Kind::Text ? cmd.runs.at(0).text : cmd.sprite->name);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "b1", "a", "a1", "Hi"}));
    EXPECT_EQ(LastDrawn().canvasSize, (Vec2{1080, 1920}));
    // Each command maps its local rect onto the canvas through its object's transform.
    EXPECT_EQ(LastDrawn().commands[0].transform.Apply({0, 0}), (Vec2{540, 960}));
}

TEST(UiCanvasGroup, AlphaMultipliesDownTheTree) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* outer = Box("Outer", canvas, {540, 960}, {500, 500});
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    auto* inner = Box("Inner", outer, {540, 960}, {300, 300});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* img = Box("Img", inner, {540, 960}, {100, 100})->AddComponent<Image>();
    img->sprite = MakeSprite("img");
    img->color = {255, 255, 255, 200};
    auto* label = Box("Label", inner, {540, 960}, {100, 100})->AddComponent<Text>();
    label->text = "x";
    world.Step();

    ASSERT_NE(DrawnSprite("img"), nullptr);
    // 200 x 0.5 x 0.5 = 50: the image's own alpha is multiplied by both groups. The label's 64
    // below is 255 / 4 = 63.75 rounded to the nearest number.
    EXPECT_EQ(DrawnSprite("img")->color.a, 50);
    const auto& text = LastDrawn().commands.back();
    EXPECT_EQ(text.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(text.color.a, 64);

    outerGroup->alpha = 0;
    world.Step();
    EXPECT_TRUE(LastDrawn().commands.empty());
}

TEST(UiAspectRatioFitter, KeepsTheRatio) {
    testing_support::TestWorld world;
    auto* canvas = MakeCanvas();
    auto* frame = Box("Frame", canvas, {540, 960}, {400, 400});
    auto* pic = Box("Pic", frame, {100, 100}, {300, 10});
    auto* fitter = pic->AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 2;
    world.Step();
    // Width leads by default: 300 / 2 = 150 replaces the height of 10.
    EXPECT_EQ(pic->size(), (Vec2{300, 150}));

    fitter->mode = AspectRatioFitter::Mode::HeightControlsWidth;
    world.Step();
    EXPECT_EQ(pic->size(), (Vec2{300, 150}));
    // The size was already 300 by 150, which suits both modes, so a new height is needed to show
    // which side leads: 100 x 2 = 200.
    pic->SetSize({10, 100});
    world.Step();
    EXPECT_EQ(pic->size(), (Vec2{200, 100}));

    fitter->mode = AspectRatioFitter::Mode::FitInParent;
    world.Step();
    // The frame spans 340 to 740 across and 760 to 1160 down. Ratio 2 fits as 400 by 200, centred
    // from y 860; ratio 0.5 then fits as 200 by 400 from x 440. The picture's own position of 100,
    // 100 is replaced.
    EXPECT_EQ(pic->WorldRect(), (Rect{340, 860, 400, 200}));
    fitter->aspectRatio = 0.5f;
    world.Step();
    EXPECT_EQ(pic->WorldRect(), (Rect{440, 760, 200, 400}));
}

TEST(UiRichText, ParsesInlineIcons) {
    const auto coin = MakeSprite("coin"), star = MakeSprite("star");
    const std::vector<SpritePtr> sprites{coin, star};
    struct Case {
        std::string text;
        std::vector<std::string> runs;  // "#name" for an icon
    };
    // The number picks from `sprites` by index. A tag with an index past the end, something other
    // than a number or no closing bracket stays literal text and joins the text around it in one
    // run; empty text gives no runs.
    const Case cases[] = {
        {"150<sprite=0>", {"150", "#coin"}},
        {"a<sprite index=1>b", {"a", "#star", "b"}},
        {"<sprite=0><sprite=1>", {"#coin", "#star"}},
        {"<b>bold</b> <sprite=1>", {"<b>bold</b> ", "#star"}},
        {"no icon <sprite=7>!", {"no icon <sprite=7>!"}},
        {"a < b <sprite=0>", {"a < b ", "#coin"}},
        {"open <sprite=0", {"open <sprite=0"}},
        {"<sprite=x>", {"<sprite=x>"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& run : ParseRichText(c.text, sprites))
            got.push_back(run.icon ? "#" + run.icon->name : run.text);
        EXPECT_EQ(got, c.runs) << c.text;
    }
}

TEST(UiRichText, DrawsRunsAndFollowsTextChanges) {
    testing_support::TestWorld world;
    auto* label = Box("Score", MakeCanvas(), {540, 960}, {300, 80})->AddComponent<RichText>();
    label->spriteAsset = {MakeSprite("coin")};
    label->text = "150<sprite=0>";
    world.Step();
    ASSERT_EQ(LastDrawn().commands.size(), 1u);
    const auto& cmd = LastDrawn().commands[0];
    EXPECT_EQ(cmd.kind, DrawCommand::Kind::Text);
    ASSERT_EQ(cmd.runs.size(), 2u);
    EXPECT_EQ(cmd.runs[0].text, "150");
    EXPECT_EQ(cmd.runs[1].icon, label->spriteAsset[0]);

    // Text is a plain field, yet the next frame shows a single run, so the new text is parsed
    // again. The commands are fetched anew below, as the Step has drawn another frame.
    label->text = "151";
    world.Step();
    ASSERT_EQ(LastDrawn().commands.at(0).runs.size(), 1u);
    EXPECT_EQ(LastDrawn().commands[0].runs[0].text, "151");
}

}  // namespace
