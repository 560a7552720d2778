#include "engine/sdl/platform.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/app.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sdl/desktop_scale.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/target.h"
#include "engine/ui/canvas.h"

namespace engine::sdl {

namespace {

using PointerType = Input::PointerEvent::Type;

// The engine owns its services; the platform keeps drawing through the same renderer after the engine is gone.
class SharedRenderer : public Renderer {
public:
    explicit SharedRenderer(std::shared_ptr<SdlRenderer> r) : renderer_(std::move(r)) {}
    void Render(const DrawList& list) override {
        renderer_->Render(list);
        // A picture to be saved at the canvas's size is this frame drawn again, offscreen, after drawing.
        if (Engine::Get().HasService<App>() && App::Get().PendingCanvasCaptures() > 0) renderer_->KeepForCapture(list);
    }

private:
    std::shared_ptr<SdlRenderer> renderer_;
};

constexpr const char* kNoDisplay = "no display to open a window on; run with --headless to play without one";

bool TryVideo(const char* driver) {
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

Input::Key GameKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_z: return Input::Key::Z;
        case SDLK_y: return Input::Key::Y;
        case SDLK_m: return Input::Key::M;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Input::Key::Enter;
        case SDLK_SPACE: return Input::Key::Space;
        case SDLK_F11: return Input::Key::F11;
        case SDLK_F12: return Input::Key::F12;
        case SDLK_BACKSPACE: return Input::Key::Backspace;
        case SDLK_UP: return Input::Key::Up;
        case SDLK_DOWN: return Input::Key::Down;
        case SDLK_LEFT: return Input::Key::Left;
        case SDLK_RIGHT: return Input::Key::Right;
        default: return Input::Key::Other;
    }
}

SDL_Keycode SdlKey(Input::Key key) {
    switch (key) {
        case Input::Key::Z: return SDLK_z;
        case Input::Key::Y: return SDLK_y;
        case Input::Key::M: return SDLK_m;
        case Input::Key::Enter: return SDLK_RETURN;
        case Input::Key::Space: return SDLK_SPACE;
        case Input::Key::F11: return SDLK_F11;
        case Input::Key::F12: return SDLK_F12;
        case Input::Key::Backspace: return SDLK_BACKSPACE;
        case Input::Key::Up: return SDLK_UP;
        case Input::Key::Down: return SDLK_DOWN;
        case Input::Key::Left: return SDLK_LEFT;
        case Input::Key::Right: return SDLK_RIGHT;
        case Input::Key::PadA:
        case Input::Key::PadStart:
        case Input::Key::PadLeftShoulder:
        case Input::Key::PadRightShoulder:
        case Input::Key::Other: break;
    }
    return SDLK_a;
}

bool IsBackKey(const SDL_KeyboardEvent& key) {
    return key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK ||
           key.keysym.scancode == SDL_SCANCODE_AC_BACK;
}

// How far the left stick must lean to count as a direction, and how far back it must come to let go.
constexpr Sint16 kStickPress = 16384, kStickRelease = 9830;

SDL_GameControllerButton SdlPadButton(Platform::PadButton b) {
    switch (b) {
        case Platform::PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case Platform::PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case Platform::PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case Platform::PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case Platform::PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case Platform::PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case Platform::PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case Platform::PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case Platform::PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// A game key for a controller button; B is the back key and is handled apart.
std::optional<Input::Key> PadKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Input::Key::PadA;
        case SDL_CONTROLLER_BUTTON_START: return Input::Key::PadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Input::Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Input::Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Input::Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Input::Key::Right;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Input::Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Input::Key::PadRightShoulder;
        default: return std::nullopt;
    }
}

}  // namespace

// The gamepads SDL's game controller layer has opened, by joystick instance id, and the virtual one we plug in.
struct Gamepads {
    std::map<SDL_JoystickID, SDL_GameController*> open;
    // Per open pad, which way its left stick leans now on each axis: -1, 0 or 1.
    std::map<SDL_JoystickID, std::pair<int, int>> stick;
    int virtualDevice = -1;  // SDL device index while plugged in
    SDL_Joystick* virtualJoystick = nullptr;

