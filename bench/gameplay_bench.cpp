// The gameplay scene's start with the full item list, and one frame of the dressing screen with the largest
// category open, headless: once with the engine only (draw list built, nothing rasterised) and once through
// SDL's software renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "wardrobe/game_manager.h"

namespace {

void UseAssets(engine::Engine& e) {
    auto& res = e.Service<engine::Resources>();
    res.SetRoot(MODAVEL_ASSETS_DIR);
    res.SetDecoder(engine::DecodeImageFile);
    engine::ui::InstallUi(e);
}

// Building the scene, then its first frame: catalogue build of every item, category buttons, the map.
void BM_GameplaySceneStart(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(std::filesystem::temp_directory_path() / "modavel-bench");
    engine::Engine e;
    UseAssets(e);
    e.RegisterScene(0, "Gameplay", [] { scenes::BuildGameplayScene(); });
    e.LoadScene(0);
    e.Step(1.0f / 60);
    const bool cold = state.range(0) != 0;  // cold: every picture decoded again, as at a first start
    for (auto _ : state) {
        if (cold) e.Service<engine::Resources>().ReleaseAll();
        e.LoadScene(0);
        e.Step(1.0f / 60);
    }
    state.counters["items"] = static_cast<double>(GameManager::inst->clothes.size());
}
BENCHMARK(BM_GameplaySceneStart)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

void OpenDresses(engine::Engine& e) {
    engine::Random::Seed(1);
    e.RegisterScene(0, "Gameplay", [] { scenes::BuildGameplayScene(); });
    e.LoadScene(0);
    for (int i = 0; i < 3; ++i) e.Step(1.0f / 60);
    auto* gm = GameManager::inst.get();
    gm->ShowCategories();
    gm->ShowCategory("dress");
    e.Step(1.0f / 60);
}

void BM_DressingFrameWithDressesOpen_EngineOnly(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(std::filesystem::temp_directory_path() / "modavel-bench");
    engine::Engine e;
    UseAssets(e);
    OpenDresses(e);
    for (auto _ : state) e.Step(1.0f / 60);
    state.counters["buttons"] = static_cast<double>(GameManager::inst->clothButtons.size());
}
BENCHMARK(BM_DressingFrameWithDressesOpen_EngineOnly)->Unit(benchmark::kMillisecond);

void BM_DressingFrameWithDressesOpen_SoftwareRenderer(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(std::filesystem::temp_directory_path() / "modavel-bench");
    engine::sdl::PlatformOptions o;
    o.headless = true;
    std::string error;
    auto platform = engine::sdl::Platform::Open(o, &error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine e;
    platform->Install(e);
    UseAssets(e);
    OpenDresses(e);
    for (auto _ : state) {
        e.Step(1.0f / 60);
        platform->Present();
    }
}
BENCHMARK(BM_DressingFrameWithDressesOpen_SoftwareRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
