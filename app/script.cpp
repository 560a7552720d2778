/*
 * Turns a text of one command per line into ScriptCommand values and plays them against a running
 * engine. ParseScript refuses a malformed line before anything runs; ScriptRunner::Run then hands
 * the commands to Execute in order and stops at the first that fails. Commands act mostly as a
 * player would, by queueing input and stepping frames between press and release. Frames advance
 * only through StepFrames, which counts them and remembers in closed_ that the app has ended.
 * Inside the runner an empty string means no failure to report, other text is the reason, and a
 * closed app is judged by Run.
 */
#include "app/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "app/number_chars.h"
#include "app/output_file.h"
#include "engine/ad_network.h"
#include "engine/app.h"
#include "engine/authoring.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dump.h"
#include "engine/ui/scroll_view.h"

namespace app {

namespace {

// Counting \r as blank lets scripts with Windows line endings parse the same. The result is a view
// into the argument, so it lives only as long as that text does.
std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// An object counts as inside itself, and a null object is inside nothing. ClickObject relies on
// the first when the hit object is the target itself.
bool Inside(const engine::Object* o, const engine::Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Empty steps are kept: "A//B" gives "A", "" and "B", and an empty text gives one empty step.
// CheckPath needs to see them to refuse them. The views point into the argument, which must
// outlive the result.
std::vector<std::string_view> Steps(std::string_view steps) {
    std::vector<std::string_view> out;
    for (std::size_t pos = 0;;) {
        const auto slash = steps.find('/', pos);
        out.push_back(steps.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (slash == std::string_view::npos) return out;
        pos = slash + 1;
    }
}

// Why a PATH cannot name anything, checked before the script runs.
std::string CheckPath(std::string_view path) {
    const bool anywhere = IsAnywherePath(path);
    const auto steps = Steps(anywhere ? path.substr(kAnywhere.size()) : path);
    for (const auto step : steps) {
        if (step == "**") return "** may only begin a path, as in **/Name";
        // Empty steps are refused only in ** paths. An exact path goes to the engine's own
        // FindByPath, and a step that fits nothing is reported there when the command runs.
        if (anywhere && step.empty()) return "empty step in the path " + std::string(path);
    }
    return {};
}

// Compares from the last step upwards: the object's own name must equal the last step, its
// parent's the one before, and so on. What lies above the first step does not matter, so the steps
// Menu, Play match Root/Menu/Play. Running out of parents before running out of steps is no match.
bool EndsWith(const engine::Object& o, const std::vector<std::string_view>& steps) {
    const engine::Object* at = &o;
    for (std::size_t i = steps.size(); i-- > 0; at = at->parent())
        if (!at || at->name() != steps[i]) return false;
    return true;
}

// Walks the tree depth first, a parent before its children, so matches come out in tree order.
// With activeOnly an inactive object ends the walk there, children included; that is why testing
// activeSelf is enough when the walk starts at a root.
void Collect(engine::Object& o, const std::vector<std::string_view>& steps, bool activeOnly,
             std::vector<engine::Object*>& out) {
    // An object waiting to be destroyed is left out with its whole subtree, even when inactive
    // objects are wanted, so a script cannot pick something about to disappear.
    if (o.IsPendingDestroy() || (activeOnly && !o.activeSelf())) return;
    if (EndsWith(o, steps)) out.push_back(&o);
    for (const auto& ch : o.children()) Collect(*ch, steps, activeOnly, out);
}

// Keeps error messages short when a loose path matches much: ten objects print as eight paths and
// " and 2 more".
std::string PathList(const std::vector<engine::Object*>& objects) {
    constexpr std::size_t kShown = 8;
    std::string out;
    for (std::size_t i = 0; i < objects.size() && i < kShown; ++i) out += (i ? ", " : "") + objects[i]->Path();
    if (objects.size() > kShown) out += " and " + std::to_string(objects.size() - kShown) + " more";
    return out;
}

// The search starts at the parent, so a scroll view's own object is not enclosed by itself. A
// disabled or inactive scroll view is passed over and the next one outwards may be returned; null
// means nothing scrolls the object.
engine::ui::ScrollView* EnclosingScrollView(const engine::Object* o) {
    for (const engine::Object* at = o ? o->parent() : nullptr; at; at = at->parent())
        if (auto* sv = at->GetComponent<engine::ui::ScrollView>(); sv && sv->IsActiveAndEnabled()) return sv;
    return nullptr;
}

}  // namespace

// substr shortens itself to a path that is shorter than the prefix, so such a path simply compares
// unequal.
bool IsAnywherePath(std::string_view path) { return path.substr(0, kAnywhere.size()) == kAnywhere; }

// Expects the steps without the ** prefix, as FindTarget passes them. The pointers are plain ones
// and hold only until frames run that may destroy the objects.
std::vector<engine::Object*> FindMatching(const engine::Engine& engine, std::string_view steps, bool activeOnly) {
    std::vector<engine::Object*> out;
    const auto list = Steps(steps);
    for (const auto& r : engine.Roots()) Collect(*r, list, activeOnly, out);
    return out;
}

// Gives either an object or an error, not both. An exact path names one place in the tree, and
// needActive decides whether an inactive object there is accepted. A ** path looks among active
// objects whatever needActive says, and must match exactly one of them.
Lookup FindTarget(const engine::Engine& engine, const std::string& path, bool needActive) {
    Lookup r;
    if (!IsAnywherePath(path)) {
        r.object = engine.FindByPath(path);
        if (!r.object) {
            r.error = "no object at " + path;
        } else if (needActive && !r.object->activeInHierarchy()) {
            r.error = path + " is not active";
            r.object = nullptr;
        }
        return r;
    }
    const auto steps = std::string_view(path).substr(kAnywhere.size());
    const auto active = FindMatching(engine, steps, true);
    // The count lets Until tell "nothing yet", which is worth waiting for, from "several", which
    // waiting would not settle.
    r.activeMatches = active.size();
    if (active.size() == 1) {
        r.object = active.front();
    } else if (active.empty()) {
        r.error = "no active object matches " + path;
        // The second search, inactive objects included, serves only the message: it shows the
        // script's writer that the name is right but the object is switched off.
        if (const auto all = FindMatching(engine, steps, false); !all.empty())
            r.error += " (inactive: " + PathList(all) + ")";
    } else {
        r.error = path + " matches " + std::to_string(active.size()) + " active objects: " + PathList(active);
    }
    return r;
}

// A frame count of zero or more takes precedence over seconds. Seconds are rounded up to whole
// frames: 2.5 s at 1/60 is 150 frames, and 0.01 s, which is 0.6 of a frame, is 1. No value means
// the wait exceeds kMaxFrames.
std::optional<long long> Duration::FramesAt(float frameTime) const {
    if (frames >= 0) return frames <= kMaxFrames ? std::optional<long long>(frames) : std::nullopt;
    // The frames whose summed time first reaches the wait; the epsilon keeps 0.5 s at 1/60 at 30 frames.
    const double n = std::ceil(seconds / static_cast<double>(frameTime) - 1e-6);
    // Written as a negated comparison so that NaN, as from 0 s at a frame time of 0, is refused
    // too. It must come before the cast, because converting a double too large for long long is
    // undefined.
    if (!(n <= static_cast<double>(kMaxFrames))) return std::nullopt;
    return std::max(0LL, static_cast<long long>(n));
}

// Reads "30f" as frames and "2.5s" or plain "2.5" as seconds. Both failures return no value;
// outOfRange, when given, tells a number that is too large from text that is no time at all, so
// the parser can word its message.
std::optional<Duration> Duration::Parse(std::string_view text, bool* outOfRange) {
    if (outOfRange) *outOfRange = false;
    if (text.empty()) return std::nullopt;
    Duration d;
    const char unit = text.back();
    const auto tooLarge = [&] {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    };
    if (unit == 'f') {
        long long n = 0;
        const auto body = text.substr(0, text.size() - 1);
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), n);
        // The whole body must be used up: "3.5f" stops at the point and is refused, as is a lone
        // "f".
        if (body.empty() || p != body.data() + body.size()) return std::nullopt;
        // On overflow from_chars still moves past all the digits, so a huge count gets through the
        // test above and is reported here as too large. A huge negative count falls to the next
        // line and is plainly invalid.
        if (ec == std::errc::result_out_of_range && body.front() != '-') return tooLarge();
        if (ec != std::errc{} || n < 0) return std::nullopt;
        if (n > kMaxFrames) return tooLarge();
        d.frames = n;
        return d;
    }
    const auto body = unit == 's' ? text.substr(0, text.size() - 1) : text;
    double s = 0;
    auto [p, ec] = NumberFromChars(body.data(), body.data() + body.size(), s);
    if (body.empty() || p != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return body.front() == '-' ? std::nullopt : tooLarge();
    // Zero is a valid time. An infinite value would get past this line and is caught by the
    // kMaxSeconds limit below.
    if (ec != std::errc{} || std::isnan(s) || s < 0) return std::nullopt;
    if (s > kMaxSeconds) return tooLarge();
    d.seconds = s;
    return d;
}

// Follows the same rule as FramesAt: a frame count of zero or more is what was asked for,
// otherwise the seconds are.
std::string Duration::ToString() const {
    if (frames >= 0) return std::to_string(frames) + " frames";
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

std::string Printable(std::string_view text) { return engine::Log::Escape(text); }

namespace {

std::string TooLong() {
    std::ostringstream out;
    // The cast makes the limit print as a whole number; a stream writes a double of a million as
    // 1e+06.
    out << "time out of range: at most " << static_cast<long long>(Duration::kMaxSeconds) << " s or " << Duration::kMaxFrames << " frames";
    return out.str();
}

}  // namespace

// Stops at the first bad line and puts its number, text and reason in error. The commands read
// before it stay in the result, so a caller has to look at error before running them.
ParsedScript ParseScript(std::string_view text) {
    ParsedScript out;
    int number = 0;
    // The position may equal the text's size, so an empty last line is still visited and then
    // skipped. Setting it to size + 1 after the last line is what ends the loop.
    for (std::size_t pos = 0; pos <= text.size();) {
        const auto nl = text.find('\n', pos);
        const std::string_view line =
            Trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Blank lines and # comments are counted too, so the numbers in messages agree with a text
        // editor.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const auto sp = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, sp);
        const std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Trim(line.substr(sp));
        ScriptCommand c;
        c.line = number;
        c.text = std::string(line);
        // Only records the error; each branch has to return right after calling it, or the bad
        // command would still be added to the list.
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
            // Only a click names an object here. The argument of dump and shot is a file, where
            // the path rules do not apply.
            if (c.kind == ScriptCommand::Kind::Click)
                if (auto why = CheckPath(rest); !why.empty()) {
                    bad(why);
                    return out;
                }
        } else if (word == "type") {
            c.kind = ScriptCommand::Kind::Type;
            if (rest.empty()) {
                bad("needs the text to type");
                return out;
            }
            c.argument = std::string(rest);
        } else if (word == "key") {
            c.kind = ScriptCommand::Kind::Key;
            std::string combo(rest);
            // tolower is undefined for negative values, which bytes beyond ASCII have where char
            // is signed; hence the step through unsigned char.
            for (auto& ch : combo) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Takes modifiers off the front until none is left, so their order does not matter:
            // "Shift+Ctrl+Z" sets both flags and leaves "z" to look up.
            for (;;) {
                if (combo.rfind("ctrl+", 0) == 0) {
                    c.ctrl = true;
                    combo.erase(0, 5);
                } else if (combo.rfind("shift+", 0) == 0) {
                    c.shift = true;
                    combo.erase(0, 6);
                } else {
                    break;
                }
            }
            using K = engine::Input::Key;
            static const std::pair<const char*, K> names[] = {
                {"z", K::Z},         {"y", K::Y},     {"m", K::M},          {"enter", K::Enter},
                {"space", K::Space}, {"f11", K::F11}, {"f12", K::F12},      {"backspace", K::Backspace},
                {"up", K::Up},       {"down", K::Down}, {"left", K::Left}, {"right", K::Right}};
            bool found = false;
            for (const auto& [n, k] : names)
                if (combo == n) {
                    c.key = static_cast<int>(k);
                    found = true;
                }
            // Escape is not in the key table: -1 marks it, and Execute then sends the back key
            // instead of a key event. Ctrl and shift have no effect on it there.
            if (combo == "escape") {
                c.key = -1;
                found = true;
            }
            if (!found) {
                bad("knows the keys z, y, m, enter, space, f11, f12, backspace, up, down, left, right and escape, "
                    "with ctrl+ and shift+");
                return out;
            }
            c.argument = std::string(rest);
        } else if (word == "pad") {
            c.kind = ScriptCommand::Kind::Pad;
            std::string button(rest);
            for (auto& ch : button) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Checking against the runner's own list reports a misspelt button before the script
            // starts rather than halfway through.
            const auto& known = ScriptRunner::PadButtons();
            if (std::find(known.begin(), known.end(), button) == known.end()) {
                std::string list;
                for (std::size_t i = 0; i < known.size(); ++i) list += (i ? ", " : "") + known[i];
                bad("knows the gamepad buttons " + list);
                return out;
            }
            // The lower-case form is stored because VirtualPadHandler compares names exactly.
            c.argument = button;
        } else if (word == "back") {
            c.kind = ScriptCommand::Kind::Back;
            if (!rest.empty()) {
                bad("takes nothing after it");
                return out;
            }
        } else if (word == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            bool tooLong = false;
            auto d = Duration::Parse(rest, &tooLong);
            if (!d) {
                bad(tooLong ? TooLong() : "needs a time like 2.5s or 30f");
                return out;
            }
            c.duration = *d;
        } else if (word == "until") {
            c.kind = ScriptCommand::Kind::Until;
            // Stands unless the line ends in a time of its own.
            c.duration.seconds = ScriptRunner::kDefaultUntilSeconds;
            std::string_view path = rest;
            // Object names may hold spaces, so only the last word is tried as a time. "until
            // Menu/Big Button 5s" waits 5 s for Menu/Big Button; when the last word is no time,
            // the whole rest is the path. A last word that reads as a time is taken as one, even a
            // bare number.
            if (const auto last = rest.find_last_of(" \t"); last != std::string_view::npos) {
                bool tooLong = false;
                if (auto d = Duration::Parse(rest.substr(last + 1), &tooLong)) {
                    c.duration = *d;
                    path = Trim(rest.substr(0, last));
                } else if (tooLong) {
                    bad(TooLong());
                    return out;
                }
            }
            if (path.empty()) {
                bad("needs an object path");
                return out;
            }
            if (auto why = CheckPath(path); !why.empty()) {
                bad(why);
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
            // Everything after the first gap is the label, so "author Root/Grid Fill all" runs
            // "Fill all" on Root/Grid.
            c.label = std::string(Trim(rest.substr(gap)));
            if (auto why = CheckPath(c.argument); !why.empty()) {
                bad(why);
                return out;
            }
        } else if (word == "soak") {
            // soak DURATION [SEED]
            c.kind = ScriptCommand::Kind::Soak;
            std::string_view length = rest, seed;
            if (const auto gap = rest.find_first_of(" \t"); gap != std::string_view::npos) {
                length = rest.substr(0, gap);
                seed = Trim(rest.substr(gap));
            }
            bool tooLong = false;
            auto d = Duration::Parse(length, &tooLong);
            if (!d) {
                bad(tooLong ? TooLong() : "needs a time like 60s or 3600f, then an optional seed");
                return out;
            }
            c.duration = *d;
            if (!seed.empty()) {
                const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), c.seed);
                // The whole word must be a number that fits the seed; "12x" is refused rather than
                // read as 12.
                if (ec != std::errc{} || end != seed.data() + seed.size()) {
                    bad("the seed must be a whole number");
                    return out;
                }
            }
        } else if (word == "ads") {
            c.kind = ScriptCommand::Kind::Ads;
            // An answer for the advert on screen, or new settings for the ad network.
            if (rest.find('=') != std::string_view::npos) {
                std::string why;
                // The parsed settings are thrown away. This is only a check, and the text itself
                // goes to the ads handler when the command runs.
                if (!engine::AdNetworkSettings::Parse(rest, {}, &why)) {
                    bad(why);
                    return out;
                }
            } else if (rest != "complete" && rest != "skip" && rest != "fail" && rest != "none") {
                bad("needs complete, skip, fail, none or settings like fill=0.5,result=skip");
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

// The names accepted after "pad". VirtualPadHandler has its own table of the same names, so a new
// button has to be added in both places.
const std::vector<std::string>& ScriptRunner::PadButtons() {
    static const std::vector<std::string> names = {"a",    "b",     "start", "up", "down", "left", "right",
                                                   "leftshoulder", "rightshoulder"};
    return names;
}

// Holds the engine by reference, so the engine must outlive the runner. The step function runs one
// frame and returns false once the app has ended.
ScriptRunner::ScriptRunner(engine::Engine& engine, float frameTime, StepFn step)
    : engine_(engine), frameTime_(frameTime), step_(std::move(step)) {}

// Returns false when the app closed before all n frames were done. closed_ is never reset here, so
// later calls with frames to run fail at once without touching the app. The frame on which the
// step function reports the end is not counted.
bool ScriptRunner::StepFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
        if (closed_ || !step_()) {
            closed_ = true;
            return false;
        }
        ++frames_;
    }
    return true;
}

// Runs until the first failure and returns it with its script line, also writing it to the log.
// Later commands are not tried, since they would act on a state the script did not expect.
ScriptRunner::Result ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
    for (const auto& c : commands) {
        std::string why = Execute(c);
        // A random player may quit the game (back twice on the menu): that ends a soak, not a failure.
        const bool soakQuit = c.kind == ScriptCommand::Kind::Soak && engine_.QuitRequested();
        // Commands return an empty string when the app closes under them, and this is where that
        // becomes a failure. A reason the command gave itself is kept, as it says more.
        if (why.empty() && closed_ && !soakQuit) why = "the app closed";
        if (why.empty()) continue;
        Result r;
        r.ok = false;
        r.line = c.line;
        r.message = Printable(scriptName + ":" + std::to_string(c.line) + ": " + c.text + ": " + why);
        engine::Log::Error(engine::Log::Outside(r.message));
        return r;
    }
    return {};
}

// Returns why the command failed, or an empty string. Empty also covers the app closing midway,
// which the branches leave to Run. Presses and releases each get a frame of their own, so the game
// runs one frame with the button held.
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
        case Kind::Type: {
            engine_.Service<engine::Input>().QueueText(c.argument);
            StepFrames(1);
            return {};
        }
        case Kind::Key: {
            auto& input = engine_.Service<engine::Input>();
            if (c.key < 0) {  // escape: the back key
                input.QueueBackKey(true);
                if (!StepFrames(1)) return {};
                input.QueueBackKey(false);
                StepFrames(1);
                return {};
            }
            const auto key = static_cast<engine::Input::Key>(c.key);
            input.QueueKey({key, true, c.ctrl, c.shift});
            if (!StepFrames(1)) return {};
            input.QueueKey({key, false, c.ctrl, c.shift});
            StepFrames(1);
            return {};
        }
        case Kind::Pad: {
            // The pad handler is optional, and a script that needs it fails rather than passing
            // without the press.
            if (!pad_) return "no gamepad support in this run";
            std::string why;
            if (!pad_(c.argument, true, &why)) return why;
            if (!StepFrames(1)) return {};
            if (!pad_(c.argument, false, &why)) return why;
            StepFrames(1);
            return {};
        }
        case Kind::Wait: {
            // Checked here and not in the parser because the number of frames depends on the run's
            // frame time.
            const auto frames = c.duration.FramesAt(frameTime_);
            if (!frames) return TooManyFrames(c.duration);
            StepFrames(*frames);
            return {};
        }
        case Kind::Until:
            return Until(c.argument, c.duration);
        case Kind::Ads: {
            // Without an ads handler the command is logged and passed over, so the same script can
            // go on in such a run.
            if (!ads_) {
                engine::Log::Info("ads " + engine::Log::Outside(c.argument) + ": no simulated ad network to answer; ignored");
                return {};
            }
            std::string why;
            return ads_(c.argument, &why) ? std::string{} : (why.empty() ? "refused" : why);
        }
        case Kind::Dump:
            engine::Files::FlushWrites();  // what a script reads beside the dump (the save) is on disk
            return Dump(c.argument);
        case Kind::Shot:
            return Shot(c.argument);
        case Kind::Author: {
            // Passing false accepts an inactive object at an exact path, unlike a click, which
            // needs something on screen.
            const Lookup found = FindTarget(engine_, c.argument, false);
            if (!found.object) return found.error;
            engine::Object* target = found.object;
            if (!engine::Authoring::Run(*target, c.label)) return "no command \"" + c.label + "\" on " + c.argument;
            StepFrames(1);
            return {};
        }
        case Kind::Soak:
            return Soak(c.duration, c.seed);
    }
    return "unknown command";
}

