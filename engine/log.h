#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's log: standard error, plus a file once the app names one.
namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// The file is rotated so it never grows without bound: past `maxBytes` it becomes "NAME.1.log" (the older
// ones move up a number) and a fresh one starts; only `keptFiles` old files stay. Replaces an earlier file.
inline constexpr std::size_t kFileBytes = 1024 * 1024;
inline constexpr std::size_t kKeptFiles = 3;
void ToFile(const std::filesystem::path& file, std::size_t maxBytes = kFileBytes, std::size_t keptFiles = kKeptFiles);
void CloseFile();
// Outside text for a log line: control bytes, bytes that are not UTF-8 and invisible or direction-changing
// characters written as \xNN or \u{NNNN}, so a page or a file can neither drive the terminal nor forge a line.
std::string Escape(std::string_view text);
// Every log line that carries outside text (pages, file contents, names from saves and scripts) passes it through
// here: escaped, and cut after `maxChars` bytes with the whole length said.
inline constexpr std::size_t kOutsideChars = 300;
std::string Outside(std::string_view text, std::size_t maxChars = kOutsideChars);
// Silences standard error (tests keep their output readable); captures and the file still get everything.
void SetQuiet(bool quiet);
}  // namespace Log

// Collects every line logged while it lives, for tests to compare exactly.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::pair<LogLevel, std::string>>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    bool Has(std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const;
    // Index of the first line equal to `text` (or -1).
    int IndexOf(std::string_view text) const;
    // True when some line contains `part`.
    bool Contains(std::string_view part) const;
    void Clear() { lines_.clear(); }

    void Add(LogLevel level, std::string text) { lines_.emplace_back(level, std::move(text)); }

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine
