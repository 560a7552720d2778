/*
 * Runs the program from its arguments to its exit code. Main answers bad command lines, help and
 * version itself and hands the rest to Run, which reads the script, locks the data folder, opens
 * the log, creates the engine and then the window, and loads the first scene. One lambda in Run
 * makes a frame, and either a plain loop or the script runner calls it until it returns false.
 * Much of the set-up is undone by destructors, so the order of Run's locals matters: the engine
 * goes before the platform, and the folder lock after both.
 */
#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/demo_scene.h"
#include "app/frame_log.h"
#include "app/frame_pace.h"
#include "app/resource_folder.h"
#include "app/script.h"
#include "app/textures_ahead.h"
#include "core/user_data_service.h"
#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "scenes/launch_scene.h"
#include "scenes/scenes.h"

namespace app {

namespace {

// Zero means that no signal came, otherwise it is the signal's number. This is the type the
// standard lets a handler write, and volatile makes the frame loop read it afresh.
volatile std::sig_atomic_t g_signal = 0;

constexpr long long kDrawDecodePixels = 1'200'000;

// Just notes the signal, since little else is allowed inside a handler. The frame loop sees the
// number and leaves the normal way, so the window's place is saved and the engine shut down.
extern "C" void OnSignal(int sig) { g_signal = sig; }

// Installs our handlers for one run and puts the previous ones back after it.
class SignalGuard {
public:
    SignalGuard() {
        // Cleared before the handlers go in: a signal left from an earlier run does not end this
        // one, and one that arrives right after the first call below is not wiped out.
        g_signal = 0;
        int_ = std::signal(SIGINT, OnSignal);
        term_ = std::signal(SIGTERM, OnSignal);
    }
    ~SignalGuard() {
        std::signal(SIGINT, int_);
        std::signal(SIGTERM, term_);
    }
    // A copy would put the previous handlers back twice, the first time while the run still needs
    // its own.
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    void (*int_)(int) = SIG_DFL;
    void (*term_)(int) = SIG_DFL;
};

// The link leads to the running binary whatever the working folder or the name it was started by.
// If it cannot be read, the current folder stands in.
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// An empty result tells Run to ask the system for fonts instead. For "/f/Name.otf" the bold face
// is looked for at "/f/Name-Bold.otf", with the same extension.
engine::sdl::FontFiles FontsFor(const std::filesystem::path& font) {
    engine::sdl::FontFiles files;
    if (font.empty()) return files;
    files.regular = font;
    // "Name.ttf" pairs with "Name-Bold.ttf" when there is one; otherwise the renderer emboldens the regular face.
    auto bold = font.parent_path() / (font.stem().string() + "-Bold" + font.extension().string());
    std::error_code ec;
    files.bold = std::filesystem::is_regular_file(bold, ec) ? bold : font;
    return files;
}

// Goes to standard error, because some failures come before the log file is open and standard
// output carries the help and version texts.
void Fail(const std::string& line) { std::cerr << "modavel: " << line << "\n"; }

// Returns a reference to one static, which SetMessageBoxForTests writes and ShowMessageBox reads.
// While it is empty the platform's real box is shown.
MessageBox& BoxForTests() {
    static MessageBox show;
    return show;
}

void ShowMessageBox(const Options& options, const std::string& text) {
    if (!WantsMessageBox(options)) return;
    if (BoxForTests())
        BoxForTests()("Modavel", text);
    else if (!engine::sdl::Platform::ShowErrorBox("Modavel", text))
        engine::Log::Warning("cannot show the message box \"" + text + "\"");
}

// A variable that exists but is empty counts as not set, as with "DISPLAY=".
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// A box waits for someone to close it, so headless and scripted runs get none, nor do runs without
// an X11 or Wayland display named in the environment.
bool WantsMessageBox(const Options& options) {
    if (options.headless || !options.script.empty()) return false;
    // These two SDL drivers show nothing on a screen, even where a display is named. The null test
    // comes first because a std::string cannot be built from a null pointer.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen"))
        return false;
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

// Passing an empty function brings the real box back.
void SetMessageBoxForTests(MessageBox show) { BoxForTests() = std::move(show); }

// With --data-dir the log lies in that folder too, so a run with its own data does not write to
// the usual log.
std::filesystem::path LogFolder(const Options& options) {
    return options.dataDir.empty() ? engine::Files::DefaultStatePath() : options.dataDir;
}

// Returns 2 for a bad command line and 0 for help or version. The error is tested first, so
// "--help --bogus" prints the error and no help; with both --help and --version, help wins.
int Main(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        Fail(parsed.error + " (see --help)");
        return 2;
    }
    if (parsed.options.help) {
        std::cout << "Modavel " << MODAVEL_VERSION << "\n" << UsageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "Modavel " << MODAVEL_VERSION << "\n";
        return 0;
    }
    return Run(parsed.options);
}

// A width and height of 0 mean that no usable size is remembered, and Run then keeps the size from
// the options. Position and full screen are returned even then, so a caller has to look at the
// size first.
SavedWindow LoadWindowPrefs() {
    SavedWindow w;
    w.width = engine::Prefs::GetInt("windowWidth", 0);
    w.height = engine::Prefs::GetInt("windowHeight", 0);
    w.x = engine::Prefs::GetInt("windowX", -1);
    w.y = engine::Prefs::GetInt("windowY", -1);
    const int fullscreen = engine::Prefs::GetInt("fullscreen", 0);
    if (fullscreen != 0 && fullscreen != 1)
        engine::Log::Warning("Preference fullscreen is " + std::to_string(fullscreen) + ", not 0 or 1; using a window");
    // Exactly 1 counts: a stored 2 is logged and gives a window.
    w.fullscreen = fullscreen == 1;
    // A size that makes no window is forgotten.
    const bool kept = w.width != 0 || w.height != 0;
    // One bad side drops both, so 50 x 900 becomes 0 x 0 and a caller can test the width alone.
    // The flag taken above keeps a first run, where both are 0 from the start, from being logged
    // as a bad preference.
    if (w.width < 100 || w.height < 100 || w.width > 16384 || w.height > 16384) {
        if (kept)
            engine::Log::Warning("Preference window size " + std::to_string(w.width) + " x " +
                                 std::to_string(w.height) + " makes no window; using the default size");
        w.width = w.height = 0;
    }
    return w;
}

// Called after the last frame. A window without a size is not worth remembering and leaves the
// earlier record in place.
void SaveWindowPrefs(const SavedWindow& w) {
    if (w.width <= 0 || w.height <= 0) return;
    // Compared with the corrected values, not the raw ones: a stored 50 x 900 reads as 0 x 0,
    // differs from any real window and is overwritten. An unchanged window sets no preference.
    const SavedWindow before = LoadWindowPrefs();
    if (before.width == w.width && before.height == w.height && before.x == w.x && before.y == w.y &&
        before.fullscreen == w.fullscreen)
        return;
    engine::Prefs::SetInt("windowWidth", w.width);
    engine::Prefs::SetInt("windowHeight", w.height);
    engine::Prefs::SetInt("windowX", w.x);
    engine::Prefs::SetInt("windowY", w.y);
    engine::Prefs::SetInt("fullscreen", w.fullscreen ? 1 : 0);
}

// Returns 0 after a fine run, 1 when the run fails and 2 when something named on the command line
// cannot be used. The early returns rely on the destructors of what exists by then.
int Run(const Options& options) {
    // First of the locals, so the handlers cover the whole set-up and are put back last. A signal
    // during set-up is noticed when the first frame begins.
    const SignalGuard signals;
    // Pictures are 1-8 MB each, decoded on two threads level after level. glibc's sliding mmap threshold
    // soon moves them onto the heaps, where the holes they leave keep the memory: 180 MiB by the twelfth
    // level instead of 140. Fixed, every picture is its own mapping and goes back when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    // Read and parsed before the data folder is made or locked, so a faulty script ends the run
    // without touching the player's files. An unreadable file gives 2, a script that does not
    // parse gives 1.
    std::optional<ParsedScript> script;
    if (!options.script.empty()) {
        std::string error;
        std::error_code ec;
        // A folder opens and reads as nothing, which would pass for an empty script.
        if (std::filesystem::is_directory(options.script, ec)) {
            Fail(Printable("cannot read the script: " + options.script.string() + " is a folder"));
            return 2;
        }
        auto text = engine::Files::ReadAll(options.script, &error);
        if (!text) {
            Fail(Printable("cannot read the script: " + error));
            return 2;
        }
        script = ParseScript(*text);
        if (!script->error.empty()) {
            Fail(Printable(options.script.string() + ":" + script->error));
            return 1;
        }
    }

    const auto dataDir = options.dataDir.empty() ? engine::Files::DefaultDataPath() : options.dataDir;
    std::error_code ec;
    // A folder that is already there is no error, so this also serves later runs.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Fail("cannot make the data folder " + dataDir.string() + ": " + ec.message());
        return 1;
    }
    // One copy of the game per data folder: a second one would overwrite the first one's progress. The lock
    // comes before anything in the folder is touched, the log included.
    std::string lockError;
    bool busy = false;
    // Held by a local until Run returns. Two failures are told apart: busy means another copy has
    // the folder and ends the run, while a lock that is neither busy nor held lets the game go on
    // with a warning.
    const engine::FolderLock lock = engine::Files::LockFolder(dataDir, &lockError, &busy);
    if (busy) {
        Fail(lockError + "; close it first, or start this one with another --data-dir");
        ShowMessageBox(options, "Modavel is already running");
        return 1;
    }
    engine::Files::SetPersistentDataPath(dataDir);
    // Only the folder changes: a log left in the data folder by an older version stays as it was.
    const auto logDir = LogFolder(options);
    std::filesystem::create_directories(logDir, ec);
    if (ec) {
        Fail("cannot make the log folder " + logDir.string() + ": " + ec.message());
        return 1;
    }
    engine::Log::ToFile(logDir / "modavel.log");
    // Temporaries are cleared under the lock alone; without it, another running copy might still
    // be writing them.
    if (lock.held())
        engine::Files::RemoveStaleTemporaries(dataDir);
    else  // a folder that takes no lock (a file system without them): play on, unguarded
        engine::Log::Warning("Playing without the data folder lock: " + lockError);
    // Seeded before the engine exists and any scene is loaded, so their draws come from the given
    // seed.
    if (options.seed) engine::Random::Seed(*options.seed);
    // Puts the real clock back on the returns below, failures included. The set flag leaves the
    // clock alone when this run did not start it.
    struct ClockGuard {
        ~ClockGuard() {
            if (set) engine::LocalDateTime::SetClockForTests({});
        }
        bool set = false;
    } clock;
    if (options.date) {
        engine::LocalDateTime::StartClockAt(*options.date);
        clock.set = true;
        const auto& d = *options.date;
        char text[64];
        std::snprintf(text, sizeof text, "Clock set to %04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour,
                      d.minute);
        engine::Log::Info(text);
    }

    if (!options.font.empty() && !std::filesystem::is_regular_file(options.font, ec)) {
        Fail("no font file at " + options.font.string());
        return 2;
    }
    const auto exeDir = ExecutableDir();
    // Empty when no folder was chosen and neither usual place exists; the first place then still
    // serves as root and the game runs without pictures. A chosen folder counts as found even if
    // it is missing, which is why the folder is tested again for the log.
    const auto found = FindResourceFolder(options.assetsDir, exeDir);
    const auto assets = found.value_or(ResourceFolderPlaces(exeDir).front());
    engine::sdl::PlatformOptions po;
    if (found) po.icon = assets / "ui" / "icon.png";
    po.headless = options.headless;
    po.windowWidth = options.windowWidth;
    po.windowHeight = options.windowHeight;
    po.fullscreen = options.fullscreen;
    // A window opens as it was when the game last closed, unless told otherwise; headless runs stay exact.
    if (!options.headless && !options.windowGiven) {
        // With --window this block is skipped, so the remembered place and full screen are left
        // out along with the size.
        const SavedWindow saved = LoadWindowPrefs();
        // The default size is in 96-dpi pixels; a remembered one is the screen's own already.
        po.scaleToDesktop = saved.width <= 0;
        if (saved.width > 0) {
            po.windowWidth = saved.width;
            po.windowHeight = saved.height;
            po.windowX = saved.x;
            po.windowY = saved.y;
            po.fullscreen = po.fullscreen || saved.fullscreen;
        }
    }
    po.fonts = FontsFor(options.font);
    // Empty here means that no --font was given, so the system is not searched when it was.
    if (po.fonts.regular.empty()) po.fonts = engine::sdl::SystemFonts();
    if (options.renderer)
        po.renderer = *options.renderer == "gl" ? engine::sdl::PlatformOptions::RendererChoice::Gl
                                                : engine::sdl::PlatformOptions::RendererChoice::Software;
    FrameLog frameLog;
    std::string error;
    // Opened before the window, so a path that cannot be written ends the run with no window
    // flashing up.
    if (!options.frameLog.empty() && !frameLog.Open(options.frameLog, &error)) {
        Fail(error);
        return 2;
    }
    // The engine comes before the window, so the start-up screen's pictures decode while the window opens.
    // The platform is declared first and so closes after the engine.
    std::unique_ptr<engine::sdl::Platform> platform;
    engine::Engine engine;
    // The decoder and the root are set before the prefetch, which starts decoding pictures from
    // that root.
    auto& resources = engine.Service<engine::Resources>();
    engine::InstallResourceDecoder(resources);
    resources.SetRoot(assets);
    resources.Prefetch(scenes::LaunchPictures());
    platform = engine::sdl::Platform::Open(po, &error);
    if (!platform) {
        Fail(error);
        return 1;
    }
    if (po.fonts.regular.empty())
        engine::Log::Warning("no font found through fontconfig; text is not drawn");
    else
        engine::Log::Info("Text font " + po.fonts.regular.string() +
                          (po.fonts.bold.empty() ? " (emboldened for bold)" : ", bold " + po.fonts.bold.string()));

    platform->Install(engine);
    // Nothing changed, nothing drawn: an idle screen costs no drawing and no present.
    platform->renderer().SetSkipUnchanged(true);
    engine::ui::InstallUi(engine);
    engine::InstallTweens(engine);
    engine::InstallMixerAudio(engine);
    auto& app = engine.Service<engine::App>();
    if (!options.packageId.empty()) app.SetPackageIdentifier(options.packageId);
    if (!options.storePage.empty()) app.SetStorePage(options.storePage);
    app.SetPicturesDir(options.picturesDir.empty() ? engine::Gallery::DefaultPicturesDir() : options.picturesDir);
    if (!found) {
        const auto places = ResourceFolderPlaces(exeDir);
        engine::Log::Warning("no resource folder at " + places[0].string() + " or " + places[1].string() +
                             "; sprites and sounds will not load");
    } else if (!std::filesystem::is_directory(assets, ec)) {
        engine::Log::Warning("no resource folder at " + assets.string() + "; sprites and sounds will not load");
    } else {
        engine::Log::Info("Resource folder " + assets.string());
    }
    // The record is written on a thread of its own: a frame never waits for the disk's flush.
    struct BackgroundSaves {
        BackgroundSaves() { UserDataService::writeInBackground = true; }
        ~BackgroundSaves() { UserDataService::writeInBackground = false; }
    } backgroundSaves;
    // About one worn item of decoding a frame (3-4 ms here; a backdrop, the first of its frame, 6-7 ms);
    // more waits for the next frame.
    resources.SetDrawDecodeBudget(kDrawDecodePixels);