    ~Gamepads() {
        for (auto& [id, pad] : open) SDL_GameControllerClose(pad);
        if (virtualJoystick) SDL_JoystickClose(virtualJoystick);
        if (virtualDevice >= 0) DetachVirtual();
    }
    // The device index may have moved as other pads came and went: find ours again (we plug in only one).
    static void DetachVirtual() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
                return;
            }
    }
};

namespace {

bool SetIcon(SDL_Window* window, const std::filesystem::path& file) {
    std::optional<Picture> picture = DecodeImageFile(file);
    if (!picture || picture->empty()) {
        Log::Warning("cannot read the window icon " + file.string());
        return false;
    }
    // The surface borrows the picture's pixels and SDL only reads them (copying them into the window's icon).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color*>(picture->GetPixels().data()), picture->width(), picture->height(), 32,
        picture->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("cannot make the window icon: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

// GL_RENDERER of the current context, which the accelerated renderer has just made.
std::string GlRendererString() {
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return "";
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get(kGlRenderer);
    return name ? reinterpret_cast<const char*>(name) : "";
}

// What GL draws with on this display, asked in a child process so that a software GL's libraries (Mesa's
// llvmpipe brings LLVM, some 70 MB resident) never load into the game when it is not used. Empty when no GL
// renderer comes up within a few seconds.
std::string ProbeGlRenderer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "";
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string name;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (w && SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) name = GlRendererString();
        }
        if (!name.empty() && ::write(fds[1], name.data(), name.size()) < 0) name.clear();
        ::_exit(0);  // no exit handlers: they belong to the game
    }
    ::close(fds[1]);
    std::string name;
    char buf[256];
    pollfd pfd{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);  // stuck: the game draws with GL as it would without the probe
            name.clear();
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        name.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return name;
}

