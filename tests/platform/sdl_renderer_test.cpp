#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/cairo_png.h"
#include "support/test_world.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::Picture;
using engine::Rect;

constexpr Color kClear{250, 236, 244, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 200, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

bool Near(Color a, Color b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Str(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

engine::SpritePtr SolidSprite(Color c, int w = 8, int h = 8) {
    auto pic = std::make_shared<Picture>(w, h, c);
    return engine::Sprite::FromPicture("solid", pic, {0, 0, w, h}, {0.5f, 0.5f});
}

// A whole-figure picture as the worn items are: 720 x 1280 with ink in a 90 x 70 patch near its foot (every
// pixel of it different, its top and bottom rows half transparent), clear elsewhere.
engine::SpritePtr SparseSprite() {
    auto pic = std::make_shared<Picture>(720, 1280, Color{0, 0, 0, 0});
    for (int y = 1100; y < 1170; ++y)
        for (int x = 293; x < 383; ++x) {
            const auto alpha = static_cast<std::uint8_t>(y == 1100 || y == 1169 ? 128 : 255);
            pic->SetPixel(x, y, {static_cast<std::uint8_t>(x * 7 % 256), static_cast<std::uint8_t>(y * 5 % 256), 128,
                                 alpha});
        }
    return engine::Sprite::FromPicture("sparse", pic, {0, 0, 720, 1280}, {0.5f, 0.5f});
}

std::unique_ptr<engine::sdl::Platform> OpenHeadless(int w, int h) {
    engine::sdl::PlatformOptions o;
    o.headless = true;
    o.windowWidth = w;
    o.windowHeight = h;
    std::string error;
    auto p = engine::sdl::Platform::Open(o, &error);
    EXPECT_TRUE(p) << error;
    return p;
}

// Ink: pixels that are not the clear colour; its bounding box tells where text landed.
struct Ink {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink FindInk(const Picture& pic, Color background = kClear) {
    Ink ink;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (!Near(pic.GetPixel(x, y), background, 8)) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// A canvas the size of the window, so canvas units are pixels.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = OpenHeadless(540, 960);
        ASSERT_TRUE(platform_);
    }

    DrawList Canvas() const {
        DrawList list;
        list.canvasSize = {540, 960};
        list.clearColor = kClear;
        return list;
    }
    static DrawCommand Fill(Rect r, Color c) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Fill;
        cmd.rect = r;
        cmd.color = c;
        return cmd;
    }
    static DrawCommand SpriteAt(engine::SpritePtr s, Rect r, Color tint = {255, 255, 255, 255}) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Sprite;
        cmd.sprite = std::move(s);
        cmd.rect = r;
        cmd.color = tint;
        return cmd;
    }
    static DrawCommand Label(std::string text, Rect r, engine::TextAlign align = engine::TextAlign::Center,
                             float size = 40) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Text;
        cmd.rect = r;
        cmd.runs = {{std::move(text), nullptr}};
        cmd.style.fontSize = size;
        cmd.style.color = {0, 0, 0, 255};
        cmd.style.align = align;
        return cmd;
    }
    Picture Draw(const DrawList& list) {
        platform_->renderer().Render(list);
        return platform_->ReadFrame();
    }

    std::unique_ptr<engine::sdl::Platform> platform_;
};

TEST_F(SdlRendererTest, FillCoversItsRectAndNothingElse) {
    auto list = Canvas();
    list.commands.push_back(Fill({100, 200, 50, 40}, kRed));
    const Picture frame = Draw(list);
    ASSERT_EQ(frame.width(), 540);
    ASSERT_EQ(frame.height(), 960);
    struct Probe {
        int x, y;
        Color expected;
    };
    for (const Probe& p : {Probe{100, 200, kRed}, Probe{149, 239, kRed}, Probe{125, 220, kRed},
                           Probe{99, 220, kClear}, Probe{150, 220, kClear}, Probe{125, 199, kClear},
                           Probe{125, 240, kClear}})
        EXPECT_TRUE(Near(frame.GetPixel(p.x, p.y), p.expected))
            << p.x << "," << p.y << " is " << Str(frame.GetPixel(p.x, p.y));
}

