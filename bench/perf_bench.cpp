// The game's start, memory-heavy and per-frame costs, each beside the floor it is judged against where there
// is one: launch to the first drawn frame and to play, the dressing frame against bare SDL drawing the same
// visible pictures from textures made at the window's pixel size, the engine's pass alone, a level reload's
// longest frame, the item list's costs at 1x, 10x and 20x the items, and the save against a hand-written
// durable write. bench/run runs them all (and the whole-process memory run).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/save_manager.h"
#include "core/user_data_service.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/letterbox.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "scenes/scenes.h"
#include "levels/map.h"
#include "wardrobe/game_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path BenchDir() {
    auto dir = fs::temp_directory_path() / "modavel-perf-bench";
    fs::create_directories(dir);
    return dir;
}

void Quiet() {
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(BenchDir());
}

std::unique_ptr<engine::sdl::Platform> OpenHeadless(std::string* error, bool accelerated = false) {
    engine::sdl::PlatformOptions o;
    o.headless = true;
    o.acceleratedHeadless = accelerated;
    o.vsync = false;
    auto p = engine::sdl::Platform::Open(o, error);
    if (p && accelerated && p->RendererName() == "software") {
        *error = "no accelerated renderer here";
        return nullptr;
    }
    return p;
}

// GL drivers may still be drawing when the swap returns; a frame counts once it is finished.
void FinishGl(bool accelerated) {
    using Finish = void (*)();
    static const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (accelerated && finish) finish();
}

// The dressing-frame benchmarks run on SDL's software renderer (0) and on its accelerated one (1), which on a
// machine without a GPU is Mesa's software GL (llvmpipe) on the offscreen driver.
bool Accelerated(const benchmark::State& state) { return state.range(0) != 0; }

void UseAssets(engine::Engine& e) {
    auto& res = e.Service<engine::Resources>();
    res.SetRoot(MODAVEL_ASSETS_DIR);
    res.SetDecoder(engine::DecodeImageFile);
    engine::ui::InstallUi(e);
    engine::InstallTweens(e);
}

// --- launch -------------------------------------------------------------------------------------------------