bool IsSoftwareGl(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

std::unique_ptr<Platform> Platform::Open(const PlatformOptions& options, std::string* error) {
    const auto fail = [error](std::string why) -> std::unique_ptr<Platform> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Our own SIGINT/SIGTERM handling ends the loop cleanly; SDL's would only post a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::string probedGl;
    if (options.headless) {
        // Keeps Mesa out of the offscreen driver; an SDL_VIDEODRIVER from the environment still wins.
        if (!options.acceleratedHeadless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Headless runs are for machines and scripts: sound runs its course on SDL's silent device.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        const bool fromEnv = std::getenv("SDL_VIDEODRIVER") && *std::getenv("SDL_VIDEODRIVER");
        const bool up = fromEnv ? TryVideo(nullptr) : (TryVideo("offscreen") || TryVideo("dummy"));
        if (!up) return fail(std::string("cannot start SDL's headless video driver: ") + SDL_GetError());
    } else {
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        const bool fromEnv = chosen && *chosen;
        const bool display = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                             (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
        // Asking SDL anyway would pick its invisible offscreen driver, after Wayland's complaints on stderr.
        if (!fromEnv && !display) return fail(kNoDisplay);
        if (options.renderer == PlatformOptions::RendererChoice::Auto) probedGl = ProbeGlRenderer();
        if (!TryVideo(nullptr)) return fail(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!fromEnv && (driver == "offscreen" || driver == "dummy")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail(kNoDisplay);
        }
    }

    int width = options.windowWidth, height = options.windowHeight;
    // SDL sizes X11 windows in the screen's own pixels; Wayland compositors scale windows themselves.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !options.headless && options.scaleToDesktop && driver && std::string(driver) == "x11") {
        if (const float scale = X11DesktopScale(); scale > 1) {
            width = static_cast<int>(std::lround(static_cast<float>(width) * scale));
            height = static_cast<int>(std::lround(static_cast<float>(height) * scale));
            Log::Info("High-density desktop: the window is scaled by " + std::to_string(scale).substr(0, 4));
        }
    }
    if (SDL_Rect usable; !options.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // A window taller than the screen would hide its bottom under the task bar; shrink it, keeping its shape.
        const int room = usable.h * 92 / 100;
        if (height > room) {
            width = std::max(1, width * room / height);
            height = room;
        }
        const int across = usable.w * 92 / 100;
        if (width > across && across > 0) {
            height = std::max(1, height * across / width);
            width = across;
        }
    }
    auto device = std::make_shared<Device>();
    // High-density screens get a canvas drawn at their own pixel count, so text and pictures stay sharp.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!options.headless && options.windowX >= 0 && options.windowY >= 0) {
        // A remembered place is used only while some screen still shows the window's top left corner.
        const SDL_Point corner{options.windowX + 40, options.windowY + 40};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
            if (SDL_Rect b; SDL_GetDisplayUsableBounds(d, &b) == 0 && SDL_PointInRect(&corner, &b)) {
                x = options.windowX;
                y = options.windowY;
            }
    }
    device->window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!device->window) {
        std::string why = SDL_GetError();
        return fail(options.headless ? "cannot open a headless window: " + why
                                     : "cannot open a window (" + why + "); run with --headless to play without one");
    }
    using Choice = PlatformOptions::RendererChoice;
    std::string glName;
    // Measured in a window without a GPU: Mesa's llvmpipe draws the dressing screen 1.4 times slower than
    // SDL's software renderer, spends 13 ms a frame inside present and keeps fifteen threads busy, so a
    // software GL is not worth having.
    const bool softGl = options.renderer == Choice::Auto && IsSoftwareGl(probedGl);
    if (softGl) Log::Info("GL is " + probedGl + ", a software rasteriser: drawing with SDL's software renderer");
    if (options.acceleratedHeadless || (!options.headless && options.renderer != Choice::Software && !softGl)) {
        Uint32 rf = SDL_RENDERER_ACCELERATED;
        if (options.vsync) rf |= SDL_RENDERER_PRESENTVSYNC;
        device->renderer = SDL_CreateRenderer(device->window, -1, rf);
        if (device->renderer) glName = GlRendererString();
    }
    if (!device->renderer) {
        // The window surface itself, not a GL texture drawn by Mesa.
        if (!options.headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        device->renderer = SDL_CreateRenderer(device->window, -1, SDL_RENDERER_SOFTWARE);
        device->software = true;
    }
    if (!device->renderer) return fail(std::string("cannot create a renderer: ") + SDL_GetError());
    if (!options.headless) {
        // Black from the window's first moment rather than what the screen held there; the window's first
        // present, the slowest, is over before the game's first frame.
        SDL_SetRenderDrawColor(device->renderer, 0, 0, 0, 255);
        SDL_RenderClear(device->renderer);
        SDL_RenderPresent(device->renderer);
        SDL_PumpEvents();  // the window's first round of events waits in SDL's queue for the first frame
    }

    std::unique_ptr<Platform> p(new Platform());
    p->headless_ = options.headless;
    p->glRenderer_ = glName;
    // Gamepads through SDL's game controller layer, with the community mappings SDL carries; a machine without
    // joystick support still plays with the keyboard and the mouse.
    // A hidden window never has the keyboard focus, which SDL otherwise wants before it passes gamepad events on.
    if (options.headless) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("Gamepads are not available: ") + SDL_GetError());
    p->pads_ = std::make_shared<Gamepads>();
    if (!options.icon.empty()) p->hasIcon_ = SetIcon(device->window, options.icon);
    p->device_ = device;
    p->renderer_ = std::make_shared<SdlRenderer>(device, options.fonts);
    p->RememberWindowed();
    if (options.fullscreen) p->ToggleFullscreen();
    Log::Info("Video: " + p->VideoDriver() + ", renderer " + p->RendererName() + ", window " +
              std::to_string(width) + "x" + std::to_string(height));
    return p;
}