    // Both settings are global and are put in place before the scenes are registered and the first
    // one loaded.
    engine::AdNetwork::Get().settings = options.ads;
    scenes::AdsEnabledAtLaunch() = !options.noAds;
    scenes::RegisterAll(engine);
    // Index 0 is where the game starts. The demo scene has its own index, 100, and is registered
    // on request.
    const int first = options.demo ? kDemoScene : 0;
    if (options.demo) RegisterDemoScene(engine);
    if (!engine.HasScene(first)) {
        Fail("no scene with build index " + std::to_string(first));
        return 1;
    }
    engine::Log::Info("Modavel " + std::string(MODAVEL_VERSION) + " starting " + engine.SceneName(first) +
                      ", data folder " + dataDir.string());
    engine.LoadScene(first);

    // Scripts and headless runs must replay exactly, so they get a fixed frame time.
    std::optional<float> fixed = options.frameTime;
    // An explicit --frame-time wins. The script branch below reads the value without testing it,
    // so a script has to leave it set here.
    if (!fixed && (options.headless || script)) fixed = 1.0f / 60.0f;
    using Clock = std::chrono::steady_clock;
    // The measured time and the pace start from the same instant, so the first drawn frame is due
    // 16.6 ms after it.
    auto last = Clock::now();
    FramePace pace(last);
    long long frames = 0;
    // Stays empty until a frame refuses to run or quits, which lets the script branch tell a
    // stopped run from a script that came to its end.
    std::string closedBy;

