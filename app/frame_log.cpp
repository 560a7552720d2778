#include "app/frame_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

FrameLog::~FrameLog() { Close(); }

bool FrameLog::Open(const std::filesystem::path& file, std::string* error) {
    Close();
    // Anything but a regular file already at the path is left alone: opening a device can already do something.
    struct stat before {};
    if (::lstat(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        *error = "cannot write the frame log " + file.string() + ": it is not a regular file";
        return false;
    }
    // Opened without following a link and without blocking on a pipe, then checked to be a regular file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write the frame log " + file.string() + ": " +
                 (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = "cannot write the frame log " + file.string() + ": it is not a regular file";
        return false;
    }
    if (::ftruncate(fd, 0) != 0) {
        *error = "cannot write the frame log " + file.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        *error = "cannot write the frame log " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::fputs("# frame frame_ms work_ms rss_kib scene\n", file_);
    return true;
}

void FrameLog::Write(long long frame, double frameMs, double workMs, const std::string& scene) {
    if (!file_) return;
    std::fprintf(file_, "%lld %.3f %.3f %ld %s\n", frame, frameMs, workMs, ResidentKiB(),
                 scene.empty() ? "-" : scene.c_str());
}

void FrameLog::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

long FrameLog::ResidentKiB() {
    // The second field of statm is the resident set in pages.
    std::FILE* f = std::fopen("/proc/self/statm", "re");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    return resident * (page > 0 ? page / 1024 : 4);
}

}  // namespace app
