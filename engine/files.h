#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct FileResult {
    bool ok = false;
    std::string error;  // empty when ok
};

namespace Files {
// The app's persistent data folder: the user's data home + "modavel", or whatever the command line set.
const std::filesystem::path& PersistentDataPath();
void SetPersistentDataPath(std::filesystem::path dir);
std::filesystem::path DefaultDataPath();

bool Exists(const std::filesystem::path& file);
// Whole-file read; nullopt (and `error` filled) when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error = nullptr);
// Whole-file write that never leaves a half-written file: writes a temporary file beside the target,
// flushes it to disk and renames it over the target. On failure the previous file stays whole.
FileResult WriteAtomic(const std::filesystem::path& file, const std::string& text);

// Lets tests stop a write between the temporary file and the rename, as a crash would.
enum class WriteStage { BeforeRename };
void SetWriteInterruptForTests(std::function<bool(WriteStage)> interrupt);
}  // namespace Files

}  // namespace engine
