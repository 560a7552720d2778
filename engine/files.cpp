#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::filesystem::path& DataPath() {
    static std::filesystem::path p = Files::DefaultDataPath();
    return p;
}

std::function<bool(Files::WriteStage)>& Interrupt() {
    static std::function<bool(Files::WriteStage)> f;
    return f;
}

std::string ErrnoText(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

std::filesystem::path Files::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "modavel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "modavel";
    return std::filesystem::current_path() / "modavel-data";
}

const std::filesystem::path& Files::PersistentDataPath() { return DataPath(); }
void Files::SetPersistentDataPath(std::filesystem::path dir) { DataPath() = std::move(dir); }

bool Files::Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = ErrnoText("cannot open", file);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = ErrnoText("cannot read", file);
        return std::nullopt;
    }
    return std::move(ss).str();
}

FileResult Files::WriteAtomic(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return {false, "cannot create folder " + file.parent_path().string() + ": " + ec.message()};

    auto tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {false, ErrnoText("cannot create", tmp)};
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            auto err = ErrnoText("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return {false, err};
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        auto err = ErrnoText("cannot flush", tmp);
        ::unlink(tmp.c_str());
        return {false, err};
    }
    if (Interrupt() && Interrupt()(WriteStage::BeforeRename)) return {false, "write interrupted before rename"};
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

void Files::SetWriteInterruptForTests(std::function<bool(WriteStage)> interrupt) {
    Interrupt() = std::move(interrupt);
}

}  // namespace engine
