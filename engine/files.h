#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FileResult {
    bool ok = false;
    std::string error;  // empty when ok
};

struct ReadResult {
    std::optional<std::string> text;  // the whole content; empty optional when it could not be read
    bool missing = false;             // nothing at all at the path (the only failure that is not damage)
    bool tooLarge = false;            // larger than the reader's limit: nothing of it was read
    std::string error;                // why it could not be read
};

// Holds the data folder's advisory lock for as long as it lives; the system drops it when the process dies.
class FolderLock {
public:
    FolderLock() = default;
    explicit FolderLock(int fd) : fd_(fd) {}
    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

namespace Files {
// The app's persistent data folder: the user's data home + "modavel", or whatever the command line set.
const std::filesystem::path& PersistentDataPath();
void SetPersistentDataPath(std::filesystem::path dir);
std::filesystem::path DefaultDataPath();
// Where the log goes: $XDG_STATE_HOME/modavel, else ~/.local/state/modavel. As for the data folder, an XDG_*
// variable that is not an absolute path is ignored, as the XDG base directory rules say.
std::filesystem::path DefaultStatePath();

bool Exists(const std::filesystem::path& file);
// Whole-file read of a regular file (through symbolic links). Anything else at the path (a folder, a device,
// a pipe) is an error, never a wait or an endless read. A file larger than `maxBytes` is refused (`tooLarge`)
// without being read.
ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes = SIZE_MAX);
// Whether the path may be opened as a file: nothing there, or a regular file. Opened without blocking, so a
// pipe at the path is found rather than waited on. `error` says what is there instead.
bool RegularOrMissing(const std::filesystem::path& file, std::string* error = nullptr);
// Whole-file read; nullopt (and `error` filled) when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error = nullptr);
// Whole-file write that never leaves a half-written file: writes a temporary file of its own beside the
// target, flushes it to disk and renames it over the target. On failure the previous file stays whole. A
// symbolic link is written through: the file it leads to is replaced, and the link stays.
FileResult WriteAtomic(const std::filesystem::path& file, const std::string& text);
// WriteAtomic on a thread of its own, so a frame never waits for the disk (its flush can take a tenth of a
// second on a busy one). A file's newest text replaces one given earlier and not yet started; the writes are
// done in the order given. TakeWritten hands over what came of the finished ones (for the caller to report),
// and FlushWrites waits until everything given so far is on disk.
void WriteInBackground(const std::filesystem::path& file, std::string text);
std::vector<FileResult> TakeWritten(const std::filesystem::path& file);
void FlushWrites();
// Renames a path (a link or a folder moves as itself), replacing nothing: fails when `to` exists.
FileResult MoveAside(const std::filesystem::path& from, const std::filesystem::path& to);
// Keeps a damaged data file (the save, the saved looks) under "<name>.broken-<local time>", with "-N" added
// while that name is taken, so nothing in it is lost to the next write. When `ok` is false it is still in its
// place: the caller must then stop writing it for the run.
struct SetAsideResult {
    bool ok = false;
    std::filesystem::path kept;  // the new name
    std::string error;           // why it could not be moved
};
SetAsideResult SetAside(const std::filesystem::path& file);
// Keeps a second name for a file whose content could only be read in part, "<name>.broken-<local time>", so
// the next write over the name loses nothing: a hard link where the folder allows it, else a copy of `text`
// (what was read). The file itself stays in its place.
SetAsideResult KeepCopy(const std::filesystem::path& file, const std::string& text);
// Temporary files WriteAtomic leaves behind when the process dies mid-write; removed at start-up.
bool IsWriteTemporary(const std::string& fileName);
// Removes them from `dir`, logging each; call only while holding the folder's lock.
void RemoveStaleTemporaries(const std::filesystem::path& dir);

// Takes the exclusive advisory lock of `dir` ("modavel.lock" there) without waiting. An empty lock and
// `error` filled when another process holds it (`busy`) or the lock file cannot be made.
FolderLock LockFolder(const std::filesystem::path& dir, std::string* error = nullptr, bool* busy = nullptr);

// Lets tests stop a write between the temporary file and the rename, as a crash would, or make the flush fail.
enum class WriteStage { BeforeRename, Flush };
void SetWriteInterruptForTests(std::function<bool(WriteStage)> interrupt);
// Lets tests make reads and renames fail as a disk or permission error would (which root never meets):
// return an errno value, or 0 to go ahead.
enum class FileOp { Read, Rename };
void SetFaultForTests(std::function<int(FileOp, const std::filesystem::path&)> fault);
}  // namespace Files

}  // namespace engine
