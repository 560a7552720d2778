// What hostile data files cost to refuse or to read within the limits: each case's worst time over its runs
// and its peak memory growth (measured in a forked child that handles the file once: its high-water mark reset
// at its start, read at its end), checked against a bound.
// A case over its bound is reported as an error.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/user_data_service.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/sdl/image_codec.h"
#include "platform/jpeg_fixtures.h"
#include "wardrobe/item_list.h"
#include "wardrobe/looks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("modavel-hostile-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Holds its own copy of the folder's name: statics go in the reverse order of their making.
struct Cleanup {
    fs::path dir = BenchDir();
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
} cleanup;

long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// How far a child's resident memory rises above what it started with while it runs `work` once (KiB). The
// peak is reset at the child's start, so what it shares with this process does not count.
long ChildGrowthKiB(const std::function<void()>& work) {
    // Free memory the allocator still holds would be reused by the child and hide what it takes.
    ::malloc_trim(0);
    int pipe[2];
    if (::pipe(pipe) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = StatusKiB("VmRSS:");
        work();
        const long growth = StatusKiB("VmHWM:") - start;
        if (::write(pipe[1], &growth, sizeof growth) != sizeof growth) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    long growth = -1;
    if (child < 0 || ::read(pipe[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return growth;
}

// The source bytes of a case, made once; each run gets the data file as a fresh hard link to them (the game
// moves or copies the data file aside).
fs::path Source(const std::string& name, const std::function<void(const fs::path&)>& make) {
    const fs::path source = BenchDir() / ("source-" + name);
    if (!fs::exists(source)) make(source);
    return source;
}

void Fresh(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(target.parent_path(), ec))
        if (f.path().filename().string().starts_with(target.filename().string())) fs::remove_all(f.path(), ec);
    fs::create_hard_link(source, target, ec);
}

void Text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
void Sparse(const fs::path& p, std::uintmax_t bytes) {
    Text(p, "{");
    fs::resize_file(p, bytes);
}

struct Bound {
    double milliseconds;
    double mebibytes;
};

void Hostile(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& handle,
             Bound bound) {
    Log::SetQuiet(true);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        handle();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    prepare();
    const long grown = ChildGrowthKiB(handle);
    const double growth = static_cast<double>(grown) / 1024.0;
    state.counters["worst_ms"] = worst;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["bound_ms"] = bound.milliseconds;
    state.counters["bound_MiB"] = bound.mebibytes;
    if (worst > bound.milliseconds || growth > bound.mebibytes || grown < 0) {
        const std::string why = "over its bound: " + std::to_string(worst) + " ms, " + std::to_string(growth) + " MiB";
        state.SkipWithError(why.c_str());
    }
}

using Maker = std::function<void(const fs::path&)>;

// One data file of the data folder `folder` (its own under the bench's), made by `make` once and laid down
// fresh before each run, then handled by `handle`.
void DataFile(benchmark::State& state, const std::string& folder, const std::string& fileName,
              const std::string& name, const Maker& make, const std::function<void()>& before,
              const std::function<void()>& handle, Bound bound) {
    const fs::path dir = BenchDir() / folder;
    Files::SetPersistentDataPath(dir);
    fs::create_directories(dir);
    const auto source = Source(folder + "-" + name, make);
    Hostile(
        state,
        [&] {
            before();
            Fresh(source, dir / fileName);
        },
        handle, bound);
}

std::string Nested(int depth) { return R"({"showPoints": 0, "x": )" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// --- prefs.json

void BM_Prefs(benchmark::State& state, const std::string& name, const Maker& make, Bound bound) {
    DataFile(
        state, "prefs", "prefs.json", name, make,
        // What an earlier run holds would be freed in the child and taken again, hiding what a read takes.
        [] { Prefs::Reload(); },
        [] {
            Prefs::Reload();
            // Every category button asks; the file is read for the first only.
            int sum = 0;
            for (int i = 0; i < 18; ++i) sum += Prefs::GetInt("showPoints", 1);
            benchmark::DoNotOptimize(sum);
        },
        bound);
}
BENCHMARK_CAPTURE(BM_Prefs, NestedAHundredThousandDeep, "nested100k", [](auto& p) { Text(p, Nested(100000)); },
                  Bound{50, 16});
BENCHMARK_CAPTURE(BM_Prefs, NestedFiftyThousandDeep, "nested50k", [](auto& p) { Text(p, Nested(50000)); },
                  Bound{50, 16});
BENCHMARK_CAPTURE(BM_Prefs, AHundredMegabytes, "100mb", [](auto& p) { Sparse(p, 100u << 20); }, Bound{5, 4});
BENCHMARK_CAPTURE(BM_Prefs, ValidAtTheSizeLimit, "4mb",
                  [](auto& p) {
                      std::string text = R"({"showPoints": 0)";
                      for (int i = 0; text.size() < (4u << 20) - 64; ++i)
                          text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
                      Text(p, text + "}");
                  },
                  Bound{400, 128});

// --- Save.json through the record store

void BM_Save(benchmark::State& state, const std::string& name, const Maker& make, Bound bound) {
    Engine e;
    e.Build([] { Object::Create("store")->AddComponent<UserDataService>(); });
    DataFile(state, "save", "Save.json", name, make, [] {}, [] { UserDataService::Instance->Initialize(); }, bound);
}
std::string HugeNumbers(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? ", " : "") + std::string("1e999");
    return list;
}
BENCHMARK_CAPTURE(BM_Save, AHundredMegabytesWithHugeNumbersAtTheEnd, "100mb",
                  [](auto& p) {
                      Text(p, R"({"money": 5, "pad": ")" + std::string(100u << 20, ' ') + "\", \"n\": [" +
                                  HugeNumbers(63) + "]}");
                  },
                  Bound{20, 4});
BENCHMARK_CAPTURE(BM_Save, AtTheSizeLimitWithHugeNumbersAtTheEnd, "16mb",
                  [](auto& p) {
                      Text(p, R"({"money": 5, "pad": ")" + std::string((16u << 20) - 1024, ' ') + "\", \"n\": [" +
                                  HugeNumbers(63) + "]}");
                  },
                  // The text read, its copy with the numbers nulled, the parser's token and the document's
                  // string: a few times the 16 MiB the limit allows, never more.
                  Bound{1000, 128});
BENCHMARK_CAPTURE(BM_Save, NineMillionEntries, "9m",
                  [](auto& p) {
                      std::string text = R"({"money": 5, "AccessoryNames": [)";
                      for (int i = 0; i < 9000000; ++i) text += i ? ",\"a\"" : "\"a\"";
                      Text(p, text + "]}");
                  },
                  Bound{20, 4});
BENCHMARK_CAPTURE(BM_Save, NestedAHundredThousandDeep, "nested100k", [](auto& p) { Text(p, Nested(100000)); },
                  Bound{50, 16});

// --- Looks.json

void BM_Looks(benchmark::State& state, const std::string& name, const Maker& make, Bound bound) {
    DataFile(
        state, "looks", "Looks.json", name, make, [] {},
        [] {
            LooksStore store;
            store.Load([](const std::string& id) { return id.rfind("dress_", 0) == 0 ? std::string("dress") : std::string(); });
            benchmark::DoNotOptimize(store.looks().size());
        },
        bound);
}
std::string OneLook(const std::string& id, std::size_t times) {
    std::string items;
    for (std::size_t i = 0; i < times; ++i) items += (i ? ", \"" : "\"") + id + "\"";
    return R"({"looks": [{"name": "A", "items": [)" + items + "]}]}";
}
BENCHMARK_CAPTURE(BM_Looks, OneItemTenThousandTimes, "10k", [](auto& p) { Text(p, OneLook("dress_1", 10000)); },
                  Bound{50, 16});
BENCHMARK_CAPTURE(BM_Looks, IdsToTheSizeLimit, "4mb", [](auto& p) { Text(p, OneLook("dress_1", 370000)); },
                  Bound{600, 160});
BENCHMARK_CAPTURE(BM_Looks, ATenMegabyteId, "10mbid", [](auto& p) { Text(p, OneLook(std::string(10u << 20, 'd'), 1)); },
                  Bound{20, 4});

// --- items.txt

void BM_ItemList(benchmark::State& state, const std::string& name, const Maker& make, Bound bound) {
    const auto source = Source("items-" + name, make);
    Hostile(
        state, [] {}, [&] { benchmark::DoNotOptimize(ItemList::Read(source).size()); }, bound);
}
BENCHMARK_CAPTURE(BM_ItemList, AHundredMegabyteLine, "100mb", [](auto& p) { Text(p, std::string(100u << 20, 'x')); },
                  Bound{5, 4});
BENCHMARK_CAPTURE(BM_ItemList, UnknownCategoriesToTheSizeLimit, "1mb",
                  [](auto& p) {
                      std::string text;
                      for (int i = 0; text.size() < (1u << 20) - 32; ++i) text += "cat" + std::to_string(i) + "_1\n";
                      Text(p, text);
                  },
                  Bound{50, 16});

// --- a picture: the progressive JPEG of 20,000 scans

void BM_JpegScanBomb(benchmark::State& state) {
    static const std::string bomb = samples::ScanBomb(samples::ProgressiveJpeg(1080, 1920, 90, false), 20000);
    state.counters["file_KiB"] = static_cast<double>(bomb.size()) / 1024.0;
    // The limit for pixels is the picture's own (8 MiB); beyond it, the decoder's coefficients.
    Hostile(
        state, [] {}, [] { benchmark::DoNotOptimize(DecodeImage(bomb, kDownloadImageFormats).has_value()); },
        Bound{400, 96});
}
BENCHMARK(BM_JpegScanBomb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
