/*
 * Sends each log line to every living LogCapture and then through one spdlog logger to standard
 * error and, once ToFile has succeeded, to a rotating file. Everything shares one LogState, built
 * on first use. Its sinks are the single-threaded kind and its capture list has no lock, so
 * logging, changing the file and creating captures must not overlap between threads.
 */
#include "engine/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/files.h"

namespace engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> stderrSink;
    // Null while no file is open; the same sink also sits in the logger's list, where CloseFile
    // finds it by this pointer.
    std::shared_ptr<spdlog::sinks::sink> fileSink;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState s = [] {
        LogState st;
        st.stderrSink = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
        st.logger = std::make_shared<spdlog::logger>("modavel", st.stderrSink);
        st.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        st.logger->set_level(spdlog::level::info);
        // Info is the lowest level Write uses, so each line is flushed as it is logged.
        st.logger->flush_on(spdlog::level::info);
        return st;
    }();
    return s;
}

void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Captures are filled before the logger and apart from its sinks, so silencing standard error
    // does not affect them.
    for (auto* c : s.captures) c->Add(level, std::string(text));
    const auto l = level == LogLevel::Info      ? spdlog::level::info
                   : level == LogLevel::Warning ? spdlog::level::warn
                                                : spdlog::level::err;
    // The text goes in as an argument, so braces in it are not read as format fields.
    s.logger->log(l, "{}", text);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::ToFile(const std::filesystem::path& file, std::size_t maxBytes, std::size_t keptFiles) {
    // The old file is let go before the new one is tried: if that fails, logging goes on without a
    // file and the warning still reaches standard error.
    CloseFile();
    auto& s = State();
    // The sink opens with a blocking open: a pipe at the name would stop the game before its first frame.
    if (std::string why; !Files::RegularOrMissing(file, &why)) {
        Write(LogLevel::Warning, "cannot open log file: " + why);
        return;
    }
    try {
        // Appends to the last run's file until it is full, so a short run does not push older runs out.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(file.string(), maxBytes, keptFiles);
        s.fileSink = sink;
        s.logger->sinks().push_back(sink);
    } catch (const spdlog::spdlog_ex& e) {
        Write(LogLevel::Warning, std::string("cannot open log file: ") + e.what());
    }
}

void Log::CloseFile() {
    auto& s = State();
    if (!s.fileSink) return;
    // Both references must go, here and below, for the sink to be destroyed and its file closed.
    std::erase(s.logger->sinks(), s.fileSink);
    s.fileSink.reset();
}

void Log::SetQuiet(bool quiet) {
    State().stderrSink->set_level(quiet ? spdlog::level::off : spdlog::level::trace);
}

// The list holds plain pointers, so the destructor must take this one out before the object is
// gone.
LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() { std::erase(State().captures, this); }

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.second);
    return out;
}
bool LogCapture::Has(std::string_view text) const { return IndexOf(text) >= 0; }
bool LogCapture::Has(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const auto& l) { return l.first == level && l.second == text; });
}
int LogCapture::IndexOf(std::string_view text) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].second == text) return static_cast<int>(i);
    return -1;
}
bool LogCapture::Contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const auto& l) { return l.second.find(part) != std::string::npos; });
}

}  // namespace engine
