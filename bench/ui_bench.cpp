/*
 * Three benchmarks of the engine's frame and UI costs. Each one silences the log, makes its own
 * Engine, runs one Step() ahead of the loop and then times a single call per iteration: Step() in
 * the first two, ui::HitTest() in the third. Building the scene and that first frame happen before
 * the loop, so they stay out of the measured time.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// The frame loop's own cost: nothing to draw, the UI hooks still installed.
void BM_EmptyFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    ui::InstallUi(e);
    e.Step(1.0f / 60);
    for (auto _ : state) e.Step(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame);

// One frame building the draw list for 2,000 images and 200 labels in panels of 50, headless.
void BM_Draw2000ImagesAnd200Texts(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    auto pic = std::make_shared<Picture>(16, 16, Color{255, 255, 255, 255});
    auto sprite = Sprite::FromPicture("tile", pic, {0, 0, 16, 16}, {0.5f, 0.5f});
    e.Build([&] {
        auto* canvas = Object::Create("Canvas");
        canvas->SetLocalPosition({540, 960, 0});
        canvas->SetSize({1080, 1920});
        Object* panel = nullptr;
        for (int i = 0; i < 2000; ++i) {
            // A new panel starts at i = 0, 50, 100 and so on, which gives Panel0 to Panel39. The
            // first pass has to make one, as `panel` starts null.
            if (i % 50 == 0) panel = Object::Create("Panel" + std::to_string(i / 50), canvas);
            auto* o = Object::Create("Img" + std::to_string(i), panel);
            // Forty columns 25 apart and fifty rows 35 apart: x runs from -500 to 475 and y from
            // -900 to 815. Images of 24 by 24 therefore leave a gap to their neighbours.
            o->SetLocalPosition({static_cast<float>(i % 40) * 25 - 500, static_cast<float>(i / 40) * 35 - 900, 0});
            o->SetSize({24, 24});
            o->AddComponent<ui::Image>()->sprite = sprite;
            if (i % 10 == 0) o->AddComponent<ui::Text>()->text = "Label " + std::to_string(i);
        }
    });
    e.Step(1.0f / 60);
    for (auto _ : state) e.Step(1.0f / 60);
    // Read once after the timed loop, so it adds nothing to the measurement; it shows how many
    // draw commands the last frame held.
    state.counters["commands"] = static_cast<double>(e.Service<Renderer>().Last().commands.size());
}
BENCHMARK(BM_Draw2000ImagesAnd200Texts);

// A click resolved through hit testing over the same 2,000 images.
void BM_HitTest2000Images(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    e.Build([] {
        auto* canvas = Object::Create("Canvas");
        canvas->SetLocalPosition({540, 960, 0});
        canvas->SetSize({1080, 1920});
        for (int i = 0; i < 2000; ++i) {
            auto* o = Object::Create("Img" + std::to_string(i), canvas);
            o->SetLocalPosition({static_cast<float>(i % 40) * 25 - 500, static_cast<float>(i / 40) * 35 - 900, 0});
            o->SetSize({24, 24});
            o->AddComponent<ui::Image>();
        }
    });
    e.Step(1.0f / 60);
    // The point is close to image 0, whose place adds up to (540 - 500, 960 - 900) = (40, 60).
    // DoNotOptimize keeps the otherwise unused result from being optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(ui::HitTest({45, 65}));
}
BENCHMARK(BM_HitTest2000Images);

}  // namespace

// Expands to main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