TEST_F(SdlRendererTest, SpriteShowsItsOwnPixels) {
    // Left half green, right half blue.
    auto pic = std::make_shared<Picture>(8, 8, kGreen);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) pic->SetPixel(x, y, kBlue);
    auto list = Canvas();
    list.commands.push_back(SpriteAt(engine::Sprite::FromPicture("halves", pic, {0, 0, 8, 8}, {0.5f, 0.5f}),
                                     {200, 300, 80, 80}));
    const Picture frame = Draw(list);
    EXPECT_TRUE(Near(frame.GetPixel(215, 340), kGreen)) << Str(frame.GetPixel(215, 340));
    EXPECT_TRUE(Near(frame.GetPixel(265, 340), kBlue)) << Str(frame.GetPixel(265, 340));
    EXPECT_TRUE(Near(frame.GetPixel(195, 340), kClear));
}

// Where a sprite loaded by name gets its pixels: 8 x 8 green ones, counted.
struct GreenSource : engine::PictureSource {
    int decodes = 0;
    std::shared_ptr<const Picture> Decode(const engine::Sprite&) override {
        ++decodes;
        return std::make_shared<const Picture>(8, 8, kGreen);
    }
};

// A sprite that can decode its pixels again (one loaded by name) gives them up once its texture is made and
// is drawn from the texture after that; code that reads its pixels gets them decoded again. One made from
// pixels keeps them.
TEST_F(SdlRendererTest, ADecodableSpriteLetsItsPixelsGoOnceItsTextureIsMade) {
    auto source = std::make_shared<GreenSource>();
    auto named = engine::Sprite::FromPicture("named", nullptr, {0, 0, 8, 8}, {0.5f, 0.5f});
    named->source = source;
    ASSERT_TRUE(named->Prepare());
    EXPECT_EQ(source->decodes, 1);
    auto made = SolidSprite(kRed);

    auto list = Canvas();
    list.commands.push_back(SpriteAt(named, {100, 100, 80, 80}));
    list.commands.push_back(SpriteAt(made, {300, 100, 80, 80}));
    for (int frame = 0; frame < 5; ++frame) {
        const Picture shown = Draw(list);
        EXPECT_TRUE(Near(shown.GetPixel(140, 140), kGreen)) << frame << ": " << Str(shown.GetPixel(140, 140));
        EXPECT_TRUE(Near(shown.GetPixel(340, 140), kRed)) << frame;
        EXPECT_FALSE(named->picture) << frame;
        EXPECT_TRUE(made->picture) << frame;
    }
    EXPECT_EQ(source->decodes, 1);
    EXPECT_TRUE(named->Prepare());  // the next draw leaves it alone
    EXPECT_EQ(source->decodes, 1);

    const Picture* read = named->Pixels();  // as the trimmer or a portrait reads it
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPixel(3, 3), kGreen);
    EXPECT_EQ(source->decodes, 2);
}

// Pictures decoded ahead get their textures before they are drawn: as far as the time given reaches, never
// decoding, and kept however long the screen that shows them takes to come; the first draw decodes nothing.
TEST_F(SdlRendererTest, TexturesMadeAheadWaitForTheirFirstDrawAndItDecodesNothing) {
    auto source = std::make_shared<GreenSource>();
    auto decoded = engine::Sprite::FromPicture("decoded", std::make_shared<const Picture>(8, 8, kGreen),
                                               {0, 0, 8, 8}, {0.5f, 0.5f});
    decoded->source = source;
    auto undecoded = engine::Sprite::FromPicture("undecoded", nullptr, {0, 0, 8, 8}, {0.5f, 0.5f});
    undecoded->source = source;
    auto& r = platform_->renderer();

    // A frame that made a texture of its own gets nothing more; the next, drawing the same, does.
    auto other = Canvas();
    other.commands.push_back(SpriteAt(SolidSprite(kRed), {0, 0, 40, 40}));
    r.Render(other);
    EXPECT_TRUE(r.MakeTexturesAhead({undecoded, decoded}, std::chrono::seconds(1)));
    EXPECT_FALSE(r.Uploaded(*decoded));
    r.Render(other);
    EXPECT_TRUE(r.MakeTexturesAhead({undecoded, decoded}, std::chrono::nanoseconds(0)));  // no time: some left
    EXPECT_FALSE(r.Uploaded(*decoded));
    EXPECT_FALSE(r.MakeTexturesAhead({undecoded, decoded}, std::chrono::seconds(1)));
    EXPECT_TRUE(r.Uploaded(*decoded));
    EXPECT_FALSE(r.Uploaded(*undecoded));  // nothing is decoded for it
    EXPECT_EQ(source->decodes, 0);
    EXPECT_FALSE(decoded->picture);
    EXPECT_TRUE(decoded->InTexture());

    // Far longer than an unused texture is kept.
    for (int frame = 0; frame < 300; ++frame) r.Render(other);
    auto list = Canvas();
    list.commands.push_back(SpriteAt(decoded, {100, 100, 80, 80}));
    const Picture shown = Draw(list);
    EXPECT_TRUE(Near(shown.GetPixel(140, 140), kGreen)) << Str(shown.GetPixel(140, 140));
    EXPECT_EQ(source->decodes, 0);
}