std::string ScriptRunner::Click(const std::string& path) {
    const Lookup found = FindTarget(engine_, path);
    if (!found.object) return found.error;
    return ClickObject(*found.object, path);
}

// Brings the target into view, checks that a press at its centre would reach it, then presses and
// releases there. The path is used only in messages; Soak passes the object's own.
std::string ScriptRunner::ClickObject(engine::Object& object, const std::string& path) {
    // Scrolling runs frames, and the game may destroy the object in any of them. The Ref can be
    // tested afterwards where a plain reference would dangle, so use target, not object, from here
    // on.
    const engine::Ref<engine::Object> target(&object);
    if (auto why = ScrollIntoView(object); !why.empty() || closed_) return why;
    if (!target || !target->activeInHierarchy()) return path + " went away while its list scrolled";
    const engine::Vec2 at = engine::ui::CenterOf(target.get());
    // A player's tap lands on whatever is drawn on top there; say so rather than click something else.
    engine::Object* hit = engine::ui::HitTest(at);
    if (!hit) return "nothing takes a click at the centre of " + path;
    // Both directions count as a hit: a label drawn inside the target button, or a target that is
    // itself a part of the button taking the press. Anything unrelated on top is an error naming
    // what covers it.
    if (!Inside(hit, target.get()) && !Inside(target.get(), hit)) return path + " is covered by " + hit->Path();
    auto& input = engine_.Service<engine::Input>();
    using Type = engine::Input::PointerEvent::Type;
    input.QueuePointer({Type::Down, at, 0});
    if (!StepFrames(1)) return {};
    input.QueuePointer({Type::Up, at, 0});
    StepFrames(1);
    return {};
}

