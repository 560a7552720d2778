#include "app/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/app.h"
#include "engine/authoring.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sdl/image_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dump.h"

namespace app {

namespace {

std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool Inside(const engine::Object* o, const engine::Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

long long Duration::FramesAt(float frameTime) const {
    if (frames >= 0) return frames;
    // The frames whose summed time first reaches the wait; the epsilon keeps 0.5 s at 1/60 at 30 frames.
    return static_cast<long long>(std::ceil(seconds / static_cast<double>(frameTime) - 1e-6));
}

std::optional<Duration> Duration::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Duration d;
    const char unit = text.back();
    if (unit == 'f') {
        long long n = 0;
        const auto body = text.substr(0, text.size() - 1);
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), n);
        if (ec != std::errc{} || p != body.data() + body.size() || body.empty() || n < 0) return std::nullopt;
        d.frames = n;
        return d;
    }
    const auto body = unit == 's' ? text.substr(0, text.size() - 1) : text;
    double s = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), s);
    if (ec != std::errc{} || p != body.data() + body.size() || body.empty() || !std::isfinite(s) || s < 0)
        return std::nullopt;
    d.seconds = s;
    return d;
}

ParsedScript ParseScript(std::string_view text) {
    ParsedScript out;
    int number = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        const auto nl = text.find('\n', pos);
        const std::string_view line =
            Trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const auto sp = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, sp);
        const std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Trim(line.substr(sp));
        ScriptCommand c;
        c.line = number;
        c.text = std::string(line);
        const auto bad = [&](const std::string& why) {
            out.error = std::to_string(number) + ": " + std::string(line) + ": " + why;
        };
        if (word == "click" || word == "dump" || word == "shot") {
            c.kind = word == "click" ? ScriptCommand::Kind::Click
                     : word == "dump" ? ScriptCommand::Kind::Dump
                                      : ScriptCommand::Kind::Shot;
            if (rest.empty()) {
                bad(word == "click" ? "needs an object path" : "needs a file name");
                return out;
            }
            c.argument = std::string(rest);
        } else if (word == "back") {
            c.kind = ScriptCommand::Kind::Back;
            if (!rest.empty()) {
                bad("takes nothing after it");
                return out;
            }
        } else if (word == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            auto d = Duration::Parse(rest);
            if (!d) {
                bad("needs a time like 2.5s or 30f");
                return out;
            }
            c.duration = *d;
        } else if (word == "until") {
            c.kind = ScriptCommand::Kind::Until;
            c.duration.seconds = ScriptRunner::kDefaultUntilSeconds;
            std::string_view path = rest;
            if (const auto last = rest.find_last_of(" \t"); last != std::string_view::npos) {
                if (auto d = Duration::Parse(rest.substr(last + 1))) {
                    c.duration = *d;
                    path = Trim(rest.substr(0, last));
                }
            }
            if (path.empty()) {
                bad("needs an object path");
                return out;
            }
            c.argument = std::string(path);
        } else if (word == "author") {
            // author PATH LABEL...: the label may hold spaces; the path holds none.
            c.kind = ScriptCommand::Kind::Author;
            const auto gap = rest.find_first_of(" \t");
            if (gap == std::string_view::npos) {
                bad("needs an object path and a command label");
                return out;
            }
            c.argument = std::string(rest.substr(0, gap));
            c.label = std::string(Trim(rest.substr(gap)));
        } else if (word == "ads") {
            c.kind = ScriptCommand::Kind::Ads;
            if (rest != "complete" && rest != "skip" && rest != "fail" && rest != "none") {
                bad("needs complete, skip, fail or none");
                return out;
            }
            c.argument = std::string(rest);
        } else {
            bad("unknown command '" + std::string(word) + "'");
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

ScriptRunner::ScriptRunner(engine::Engine& engine, float frameTime, StepFn step)
    : engine_(engine), frameTime_(frameTime), step_(std::move(step)) {}

bool ScriptRunner::StepFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
        if (closed_ || !step_()) {
            closed_ = true;
            return false;
        }
    }
    return true;
}

