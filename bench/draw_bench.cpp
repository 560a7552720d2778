// Drawing cost headless (SDL's software renderer into a 540 x 960 offscreen window showing the 1080 x 1920
// canvas), next to the frame loop's own cost when there is nothing to draw.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

constexpr int kImages = 2000;
constexpr int kTexts = 200;

std::unique_ptr<engine::sdl::Platform> OpenHeadless() {
    engine::Log::SetQuiet(true);
    engine::sdl::PlatformOptions o;
    o.headless = true;
    std::string error;
    return engine::sdl::Platform::Open(o, &error);
}

// Twenty 128 x 128 pictures with soft alpha, as item stickers are.
std::vector<engine::SpritePtr> Stickers() {
    std::vector<engine::SpritePtr> out;
    for (int i = 0; i < 20; ++i) {
        auto pic = std::make_shared<engine::Picture>(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int d = (x - 64) * (x - 64) + (y - 64) * (y - 64);
                const auto a = static_cast<std::uint8_t>(d < 3600 ? 255 : d < 4096 ? 128 : 0);
                pic->SetPixel(x, y, {static_cast<std::uint8_t>(i * 12), 120, static_cast<std::uint8_t>(255 - i * 12), a});
            }
        out.push_back(engine::Sprite::FromPicture("sticker", pic, {0, 0, 128, 128}, {0.5f, 0.5f}));
    }
    return out;
}

void BuildScene(const std::vector<engine::SpritePtr>& stickers) {
    engine::Random::Seed(1);
    for (int i = 0; i < kImages; ++i) {
        auto* o = engine::Object::Create("Image" + std::to_string(i));
        o->SetLocalPosition({engine::Random::Range(0.0f, 1080.0f), engine::Random::Range(0.0f, 1920.0f), 0});
        o->SetSize({120, 120});
        auto* img = o->AddComponent<engine::ui::Image>();
        img->sprite = stickers[static_cast<std::size_t>(i) % stickers.size()];
        img->color.a = i % 3 == 0 ? 160 : 255;
    }
    for (int i = 0; i < kTexts; ++i) {
        auto* o = engine::Object::Create("Text" + std::to_string(i));
        o->SetLocalPosition({engine::Random::Range(100.0f, 980.0f), engine::Random::Range(50.0f, 1870.0f), 0});
        o->SetSize({300, 60});
        auto* t = o->AddComponent<engine::ui::Text>();
        t->text = "Label " + std::to_string(i);
        t->style.fontSize = 36;
    }
}

// The draw list alone through the SDL renderer, and presented.
void BM_RenderDrawList_2000Images_200Texts(benchmark::State& state) {
    auto platform = OpenHeadless();
    if (!platform) {
        state.SkipWithError("no headless video driver");
        return;
    }
    engine::DrawList list;
    {
        engine::Engine engine;
        platform->Install(engine);
        const auto stickers = Stickers();
        engine.Build([&] { BuildScene(stickers); });
        engine.Step(1.0f / 60);
        list = engine.Service<engine::ui::UiSystem>().LastFrame();
        engine.Shutdown();
    }
    for (auto _ : state) {
        platform->renderer().Render(list);
        platform->Present();
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_RenderDrawList_2000Images_200Texts)->Unit(benchmark::kMillisecond);

// A whole frame of the engine: input, ticks, the drawing pass over the tree, SDL drawing. With nothing to draw
// (arg 0) it shows what the loop, the event pump and clearing the window cost by themselves.
void BM_Frame(benchmark::State& state) {
    auto platform = OpenHeadless();
    if (!platform) {
        state.SkipWithError("no headless video driver");
        return;
    }
    engine::Engine engine;
    platform->Install(engine);
    engine::ui::InstallUi(engine);
    const auto stickers = Stickers();
    if (state.range(0) != 0) engine.Build([&] { BuildScene(stickers); });
    for (auto _ : state) {
        platform->PumpEvents(engine);
        engine.Step(1.0f / 60);
        platform->Present();
    }
    engine.Shutdown();
}
BENCHMARK(BM_Frame)->ArgName("images_and_texts")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