// Drags the enclosing list as a finger would until the object lies inside the viewport, measuring
// again after each stroke. Returns an empty string when it is in view, when no list scrolls it, or
// when the app closed; ClickObject checks closed_ for the last case.
std::string ScriptRunner::ScrollIntoView(engine::Object& object) {
    using engine::Rect;
    using engine::Vec2;
    engine::ui::ScrollView* found = EnclosingScrollView(&object);
    // The content object itself is left alone, as is anything in the scroll view but outside its
    // content, since dragging would not bring either into view.
    if (!found || !found->content || &object == found->content.get() || !Inside(&object, found->content.get()))
        return {};
    const engine::Ref<engine::ui::ScrollView> view(found);
    const engine::Ref<engine::Object> target(&object);
    // Copied now so that the messages can still name the object after it is gone.
    const std::string name = object.Path();
    const float threshold = engine_.Service<engine::ui::UiSystem>().dragThreshold;
    auto& input = engine_.Service<engine::Input>();
    using Type = engine::Input::PointerEvent::Type;
    constexpr float kSlack = 0.5f;  // canvas units a layout may leave from rounding
    constexpr int kMaxStrokes = 200;

    // How far the scroll offset must change for the target to lie inside the viewport, per scrolling axis.
    const auto needed = [&]() -> Vec2 {
        const Rect t = target->WorldRect(), v = view->viewportObject()->WorldRect();
        // The signed distance on one axis. With a viewport from 0 to 100, a target from 120 to 150
        // needs +50 and one from -30 to 0 needs -30. The result is zero when it fits to within
        // kSlack.
        const auto axis = [](float t0, float t1, float v0, float v1) -> float {
            if (t0 < v0 - kSlack) return t0 - v0;
            if (t1 > v1 + kSlack) return t1 - v1;
            return 0;
        };
        return {view->horizontal ? axis(t.x, t.x + t.w, v.x, v.x + v.w) : 0,
                view->vertical ? axis(t.y, t.y + t.h, v.y, v.y + v.h) : 0};
    };
    for (int stroke = 0; stroke < kMaxStrokes; ++stroke) {
        // Repeated for each stroke, because the frames of the one before may have destroyed,
        // disabled or hidden either object.
        if (!view || !target || !view->IsActiveAndEnabled() || !target->activeInHierarchy())
            return name + " went away while its list scrolled";
        const Vec2 want = needed();
        if (want.x == 0 && want.y == 0) return {};
        const Rect v = view->viewportObject()->WorldRect();
        const Rect t = target->WorldRect();
        // A target larger than the viewport can never have both edges inside, so it is refused
        // instead of being dragged back and forth.
        if ((view->horizontal && t.w > v.w + kSlack) || (view->vertical && t.h > v.h + kSlack))
            return name + " is larger than the view of " + view->object().Path() + " that scrolls it";
        // The content follows the finger: to move it by `want` the finger travels the other way, at most 80 %
        // of the viewport a stroke, centred on the viewport so the finger stays inside it.
        const Vec2 before = view->scrollOffset();
        const Vec2 range = view->scrollRange();
        // The goal stays within what the list can scroll. With offset 100, want 500 and range 400
        // the goal is 400, so the finger should travel -300; a viewport 200 wide limits this
        // stroke to -160 and the next one continues.
        const Vec2 goal{std::clamp(before.x + want.x, 0.0f, range.x), std::clamp(before.y + want.y, 0.0f, range.y)};
        const Vec2 travel{std::clamp(before.x - goal.x, -0.8f * v.w, 0.8f * v.w),
                          std::clamp(before.y - goal.y, -0.8f * v.h, 0.8f * v.h)};
        const float length = std::hypot(travel.x, travel.y);
        // The target is still out of view but the list has no way left to go, so the failure below
        // is reported. Leaving here also keeps the division by length further down away from zero.
        if (length < 0.01f) break;  // the content is at its end
        const Vec2 centre = v.Center();
        // Half the travel lies on each side of the centre: a stroke of -160 starts 80 past it and
        // ends 80 before it.
        const Vec2 from{centre.x - travel.x / 2, centre.y - travel.y / 2};
        // The press must land in this scroll view, or the drag would move something else.
        engine::Object* hit = engine::ui::HitTest(from);
        // The nearest scroll view around the hit object must be this one. A press inside a nested
        // list would scroll that list instead.
        const bool ours = hit && (hit == &view->object() || hit == view->viewportObject() ||
                                  EnclosingScrollView(hit) == view.get());
        if (!ours)
            return "cannot drag " + view->object().Path() + " to reach " + name + ": " +
                   (hit ? hit->Path() + " is under the finger" : std::string("nothing takes the press"));
        // A stroke no longer than the drag threshold would be a tap: go past the threshold first, then back.
        std::vector<Vec2> moves;
        if (length <= threshold) {
            // With a threshold of 10 and a stroke of 4, over is 15 / 4 = 3.75: the first move goes
            // 15 units out, and the moves after it come back to end at 4.
            const float over = (threshold + 5) / length;
            moves.push_back({from.x + travel.x * over, from.y + travel.y * over});
        }
        // Three moves, each with its own frame; the last has f = 1 and so ends at the full travel.
        for (int i = 1; i <= 3; ++i) {
            const float f = static_cast<float>(i) / 3;
            moves.push_back({from.x + travel.x * f, from.y + travel.y * f});
        }
        input.QueuePointer({Type::Down, from, 0});
        if (!StepFrames(1)) return {};
        for (const Vec2 m : moves) {
            input.QueuePointer({Type::Move, m, 0});
            if (!StepFrames(1)) return {};
        }
        // Releases where the last move ended, so the release adds no travel. The list of moves is
        // never empty, as the loop above adds three.
        input.QueuePointer({Type::Up, moves.back(), 0});
        if (!StepFrames(1)) return {};
        if (!view) break;
        const Vec2 after = view->scrollOffset();
        // A stroke that moved nothing will not do better when repeated, so give up now rather than
        // use up all of kMaxStrokes.
        if (std::abs(after.x - before.x) < 0.01f && std::abs(after.y - before.y) < 0.01f) break;
    }
    // Reached when a stroke could not help or the strokes ran out; a vanished object is told apart
    // first, because the second message needs the view.
    if (!view || !target) return name + " went away while its list scrolled";
    return "cannot scroll " + view->object().Path() + " far enough to show all of " + name;
}

