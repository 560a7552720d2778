#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace app {

namespace {

std::string Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

engine::FileResult Refused(const std::filesystem::path& file, mode_t mode) {
    return {false, "refusing to write " + file.string() + ": it is " + Kind(mode)};
}

engine::FileResult Failed(const std::string& what, const std::filesystem::path& file) {
    return {false, what + " " + file.string() + ": " + std::strerror(errno)};
}

}  // namespace

engine::FileResult WriteOutputFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return {false, "cannot create folder " + file.parent_path().string() + ": " + ec.message()};

    // Looked at before opening: opening a device or a pipe can already do something.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refused(file, st.st_mode);
    // No truncation before the open file is known to be a regular one; no following a link put there since.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP) return Refused(file, S_IFLNK);
        return Failed("cannot open", file);
    }
    if (::fstat(fd, &st) != 0) {
        const auto r = Failed("cannot look at", file);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refused(file, st.st_mode);
    }
    const auto fail = [&](const std::string& what) {
        auto r = Failed(what, file);
        ::close(fd);
        ::unlink(file.c_str());
        return r;
    };
    if (::ftruncate(fd, 0) != 0) return fail("cannot empty");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // Space a file system only claims at flush time is a failed write as well.
    if (::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        auto r = Failed("cannot close", file);
        ::unlink(file.c_str());
        return r;
    }
    return {true, {}};
}

}  // namespace app