// A mostly clear picture keeps a texture of its ink only, and looks as the whole picture would: drawn
// smaller (then from a window-size texture), at its own size, and magnified three times across the canvas's
// edge as the close-up shows worn items.
TEST_F(SdlRendererTest, AMostlyClearPictureKeepsOnlyItsInkAndLooksAsWhole) {
    struct Case {
        const char* name;
        Rect at;
    };
    auto& r = platform_->renderer();
    for (const Case& c : {Case{"smaller", {117, 208, 306, 544}}, Case{"own size", {-90, -200, 720, 1280}},
                          Case{"magnified across the edge", {-700, -2400, 2160, 3840}}}) {
        auto list = Canvas();
        list.commands.push_back(SpriteAt(SparseSprite(), c.at));
        const auto shown = [&](bool cut) {
            r.SetWindowSizeTextures(cut);
            for (int frame = 0; frame < 10; ++frame) r.Render(list);
            return platform_->ReadFrame();
        };
        const Picture whole = shown(false);
        const std::size_t wholeBytes = r.TextureBytes();
        const Picture cut = shown(true);
        const Ink ink = FindInk(cut);
        EXPECT_GT(ink.count, 500) << c.name;
        int off = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (!Near(whole.GetPixel(x, y), cut.GetPixel(x, y))) ++off;
        EXPECT_EQ(off, 0) << c.name << ": pixels unlike the whole picture's";
        EXPECT_GE(wholeBytes, 720u * 1280 * 4) << c.name;
        EXPECT_LT(r.TextureBytes() * 20, wholeBytes) << c.name << ": " << r.TextureBytes() << " bytes";
    }
}

// Nothing of it can show: not even its texture is made.
TEST_F(SdlRendererTest, APictureWhollyOutsideTheCanvasGetsNoTexture) {
    auto list = Canvas();
    list.commands.push_back(SpriteAt(SolidSprite(kRed), {-300, 100, 200, 200}));
    list.commands.push_back(SpriteAt(SolidSprite(kGreen), {100, 1000, 200, 200}));
    Draw(list);
    EXPECT_EQ(platform_->renderer().CachedSpriteTextures(), 0u);
    list.commands.push_back(SpriteAt(SolidSprite(kBlue), {-100, 900, 200, 200}));  // a corner shows
    EXPECT_TRUE(Near(Draw(list).GetPixel(50, 950), kBlue));
    EXPECT_EQ(platform_->renderer().CachedSpriteTextures(), 1u);
}

TEST_F(SdlRendererTest, HalfAlphaBlendsWithWhatIsBelow) {
    const auto blend = [](std::uint8_t top, std::uint8_t below) {
        return static_cast<std::uint8_t>((top * 128 + below * 127) / 255);
    };
    const Color expected{blend(255, kClear.r), blend(0, kClear.g), blend(0, kClear.b), 255};
    struct Case {
        const char* name;
        DrawCommand cmd;
    };
    for (const Case& c : {Case{"fill", Fill({0, 0, 100, 100}, {255, 0, 0, 128})},
                          Case{"tinted sprite", SpriteAt(SolidSprite(kRed), {0, 0, 100, 100}, {255, 255, 255, 128})},
                          Case{"half-transparent pixels",
                               SpriteAt(SolidSprite({255, 0, 0, 128}), {0, 0, 100, 100})}}) {
        auto list = Canvas();
        list.commands.push_back(c.cmd);
        const Color got = Draw(list).GetPixel(50, 50);
        EXPECT_TRUE(Near(got, expected, 3)) << c.name << ": " << Str(got) << " vs " << Str(expected);
    }
}