bool Platform::ShowErrorBox(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

Platform::~Platform() {
    pads_.reset();
    renderer_.reset();
    device_.reset();
}

bool Platform::PlugVirtualPad(std::string* error) {
    if (pads_->virtualDevice >= 0) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Modavel virtual gamepad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        if (error) *error = std::string("cannot plug in a virtual gamepad: ") + SDL_GetError();
        return false;
    }
    pads_->virtualDevice = device;
    // Our own handle sets its buttons. It is opened as a controller here, not when SDL's report of it arrives,
    // so a press made at once reaches the game.
    pads_->virtualJoystick = SDL_JoystickOpen(device);
    if (SDL_GameController* pad = SDL_GameControllerOpen(device)) {
        pads_->open[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        Log::Info(std::string("Gamepad connected: ") + desc.name);
    }
    return true;
}

void Platform::UnplugVirtualPad() {
    if (pads_->virtualDevice < 0) return;
    if (pads_->virtualJoystick) SDL_JoystickClose(pads_->virtualJoystick);
    pads_->virtualJoystick = nullptr;
    Gamepads::DetachVirtual();
    pads_->virtualDevice = -1;
}

bool Platform::VirtualPadPlugged() const { return pads_->virtualDevice >= 0; }

int Platform::OpenPads() const { return static_cast<int>(pads_->open.size()); }

bool Platform::SetVirtualPadButton(PadButton button, bool down, std::string* error) {
    if (!PlugVirtualPad(error)) return false;
    if (!pads_->virtualJoystick ||
        SDL_JoystickSetVirtualButton(pads_->virtualJoystick, SdlPadButton(button), down ? SDL_PRESSED : SDL_RELEASED) != 0) {
        if (error) *error = std::string("cannot press the virtual gamepad's button: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Platform::SetVirtualPadStick(float x, float y, std::string* error) {
    if (!PlugVirtualPad(error)) return false;
    const auto value = [](float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767); };
    if (!pads_->virtualJoystick ||
        SDL_JoystickSetVirtualAxis(pads_->virtualJoystick, SDL_CONTROLLER_AXIS_LEFTX, value(x)) != 0 ||
        SDL_JoystickSetVirtualAxis(pads_->virtualJoystick, SDL_CONTROLLER_AXIS_LEFTY, value(y)) != 0) {
        if (error) *error = std::string("cannot move the virtual gamepad's stick: ") + SDL_GetError();
        return false;
    }
    return true;
}

std::string Platform::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string Platform::Title() const {
    const char* t = SDL_GetWindowTitle(device_->window);
    return t ? t : "";
}

std::string Platform::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(device_->renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

int Platform::WindowWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_->renderer, &w, &h);
    return w;
}

int Platform::WindowHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_->renderer, &w, &h);
    return h;
}