// A cold start as the executable does it (window, services, the launch scene, the save read), to its first
// presented frame; then the gameplay scene straight after, without the loading screen's own waits, to the
// frame in which the map takes taps. Each iteration opens a new window and decodes every picture again.
void BM_Launch(benchmark::State& state) {
    Quiet();
    double first = 0, interactive = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string error;
        auto platform = OpenHeadless(&error);
        if (!platform) {
            state.SkipWithError(error.c_str());
            return;
        }
        {
            engine::Engine e;
            platform->Install(e);
            UseAssets(e);
            engine::InstallMixerAudio(e);
            scenes::RegisterAll(e);
            e.LoadScene(scenes::kLaunchScene);
            platform->PumpEvents(e);
            e.Step(1.0f / 60);
            platform->Present();
            const auto t1 = Clock::now();
            e.LoadScene(scenes::kGameplayScene);
            for (int i = 0; i < 3 && !GameManager::inst; ++i) {
                platform->PumpEvents(e);
                e.Step(1.0f / 60);
                platform->Present();
            }
            // The map's start runs at the end of the scene's first frame; the next frame shows it.
            platform->PumpEvents(e);
            e.Step(1.0f / 60);
            platform->Present();
            const auto t2 = Clock::now();
            first += Ms(t1 - t0);
            interactive += Ms(t2 - t0);
            state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
            e.Shutdown();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = first / n;
    state.counters["interactive_ms"] = interactive / n;
}
BENCHMARK(BM_Launch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- the dressing frame -------------------------------------------------------------------------------------

// With a platform, every frame is presented as the game does (SDL queues drawing until then).
void OpenDresses(engine::Engine& e, engine::sdl::Platform* platform = nullptr) {
    const auto step = [&] {
        e.Step(1.0f / 60);
        if (platform) platform->Present();
    };
    engine::Random::Seed(1);
    e.RegisterScene(0, "Gameplay", [] { scenes::BuildGameplayScene(); });
    e.LoadScene(0);
    for (int i = 0; i < 3; ++i) step();
    auto* gm = GameManager::inst.get();
    gm->ShowCategories();
    gm->ShowCategory("dress");
    // Let the buttons' looks and the scroll hint settle.
    for (int i = 0; i < 120; ++i) step();
}

void BM_DressingFrame_Game(benchmark::State& state) {
    Quiet();
    const bool accelerated = Accelerated(state);
    std::string error;
    auto platform = OpenHeadless(&error, accelerated);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetLabel(platform->RendererName());
    engine::Engine e;
    platform->Install(e);
    UseAssets(e);
    OpenDresses(e, platform.get());
    for (auto _ : state) {
        e.Step(1.0f / 60);
        platform->Present();
        FinishGl(accelerated);
    }
    state.counters["commands"] =
        static_cast<double>(e.Service<engine::ui::UiSystem>().LastFrame().commands.size());
    e.Shutdown();
}
BENCHMARK(BM_DressingFrame_Game)->Arg(0)->Arg(1)->ArgName("gl")->Unit(benchmark::kMillisecond);

// The engine's own pass with "dress" open: ticks, settling, the draw-list walk; nothing rasterised.
void BM_DressingFrame_EnginePass(benchmark::State& state) {
    Quiet();
    engine::Engine e;
    UseAssets(e);
    OpenDresses(e);
    for (auto _ : state) e.Step(1.0f / 60);
    state.counters["commands"] = static_cast<double>(e.Service<engine::Renderer>().Last().commands.size());
    e.Shutdown();
}
BENCHMARK(BM_DressingFrame_EnginePass)->Unit(benchmark::kMicrosecond);

// The floor: a bare SDL loop drawing the pictures the dressing frame shows (those no opaque picture above
// covers), each from a texture made once at its size in window pixels and copied 1:1, opaque ones without
// blending, in the game's clip rects. Fills are drawn as rects; labels are left out (they are a few small
// cached textures in the game as well).
struct FloorItem {
    enum Kind { Picture, Fill, Clip, Unclip } kind = Picture;
    SDL_Texture* texture = nullptr;
    SDL_Rect dst{};
    SDL_Color color{};
};

SDL_Rect WindowRect(const engine::Affine& t, engine::Rect r, const engine::sdl::Letterbox& box, float s) {
    const engine::Vec2 c = t.Apply(r.Center());
    const float w = r.w * t.ScaleX(), h = r.h * t.ScaleY();
    const float x0 = (c.x - w / 2) * s + static_cast<float>(box.x), y0 = (c.y - h / 2) * s + static_cast<float>(box.y);
    const int x = static_cast<int>(std::lround(x0)), y = static_cast<int>(std::lround(y0));
    return {x, y, static_cast<int>(std::lround(x0 + w * s)) - x, static_cast<int>(std::lround(y0 + h * s)) - y};
}

bool Opaque(const engine::Sprite& s) {
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y)
        for (int x = s.rect.x; x < s.rect.x + s.rect.width; ++x)
            if (s.picture->GetPixel(x, y).a != 255) return false;
    return true;
}

bool Covers(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x && a.y <= b.y && a.x + a.w >= b.x + b.w && a.y + a.h >= b.y + b.h;
}

void BM_DressingFrame_BareSdlFloor(benchmark::State& state) {
    Quiet();
    engine::DrawList list;
    {
        engine::Engine e;
        UseAssets(e);
        OpenDresses(e);
        list = e.Service<engine::Renderer>().Last();
        e.Shutdown();
    }
    const bool accelerated = Accelerated(state);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, accelerated ? "1" : "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const int ww = 540, wh = 960;
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, ww, wh, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1,
                                                  accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE)
                             : nullptr;
    SDL_RendererInfo info{};
    if (r) SDL_GetRendererInfo(r, &info);
    if (!r || (accelerated && (info.flags & SDL_RENDERER_SOFTWARE))) {
        state.SkipWithError(r ? "no accelerated renderer here" : SDL_GetError());
        return;
    }
    state.SetLabel(info.name ? info.name : "");
    const auto box = engine::sdl::Letterbox::Fit(ww, wh, list.canvasSize);
    const float s = static_cast<float>(box.width) / list.canvasSize.x;

    // What each sprite command would cover, and whether it is opaque, to drop the covered ones.
    struct Seen {
        const engine::DrawCommand* cmd;
        SDL_Rect dst;
        bool opaque;
        int clipDepth;
    };
    std::vector<Seen> seen;
    int depth = 0;
    for (const auto& cmd : list.commands) {
        if (cmd.kind == engine::DrawCommand::Kind::PushClip) ++depth;
        if (cmd.kind == engine::DrawCommand::Kind::PopClip) --depth;
        if (cmd.kind != engine::DrawCommand::Kind::Sprite || !cmd.sprite || cmd.color.a == 0) continue;
        const SDL_Rect dst = WindowRect(cmd.transform, cmd.rect, box, s);
        if (dst.w <= 0 || dst.h <= 0) continue;
        seen.push_back({&cmd, dst, cmd.color.a == 255 && cmd.fillAmount >= 1 && Opaque(*cmd.sprite), depth});
    }
    std::vector<FloorItem> items;
    std::vector<SDL_Texture*> textures;
    std::size_t next = 0;
    int hidden = 0;
    for (const auto& cmd : list.commands) {
        if (cmd.kind == engine::DrawCommand::Kind::PushClip || cmd.kind == engine::DrawCommand::Kind::PopClip) {
            FloorItem it;
            it.kind = cmd.kind == engine::DrawCommand::Kind::PushClip ? FloorItem::Clip : FloorItem::Unclip;
            it.dst = WindowRect(cmd.transform, cmd.rect, box, s);
            items.push_back(it);
            continue;
        }
        if (cmd.kind == engine::DrawCommand::Kind::Fill) {
            FloorItem it;
            it.kind = FloorItem::Fill;
            it.dst = WindowRect(cmd.transform, cmd.rect, box, s);
            it.color = {cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
            items.push_back(it);
            continue;
        }
        if (next >= seen.size() || seen[next].cmd != &cmd) continue;
        const Seen& me = seen[next++];
        bool covered = false;
        for (std::size_t j = next; j < seen.size() && !covered; ++j)
            covered = seen[j].opaque && seen[j].clipDepth == 0 && Covers(seen[j].dst, me.dst);
        if (covered) {
            ++hidden;
            continue;
        }
        // The picture scaled once to its window size through a render target, then kept.
        const auto& sp = *cmd.sprite;
        const engine::Picture part = sp.picture->Crop(sp.rect);
        SDL_Texture* src = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, part.width(),
                                             part.height());
        SDL_UpdateTexture(src, nullptr, part.GetPixels().data(), part.width() * 4);
        SDL_Texture* sized = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, me.dst.w,
                                               me.dst.h);
        SDL_SetRenderTarget(r, sized);
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, src, nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(src);
        SDL_SetTextureBlendMode(sized, me.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(sized, cmd.color.r, cmd.color.g, cmd.color.b);
        SDL_SetTextureAlphaMod(sized, cmd.color.a);
        textures.push_back(sized);
        FloorItem it;
        it.texture = sized;
        it.dst = me.dst;
        items.push_back(it);
    }
    const bool clearNeeded = seen.empty() || !seen.front().opaque || !Covers(seen.front().dst, {box.x, box.y, box.width, box.height});
    std::vector<SDL_Rect> clips;
    for (auto _ : state) {
        if (clearNeeded) {
            SDL_SetRenderDrawColor(r, list.clearColor.r, list.clearColor.g, list.clearColor.b, 255);
            SDL_RenderClear(r);
        }
        clips.clear();
        for (const auto& it : items) {
            switch (it.kind) {
                case FloorItem::Picture:
                    SDL_RenderCopy(r, it.texture, nullptr, &it.dst);
                    break;
                case FloorItem::Fill:
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(r, it.color.r, it.color.g, it.color.b, it.color.a);
                    SDL_RenderFillRect(r, &it.dst);
                    break;
                case FloorItem::Clip: {
                    SDL_Rect c = it.dst;
                    if (!clips.empty()) SDL_IntersectRect(&clips.back(), &it.dst, &c);
                    clips.push_back(c);
                    SDL_RenderSetClipRect(r, &c);
                    break;
                }
                case FloorItem::Unclip:
                    if (!clips.empty()) clips.pop_back();
                    SDL_RenderSetClipRect(r, clips.empty() ? nullptr : &clips.back());
                    break;
            }
        }
        SDL_RenderPresent(r);
        FinishGl(accelerated);
    }
    state.counters["pictures"] = static_cast<double>(textures.size());
    state.counters["covered"] = hidden;
    for (auto* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DressingFrame_BareSdlFloor)->Arg(0)->Arg(1)->ArgName("gl")->Unit(benchmark::kMillisecond);

// --- a level reload -----------------------------------------------------------------------------------------

// The gameplay scene through the software renderer, settled; then `reload(e, frame)` once per iteration, which
// reloads and returns the longest of the frames it ran with `frame` (one step and present, in ms).
template <class Reload>
void MeasureReloads(benchmark::State& state, Reload reload) {
    Quiet();
    std::string error;
    auto platform = OpenHeadless(&error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine e;
    platform->Install(e);
    UseAssets(e);
    e.RegisterScene(0, "Gameplay", [] { scenes::BuildGameplayScene(); });
    e.LoadScene(0);
    const auto frame = [&] {
        const auto t0 = Clock::now();
        e.Step(1.0f / 60);
        platform->Present();
        return Ms(Clock::now() - t0);
    };
    for (int i = 0; i < 10; ++i) frame();
    double worst = 0, sum = 0;
    for (auto _ : state) {
        const double longest = reload(e, frame);
        state.SetIterationTime(longest / 1000);
        worst = std::max(worst, longest);
        sum += longest;
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_longest_ms"] = sum / static_cast<double>(state.iterations());
    e.Shutdown();
}

// The gameplay scene loaded again on the next level, as the win screen's "Later" does, through the software
// renderer: the longest of the frames until the new level has settled.
void BM_ReloadLongestFrame(benchmark::State& state) {
    MeasureReloads(state, [](engine::Engine& e, const auto& frame) {
        SaveManager::SaveCurrLevel((SaveManager::GetCurrLevel() + 1) % 12);
        e.LoadScene(0);
        double longest = 0;
        for (int i = 0; i < 30; ++i) longest = std::max(longest, frame());
        return longest;
    });
}
BENCHMARK(BM_ReloadLongestFrame)->UseManualTime()->Iterations(24)->Unit(benchmark::kMillisecond);

// Asks for the next load from inside a frame, as the game's buttons do, so the frame that removes the old scene
// and builds the new one is measured with the rest.
class ReloadInFrame : public engine::ComponentOf<ReloadInFrame> {
  protected:
    void Update() override {
        if (asked_) return;
        asked_ = true;
        engine::Engine::Get().LoadScene(0);
    }

  private:
    bool asked_ = false;
};

// As the game goes from a won contest to the next level: the map decodes the next level's backdrops and theme
// ahead while the contest plays (frames run until they are decoded, at most the nine seconds of wall time the
// votes take before the win screen), then the reload is asked for inside a frame (the roulette's, which has no
// loading screen); the longest of that frame and the 30 after it.
void BM_ReloadAfterContestLongestFrame(benchmark::State& state) {
    MeasureReloads(state, [](engine::Engine& e, const auto& frame) {
        if (auto* map = e.FindObjectOfType<Map>()) map->PrefetchNextLevel(true);
        auto& res = e.Service<engine::Resources>();
        const auto decoded = [&] {
            const auto wanted = res.Prefetched();
            return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& p) { return res.IsDecoded(p); });
        };
        const auto contestEnd = Clock::now() + std::chrono::seconds(9);
        for (int i = 0; i < 60 || (!decoded() && Clock::now() < contestEnd); ++i) frame();
        SaveManager::SaveCurrLevel((SaveManager::GetCurrLevel() + 1) % 12);
        engine::Object::Create("Reload")->AddComponent<ReloadInFrame>();
        double longest = 0;
        for (int i = 0; i < 31; ++i) longest = std::max(longest, frame());
        return longest;
    });
}
BENCHMARK(BM_ReloadAfterContestLongestFrame)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// --- the item list at 1x, 10x and 20x -----------------------------------------------------------------------

// The item list `times` over (copies named "dress_11r3" and so on: same categories, no pictures), with every
// other name saved as unlocked.
std::vector<std::string> ScaledNames(int times) {
    static std::vector<std::string> base;
    if (base.empty()) {
        engine::Engine e;
        UseAssets(e);
        e.RegisterScene(0, "Gameplay", [] { scenes::BuildGameplayScene(); });
        e.LoadScene(0);
        e.Step(1.0f / 60);
        base = GameManager::inst->clotingNames;
        e.Shutdown();
    }
    std::vector<std::string> out;
    for (int k = 0; k < times; ++k)
        for (const auto& n : base) out.push_back(k == 0 ? n : n + "r" + std::to_string(k));
    auto& saved = SaveManager::AccessoryNames();
    saved.clear();
    for (std::size_t i = 0; i < out.size(); i += 2) saved.push_back(out[i]);
    return out;
}

// No picture decoder: every sprite reads as missing at once, for the copies and the originals alike, so the
// figures are the catalogue's own work and not the file lookups of pictures the copies do not have.
void BuildScaled(engine::Engine& e, const std::vector<std::string>& names) {
    e.Service<engine::Resources>().SetDecoder(nullptr);
    e.RegisterScene(0, "Gameplay", [names] { scenes::BuildGameplayScene(names); });
    e.LoadScene(0);
    e.Step(1.0f / 60);
}

void BM_CatalogueBuild(benchmark::State& state) {
    Quiet();
    const auto names = ScaledNames(static_cast<int>(state.range(0)));
    engine::Engine e;
    UseAssets(e);
    BuildScaled(e, names);
    for (auto _ : state) {
        e.LoadScene(0);
        e.Step(1.0f / 60);
    }
    state.counters["items"] = static_cast<double>(names.size());
    e.Shutdown();
}
BENCHMARK(BM_CatalogueBuild)->Arg(1)->Arg(10)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);

