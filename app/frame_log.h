#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace app {

// `--frame-log FILE`: one line per frame, for players reporting stutter and for the benchmarks:
// "FRAME FRAME_MS WORK_MS RSS_KIB SCENE" (the frame's wall time from the start of the one before, the time
// it spent working, without the loop's sleep, resident memory and the active scene's name), after a "#" line
// naming the columns. Only a new file or a regular file is written; links, folders, pipes and devices are
// refused.
class FrameLog {
  public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // False, with the reason, when the file cannot be written.
    bool Open(const std::filesystem::path& file, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(long long frame, double frameMs, double workMs, const std::string& scene);
    void Close();

    // This process's resident memory in KiB (0 where it cannot be read).
    static long ResidentKiB();

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace app