bool Platform::Fullscreen() const {
    return (SDL_GetWindowFlags(device_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Platform::RememberWindowed() {
    if (Fullscreen()) return;
    SDL_GetWindowPosition(device_->window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(device_->window, &windowed_.width, &windowed_.height);
}

void Platform::ToggleFullscreen() {
    const bool to = !Fullscreen();
    if (to) RememberWindowed();
    if (SDL_SetWindowFullscreen(device_->window, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen could not be changed: ") + SDL_GetError());
        return;
    }
    Log::Info(to ? "Full screen" : "Windowed");
}

WindowPlacement Platform::Placement() const {
    WindowPlacement p = windowed_;
    p.fullscreen = Fullscreen();
    return p;
}

void Platform::ShowPressable(bool pressable) {
    if (pressable == handCursor_ || headless_) return;
    handCursor_ = pressable;
    static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (SDL_Cursor* c = pressable ? hand : arrow) SDL_SetCursor(c);
}

Letterbox Platform::CanvasBox() const {
    return Letterbox::Fit(WindowWidth(), WindowHeight(), DrawList{}.canvasSize);
}

void Platform::Install(Engine& engine) {
    engine.SetService<Renderer>(std::make_unique<SharedRenderer>(renderer_));
    auto& app = App::Install(engine);
    std::weak_ptr<SdlRenderer> weak = renderer_;
    app.SetCaptureSource([weak]() -> Picture {
        auto r = weak.lock();
        return r ? r->ReadPixels() : Picture{};
    });
    // A capture reads the frame back, so a frame with one waiting is drawn even when nothing changed.
    renderer_->SetMustDraw([&app] {
        return app.PendingCaptures() + app.PendingCanvasCaptures() + app.PendingWindowCaptures() > 0;
    });
    app.SetWindowCaptureSource([weak]() -> Picture {
        auto r = weak.lock();
        return r ? r->ReadWindowPixels() : Picture{};
    });
    app.SetCanvasCaptureSource([weak]() -> Picture {
        auto r = weak.lock();
        return r ? r->ReadCanvasPixels() : Picture{};
    });
    app.SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("cannot open " + url + ": " + SDL_GetError());
    });
    app.SetClipboard({[](const std::string& text) {
                          if (SDL_SetClipboardText(text.c_str()) != 0)
                              Log::Warning(std::string("cannot put text on the clipboard: ") + SDL_GetError());
                      },
                      []() -> std::string {
                          char* text = SDL_GetClipboardText();
                          std::string out = text ? text : "";
                          SDL_free(text);
                          return out;
                      }});
    const Letterbox box = CanvasBox();
    app.SetScreenSize({static_cast<float>(box.width), static_cast<float>(box.height)});
    // A decoder installed before the window opened may have pictures under way already.
    if (!engine.Service<Resources>().HasDecoder()) InstallResourceDecoder(engine.Service<Resources>());
    app.SetPngEncoder([](const Picture& p) { return EncodePng(p); });
    app.SetImageDecoder([](const std::string& bytes) { return DecodeImage(bytes); });
    // Downloads (promotion icons) may be WebP too; the header is read first so a huge one is never decoded.
    InstallDownloadDecoder(app);
    InstallHttpClient(app);
}

void Platform::QueueFinger(Input& input, PointerType type, float fx, float fy, long long finger) {
    if (type == PointerType::Down) {
        if (activeFinger_ >= 0) return;  // one pointer, as the game expects; further fingers are ignored
        activeFinger_ = finger;
    } else if (finger != activeFinger_) {
        return;
    }
    if (type == PointerType::Up) activeFinger_ = -1;
    // SDL has already mapped the finger into the canvas (0..1 of the logical size).
    const Vec2 canvas = DrawList{}.canvasSize;
    lastPointer_ = {fx * canvas.x, fy * canvas.y};
    input.QueuePointer({type, lastPointer_, 0});
}

bool Platform::PumpEvents(Engine& engine) {
    auto& input = engine.Service<Input>();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RememberWindowed();
                // Uncovered, resized or shown again: an idle screen is drawn afresh.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    renderer_->Invalidate();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    const Letterbox box = CanvasBox();
                    engine.Service<App>().SetScreenSize(
                        {static_cast<float>(box.width), static_cast<float>(box.height)});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // SDL's renderer has already undone the letterbox: these are canvas units.
                lastPointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                input.QueuePointer(
                    {e.type == SDL_MOUSEBUTTONDOWN ? PointerType::Down : PointerType::Up, lastPointer_, 0});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                lastPointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                input.QueuePointer({PointerType::Move, lastPointer_, 0});
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Natural scrolling, where the system has it on, is already in the value: follow it as the
                // desktop's other apps do.
                input.QueuePointer({PointerType::Wheel, lastPointer_, e.wheel.preciseY});
                break;
            }
            case SDL_FINGERDOWN:
                QueueFinger(input, PointerType::Down, e.tfinger.x, e.tfinger.y, e.tfinger.fingerId);
                break;
            case SDL_FINGERUP:
                QueueFinger(input, PointerType::Up, e.tfinger.x, e.tfinger.y, e.tfinger.fingerId);
                break;
            case SDL_FINGERMOTION:
                QueueFinger(input, PointerType::Move, e.tfinger.x, e.tfinger.y, e.tfinger.fingerId);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (IsBackKey(e.key)) {
                    if (!e.key.repeat) input.QueueBackKey(e.type == SDL_KEYDOWN);
                    break;
                }
                // Backspace repeats while held, as in any text field, and the arrows, to run along a list;
                // shortcuts do not.
                if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE && GameKey(e.key.keysym.sym) != Input::Key::Up &&
                    GameKey(e.key.keysym.sym) != Input::Key::Down && GameKey(e.key.keysym.sym) != Input::Key::Left &&
                    GameKey(e.key.keysym.sym) != Input::Key::Right)
                    break;
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !input.TextFocused()) ToggleFullscreen();
                input.QueueKey({GameKey(e.key.keysym.sym), e.type == SDL_KEYDOWN,
                                (e.key.keysym.mod & KMOD_CTRL) != 0, (e.key.keysym.mod & KMOD_SHIFT) != 0});
                break;
            case SDL_TEXTINPUT:
                input.QueueText(e.text.text);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    if (pads_->open.count(id)) {
                        SDL_GameControllerClose(pad);
                        break;
                    }
                    pads_->open[id] = pad;
                    const char* name = SDL_GameControllerName(pad);
                    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
                } else {
                    Log::Warning(std::string("A gamepad was plugged in but cannot be opened: ") + SDL_GetError());
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads_->open.find(e.cdevice.which); it != pads_->open.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_->open.erase(it);
                    pads_->stick.erase(e.cdevice.which);
                    Log::Info("Gamepad disconnected");
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                    input.QueueBackKey(down);
                } else if (auto key = PadKey(e.cbutton.button)) {
                    Input::KeyEvent k;
                    k.key = *key;
                    k.down = down;
                    k.pad = true;
                    input.QueueKey(k);
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
                // The stick leans as the D-pad presses: a press when it passes the threshold, a release when it
                // comes back near the middle.
                auto& lean = pads_->stick[e.caxis.which];
                const bool across = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
                int& now = across ? lean.first : lean.second;
                const Sint16 v = e.caxis.value;
                int next = now;
                if (v >= kStickPress) next = 1;
                else if (v <= -kStickPress) next = -1;
                else if (v > -kStickRelease && v < kStickRelease) next = 0;
                if (next == now) break;
                const auto key = [across](int dir) {
                    return across ? (dir > 0 ? Input::Key::Right : Input::Key::Left)
                                  : (dir > 0 ? Input::Key::Down : Input::Key::Up);
                };
                if (now != 0) input.QueueKey({key(now), false, false, false, true});
                if (next != 0) input.QueueKey({key(next), true, false, false, true});
                now = next;
                break;
            }
            default:
                break;
        }
    }
    // A desktop shows where a click would press something.
    if (engine.HasService<ui::UiSystem>()) ShowPressable(engine.Service<ui::UiSystem>().Hovered() != nullptr);
    return open;
}