std::string ScriptRunner::TooManyFrames(const Duration& d) const {
    std::ostringstream out;
    out << d.ToString() << " at a frame time of " << frameTime_ << " s is more than " << Duration::kMaxFrames
        << " frames";
    return out.str();
}

// Looks before it steps, so an object that is already active costs no frame. A limit of 30 frames
// allows 30 steps and 31 looks, the last one after the final frame.
std::string ScriptRunner::Until(const std::string& path, const Duration& timeout) {
    const auto frames = timeout.FramesAt(frameTime_);
    if (!frames) return TooManyFrames(timeout);
    const long long limit = *frames;
    const bool anywhere = IsAnywherePath(path);
    std::string last;
    for (long long i = 0;; ++i) {
        if (anywhere) {
            // Waits while nothing matches; several matches are a mistake in the script, not a wait.
            const Lookup found = FindTarget(engine_, path);
            if (found.object) return {};
            if (found.activeMatches > 1) return found.error;
            last = found.error;
        } else if (auto* o = engine_.FindByPath(path); o && o->activeInHierarchy()) {
            return {};
        }
        if (i >= limit) break;
        if (!StepFrames(1)) return {};
    }
    return path + " not active after " + timeout.ToString();
}

std::string ScriptRunner::Dump(const std::string& file) {
    // Names and texts that are not UTF-8 are written with replacement characters rather than ending the run.
    const auto text =
        engine::ui::DumpTree(engine_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const auto r = WriteOutputFile(file, text);
    return r.ok ? std::string{} : r.error;
}

std::string ScriptRunner::Shot(const std::string& argument) {
    // "shot FILE.png window": the whole window, the letterbox's bars included.
    constexpr std::string_view kWindow = " window";
    // "shot a.png window" captures the whole window into a.png. Requiring more than the suffix
    // alone makes sure a file name is left over.
    const bool window = argument.size() > kWindow.size() && argument.ends_with(kWindow);
    const std::string file = window ? argument.substr(0, argument.size() - kWindow.size()) : argument;
    // Shared, not a reference: the capture outlives this call if the app closes first.
    auto frame = std::make_shared<engine::Picture>();
    // The lambda holds its own share of the picture, so it has somewhere to write even after Shot
    // has returned.
    auto keep = [frame](engine::Picture p) { *frame = std::move(p); };
    if (window)
        engine::App::Install(engine_).RequestWindowCapture(keep);
    else
        engine::App::Install(engine_).RequestCapture(keep);
    // The request is answered while a frame is drawn, so one has to run before the picture is
    // looked at. A picture still empty after it means nothing was drawn.
    if (!StepFrames(1)) return {};
    if (frame->empty()) return "no frame was drawn to capture";
    const auto png = engine::EncodePng(*frame);
    if (png.empty()) return "cannot encode the frame as PNG";
    const auto r = WriteOutputFile(
        file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return r.ok ? std::string{} : r.error;
}

namespace {

// Buttons a player could tap now: enabled, interactable, and on top at their centre, or inside a list that
// would scroll them into view.
void CollectTappable(engine::Object& o, std::vector<engine::Object*>& buttons, std::vector<engine::ui::ScrollView*>& lists) {
    // Skipping an inactive or dying object skips its children too. The collected pointers are
    // plain ones, so Soak gathers them anew on each turn and picks before it runs another frame.
    if (!o.activeInHierarchy() || o.IsPendingDestroy()) return;
    if (auto* b = o.GetComponent<engine::ui::Button>(); b && b->enabled() && b->IsInteractable()) {
        engine::Object* hit = engine::ui::HitTest(engine::ui::CenterOf(&o));
        const auto* list = EnclosingScrollView(&o);
        // The same hit rule as in ClickObject, so a covered button is not offered. One inside a
        // list's content is accepted even out of view, because ClickObject will scroll to it
        // first.
        if ((hit && (Inside(hit, &o) || Inside(&o, hit))) || (list && list->content && Inside(&o, list->content.get())))
            buttons.push_back(&o);
    }
    if (auto* v = o.GetComponent<engine::ui::ScrollView>(); v && v->enabled() && v->content) lists.push_back(v);
    for (const auto& c : o.children()) CollectTappable(*c, buttons, lists);
}

}  // namespace

// Plays at random for the given time: advert answers, the back key, list drags and taps, with
// pauses between. The seed fixes the random numbers, so a run can be repeated as long as the game
// behaves the same; standard libraries may differ in how their distributions use them.
std::string ScriptRunner::Soak(const Duration& length, unsigned seed) {
    const auto total = length.FramesAt(frameTime_);
    if (!total) return TooManyFrames(length);
    // A screen with nothing to tap for this long is a dead end (loading screens and advert countdowns are
    // far shorter).
    const long long stuckLimit = static_cast<long long>(std::ceil(30.0 / frameTime_));
    std::mt19937 rng(seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const long long start = frames_, end = frames_ + *total;
    long long lastForward = frames_;
    long long taps = 0, drags = 0, backs = 0, answers = 0, missed = 0;
    auto& input = engine_.Service<engine::Input>();
    using Type = engine::Input::PointerEvent::Type;
    while (frames_ < end && !closed_) {
        std::vector<engine::Object*> buttons;
        std::vector<engine::ui::ScrollView*> lists;
        for (const auto& root : engine_.Roots()) CollectTappable(*root, buttons, lists);
        // Only a button that can be tapped counts as a way forward; a list with none on the screen
        // does not.
        if (!buttons.empty()) lastForward = frames_;
        if (frames_ - lastForward > stuckLimit) {
            std::string roots;
            for (const auto& root : engine_.Roots())
                if (root->activeInHierarchy()) roots += (roots.empty() ? "" : ", ") + root->Path();
            return "no way forward for 30 s: nothing to tap (active roots: " + roots + ")";
        }
        // The choices are tried in turn, each taking its share of what is left: with ads and lists
        // present about 4 % answers, then 6 % of the other 96 %, then 10 % of the rest. Without an
        // ads handler no number is drawn for it, so the same seed then plays differently.
        if (ads_ && chance(0.04)) {
            static const char* kAnswers[] = {"complete", "skip", "fail"};
            std::string why;
            // The outcome is ignored, since there may be no advert to answer at that moment;
            // answers counts the attempts.
            ads_(kAnswers[std::uniform_int_distribution<int>(0, 2)(rng)], &why);
            ++answers;
        } else if (chance(0.06)) {
            input.QueueBackKey(true);
            if (!StepFrames(1)) break;
            input.QueueBackKey(false);
            StepFrames(1);
            ++backs;
        } else if (!lists.empty() && chance(0.1)) {
            auto* view = lists[std::uniform_int_distribution<std::size_t>(0, lists.size() - 1)(rng)];
            // Read before any frame runs, as the view is a plain pointer that the game could make
            // invalid during the drag.
            const engine::Rect v = view->viewportObject()->WorldRect();
            // Start and end stay a tenth of the viewport away from its edges.
            std::uniform_real_distribution<float> f(0.1f, 0.9f);
            const engine::Vec2 from{v.x + v.w * f(rng), v.y + v.h * f(rng)};
            const engine::Vec2 to{v.x + v.w * f(rng), v.y + v.h * f(rng)};
            input.QueuePointer({Type::Down, from, 0});
            if (!StepFrames(1)) break;
            for (int i = 1; i <= 4; ++i) {
                const float t = static_cast<float>(i) / 4;
                input.QueuePointer({Type::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0});
                // Leaves only the inner loop. The app has closed by then, so the StepFrames calls
                // below return at once and the outer loop ends.
                if (!StepFrames(1)) break;
            }
            input.QueuePointer({Type::Up, to, 0});
            StepFrames(1);
            ++drags;
        } else if (!buttons.empty()) {
            engine::Object* pick = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(rng)];
            // A tap a list drag or an animation made miss is no fault: a player's would miss too.
            if (ClickObject(*pick, pick->Path()).empty()) ++taps; else ++missed;
        }
        // A random pause of 1 to 40 frames. It also moves time on when there was nothing to do;
        // without it a screen with no buttons would never reach the end or the stuck limit.
        StepFrames(std::uniform_int_distribution<long long>(1, 40)(rng));
    }
    engine::Log::Info("Soak: " + std::to_string(taps) + " taps (" + std::to_string(missed) + " missed), " +
                      std::to_string(drags) + " drags, " + std::to_string(backs) + " back presses, " +
                      std::to_string(answers) + " advert answers in " +
                      (closed_ && engine_.QuitRequested()
                           ? std::to_string(frames_ - start) + " of " + std::to_string(*total) + " frames; the game quit"
                           : std::to_string(*total) + " frames"));
    // A close is not reported here: Run accepts it when the game asked to quit and fails the soak
    // otherwise.
    return {};
}

// The handler keeps a reference to the platform, so the platform must outlive it. It returns what
// the platform reports for the press or release, or false with a reason for an unknown name.
ScriptRunner::PadHandler VirtualPadHandler(engine::sdl::Platform& platform) {
    return [&platform](const std::string& button, bool down, std::string* why) {
        using B = engine::sdl::Platform::PadButton;
        static const std::pair<const char*, B> names[] = {
            {"a", B::A},       {"b", B::B},         {"start", B::Start},
            {"up", B::Up},     {"down", B::Down},   {"left", B::Left},
            {"right", B::Right}, {"leftshoulder", B::LeftShoulder}, {"rightshoulder", B::RightShoulder}};
        for (const auto& [n, b] : names)
            if (button == n) return platform.SetVirtualPadButton(b, down, why);
        if (why) *why = "no gamepad button " + button;
        return false;
    };
}

}  // namespace app
