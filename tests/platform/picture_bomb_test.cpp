// Tiny files whose headers claim huge pictures, decoded in a child process whose peak resident memory
// (getrusage's ru_maxrss) is compared with decoding a small real picture. An address-space limit would say
// nothing under the address sanitizer, which reserves terabytes up front.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/image_codec.h"
#include "platform/sample_pictures.h"
#include "support/test_world.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    int code = -1;     // the helper's exit status: 0 decoded, 3 refused, 4 stopped for growing
    long peakKiB = 0;  // ru_maxrss of the process that decoded
};

ChildRun Decode(std::vector<std::string> args, long stopAboveKiB, const fs::path& out,
                const fs::path& errors) {
    args.insert(args.begin(), {MODAVEL_BIN_DIR "/decode_picture", std::to_string(stopAboveKiB)});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return run;
    run.code = WEXITSTATUS(status);
    std::ifstream in(out);
    std::string word;
    in >> word >> run.peakKiB;
    return run;
}

class PictureBombs : public ::testing::Test {
  protected:
    PictureBombs() : dir(testing_support::MakeTempDir("bombs")) {}
    ~PictureBombs() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    std::string Errors() {
        std::ifstream in(dir / "errors.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ChildRun Resource(const std::string& name, long stopAboveKiB) {
        return Decode({"resource", dir.string(), name}, stopAboveKiB, dir / "out.txt", dir / "errors.txt");
    }

    fs::path dir;
};

TEST_F(PictureBombs, EveryFormatStaysWithinASmallMemoryBound) {
    constexpr long kBoundKiB =
        16 * 1024;  // over the child's own size; a bomb that decoded would take gigabytes
    const auto small = engine::EncodePng(engine::Picture(32, 32, engine::Color{9, 9, 9, 255}));
    Write("small.png", std::string(small.begin(), small.end()));
    const ChildRun base = Resource("small", 1 << 30);
    ASSERT_EQ(base.code, 0);  // also shows the helper runs at all
    ASSERT_GT(base.peakKiB, 0);
    const long stop = base.peakKiB + 256 * 1024;

    // The game's largest picture decodes, and the measure sees its pixels.
    const auto largest = engine::EncodePng(engine::Picture(1080, 1920, engine::Color{200, 100, 50, 255}));
    Write("largest.png", std::string(largest.begin(), largest.end()));
    const ChildRun big = Resource("largest", stop);
    EXPECT_EQ(big.code, 0);
    // The decoder writes straight into the picture, so that is about all it adds; some of the pages the small
    // picture's run had touched are used again.
    EXPECT_GT(big.peakKiB, base.peakKiB + 1080 * 1920 * 4 / 1024 * 7 / 8);

    struct Bomb {
        const char* name;
        std::string bytes;
    };
    const Bomb bombs[] = {
        {"png", samples::PngClaiming(65500, 65500)},
        {"png_square", samples::PngClaiming(8192, 8192)},
        {"jpeg", samples::JpegClaiming(65500, 65500)},
        {"gif", samples::GifClaiming(65535, 65535)},
        {"bmp", samples::BmpClaiming(24000, 24000)},
        {"tga", samples::TgaClaiming(65535, 65535)},
        {"webp", samples::WebPClaiming(16384, 16384)},
        {"webp_extended", samples::ExtendedWebPClaiming(1u << 24, 1u << 24)},
    };
    for (const auto& b : bombs) {
        // As a resource file (named .png whatever it holds), and as a download.
        Write(std::string(b.name) + ".png", b.bytes);
        const ChildRun asResource = Resource(b.name, stop);
        const ChildRun asDownload = Decode({"download", (dir / (std::string(b.name) + ".png")).string()},
                                           stop, dir / "out.txt", dir / "errors.txt");
        for (const auto& [how, run] : {std::pair{"resource", asResource}, {"download", asDownload}}) {
            EXPECT_EQ(run.code, 3) << b.name << " as " << how << " (4: grew past " << stop << " KiB)";
            EXPECT_LT(run.peakKiB, base.peakKiB + kBoundKiB) << b.name << " as " << how;
        }
        // The resource folder names the refused file in the log.
        EXPECT_NE(Errors().find((dir / (std::string(b.name) + ".png")).string() + " cannot be shown"),
                  std::string::npos)
            << b.name;
    }
}

}  // namespace
