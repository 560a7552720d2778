// Decodes one picture in a child process and prints that child's peak resident memory, so a test can see
// what a picture costs. The decoding runs in a fork of this small process: a process started straight from
// the test would report the test's own size, which exec carries over into ru_maxrss.
//
//   decode_picture STOP_KIB resource DIR NAME   through the resource folder, as the game loads DIR/NAME.png
//   decode_picture STOP_KIB download FILE       as a downloaded body
//
// Prints "peak_kib N". Exit status: 0 decoded, 3 refused, 4 stopped (grew past STOP_KIB, or ran a minute),
// 2 bad usage. The stop keeps a regression from taking the machine's memory.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/files.h"
#include "engine/resources.h"
#include "engine/sdl/image_codec.h"

namespace {

int DecodeOnce(int argc, char** argv) {
    const std::string mode = argv[2];
    if (mode == "resource" && argc == 5) {
        engine::Resources res;
        res.SetRoot(argv[3]);
        res.SetDecoder(engine::DecodeImageFile);
        return res.LoadSprite(argv[4]) ? 0 : 3;
    }
    if (mode == "download" && argc == 4) {
        const auto bytes = engine::Files::ReadAll(argv[3]);
        if (!bytes) return 2;
        std::string error;
        if (engine::DecodeImage(*bytes, engine::kDownloadImageFormats, &error)) return 0;
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    return 2;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: decode_picture STOP_KIB resource DIR NAME | STOP_KIB download FILE\n");
        return 2;
    }
    const long stopKiB = std::strtol(argv[1], nullptr, 10);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) _exit(DecodeOnce(argc, argv));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    rusage usage{};
    bool stopped = false;
    while (wait4(pid, &status, WNOHANG, &usage) != pid) {
        if (ResidentKiB(pid) > stopKiB || std::chrono::steady_clock::now() > deadline) {
            stopped = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("peak_kib %ld\n", usage.ru_maxrss);
    if (stopped || !WIFEXITED(status)) return 4;
    return WEXITSTATUS(status);
}