TEST_F(SdlRendererTest, TintMultipliesTheSpriteColour) {
    auto list = Canvas();
    list.commands.push_back(SpriteAt(SolidSprite({255, 255, 255, 255}), {0, 0, 100, 100}, {255, 0, 128, 255}));
    EXPECT_TRUE(Near(Draw(list).GetPixel(50, 50), {255, 0, 128, 255}));
}

TEST_F(SdlRendererTest, VerticalFillShowsOnlyTheLowerPart) {
    // A 100-unit-high rect from y = 400: the edge of what is shown sits at 500 - 100 * fill.
    for (float fill : {0.3f, 0.75f, 1.0f}) {
        auto list = Canvas();
        auto cmd = SpriteAt(SolidSprite(kGreen, 10, 100), {300, 400, 100, 100});
        cmd.fillAmount = fill;
        list.commands.push_back(cmd);
        const Picture frame = Draw(list);
        const int edge = 500 - static_cast<int>(100 * fill);
        EXPECT_TRUE(Near(frame.GetPixel(350, edge + 2), kGreen)) << fill;
        EXPECT_TRUE(Near(frame.GetPixel(350, 497), kGreen)) << fill;
        if (fill < 1) {
            EXPECT_TRUE(Near(frame.GetPixel(350, edge - 3), kClear)) << fill;
        }
    }
    auto list = Canvas();
    auto none = SpriteAt(SolidSprite(kGreen), {300, 400, 100, 100});
    none.fillAmount = 0;
    list.commands.push_back(none);
    EXPECT_EQ(FindInk(Draw(list)).count, 0);
}

TEST_F(SdlRendererTest, RotationTurnsTheRectAboutItsCentre) {
    // A 200 x 20 bar centred on (270, 480), turned a quarter: it stands upright.
    for (DrawCommand cmd : {Fill({-100, -10, 200, 20}, kRed), SpriteAt(SolidSprite(kRed), {-100, -10, 200, 20})}) {
        cmd.transform = engine::Affine::Make({270, 480, 0}, 90, {1, 1, 1});
        auto list = Canvas();
        list.commands.push_back(cmd);
        const Picture frame = Draw(list);
        EXPECT_TRUE(Near(frame.GetPixel(270, 400), kRed)) << Str(frame.GetPixel(270, 400));
        EXPECT_TRUE(Near(frame.GetPixel(270, 560), kRed));
        EXPECT_TRUE(Near(frame.GetPixel(350, 480), kClear));
        EXPECT_TRUE(Near(frame.GetPixel(190, 480), kClear));
    }
}

TEST_F(SdlRendererTest, ClipsNestAndLimitDrawing) {
    auto clip = [](Rect r) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::PushClip;
        c.rect = r;
        return c;
    };
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    auto list = Canvas();
    list.commands = {clip({0, 0, 100, 100}), Fill({50, 50, 100, 100}, kRed),
                     clip({80, 80, 100, 100}), Fill({0, 0, 540, 960}, kBlue), pop,
                     clip({0, 0, 0, 0}), Fill({0, 0, 540, 960}, kGreen), pop, pop,
                     Fill({300, 300, 10, 10}, kGreen)};
    const Picture frame = Draw(list);
    EXPECT_TRUE(Near(frame.GetPixel(60, 60), kRed));
    EXPECT_TRUE(Near(frame.GetPixel(90, 90), kBlue));     // inside both clips
    EXPECT_TRUE(Near(frame.GetPixel(120, 120), kClear));  // outside the outer clip
    EXPECT_TRUE(Near(frame.GetPixel(10, 10), kClear));    // the empty clip hid the green cover
    EXPECT_TRUE(Near(frame.GetPixel(305, 305), kGreen));  // drawing after the clips is free again
}