void Platform::Present() { renderer_->Present(); }

bool Platform::WaitForEvent(int ms) { return SDL_WaitEventTimeout(nullptr, std::max(0, ms)) == 1; }

Picture Platform::ReadFrame() { return renderer_->ReadPixels(); }

void Platform::InjectMouse(PointerType type, Vec2 windowPosition) {
    SDL_Event e{};
    const Uint32 window = SDL_GetWindowID(device_->window);
    const int x = static_cast<int>(windowPosition.x), y = static_cast<int>(windowPosition.y);
    if (type == PointerType::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
    } else if (type == PointerType::Wheel) {
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window;
        e.wheel.y = 1;
        e.wheel.preciseY = 1;
    } else {
        e.type = type == PointerType::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == PointerType::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void Platform::InjectWheel(float y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(device_->window);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.preciseY = y;
    e.wheel.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
}

void Platform::InjectFinger(PointerType type, Vec2 windowFraction, long long finger) {
    SDL_Event e{};
    e.type = type == PointerType::Down ? SDL_FINGERDOWN : type == PointerType::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = windowFraction.x;
    e.tfinger.y = windowFraction.y;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(device_->window);
    SDL_PushEvent(&e);
}

void Platform::InjectKey(bool androidBack, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(device_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = androidBack ? SDLK_AC_BACK : SDLK_ESCAPE;
    e.key.keysym.scancode = androidBack ? SDL_SCANCODE_AC_BACK : SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}

void Platform::InjectKey(Input::Key key, bool down, bool ctrl, bool shift) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(device_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SdlKey(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = static_cast<Uint16>((ctrl ? KMOD_LCTRL : 0) | (shift ? KMOD_LSHIFT : 0));
    SDL_PushEvent(&e);
}

void Platform::InjectText(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(device_->window);
    SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
    SDL_PushEvent(&e);
}

void Platform::InjectWindowClose() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void Platform::ResizeWindow(int width, int height) { SDL_SetWindowSize(device_->window, width, height); }

}  // namespace engine::sdl
