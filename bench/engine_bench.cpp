/*
 * Times one engine frame with many ticking objects, then sets the cost of saving a player record
 * beside a plain file write. Each benchmark builds its state before its timed loop, so setup stays
 * out of the figures. The two save benchmarks add the same forty names to their records and write
 * under one temporary folder.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

using namespace engine;

namespace {

class Ticker : public ComponentOf<Ticker> {
public:
    // Raised by both Update and the routine, so a frame that runs both adds 2.
    int ticks = 0;
    Routine Loop() {
        // Never ends by itself; without the co_await the first pass would never give the frame
        // back.
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }

protected:
    void Start() override { StartRoutine(Loop()); }
    void Update() override { ++ticks; }
};

// One frame of the loop with 1,000 objects, each ticking and each running a timed sequence.
void BM_FrameWith1000TickingObjects(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    e.Build([] {
        auto* root = Object::Create("root");
        for (int i = 0; i < 1000; ++i) Object::Create("o" + std::to_string(i), root)->AddComponent<Ticker>();
    });
    // One untimed frame first keeps its one-time work out of the measurement.
    e.Step(1.0f / 60);
    for (auto _ : state) e.Step(1.0f / 60);
    // Makes the reported rate objects per second: 50 frames count as 50,000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000TickingObjects);

std::filesystem::path BenchDir() {
    auto dir = std::filesystem::temp_directory_path() / "modavel-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// The record store's save: serialise, write beside, flush, rename.
void BM_SaveProgress(benchmark::State& state) {
    Log::SetQuiet(true);
    Files::SetPersistentDataPath(BenchDir());
    Engine e;
    e.Build([] { Object::Create("store")->AddComponent<UserDataService>(); });
    auto& rec = UserDataService::Instance->savesData;
    for (int i = 0; i < 40; ++i) rec.AccessoryNames.push_back("dress_" + std::to_string(i));
    for (auto _ : state) UserDataService::Instance->SaveProgress();
}
BENCHMARK(BM_SaveProgress);

// The same bytes written plainly, for comparison: what the crash safety costs.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
    SavesYG rec;
    for (int i = 0; i < 40; ++i) rec.AccessoryNames.push_back("dress_" + std::to_string(i));
    // Serialised once here, so the loop times only opening, writing and closing.
    const auto text = rec.ToText();
    const auto path = BenchDir() / "Plain.json";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
}
BENCHMARK(BM_PlainWriteOfTheSameBytes);

}  // namespace

BENCHMARK_MAIN();
