#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace app {

// A wait or timeout: seconds of frame time, or a count of frames.
struct Duration {
    double seconds = 0;
    long long frames = -1;  // >= 0: counted in frames

    long long FramesAt(float frameTime) const;
    static std::optional<Duration> Parse(std::string_view text);  // "2.5s", "2.5", "30f"
};

struct ScriptCommand {
    enum class Kind { Click, Back, Wait, Until, Ads, Dump, Shot, Author };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string text;      // the line as written, trimmed
    std::string argument;  // PATH, FILE, or the ads answer
    std::string label;     // author: the command's label
    Duration duration;     // wait; until's timeout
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
    // Answers `ads complete|skip|fail|none`; false with a reason to fail the line.
    using AdsHandler = std::function<bool(const std::string& answer, std::string* error)>;

    struct Result {
        bool ok = true;
        int line = 0;
        std::string message;  // "<script>:<line>: <command>: <reason>" when not ok
    };

    static constexpr double kDefaultUntilSeconds = 10;

    ScriptRunner(engine::Engine& engine, float frameTime, StepFn step);
    void SetAdsHandler(AdsHandler handler) { ads_ = std::move(handler); }

    Result Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName);

private:
    // Empty when the command succeeded, else why not.
    std::string Execute(const ScriptCommand& c);
    std::string Click(const std::string& path);
    std::string Until(const std::string& path, const Duration& timeout);
    std::string Dump(const std::string& file);
    std::string Shot(const std::string& file);
    bool StepFrames(long long n);

    engine::Engine& engine_;
    float frameTime_;
    StepFn step_;
    AdsHandler ads_;
    bool closed_ = false;
};

}  // namespace app
