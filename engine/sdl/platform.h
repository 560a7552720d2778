#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/picture.h"
#include "engine/sdl/letterbox.h"
#include "engine/sdl/text_painter.h"

namespace engine::sdl {

class SdlRenderer;
struct Device;
struct Gamepads;

struct PlatformOptions {
    // No window on screen: SDL's offscreen driver (or dummy) and the software renderer, pixel-exact.
    bool headless = false;
    int windowWidth = 540;
    int windowHeight = 960;
    FontFiles fonts;
    std::string title = "Modavel";
    // A picture for the title bar and task bar; empty: the window system's default.
    std::filesystem::path icon;
    bool vsync = true;
    // Where the window opens, in screen points; unset (below 0 or off every screen): centred.
    int windowX = -1, windowY = -1;
    bool fullscreen = false;
    // The size above is in 96-dpi pixels, the default window's: on a high-density X11 desktop (Xft.dpi, GDK_SCALE,
    // QT_SCALE_FACTOR) it is multiplied by the desktop's scale, so the window is not a small one on a 4K screen.
    bool scaleToDesktop = false;
    // Headless, but drawn by SDL's accelerated renderer (Mesa's software GL on a machine without a GPU), as a
    // window on screen would be: for measuring that renderer.
    bool acceleratedHeadless = false;
};

// The window as it stands when not full screen, in screen points: what the next start opens again.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

// The SDL side of the app: the window, its renderer, events turned into engine input, the URL opener, the
// image decoder for resources and the frame read-back for captures.
class Platform {
public:
    // Null, with a one-line reason in `error`, when SDL cannot open a window (no display, say).
    static std::unique_ptr<Platform> Open(const PlatformOptions& options, std::string* error);
    // An error message box with an OK button, shown without a window of ours; waits until it is closed. False
    // when none could be shown (no display): it never waits then.
    static bool ShowErrorBox(const std::string& title, const std::string& message);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Renderer, capture source, URL opener, resource decoder, image codec, HTTP client and screen size, into
    // `engine`'s services.
    void Install(Engine& engine);
    // Hands pending window and input events to `engine`; false once the window is closed.
    bool PumpEvents(Engine& engine);
    void Present();

    SdlRenderer& renderer() { return *renderer_; }
    Picture ReadFrame();
    // The window in pixels, and where the canvas sits in it.
    int WindowWidth() const;
    int WindowHeight() const;
    Letterbox CanvasBox() const;
    // F11: full screen on the window's display (its own resolution), and back to the window as it was.
    void ToggleFullscreen();
    bool Fullscreen() const;
    WindowPlacement Placement() const;
    bool headless() const { return headless_; }
    std::string VideoDriver() const;
    std::string RendererName() const;
    std::string Title() const;
    // Whether the icon picture was read and handed to the window.
    bool HasIcon() const { return hasIcon_; }

    // Put events on SDL's queue as the window system would (window pixels; fingers in 0..1 of the window), so
    // tests can drive the real event path.
    void InjectMouse(Input::PointerEvent::Type type, Vec2 windowPosition);
    void InjectFinger(Input::PointerEvent::Type type, Vec2 windowFraction, long long finger = 1);
    // A wheel event as SDL delivers it: `y` > 0 scrolls up, already under the system's scrolling setting;
    // `flipped` marks a system with natural scrolling on.
    void InjectWheel(float y, bool flipped = false);
    void InjectKey(bool androidBack, bool down);
    // A key with its modifiers, and typed text, as the keyboard and the system's text input deliver them.
    void InjectKey(Input::Key key, bool down, bool ctrl = false, bool shift = false);
    void InjectText(const std::string& text);
    // A gamepad's buttons, as SDL's game controller layer names them. Up, Down, Left and Right are the D-pad.
    enum class PadButton { A, B, Start, Up, Down, Left, Right, LeftShoulder, RightShoulder };
    // Plugs in a virtual gamepad (SDL's virtual joystick, mapped as a game controller), or pulls it out: SDL then
    // reports it as any gamepad plugged in or out. False, with SDL's reason, when it cannot.
    bool PlugVirtualPad(std::string* error = nullptr);
    void UnplugVirtualPad();
    bool VirtualPadPlugged() const;
    // Sets a button of the virtual gamepad (plugging it in first if need be); the event comes through SDL's
    // game controller layer at the next PumpEvents.
    bool SetVirtualPadButton(PadButton button, bool down, std::string* error = nullptr);
    // The virtual gamepad's left stick, -1..1 on each axis (y down).
    bool SetVirtualPadStick(float x, float y, std::string* error = nullptr);
    // Gamepads open now.
    int OpenPads() const;
    void InjectWindowClose();
    // Resizes the window as a user dragging its edge would: the window system's size-changed event follows
    // through the event pump.
    void ResizeWindow(int width, int height);

private:
    Platform() = default;
    void QueueFinger(Input& input, Input::PointerEvent::Type type, float fx, float fy, long long finger);

    std::shared_ptr<Device> device_;
    std::shared_ptr<Gamepads> pads_;
    std::shared_ptr<SdlRenderer> renderer_;
    bool headless_ = false;
    bool hasIcon_ = false;
    long long activeFinger_ = -1;
    WindowPlacement windowed_;  // kept while full screen
    bool handCursor_ = false;
    void RememberWindowed();
    void ShowPressable(bool pressable);
    Vec2 lastPointer_;
};

}  // namespace engine::sdl