ScriptRunner::Result ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
    for (const auto& c : commands) {
        std::string why = Execute(c);
        if (why.empty() && closed_) why = "the app closed";
        if (why.empty()) continue;
        Result r;
        r.ok = false;
        r.line = c.line;
        r.message = scriptName + ":" + std::to_string(c.line) + ": " + c.text + ": " + why;
        engine::Log::Error(r.message);
        return r;
    }
    return {};
}

std::string ScriptRunner::Execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Click:
            return Click(c.argument);
        case Kind::Back: {
            auto& input = engine_.Service<engine::Input>();
            input.QueueBackKey(true);
            if (!StepFrames(1)) return {};
            input.QueueBackKey(false);
            StepFrames(1);
            return {};
        }
        case Kind::Wait:
            StepFrames(c.duration.FramesAt(frameTime_));
            return {};
        case Kind::Until:
            return Until(c.argument, c.duration);
        case Kind::Ads: {
            if (!ads_) {
                engine::Log::Info("ads " + c.argument + ": no simulated ad network to answer; ignored");
                return {};
            }
            std::string why;
            return ads_(c.argument, &why) ? std::string{} : (why.empty() ? "refused" : why);
        }
        case Kind::Dump:
            return Dump(c.argument);
        case Kind::Shot:
            return Shot(c.argument);
        case Kind::Author: {
            engine::Object* target = engine_.FindByPath(c.argument);
            if (!target) return "no object at " + c.argument;
            if (!engine::Authoring::Run(*target, c.label)) return "no command \"" + c.label + "\" on " + c.argument;
            StepFrames(1);
            return {};
        }
    }
    return "unknown command";
}

std::string ScriptRunner::Click(const std::string& path) {
    engine::Object* target = engine_.FindByPath(path);
    if (!target) return "no object at " + path;
    if (!target->activeInHierarchy()) return path + " is not active";
    const engine::Vec2 at = engine::ui::CenterOf(target);
    // A player's tap lands on whatever is drawn on top there; say so rather than click something else.
    engine::Object* hit = engine::ui::HitTest(at);
    if (!hit) return "nothing takes a click at the centre of " + path;
    if (!Inside(hit, target) && !Inside(target, hit)) return path + " is covered by " + hit->Path();
    auto& input = engine_.Service<engine::Input>();
    using Type = engine::Input::PointerEvent::Type;
    input.QueuePointer({Type::Down, at, 0});
    if (!StepFrames(1)) return {};
    input.QueuePointer({Type::Up, at, 0});
    StepFrames(1);
    return {};
}

std::string ScriptRunner::Until(const std::string& path, const Duration& timeout) {
    const long long limit = timeout.FramesAt(frameTime_);
    for (long long i = 0;; ++i) {
        if (auto* o = engine_.FindByPath(path); o && o->activeInHierarchy()) return {};
        if (i >= limit) break;
        if (!StepFrames(1)) return {};
    }
    const std::string waited = timeout.frames >= 0 ? std::to_string(timeout.frames) + " frames"
                                                   : std::to_string(timeout.seconds) + " s";
    return path + " not active after " + waited;
}

std::string ScriptRunner::Dump(const std::string& file) {
    const auto text = engine::ui::DumpTree(engine_).dump(2) + "\n";
    const auto r = engine::Files::WriteAtomic(file, text);
    return r.ok ? std::string{} : r.error;
}

std::string ScriptRunner::Shot(const std::string& file) {
    // Shared, not a reference: the capture outlives this call if the app closes first.
    auto frame = std::make_shared<engine::Picture>();
    engine::App::Install(engine_).RequestCapture([frame](engine::Picture p) { *frame = std::move(p); });
    if (!StepFrames(1)) return {};
    if (frame->empty()) return "no frame was drawn to capture";
    const auto png = engine::EncodePng(*frame);
    if (png.empty()) return "cannot encode the frame as PNG";
    const auto r = engine::Files::WriteAtomic(file, std::string(png.begin(), png.end()));
    return r.ok ? std::string{} : r.error;
}

}  // namespace app
