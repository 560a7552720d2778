#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/target.h"

// The header leaves its local-handler declaration outside its own extern "C"; it needs va_list first.
extern "C" {
#include <alsa/error.h>
}

namespace engine {

namespace {

// The ALSA library prints its complaints straight to standard error: without a sound card about ten lines,
// before SDL even reports the failure. SDL loads the same library, so its handler catches them all. They may
// come from SDL's sound thread, so they are only kept here and logged from the main thread.
struct AlsaNotes {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::string> logged;  // main thread only
};

AlsaNotes& Notes() {
    static AlsaNotes notes;
    return notes;
}

void KeepAlsaNote(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Where the library hushes itself for a while (probing devices), it has set a handler for this thread;
    // its own default hands over to that one, and so do we.
    if (const auto local = snd_lib_error_set_local(nullptr)) {
        snd_lib_error_set_local(local);
        local(file, line, function, err, fmt, args);
        va_end(args);
        return;
    }
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, fmt, args);
#pragma GCC diagnostic pop
    va_end(args);
    std::string note = text;
    if (err != 0) note += std::string(": ") + snd_strerror(err);
    auto& n = Notes();
    std::lock_guard lock(n.mutex);
    if (n.lines.size() < 256) n.lines.push_back(std::move(note));
}

// One log line for what ALSA said since the last call, and nothing for what was logged before.
}  // namespace

void LogAudioNotes() {
    auto& n = Notes();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(n.mutex);
        lines.swap(n.lines);
    }
    if (lines.empty() || !n.logged.insert(lines.back()).second) return;
    // The last line is the one that says what failed ("Unknown PCM default"); the rest lead up to it.
    std::string text = "Sound: ALSA says " + lines.back();
    if (lines.size() > 1) text += " (the last of " + std::to_string(lines.size()) + " lines)";
    Log::Info(text);
}

void RouteAudioNotes() { snd_lib_error_set_handler(KeepAlsaNote); }

}  // namespace engine
