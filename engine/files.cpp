/*
 * Reads, replaces, sets aside and locks files with POSIX calls, reporting failures through result
 * structs and error strings. Saving goes through WriteAtomic, called directly or by a single
 * background thread whose queue and results sit behind one mutex. Damaged files go through
 * SetAside or KeepCopy, which pick a free name first. The data path and the two test hooks are
 * process-wide statics without a lock. Take the folder lock first, then remove stale temporaries,
 * then start writing, because the cleanup cannot tell a live temporary from an abandoned one.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/datetime.h"
#include "engine/log.h"

namespace engine {
namespace {

// The default is worked out on first use, so changing the environment variables after that has no
// effect.
std::filesystem::path& DataPath() {
    static std::filesystem::path p = Files::DefaultDataPath();
    return p;
}

std::function<bool(Files::WriteStage)>& Interrupt() {
    static std::function<bool(Files::WriteStage)> f;
    return f;
}

std::function<int(Files::FileOp, const std::filesystem::path&)>& Fault() {
    static std::function<int(Files::FileOp, const std::filesystem::path&)> f;
    return f;
}

// With no hook set this gives 0, which callers take as "go ahead"; any other value is treated as
// an errno.
int InjectedFault(Files::FileOp op, const std::filesystem::path& p) { return Fault() ? Fault()(op, p) : 0; }

std::string ErrnoText(const std::string& what, const std::filesystem::path& p, int err) {
    return what + " " + p.string() + ": " + std::strerror(err);
}
// Takes errno as it stands, so build the message before any cleanup call that could overwrite it.
std::string ErrnoText(const std::string& what, const std::filesystem::path& p) { return ErrnoText(what, p, errno); }

// Follows a chain of symbolic links to the path that a write must replace. Fails on a loop or a chain too long.
bool ResolveLinks(std::filesystem::path p, std::filesystem::path& out, std::string& error) {
    // The hop limit is what ends a loop such as a -> b -> a.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        // A path that lstat cannot find also ends the chain, so a link to a file that does not
        // exist yet resolves to that file, and the write creates it.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = p;
            return true;
        }
        std::error_code ec;
        auto target = std::filesystem::read_symlink(p, ec);
        if (ec) {
            error = "cannot follow the link " + p.string() + ": " + ec.message();
            return false;
        }
        // A relative target counts from the link's own folder, not the working folder: /data/save
        // -> old/save becomes /data/old/save.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    error = "too many symbolic links at " + p.string();
    return false;
}

// Closing may change errno, so it is put back for the message about the write that failed before
// it.
int CloseKeepingErrno(int fd) {
    const int saved = errno;
    const int r = ::close(fd);
    errno = saved;
    return r;
}

}  // namespace

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other is taken over. The source is then set
        // to -1 so that its destructor does not close the same descriptor; without the self check,
        // a self-move would drop the lock.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

namespace {

// $VARIABLE/modavel when it is an absolute path, else ~/FALLBACK/modavel, else WITHOUT_HOME in the working folder.
std::filesystem::path UserFolder(const char* variable, const char* fallback, const char* withoutHome) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return std::filesystem::path(xdg) / "modavel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallback / "modavel";
    return std::filesystem::current_path() / withoutHome;
}

}  // namespace

std::filesystem::path Files::DefaultDataPath() { return UserFolder("XDG_DATA_HOME", ".local/share", "modavel-data"); }

// With neither a usable variable nor HOME, state and data share the one folder "modavel-data".
std::filesystem::path Files::DefaultStatePath() {
    return UserFolder("XDG_STATE_HOME", ".local/state", "modavel-data");
}

const std::filesystem::path& Files::PersistentDataPath() { return DataPath(); }
void Files::SetPersistentDataPath(std::filesystem::path dir) { DataPath() = std::move(dir); }

bool Files::Exists(const std::filesystem::path& file) {
    std::error_code ec;
    // Follows links and turns errors into false, so a folder, a link to nothing and an unreachable
    // path all count as not existing.
    return std::filesystem::is_regular_file(file, ec);
}

ReadResult Files::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    ReadResult r;
    // Asked before the file is opened, so a test can imitate a missing file (ENOENT) as well as a
    // damaged one.
    if (const int err = InjectedFault(FileOp::Read, file); err != 0) {
        r.missing = err == ENOENT;
        r.error = ErrnoText("cannot read", file, err);
        return r;
    }
    // Not blocking: a pipe at the path must not hang the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; a refused permission, for example, must not look like a
        // file that was never written.
        r.missing = errno == ENOENT;
        r.error = ErrnoText("cannot open", file);
        return r;
    }
    struct stat st{};
    // Checks the open descriptor rather than the path, so the file examined is the one read even
    // if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        r.error = ErrnoText("cannot read", file);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = "cannot read " + file.string() + ": " +
                  (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(fd);
        return r;
    }
    const auto tooLarge = [&] {
        r.tooLarge = true;
        r.error = "cannot read " + file.string() + ": it is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return r;
    };
    // A file of exactly maxBytes is accepted; one byte more is refused before any read.
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    // The size is only a hint for the buffer. The loop reads to the end of the file, so one that
    // grows or reports size 0 is still read whole.
    if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        // A file still growing is held to the same limit.
        if (n > 0 && text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = ErrnoText("cannot read", file);
            ::close(fd);
            return r;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Set only once the end was reached, so a read that fails halfway never passes for a short
    // file.
    r.text = std::move(text);
    return r;
}

bool Files::RegularOrMissing(const std::filesystem::path& file, std::string* error) {
    // Really opens the file instead of only looking at it, so a regular file this process may not
    // read is refused too.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        if (error) *error = ErrnoText("cannot open", file);
        return false;
    }
    struct stat st{};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (statted && S_ISREG(st.st_mode)) return true;
    if (error)
        *error = !statted ? ErrnoText("cannot look at", file)
                          : file.string() + (S_ISDIR(st.st_mode)    ? " is a folder"
                                             : S_ISFIFO(st.st_mode) ? " is a pipe"
                                                                    : " is not a regular file");
    return false;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& file, std::string* error) {
    // Reads without a size limit. On success `error` is left as the caller had it.
    auto r = Read(file);
    if (!r.text && error) *error = r.error;
    return std::move(r.text);
}

namespace {

// The writer thread behind WriteInBackground: started by the first write, joined at exit after the last.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(m_);
            // Set under the lock so that Run cannot check its condition, miss the change and then
            // sleep through the notification.
            stop_ = true;
        }
        cv_.notify_all();
        // Run returns only when the queue is empty, so this join waits for the writes still
        // queued.
        if (thread_.joinable()) thread_.join();
    }
    void Write(const std::filesystem::path& file, std::string text) {
        {
            std::lock_guard lock(m_);
            // A waiting entry keeps its place and only its text changes: with A1, B1 queued, A2
            // gives A2, B1. A text already being written has left the queue, so a newer one for
            // that file gets an entry of its own.
            if (auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == file; });
                it != queue_.end())
                it->second = std::move(text);
            else
                queue_.emplace_back(file, std::move(text));
            // The new thread first waits for m_, so it sees the queue only after this block ends.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        cv_.notify_all();
    }
    std::vector<FileResult> Take(const std::filesystem::path& file) {
        std::lock_guard lock(m_);
        // Moves the whole list out, so each result is handed over once. The key is the path as
        // given to Write, with links unresolved, so ask with the same spelling.
        auto node = written_.extract(file);
        return node ? std::move(node.mapped()) : std::vector<FileResult>{};
    }
    void Flush() {
        std::unique_lock lock(m_);
        // An empty queue is not enough: the text being written has already been taken off it, and
        // only writing_ shows it.
        idle_.wait(lock, [&] { return queue_.empty() && !writing_; });
    }

private:
    void Run() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Checked after the wait rather than testing stop_, so a stop request still lets the
            // remaining writes finish.
            if (queue_.empty()) return;  // stopping, nothing left
            auto [file, text] = std::move(queue_.front());
            queue_.pop_front();
            // Set before the lock is released; otherwise Flush could find the queue empty and
            // return while this text is not yet on disk.
            writing_ = true;
            // The disk work runs unlocked, so Write and Take do not wait for it.
            lock.unlock();
            FileResult result = Files::WriteAtomic(file, text);
            lock.lock();
            writing_ = false;
            // Stored before the lock is next released, so a caller that flushes and then takes
            // finds this result.
            written_[file].push_back(std::move(result));
            idle_.notify_all();
        }
    }

    // Guards the queue, the results and both flags.
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<std::pair<std::filesystem::path, std::string>> queue_;
    std::map<std::filesystem::path, std::vector<FileResult>> written_;
    bool writing_ = false, stop_ = false;
    std::thread thread_;
};

Writer& TheWriter() {
    // Built on first use and destroyed at normal exit, where its destructor finishes the queue.
    static Writer writer;
    return writer;
}

}  // namespace

void Files::WriteInBackground(const std::filesystem::path& file, std::string text) {
    TheWriter().Write(file, std::move(text));
}

std::vector<FileResult> Files::TakeWritten(const std::filesystem::path& file) { return TheWriter().Take(file); }

void Files::FlushWrites() { TheWriter().Flush(); }

FileResult Files::WriteAtomic(const std::filesystem::path& link, const std::string& text) {
    std::filesystem::path file;
    std::string linkError;
    // Resolved first, so the temporary file is made beside the real target. A rename works only
    // within one file system, and renaming over the link would replace the link itself.
    if (!ResolveLinks(link, file, linkError)) return {false, linkError};
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return {false, "cannot create folder " + file.parent_path().string() + ": " + ec.message()};
    if (struct stat st{}; ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {false, "will not replace " + file.string() + ": it is not a regular file"};

    // A name of its own for each write, so two writers never share a half-written file.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    // mkostemp writes the chosen name into `pattern`, so `tmp` must be taken after the call. It
    // creates the file readable by its owner only, hence the change to 0644 that follows.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    const std::filesystem::path tmp = pattern;
    if (fd < 0) return {false, ErrnoText("cannot create", tmp)};
    ::fchmod(fd, 0644);
    const auto fail = [&](const std::string& what) {
        // The message comes before the unlink, which could change errno.
        auto err = ErrnoText(what, tmp);
        ::unlink(tmp.c_str());
        return FileResult{false, err};
    };
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CloseKeepingErrno(fd);
            return fail("cannot write");
        }
        // A write may take only part of the text; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    // The content must reach the disk before the rename, or a power cut could leave the new name
    // on an incomplete file.
    int flushed = ::fsync(fd);
    if (flushed == 0 && Interrupt() && Interrupt()(WriteStage::Flush)) {
        errno = EIO;
        flushed = -1;
    }
    // The file is closed whether or not the flush worked.
    const int closed = CloseKeepingErrno(fd);
    if (flushed != 0 || closed != 0) return fail("cannot flush");
    // Returns with the temporary file still there, as a crash would leave it, for
    // RemoveStaleTemporaries to find.
    if (Interrupt() && Interrupt()(WriteStage::BeforeRename)) return {false, "write interrupted before rename"};
    // The rename swaps the name in one step: a reader opens either the old content or the new.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        auto err = ErrnoText("cannot replace", file);
        ::unlink(tmp.c_str());
        return {false, err};
    }
    // Make the rename itself durable.
    if (const int dfd = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
        dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

FileResult Files::MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int err = InjectedFault(FileOp::Rename, from); err != 0)
        return {false, ErrnoText("cannot rename", from, err)};
    // The caller picks a free name; this only keeps a race from replacing one.
    if (struct stat st{}; ::lstat(to.c_str(), &st) == 0) return {false, to.string() + " already exists"};
    if (::rename(from.c_str(), to.c_str()) != 0) return {false, ErrnoText("cannot rename", from)};
    return {true, {}};
}

namespace {

// "<name>.broken-<local time>", with "-N" added while that name is taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    const auto now = LocalDateTime::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    auto aside = file;
    aside += std::string(".broken-") + stamp;
    std::error_code ec;
    // Looks at the name without following it, so a link to nothing also counts as taken.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        // Starts again from the plain name, so a third file within one second ends in "-2", not
        // "-1-2".
        aside = file;
        aside += std::string(".broken-") + stamp + "-" + std::to_string(n);
    }
    return aside;
}

}  // namespace

Files::SetAsideResult Files::SetAside(const std::filesystem::path& file) {
    const auto aside = FreeAsideName(file);
    // The name itself moves (a link stays a link, a folder a folder), never what it points to.
    const auto moved = MoveAside(file, aside);
    // The chosen name is returned even on failure, so check `ok` before relying on it.
    return {moved.ok, aside, moved.error};
}

// The hard link protects the old content only because WriteAtomic renames a new file over the
// name; a write in place would change what both names show.
Files::SetAsideResult Files::KeepCopy(const std::filesystem::path& file, const std::string& text) {
    const auto aside = FreeAsideName(file);
    if (const int err = InjectedFault(FileOp::Rename, file); err != 0)
        return {false, aside, ErrnoText("cannot keep a copy of", file, err)};
    // The file a link leads to, so replacing it later leaves this name on the old content.
    if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0) return {true, aside, {}};
    // Reached when no link could be made. O_EXCL makes this fail rather than overwrite if the name
    // was taken since it was picked.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return {false, aside, ErrnoText("cannot create", aside)};
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A loop that broke off early leaves `done` short, which counts as failure and skips the
    // flush.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    const int closed = CloseKeepingErrno(fd);
    // An incomplete copy is removed, so that it is not mistaken for the kept content.
    if (!ok || closed != 0) {
        auto err = ErrnoText("cannot write", aside);
        ::unlink(aside.c_str());
        return {false, aside, err};
    }
    return {true, aside, {}};
}

bool Files::IsWriteTemporary(const std::string& name) {
    // "<name>.tmp-XXXXXX" from WriteAtomic, and "<name>.tmp", the one shared name older builds used.
    if (name.size() > 4 && name.ends_with(".tmp")) return true;
    const auto at = name.rfind(".tmp-");
    // 11 is ".tmp-" plus six characters: in "save.json.tmp-a1B2c3", `at` is 9 and the size 20. An
    // `at` of 0 would mean no file name in front.
    if (at == std::string::npos || at == 0 || name.size() - at != 11) return false;
    for (std::size_t i = at + 5; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void Files::RemoveStaleTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        // Separate from `ec`, so trouble with one entry does not end the walk over the folder.
        std::error_code sec;
        // is_regular_file follows links, so links need their own test to be left alone.
        if (!IsWriteTemporary(name) || !it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        if (std::filesystem::remove(it->path(), sec))
            Log::Info("Removed " + name + ", left by a write that did not finish");
        else if (sec)
            Log::Warning("Cannot remove " + name + ": " + sec.message());
    }
}

FolderLock Files::LockFolder(const std::filesystem::path& dir, std::string* error, bool* busy) {
    if (busy) *busy = false;
    // The lock is on the folder itself: nothing put at a file's name (a folder, a link, a pipe) can sidestep
    // it, and a read-only folder is locked as well. "modavel.lock" only tells a second copy who holds it.
    const auto file = dir / "modavel.lock";
    // This descriptor carries the lock and stays open as long as the lock is held. O_CLOEXEC keeps
    // a program started from here from inheriting it and holding the lock on.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot open the data folder", dir);
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because the read of the lock file below can change errno.
        const int err = errno;
        if (busy) *busy = err == EWOULDBLOCK;
        if (error) {
            std::string holder;
            if (auto r = Read(file, 32); r.text) holder = *r.text;
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            // Only digits are shown as a process number; with any other content the message leaves
            // that part out.
            if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
            *error = err == EWOULDBLOCK ? "another copy of the game" +
                                              (holder.empty() ? std::string() : " (process " + holder + ")") +
                                              " is using the data folder " + dir.string()
                                        : ErrnoText("cannot lock", dir, err);
        }
        ::close(fd);
        return {};
    }
    // Who holds it, for the message a second copy prints; only ever into a regular file of its own.
    const int pidFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    // Failing to open it is ignored, so a folder that cannot be written to still gets its lock.
    if (pidFd >= 0) {
        struct stat st{};
        if (::fstat(pidFd, &st) == 0 && S_ISREG(st.st_mode)) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            // Emptied first, since a shorter number would leave the old tail: "99" over "12345"
            // would read "99", then "45" on the next line.
            if (::ftruncate(pidFd, 0) == 0 && ::pwrite(pidFd, pid.data(), pid.size(), 0) < 0) {
                // Only informative; the lock itself is what counts.
            }
        }
        ::close(pidFd);
    }
    // The descriptor now belongs to the FolderLock. The file "modavel.lock" stays after release,
    // so its presence alone does not mean the folder is locked.
    return FolderLock(fd);
}

// WriteAtomic reads the hook without a lock, also on the writer thread, so change it only while no
// background write is pending. An empty function turns it off.
void Files::SetWriteInterruptForTests(std::function<bool(WriteStage)> interrupt) {
    Interrupt() = std::move(interrupt);
}

// Consulted by Read, MoveAside and KeepCopy, and so by SetAside; the rename inside WriteAtomic
// does not ask it.
void Files::SetFaultForTests(std::function<int(FileOp, const std::filesystem::path&)> fault) {
    Fault() = std::move(fault);
}

}  // namespace engine