TEST_F(SdlRendererTest, TextInksInsideItsRectAtEachAlignment) {
    const Rect rect{40, 600, 460, 80};
    struct Case {
        engine::TextAlign align;
        const char* name;
    };
    for (const Case& c : {Case{engine::TextAlign::Left, "left"}, Case{engine::TextAlign::Center, "center"},
                          Case{engine::TextAlign::Right, "right"}}) {
        auto list = Canvas();
        list.commands.push_back(Label("Hello", rect, c.align));
        const Ink ink = FindInk(Draw(list));
        ASSERT_GT(ink.count, 200) << c.name;
        EXPECT_GE(ink.left, 40) << c.name;
        EXPECT_LE(ink.right, 500) << c.name;
        EXPECT_GE(ink.top, 600) << c.name;
        EXPECT_LE(ink.bottom, 680) << c.name;
        const int mid = (ink.left + ink.right) / 2;
        switch (c.align) {
            case engine::TextAlign::Left: EXPECT_LT(ink.left, 50) << c.name; break;
            case engine::TextAlign::Right: EXPECT_GT(ink.right, 490) << c.name; break;
            case engine::TextAlign::Center: EXPECT_NEAR(mid, 270, 4) << c.name; break;
        }
    }
}

TEST_F(SdlRendererTest, LongTextWrapsToTheRectWidth) {
    auto list = Canvas();
    list.commands.push_back(Label("one two three four five six seven eight", {170, 300, 200, 400}));
    const Ink ink = FindInk(Draw(list));
    EXPECT_GE(ink.left, 170);
    EXPECT_LE(ink.right, 370);
    EXPECT_GT(ink.bottom - ink.top, 3 * 40);  // four lines or more, not one
}

TEST_F(SdlRendererTest, InlineIconIsDrawnALineHighBetweenWords) {
    auto list = Canvas();
    auto cmd = Label("", {20, 300, 500, 100}, engine::TextAlign::Left, 40);
    cmd.runs = {{"A ", nullptr}, {"", SolidSprite(kGreen, 10, 10)}, {" B", nullptr}};
    list.commands.push_back(cmd);
    const Picture frame = Draw(list);
    Ink green;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (Near(frame.GetPixel(x, y), kGreen, 10)) {
                ++green.count;
                green.left = std::min(green.left, x);
                green.right = std::max(green.right, x);
                green.top = std::min(green.top, y);
                green.bottom = std::max(green.bottom, y);
            }
    ASSERT_GT(green.count, 0);
    const int height = green.bottom - green.top + 1;
    EXPECT_GE(height, 40);
    EXPECT_LE(height, 60);
    EXPECT_NEAR(green.right - green.left + 1, height, 2);  // square icon stays square
    EXPECT_GT(green.left, 30);                              // after the "A"
}

// A world stepped frame by frame and drawn by the headless window's renderer.
class SdlRendererFrames : public ::testing::Test {
protected:
    void SetUp() override {
        platform = OpenHeadless(540, 960);
        ASSERT_TRUE(platform);
        platform->Install(world.engine());
    }

    testing_support::TestWorld world;
    std::unique_ptr<engine::sdl::Platform> platform;
};

TEST_F(SdlRendererFrames, TexturesOfReleasedSpritesAreFreed) {
    engine::Object* picture = nullptr;
    world.engine().Build([&] {
        picture = engine::Object::Create("Picture");
        picture->AddComponent<engine::ui::Image>()->sprite = SolidSprite(kRed);
    });
    world.Step();
    EXPECT_EQ(platform->renderer().CachedSpriteTextures(), 1u);
    engine::Object::Destroy(picture);
    EXPECT_TRUE(world.StepUntil([&] { return platform->renderer().CachedSpriteTextures() == 0; }, 120));
}

// A slow zoom's tail settles on a new size every few frames: each is a window-size texture, and the one
// before it goes, so a picture keeps one, not one per step of the tween.
TEST_F(SdlRendererFrames, AZoomingPictureKeepsOneWindowSizeTexture) {
    engine::Object* picture = nullptr;
    world.engine().Build([&] {
        picture = engine::Object::Create("Picture");
        picture->SetSize({720, 1280});
        picture->SetLocalPosition({540, 960, 0});
        picture->AddComponent<engine::ui::Image>()->sprite = SparseSprite();
        picture->SetLocalScale({3, 3, 3});
        engine::Tweens::Scale(picture, 1.0f, 2.0f).SetEase(engine::Ease::OutExpo);
    });
    std::size_t most = 0;
    for (int frame = 0; frame < 180; ++frame) {
        world.Step();
        most = std::max(most, platform->renderer().CachedScaledTextures());
    }
    EXPECT_EQ(platform->renderer().CachedScaledTextures(), 1u);
    EXPECT_LE(most, 2u);
}

