// The game in a browser page: the desktop start-up, with the frame loop handed to the browser as a per-frame
// callback (a page must return to the browser every frame; it cannot loop or sleep). The page (app/web/index.html)
// mounts the data folder from IndexedDB, passes ?seed= and ?ads= on as options and flushes every write.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/textures_ahead.h"
#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/draw_list.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/platform.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dump.h"
#include "scenes/launch_scene.h"
#include "scenes/scenes.h"

namespace {

// As the desktop: about one worn item of decoding a frame; more waits for the next frame.
constexpr long long kDrawDecodePixels = 1'200'000;

// The page's resource files (app/web/index.html): whether a file's bytes have come (asking starts a fetch), and a
// picture's size from the page's index, which assets.json lists, so sizing a picture fetches nothing.
EM_JS(int, modavel_at_hand, (const char* path), { return Module.modavelAtHand(UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, modavel_picture_size, (const char* path), { return Module.modavelPictureSize(UTF8ToString(path)); });

// Pictures are fetched when first wanted and never waited for: a picture whose bytes are on their way is drawn a
// frame later, and its size comes from the index instead of its header.
void InstallPageFiles(engine::Resources& resources) {
    resources.SetAtHand([](const std::filesystem::path& file) { return modavel_at_hand(file.c_str()) != 0; });
    resources.SetHeaderReader(
        [](const std::filesystem::path& file, std::string* error) -> std::optional<engine::Resources::PictureSize> {
            if (const int packed = modavel_picture_size(file.c_str()); packed > 0)
                return engine::Resources::PictureSize{packed >> 15, packed & 0x7fff};
            const auto header = engine::ReadImageFileHeader(file, error);  // not in the index: read it
            if (!header) return std::nullopt;
            return engine::Resources::PictureSize{static_cast<int>(header->width), static_cast<int>(header->height)};
        });
    resources.SetDrawDecodeBudget(kDrawDecodePixels);
}

struct WebGame {
    std::unique_ptr<engine::sdl::Platform> platform;
    engine::Engine engine;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::string dumped;  // the text modavel_dump last handed out
    // How long the frame callbacks took since the page last asked (figures for the benchmark page).
    double frameSeconds = 0, longestFrame = 0;
    long long timedFrames = 0;
};

WebGame* g_game = nullptr;

void Frame() {
    auto& g = *g_game;
    const auto now = std::chrono::steady_clock::now();
    const float measured = std::chrono::duration<float>(now - g.last).count();
    g.last = now;
    if (!g.platform->PumpEvents(g.engine) || g.engine.QuitRequested()) {
        // A page cannot close itself: the game stops and says so, its record written.
        emscripten_cancel_main_loop();
        engine::Log::Info("Closing after " + std::to_string(g.engine.FrameCount()) + " frames (quit)");
        g.engine.Shutdown();
        EM_ASM({ if (Module.modavelStopped) Module.modavelStopped(); });
        return;
    }
    g.engine.Step(std::clamp(measured, 0.0f, 0.1f));
    app::MakeTexturesAhead(g.platform->renderer(), g.engine.Service<engine::Resources>(),
                           std::chrono::steady_clock::now() - now);
    g.platform->Present();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
    g.frameSeconds += spent;
    g.longestFrame = std::max(g.longestFrame, spent);
    ++g.timedFrames;
}

// Adds "pageRect" (CSS pixels of the page) to every node of the dump whose object has a size, walking the
// object tree beside the JSON tree the dump made from it.
void AddPageRects(nlohmann::json& node, const engine::Object& o, float scale, float left, float top) {
    const engine::Rect r = o.WorldRect();
    if (r.w > 0 && r.h > 0) node["pageRect"] = {left + r.x * scale, top + r.y * scale, r.w * scale, r.h * scale};
    auto& kids = node["children"];
    std::size_t i = 0;
    for (const auto& child : o.children()) {
        if (i >= kids.size()) break;
        AddPageRects(kids[i++], *child, scale, left, top);
    }
}

}  // namespace

extern "C" {

// The runner's dump with each object's box on the page; the canvas's CSS box comes from the page.
EMSCRIPTEN_KEEPALIVE const char* modavel_dump(float left, float top, float width, float height) {
    if (!g_game) return "null";
    auto tree = engine::ui::DumpTree(g_game->engine);
    // The canvas is letterboxed into the element, centred, as in a window; in CSS pixels here.
    const engine::Vec2 canvas = engine::DrawList{}.canvasSize;
    const float scale = std::min(width / canvas.x, height / canvas.y);
    left += (width - canvas.x * scale) / 2;
    top += (height - canvas.y * scale) / 2;
    std::size_t i = 0;
    for (const auto& root : g_game->engine.Roots()) {
        if (i >= tree["roots"].size()) break;
        AddPageRects(tree["roots"][i++], *root, scale, left, top);
    }
    g_game->dumped = tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return g_game->dumped.c_str();
}

// The mean and longest frame callback (ms) since the last call, written to out[0..1]; the count is returned.
EMSCRIPTEN_KEEPALIVE int modavel_frame_times(double* out) {
    if (!g_game) return 0;
    auto& g = *g_game;
    const auto n = static_cast<int>(g.timedFrames);
    out[0] = n ? 1000 * g.frameSeconds / static_cast<double>(n) : 0;
    out[1] = 1000 * g.longestFrame;
    g.frameSeconds = g.longestFrame = 0;
    g.timedFrames = 0;
    return n;
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        engine::Log::Error("bad page options: " + parsed.error);
        return 2;
    }
    const app::Options& options = parsed.options;
    const auto dataDir = options.dataDir.empty() ? std::filesystem::path("/data") : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // The folder lock's counterpart is the page's Web Lock: a second tab never gets this far.
    engine::Files::SetPersistentDataPath(dataDir);
    engine::Log::ToFile(dataDir / "modavel.log");
    engine::Files::RemoveStaleTemporaries(dataDir);
    if (options.seed) engine::Random::Seed(*options.seed);

    engine::sdl::PlatformOptions po;
    // The browser is the display; SDL's emscripten driver draws into the page's canvas.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    po.windowWidth = options.windowWidth;
    po.windowHeight = options.windowHeight;
    if (!options.font.empty()) {
        po.fonts.regular = options.font;
        auto bold = options.font.parent_path() / (options.font.stem().string() + "-Bold.ttf");
        po.fonts.bold = std::filesystem::is_regular_file(bold, ec) ? bold : options.font;
    }
    std::string error;
    auto platform = engine::sdl::Platform::Open(po, &error);
    if (!platform) {
        engine::Log::Error("cannot open the page's canvas: " + error);
        return 1;
    }
    g_game = new WebGame{std::move(platform)};
    auto& engine = g_game->engine;
    g_game->platform->Install(engine);
    engine::ui::InstallUi(engine);
    engine::InstallTweens(engine);
    engine::InstallMixerAudio(engine);
    auto& app = engine.Service<engine::App>();
    // The camera's picture goes here; the page offers each new one as a download and removes it.
    app.SetPicturesDir(options.picturesDir.empty() ? std::filesystem::path("/pictures") : options.picturesDir);
    const auto assets = options.assetsDir.empty() ? std::filesystem::path("/assets") : options.assetsDir;
    engine::Log::Info("Resource folder " + assets.string());
    engine.Service<engine::Resources>().SetRoot(assets);
    InstallPageFiles(engine.Service<engine::Resources>());
    engine::AdNetwork::Get().settings = options.ads;
    scenes::AdsEnabledAtLaunch() = !options.noAds;
    scenes::RegisterAll(engine);
    engine::Log::Info("Modavel " + std::string(MODAVEL_VERSION) + " starting " + engine.SceneName(0) +
                      " in a browser, data folder " + dataDir.string());
    engine.LoadScene(0);
    EM_ASM({ if (Module.modavelStarted) Module.modavelStarted(); });
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