void BM_LockRule(benchmark::State& state) {
    Quiet();
    const auto names = ScaledNames(static_cast<int>(state.range(0)));
    engine::Engine e;
    UseAssets(e);
    BuildScaled(e, names);
    for (auto _ : state) GameManager::inst->LockClothing();
    state.counters["items"] = static_cast<double>(names.size());
    e.Shutdown();
}
BENCHMARK(BM_LockRule)->Arg(1)->Arg(10)->Arg(20)->ArgName("x")->Unit(benchmark::kMicrosecond);

// Opening "dress" with another category open before it: the old buttons go, the new ones are made and sorted.
void BM_OpenCategory(benchmark::State& state) {
    Quiet();
    const auto names = ScaledNames(static_cast<int>(state.range(0)));
    engine::Engine e;
    UseAssets(e);
    BuildScaled(e, names);
    GameManager::inst->ShowCategories();
    bool dress = false;
    for (auto _ : state) {
        GameManager::inst->ShowCategory(dress ? "hair" : "dress");
        e.Step(1.0f / 60);
        dress = !dress;
    }
    state.counters["items"] = static_cast<double>(names.size());
    e.Shutdown();
}
BENCHMARK(BM_OpenCategory)->Arg(1)->Arg(10)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);

// --- saving -------------------------------------------------------------------------------------------------

