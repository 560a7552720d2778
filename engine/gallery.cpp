#include "engine/gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/files.h"

namespace engine {

namespace {

constexpr std::size_t kMaxNameBytes = 200;  // leaves room under NAME_MAX for " (n)" and temporary names
constexpr int kMaxNumber = 9999;

std::string ErrnoText(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

// Cuts at most `max` bytes without splitting a UTF-8 sequence.
std::string TruncateUtf8(std::string s, std::size_t max) {
    if (s.size() <= max) return s;
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s;
}

std::string Trim(std::string s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (isBlank(s[start]) || s[start] == '.')) ++start;
    return s.substr(start);
}

std::string NumberedName(const std::string& name, int n) {
    if (n == 0) return name;
    const std::filesystem::path p(name);
    std::string stem = p.stem().string();
    std::string ext = p.extension().string();
    return stem + " (" + std::to_string(n) + ")" + ext;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& dir) {
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Parses one `XDG_PICTURES_DIR="..."` line's value: $HOME at the start expands, backslash escapes.
std::filesystem::path ParseUserDir(std::string value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
        if (home.empty()) return {};
        return std::filesystem::path(home + unescaped.substr(5));
    }
    if (unescaped.empty() || unescaped.front() != '/') return {};  // only absolute paths are allowed there
    return std::filesystem::path(unescaped);
}

}  // namespace

Gallery::Gallery(std::filesystem::path picturesDir) : picturesDir_(std::move(picturesDir)) {}

std::string Gallery::SanitizeName(std::string_view name, std::string_view fallback) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    out = Trim(TruncateUtf8(std::move(out), kMaxNameBytes));
    if (out.empty()) return std::string(fallback);
    return out;
}

GallerySaveResult Gallery::SaveImage(std::span<const std::uint8_t> bytes, std::string_view album,
                                     std::string_view fileName) const {
    const std::filesystem::path dir = picturesDir_ / SanitizeName(album, kDefaultAlbum);
    const std::string name = SanitizeName(fileName, kDefaultFileName);

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return {false, {}, "cannot create folder " + dir.string() + ": " + ec.message()};

    // A hidden temporary file in the album itself, so the final link stays on one file system.
    std::string tmpl = (dir / ".modavel-save-XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return {false, {}, ErrnoText("cannot create a file in", dir)};
    const std::filesystem::path tmp(tmpl);
    // mkstemp makes the file private; a picture should be readable like any other.
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string err = written ? std::string() : ErrnoText("cannot write", tmp);
    if (::close(fd) != 0 && written) {
        written = false;
        err = ErrnoText("cannot write", tmp);
    }
    if (!written) {
        ::unlink(tmp.c_str());
        return {false, {}, err};
    }

    for (int n = 0; n <= kMaxNumber; ++n) {
        const std::filesystem::path target = dir / NumberedName(name, n);
        // link() fails when the name exists, so a name is claimed and filled in one step.
        if (::link(tmp.c_str(), target.c_str()) == 0) {
            ::unlink(tmp.c_str());
            SyncFolder(dir);
            return {true, target, {}};
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
            // File systems without hard links (the browser's says EMLINK): check, then rename (a tiny race,
            // nothing torn).
            if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
            if (::rename(tmp.c_str(), target.c_str()) == 0) {
                SyncFolder(dir);
                return {true, target, {}};
            }
        }
        err = ErrnoText("cannot save", target);
        ::unlink(tmp.c_str());
        return {false, {}, err};
    }
    ::unlink(tmp.c_str());
    return {false, {}, "too many pictures named " + name + " in " + dir.string()};
}

std::filesystem::path Gallery::DefaultPicturesDir() {
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    else if (!home.empty()) config = std::filesystem::path(home) / ".config";

    if (!config.empty()) {
        // Through the file layer: a pipe at the name is refused, never waited on.
        std::istringstream in(Files::Read(config / "user-dirs.dirs", 64u << 10).text.value_or(""));
        std::string line;
        std::filesystem::path found;
        while (std::getline(in, line)) {
            const std::string key = "XDG_PICTURES_DIR=";
            std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
            std::string value = line.substr(start + key.size());
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.pop_back();
            found = ParseUserDir(value, home);  // the last assignment wins, as in a shell
        }
        // A pictures folder set to the home folder itself means "disabled".
        if (!found.empty() && found.lexically_normal() != std::filesystem::path(home).lexically_normal() &&
            found.lexically_normal() != (std::filesystem::path(home) / "").lexically_normal())
            return found;
    }
    if (!home.empty()) return std::filesystem::path(home) / "Pictures";
    std::error_code ec;
    return std::filesystem::current_path(ec) / "Pictures";
}

}  // namespace engine