// An outfit shown only through its window-size textures lets its own textures go after a while. Shown at a
// new size, its pictures decode again within the frame's share of decoding (one a frame here) and are drawn
// stretched from the old size meanwhile: no frame decodes them all, and no item leaves the screen.
TEST_F(SdlRendererFrames, AnOutfitShownAtANewSizeDecodesAgainOverFramesAndNeverLeavesTheScreen) {
    struct Source : engine::PictureSource {
        std::shared_ptr<const Picture> pixels = SparseSprite()->picture;
        int decodes = 0;
        bool granted = false;
        std::shared_ptr<const Picture> Decode(const engine::Sprite&) override {
            ++decodes;
            return pixels;
        }
        bool MayDecodeForDraw(const engine::Sprite&) override { return !std::exchange(granted, true); }
    };
    auto source = std::make_shared<Source>();
    constexpr int kItems = 4;
    const float xs[kItems] = {180, 420, 660, 900};
    std::vector<engine::Object*> items;
    world.engine().Build([&] {
        for (float x : xs) {
            auto* o = engine::Object::Create("Item");
            o->SetSize({720, 1280});
            o->SetLocalPosition({x, 960, 0});
            o->SetLocalScale({0.5f, 0.5f, 0.5f});
            auto sprite = engine::Sprite::FromPicture("item", nullptr, {0, 0, 720, 1280}, {0.5f, 0.5f});
            sprite->source = source;
            o->AddComponent<engine::ui::Image>()->sprite = sprite;
            items.push_back(o);
        }
    });
    auto& r = platform->renderer();
    // Each item's ink lies within 60 canvas units of its centre across; the canvas is drawn at half size.
    const auto itemsShown = [&] {
        const Picture frame = r.ReadPixels();
        const Color clear = frame.GetPixel(0, 0);
        int shown = 0;
        for (float x : xs) {
            int ink = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int px = static_cast<int>(x - 60) / 2; px < static_cast<int>(x + 60) / 2; ++px)
                    if (!Near(frame.GetPixel(px, y), clear, 8)) ++ink;
            if (ink > 0) ++shown;
        }
        return shown;
    };
    const auto step = [&] {
        source->granted = false;
        const int before = source->decodes;
        world.Step();
        return source->decodes - before;
    };
    for (int frame = 0; frame < 200; ++frame) EXPECT_LE(step(), 1) << frame;
    ASSERT_EQ(source->decodes, kItems);
    ASSERT_EQ(itemsShown(), kItems);

    for (auto* o : items) o->SetLocalScale({0.4f, 0.4f, 0.4f});
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_LE(step(), 1) << frame;
        EXPECT_EQ(itemsShown(), kItems) << frame;
    }
    EXPECT_EQ(source->decodes, 2 * kItems);  // each once more, for its texture at the new size
    EXPECT_EQ(r.CachedScaledTextures(), static_cast<std::size_t>(kItems));
}

TEST_F(SdlRendererFrames, UnchangedLabelIsLaidOutOnce) {
    engine::ui::Text* text = nullptr;
    world.engine().Build([&] {
        auto* o = engine::Object::Create("Label");
        o->SetSize({600, 100});
        text = o->AddComponent<engine::ui::Text>();
        text->text = "Same words";
    });
    world.Step(10);
    EXPECT_EQ(platform->renderer().CachedTextBlocks(), 1u);
    text->text = "New words";
    world.Step(10);
    EXPECT_EQ(platform->renderer().CachedTextBlocks(), 2u);
}

