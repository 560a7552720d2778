/*
 * Turns command-line arguments into an Options value and holds the help text. ParseOptions looks
 * an argument up in two tables built around its result: switches that set a bool, and options
 * whose setter checks and stores a text. The first unknown name, missing value or refused value
 * ends the parse with an error, and the options read up to then stay in the result. The setters
 * share small local parsers that want the whole text to fit, so trailing characters are refused.
 * Paths are stored as given; Run finds out later whether they can be used.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "app/number_chars.h"
#include "engine/http.h"

namespace app {

namespace {

// from_chars stops at the first character it cannot use and still reports success, so the end
// pointer is compared too: "12x" stops at "x" and is refused. By then 12 is already in out, so
// callers must use out on true alone.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = NumberFromChars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && !text.empty();
}

// Cuts at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for the
// height, which ParseNumber refuses. Both sides must lie in 1 to 16384. w and h may have changed
// even when the answer is false.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

// The length is tested before the separators, so the fixed positions 4, 7, 10 and 13 exist when
// they are read.
std::optional<engine::LocalDateTime> ParseDateOption(const std::string& text) {
    // Fixed widths only: "2026-12-24 23:30".
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return {};
    engine::LocalDateTime t;
    // The slices between the separators must be numbers to their last character: "2026-12-24
    // 23:30" gives 2026, 12, 24, 23 and 30.
    if (!ParseNumber(text.substr(0, 4), t.year) || !ParseNumber(text.substr(5, 2), t.month) ||
        !ParseNumber(text.substr(8, 2), t.day) || !ParseNumber(text.substr(11, 2), t.hour) ||
        !ParseNumber(text.substr(14, 2), t.minute))
        return {};
    // The lower bound on the year is this function's own rule; whether the day exists in its month
    // and the time in its day is left to IsValid.
    if (t.year < 1970 || !t.IsValid()) return {};
    return t;
}

// Written by hand, apart from the tables in ParseOptions: a new option needs its lines here, and a
// changed default, such as the 540x960 that Options starts with, has to be changed here as well.
// Main prints the version line before it.
std::string UsageText() {
    // The player's options first; what scripts and tests use after them. Lines fit 80 columns.
    return "Usage: modavel [OPTION]...\n"
           "A dress-up fashion game: dress a girl for twelve themed fashion contests.\n"
           "\n"
           "Options:\n"
           "  --window WxH        window size in pixels (default 540x960, scaled to match a\n"
           "                      high-density screen, or the size and place the window had\n"
           "                      when the game last closed)\n"
           "  --fullscreen        start full screen (F11 switches)\n"
           "  --data-dir DIR      the folder of the save, the looks and the preferences\n"
           "                      (default $XDG_DATA_HOME/modavel, ~/.local/share/modavel)\n"
           "  --pictures-dir DIR  where the camera saves, in its \"Modavel\" folder\n"
           "                      (default XDG_PICTURES_DIR, else ~/Pictures)\n"
           "  --no-ads            rewards without watching an advert (interstitials still\n"
           "                      play)\n"
           "  --date \"YYYY-MM-DD HH:MM\"\n"
           "                      start the game's clock at this local date and time (it\n"
           "                      runs on from there): the daily reward on another day\n"
           "  --assets DIR        the resource folder (default: assets beside the\n"
           "                      executable, else the installed data folder)\n"
           "  --headless          no window: SDL's offscreen driver, the software renderer\n"
           "  --frames N          run N frames, then quit as the app closes\n"
           "  --seed N            seed the shared random generator\n"
           "  --frame-log FILE    write one line per frame to FILE: frame number, frame\n"
           "                      time and work time (without the loop's sleep) in ms,\n"
           "                      resident memory in KiB, scene name\n"
           "  --renderer software|gl\n"
           "                      the window's renderer (default: GL unless it is a\n"
           "                      software rasteriser, where SDL's software one is faster)\n"
           "  --version           print the version\n"
           "  --help              this text\n"
           "\n"
           "Automation and test options:\n"
           "  --script FILE       run an automation script, then quit (exit 1 at the first\n"
           "                      failing line)\n"
           "  --ads SETTINGS      how the simulated ad network behaves, key=value pairs\n"
           "                      joined by commas: fill=0..1 (chance a load finds an\n"
           "                      advert, default 1), latency=S (load time, 0.5),\n"
           "                      loadfail=0..1 and showfail=0..1 (chance of a failure, 0),\n"
           "                      length=S (countdown, 2), result=player|complete|skip|\n"
           "                      unknown|fail|none (what a shown advert reports; player:\n"
           "                      you close, skip or watch it; none: it never reports),\n"
           "                      late=S (delay of that report, 0), timeout=S (how long\n"
           "                      the game waits for it, 60), init=ok|fail\n"
           "  --frame-time S      fixed frame time in seconds (default 1/60 headless,\n"
           "                      measured in a window)\n"
           "  --demo              start in the small demo scene instead of the game\n"
           "  --font FILE         a TrueType font file for text (default: DejaVu Sans or\n"
           "                      the sans-serif font fontconfig finds)\n"
           "  --package-id ID     the app's package identifier (default com.modavel.dressup)\n"
           "  --store-page URL    the store's web details page, the package id appended\n"
           "                      (default https://play.google.com/store/apps/details?id=);\n"
           "                      promotion icons come from it\n"
           "\n"
           "Keys: Esc back; Enter or Space the screen's main button (start, done, later,\n"
           "  try again, play); Ctrl+Z undo; Ctrl+Y or Ctrl+Shift+Z redo; M sound on/off;\n"
           "  F11 full screen; F12 the camera button. While a name is being typed, keys type\n"
           "  into it.\n"
           "\n"
           "Files: the log is $XDG_STATE_HOME/modavel/modavel.log\n"
           "  (~/.local/state/modavel; in the --data-dir folder when one is given).\n"
           "Exit status: 0 fine, 1 a failed run (no display, another copy running, a failing\n"
           "  script line), 2 a bad command line.\n";
}

// When an option is repeated the later value replaces the earlier: "--frames 5 --frames 9" leaves
// 9. After an error the options may hold the refused value too, so a caller tests error first, as
// Main does.
ParseResult ParseOptions(const std::vector<std::string>& args, std::vector<std::string>* names) {
    ParseResult result;
    Options& o = result.options;
    using Setter = std::function<bool(const std::string&)>;
    std::string why;  // a setter's own reason for refusing a value
    // A setter returns false to refuse its value. Several store the text before testing it, which
    // does no harm because a refusal ends the parse. They hold references to this call's locals,
    // so the table must not outlive the call.
    const std::map<std::string, Setter> valued = {
        {"--frames",
         [&](const std::string& v) {
             // Read into a local first, so frames stays unset on a refusal. Zero is accepted, and
             // then Run's loop stops before its first frame.
             long long n = 0;
             if (!ParseNumber(v, n) || n < 0) return false;
             o.frames = n;
             return true;
         }},
        {"--data-dir",
         [&](const std::string& v) {
             // An empty path stands for the default folder in Options, so "--data-dir=" is refused
             // instead of quietly choosing that default.
             o.dataDir = v;
             return !v.empty();
         }},
        {"--seed",
         [&](const std::string& v) {
             // Unsigned on purpose of range: all 64 bits can be used, and "-1" is refused because
             // from_chars takes no minus sign for an unsigned type.
             std::uint64_t n = 0;
             if (!ParseNumber(v, n)) return false;
             o.seed = n;
             return true;
         }},
        {"--frame-time",
         [&](const std::string& v) {
             float s = 0;
             // The finite test is needed for "nan", which from_chars reads as a number: it
             // compares false with both bounds and would pass them. One second is still accepted.
             if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0 || s > 1) return false;
             o.frameTime = s;
             return true;
         }},
        {"--window", [&](const std::string& v) { return o.windowGiven = ParseSize(v, o.windowWidth, o.windowHeight); }},
        {"--assets",
         [&](const std::string& v) {
             o.assetsDir = v;
             return !v.empty();
         }},
        {"--font",
         [&](const std::string& v) {
             o.font = v;
             return !v.empty();
         }},
        {"--package-id",
         [&](const std::string& v) {
             o.packageId = v;
             return !v.empty();
         }},
        {"--ads",
         [&](const std::string& v) {
             // The settings so far are handed to the parser and replaced when it succeeds. Its
             // reason for a refusal goes into why, which the error message below puts in brackets.
             auto parsed = engine::AdNetworkSettings::Parse(v, o.ads, &why);
             if (!parsed) return false;
             o.ads = *parsed;
             return true;
         }},
        {"--date",
         [&](const std::string& v) {
             // A failed parse is an empty optional, so the stored value itself tells whether the
             // text was good.
             o.date = ParseDateOption(v);
             return o.date.has_value();
         }},
        {"--pictures-dir",
         [&](const std::string& v) {
             o.picturesDir = v;
             return !v.empty();
         }},
        {"--store-page",
         [&](const std::string& v) {
             o.storePage = v;
             return engine::IsHttpAddress(v);
         }},
        {"--frame-log",
         [&](const std::string& v) {
             o.frameLog = v;
             return !v.empty();
         }},
        {"--renderer",
         [&](const std::string& v) {
             o.renderer = v;
             // Run compares the stored word with "gl" and takes anything else as software, so
             // other words have to be stopped here.
             return v == "software" || v == "gl";
         }},
        {"--script",
         [&](const std::string& v) {
             o.script = v;
             return !v.empty();
         }},
    };
    // The pointers lead into the result. Naming a switch sets it to true, and no spelling sets it
    // back to false.
    const std::map<std::string, bool*> flags = {{"--headless", &o.headless}, {"--demo", &o.demo},
                                                {"--no-ads", &o.noAds},       {"--help", &o.help},
                                                {"--version", &o.version},    {"--fullscreen", &o.fullscreen}};
    // Filled before the arguments are looked at, so the list is complete even when they are bad.
    // Options with a value come first, then the switches, both in the maps' alphabetical order;
    // "-h" is not among them.
    if (names) {
        for (const auto& [name, set] : valued) names->push_back(name);
        for (const auto& [name, flag] : flags) names->push_back(name);
    }

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first equals sign, so "--ads=fill=0.5" gives the name "--ads" and the
        // value "fill=0.5". An argument without the two leading dashes stays whole.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "-h") name = "--help";
        if (auto f = flags.find(name); f != flags.end()) {
            // "--demo=1" is an error, so that "--demo=0" cannot be mistaken for switching it off.
            if (value) {
                result.error = name + " takes no value";
                return result;
            }
            *f->second = true;
            continue;
        }
        auto v = valued.find(name);
        if (v == valued.end()) {
            result.error = "unknown option " + args[i];
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // The next argument is taken as it is, even with leading dashes: "--script --demo"
            // names a script file "--demo". Moving i on keeps the loop from reading it again as an
            // option.
            value = args[++i];
        }
        if (!v->second(*value)) {
            result.error = "bad value for " + name + ": '" + *value + "'" + (why.empty() ? "" : " (" + why + ")");
            return result;
        }
    }
    return result;
}

}  // namespace app
