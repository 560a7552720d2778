#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine::sdl {
class Platform;
}

namespace app {

// A wait or timeout: seconds of frame time, or a count of frames.
struct Duration {
    // The longest a script may wait, far beyond any test's need, so frame counts never overflow.
    static constexpr double kMaxSeconds = 1'000'000;
    static constexpr long long kMaxFrames = 100'000'000;

    double seconds = 0;
    long long frames = -1;  // >= 0: counted in frames

    // nullopt when that is more than kMaxFrames frames (a tiny frame time).
    std::optional<long long> FramesAt(float frameTime) const;
    // "2.5s", "2.5", "30f"; nullopt when it is none, with `outOfRange` set when it is a number past the limits.
    static std::optional<Duration> Parse(std::string_view text, bool* outOfRange = nullptr);
    // "2.5 s" or "30 frames".
    std::string ToString() const;
};

// `text` with what a terminal would not show as itself escaped: control bytes, bytes that are not UTF-8, and
// invisible or direction-changing characters, as \xNN or \u{NNNN}. Script errors name raw lines and names.
std::string Printable(std::string_view text);

// What a PATH of a script line names. A plain PATH is object names from a root joined by '/'. "**/" followed
// by steps ("**/Name", "**/A/B/Name") names the active object whose own name is the last step and whose
// nearest ancestors are named by the steps before it, at any depth.
constexpr std::string_view kAnywhere = "**/";
bool IsAnywherePath(std::string_view path);
// Every object matching an anywhere path's steps (without the "**/"), in tree order; with `activeOnly`, only
// those active in hierarchy. Objects being removed never match.
std::vector<engine::Object*> FindMatching(const engine::Engine& engine, std::string_view steps, bool activeOnly);

struct Lookup {
    engine::Object* object = nullptr;  // the one object named, when there is exactly one
    std::size_t activeMatches = 0;     // anywhere paths: how many active objects match
    std::string error;                 // why PATH names no single object to act on
};
// A plain path must name an object, active unless `needActive` is false; an anywhere path exactly one
// active object. Errors name the matches when there are several.
Lookup FindTarget(const engine::Engine& engine, const std::string& path, bool needActive = true);

struct ScriptCommand {
    enum class Kind { Click, Back, Wait, Until, Ads, Dump, Shot, Author, Type, Key, Pad, Soak };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string text;      // the line as written, trimmed
    std::string argument;  // PATH, FILE, or the ads answer
    std::string label;     // author: the command's label
    Duration duration;     // wait; until's timeout; soak's length
    int key = 0;           // key: the engine's Input::Key, or -1 for escape (the back key)
    bool ctrl = false, shift = false;
    unsigned seed = 1;     // soak
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // the first line that cannot run, with its number
};

// One command a line; blank lines and lines starting with '#' are skipped. Every line is checked before
// anything runs, so a typo at the end does not waste a long run.
ParsedScript ParseScript(std::string_view text);

// Plays commands against the running scenes as a player would: clicks go through hit testing at the object's
// centre, each press and release in a frame of its own.
class ScriptRunner {
public:
    // Runs one frame of the app; false once the app is closing.
    using StepFn = std::function<bool()>;
    // Answers `ads complete|skip|fail|none` or takes `ads KEY=VALUE,...` settings; false with a reason to fail
    // the line.
    using AdsHandler = std::function<bool(const std::string& answer, std::string* error)>;
    // Sets a button of a virtual gamepad (`a`, `b`, `start`, `up`, `down`, `left`, `right`, `leftshoulder`,
    // `rightshoulder`) down or up, through the platform's SDL game controller path; false with a reason to fail.
    using PadHandler = std::function<bool(const std::string& button, bool down, std::string* error)>;

    struct Result {
        bool ok = true;
        int line = 0;
        std::string message;  // "<script>:<line>: <command>: <reason>" when not ok
    };

    static constexpr double kDefaultUntilSeconds = 10;

    ScriptRunner(engine::Engine& engine, float frameTime, StepFn step);
    void SetAdsHandler(AdsHandler handler) { ads_ = std::move(handler); }
    void SetPadHandler(PadHandler handler) { pad_ = std::move(handler); }
    // The names `pad` takes.
    static const std::vector<std::string>& PadButtons();

    Result Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName);

private:
    // Empty when the command succeeded, else why not.
    std::string Execute(const ScriptCommand& c);
    std::string Click(const std::string& path);
    // Scrolls `object` into view and taps its centre; `path` names it in errors.
    std::string ClickObject(engine::Object& object, const std::string& path);
    // Random play for `length`: taps on reachable buttons, list drags, the back key and advert answers.
    std::string Soak(const Duration& length, unsigned seed);
    std::string Until(const std::string& path, const Duration& timeout);
    std::string TooManyFrames(const Duration& d) const;
    // Drags the nearest scroll view around `target` until the target is wholly inside its viewport.
    std::string ScrollIntoView(engine::Object& target);
    std::string Dump(const std::string& file);
    std::string Shot(const std::string& argument);
    bool StepFrames(long long n);

    engine::Engine& engine_;
    float frameTime_;
    StepFn step_;
    AdsHandler ads_;
    PadHandler pad_;
    bool closed_ = false;
    long long frames_ = 0;  // frames run so far
};

// `pad` through `platform`'s virtual gamepad: the presses reach the game as SDL game controller events.
ScriptRunner::PadHandler VirtualPadHandler(engine::sdl::Platform& platform);

}  // namespace app