void FillRecord(SavesYG& rec) {
    rec.AccessoryNames.clear();
    for (int i = 0; i < 40; ++i) rec.AccessoryNames.push_back("dress_" + std::to_string(i));
}

void BM_SaveProgress(benchmark::State& state) {
    Quiet();
    engine::Engine e;
    e.Build([] { engine::Object::Create("store")->AddComponent<UserDataService>(); });
    FillRecord(UserDataService::Instance->savesData);
    for (auto _ : state) UserDataService::Instance->SaveProgress();
    state.counters["bytes"] = static_cast<double>(UserDataService::Instance->savesData.ToText().size());
    e.Shutdown();
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

// The floor for the save: the same bytes written by hand as durably (temporary file, flush to disk, rename,
// flush of the folder), with nothing else.
void BM_HandWrittenDurableWrite(benchmark::State& state) {
    Quiet();
    SavesYG rec;
    FillRecord(rec);
    const auto text = rec.ToText();
    const auto dir = BenchDir();
    const auto tmp = (dir / "Hand.json.tmp").string(), target = (dir / "Hand.json").string();
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            if (fd >= 0) ::close(fd);
            return;
        }
        ::close(fd);
        ::rename(tmp.c_str(), target.c_str());
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dfd);
        ::close(dfd);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_HandWrittenDurableWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