// An idle screen is drawn until its list has repeated long enough for the window-size textures to settle,
// then left as it is: nothing drawn, nothing presented, until something moves, a capture wants its pixels, or
// the window is uncovered or resized.
TEST_F(SdlRendererFrames, AnUnchangedScreenIsNotDrawnAgainUntilSomethingChanges) {
    auto& r = platform->renderer();
    r.SetSkipUnchanged(true);
    engine::Object* picture = nullptr;
    world.engine().Build([&] {
        picture = engine::Object::Create("Picture");
        picture->SetLocalPosition({540, 960, 0});
        picture->SetSize({200, 200});
        picture->AddComponent<engine::ui::Image>()->sprite = SolidSprite(kRed);
        auto* label = engine::Object::Create("Label");
        label->SetSize({600, 100});
        label->AddComponent<engine::ui::Text>()->text = "Still";
    });
    const auto drawnOver = [&](int frames) {
        const auto before = r.DrawnFrames();
        for (int i = 0; i < frames; ++i) {
            world.Step();
            platform->Present();
        }
        return r.DrawnFrames() - before;
    };
    EXPECT_LE(drawnOver(60), 6u);
    EXPECT_TRUE(r.LastFrameSkipped());

    // A capture asked for now gets this frame's pixels, drawn for it.
    Picture captured;
    engine::App::Get().RequestCapture([&](Picture p) { captured = std::move(p); });
    EXPECT_EQ(drawnOver(1), 1u);
    ASSERT_GT(captured.width(), 0);
    EXPECT_TRUE(Near(captured.GetPixel(captured.width() / 2, captured.height() / 2), kRed));

    // Moving, every frame is drawn; once it rests, none again.
    engine::Tweens::LocalMove(picture, {540, 700, 0}, 0.5f);
    EXPECT_EQ(drawnOver(30), 30u);
    EXPECT_LE(drawnOver(30), 6u);

    // Uncovered, or resized by the user: drawn afresh.
    EXPECT_EQ(drawnOver(10), 0u);
    r.Invalidate();
    EXPECT_EQ(drawnOver(10), 1u);
    platform->ResizeWindow(600, 960);
    ASSERT_TRUE(platform->PumpEvents(world.engine()));
    EXPECT_GE(drawnOver(10), 1u);
    EXPECT_TRUE(r.LastFrameSkipped());
    const Picture frame = r.ReadPixels();
    const engine::sdl::Letterbox box = platform->CanvasBox();
    EXPECT_TRUE(Near(frame.GetPixel(box.width / 2, box.height * 700 / 1920), kRed));

    // Off (tests and tools that draw on their own), every frame is drawn.
    r.SetSkipUnchanged(false);
    EXPECT_EQ(drawnOver(5), 5u);
}

struct CaptureCase {
    int windowWidth, windowHeight;
    int captureWidth, captureHeight;  // the canvas area of the window
};

class SdlCaptureTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(SdlCaptureTest, CaptureIsAPngOfTheDrawnCanvas) {
    const auto c = GetParam();
    testing_support::TestWorld world;
    auto platform = OpenHeadless(c.windowWidth, c.windowHeight);
    ASSERT_TRUE(platform);
    platform->Install(world.engine());
    // A red square in the canvas centre, 200 units wide.
    world.engine().Build([&] {
        auto* o = engine::Object::Create("Square");
        o->SetLocalPosition({540, 960, 0});
        o->SetSize({200, 200});
        o->AddComponent<engine::ui::Image>()->color = kRed;
    });
    world.Step();
    std::vector<std::uint8_t> png;
    engine::App::Get().RequestCapture([&](Picture p) { png = engine::EncodePng(p); });
    world.Step();
    ASSERT_FALSE(png.empty());
    const auto read = testing_support::ReadPngWithCairo(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), c.captureWidth);
    EXPECT_EQ(read->height(), c.captureHeight);
    EXPECT_TRUE(Near(read->GetPixel(c.captureWidth / 2, c.captureHeight / 2), kRed));
    EXPECT_TRUE(Near(read->GetPixel(2, 2), kClear)) << Str(read->GetPixel(2, 2));
    EXPECT_TRUE(Near(read->GetPixel(c.captureWidth - 3, c.captureHeight - 3), kClear));
    EXPECT_EQ(engine::App::Get().ScreenSize().x, static_cast<float>(c.captureWidth));
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, SdlCaptureTest,
                         ::testing::Values(CaptureCase{540, 960, 540, 960}, CaptureCase{600, 800, 450, 800},
                                           CaptureCase{540, 1200, 540, 960}));

}  // namespace