    // Makes one frame and returns false when the run should end. Input is pumped before the engine
    // steps, and the wait lies between the work and the present, so finished work is held back
    // until its time on screen.
    const auto step = [&]() -> bool {
        if (g_signal) {
            closedBy = "signal " + std::to_string(g_signal);
            return false;
        }
        // Tested before any work: with a limit of 3 the fourth call stops, and with 0 the first.
        if (options.frames && frames >= *options.frames) {
            closedBy = "frame limit";
            return false;
        }
        if (!platform->PumpEvents(engine)) {
            closedBy = "window closed";
            return false;
        }
        const auto now = Clock::now();
        const float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        // The clamp keeps a stall from becoming one huge step: after two seconds away the game
        // moves on by 0.1 s. A fixed time ignores the clock altogether.
        engine.Step(fixed ? *fixed : std::clamp(measured, 0.0f, 0.1f));
        const bool drawn = !platform->renderer().LastFrameSkipped();  // decided while the step rendered
        // Told how long the frame has taken so far. The answer says whether textures are left,
        // which shortens the wait below for an undrawn frame.
        const bool aheadLeft = MakeTexturesAhead(platform->renderer(), resources, Clock::now() - now);
        const auto stepped = Clock::now();
        // Headless runs skip the wait and go as fast as the work allows.
        if (!options.headless) {
            // If the last drawn frame's present began at 0 ms and this drawn one is ready at 10,
            // it sleeps until 16.6; ready at 20, it is shown at once.
            const auto wait = pace.Before(drawn, stepped);
            if (wait.hold == FramePace::Hold::kSleep) {
                std::this_thread::sleep_until(wait.until);
            } else if (wait.hold == FramePace::Hold::kEvents && aheadLeft) {
                platform->WaitForEvent(0);  // textures still to make: the next frame comes at once
            } else if (wait.hold == FramePace::Hold::kEvents) {
                // The wait takes whole milliseconds, so the rest is rounded up: 6.2 ms becomes 7,
                // and 0.4 ms becomes 1 instead of no wait.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait.until - stepped);
                platform->WaitForEvent(static_cast<int>(left.count()));
            }
        }
        const auto presenting = Clock::now();
        platform->Present();
        // Counted before the log line is written, so the first frame is number 1.
        ++frames;
        const auto shown = Clock::now();
        // Leaves out the hold between the two parts: started at 0, stepped at 5, presented from 16
        // to 17 gives 6 ms of work.
        const auto spent = (stepped - now) + (shown - presenting);
        if (frameLog.IsOpen())
            frameLog.Write(frames, std::chrono::duration<double, std::milli>(shown - pace.LastShown()).count(),
                           std::chrono::duration<double, std::milli>(spent).count(),
                           engine.SceneName(engine.ActiveSceneBuildIndex()));
        // Has to follow the log line, which still needs the time the frame before was shown.
        pace.Shown(drawn, presenting, shown);
        // Tested after the present, so the frame in which the game asked to quit is shown and
        // counted.
        if (engine.QuitRequested()) {
            closedBy = "quit";
            return false;
        }
        return true;
    };

    int code = 0;
    if (script) {
        // The runner gets the frame function and calls it as its commands need frames, so scripted
        // frames pass through the same stop tests and pacing.
        ScriptRunner runner(engine, *fixed, step);
        runner.SetPadHandler(VirtualPadHandler(*platform));
        runner.SetAdsHandler([](const std::string& answer, std::string* why) {
            auto& network = engine::AdNetwork::Get();
            // Two forms share one command: text with an equals sign, such as "fill=0", changes the
            // settings, and a single word, such as "skip", is an answer for an advert.
            if (answer.find('=') != std::string::npos) {
                auto changed = engine::AdNetworkSettings::Parse(answer, network.settings, why);
                if (!changed) return false;
                network.settings = *changed;
                engine::Log::Info("ads " + engine::Log::Outside(answer) + ": the ad network's settings changed");
                return true;
            }
            const auto result = engine::AdNetworkSettings::ParseResult(answer);
            // A word that does not parse is refused before the network is asked; the network may
            // refuse a known one as well.
            if (!result || !engine::AdNetwork::Get().Answer(*result)) {
                *why = "not an answer the ad network knows";
                return false;
            }
            engine::Log::Info("ads " + engine::Log::Outside(answer) + ": " +
                              (engine::AdNetwork::Get().IsShowing() ? "the advert on screen ends so"
                                                                    : "the next advert ends so"));
            return true;
        });
        const auto result = runner.Run(script->commands, options.script.string());
        if (!result.ok) {
            Fail(result.message);
            // A failed script does not return at once: the window's place is still saved and the
            // engine shut down.
            code = 1;
        }
        if (closedBy.empty()) closedBy = "script end";
    } else {
        while (step()) {
        }
    }
    engine::Log::Info("Closing after " + std::to_string(frames) + " frames (" + closedBy + ")");
    // Headless runs leave the remembered window as it was. The placement is read while the
    // platform is still open.
    if (!options.headless) {
        const auto place = platform->Placement();
        SaveWindowPrefs({place.x, place.y, place.width, place.height, place.fullscreen});
    }
    // Called while the platform, the folder lock and the clock are still in place; their
    // destructors run after the return.
    engine.Shutdown();
    return code;
}

}  // namespace app
