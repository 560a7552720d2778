// modavel_art: draws the game's pictures, sounds and item list.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/art/art.h"

constexpr const char* kUsage =
    "usage: modavel_art [--out DIR] [--contact-sheet FILE.png] [--icons DIR] [--threads N]\n"
    "       modavel_art --button-sheet CATEGORY ASSETS_DIR FILE.png\n"
    "       modavel_art --sheet OUT.png COLS IN.png...\n";

// Runs in one of three modes. The two sheet commands are recognised by their first argument and
// the argument count, and return at once; otherwise the options are parsed and the requested
// outputs written in turn. The exit status is 0 on success, 1 when an output could not be written
// and 2 for a bad command line.
int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--sheet") {
        // --sheet OUT.png COLS IN.png...: pictures side by side in rows, for contact sheets of game screens.
        std::vector<std::string> in(argv + 4, argv + argc);
        const int status = art::WriteSheet(argv[2], std::atoi(argv[3]), in) ? 0 : 1;
        if (status) std::fprintf(stderr, "modavel_art: cannot write %s\n", argv[2]);
        // Cairo goes first because its cached fonts still refer to fontconfig data, which FcFini
        // then frees.
        cairo_debug_reset_static_data();
        FcFini();
        return status;
    }
    // The count must be exactly 5. With any other count the word falls through to the option loop,
    // which rejects it with the usage text.
    if (argc == 5 && std::string(argv[1]) == "--button-sheet") {
        const int status = art::WriteButtonSheet(argv[2], argv[3], argv[4]) ? 0 : 1;
        if (status) std::fprintf(stderr, "modavel_art: cannot write %s\n", argv[4]);
        cairo_debug_reset_static_data();
        FcFini();
        return status;
    }
    std::string out, sheet, icons;
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The i + 1 check keeps argv[++i] in range, so an option given last without its value also
        // ends in the usage text.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else if (a == "--icons" && i + 1 < argc) {
            icons = argv[++i];
        } else if (a == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (out.empty() && sheet.empty() && icons.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    if (!out.empty()) {
        const int n = art::WriteAll(out, threads, sheet);
        if (n < 0) status = 1;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (n >= 0) std::printf("modavel_art: %d files in %s (%.1f s, %d threads)\n", n, out.c_str(), s, threads);
    }
    // WriteAll was already given the sheet path, so a separate contact sheet is drawn only when no
    // --out was asked for.
    if (status == 0 && out.empty() && !sheet.empty() && !art::WriteContactSheet(sheet)) {
        std::fprintf(stderr, "modavel_art: cannot write %s\n", sheet.c_str());
        status = 1;
    }
    if (status == 0 && !icons.empty() && !art::WriteIcons(icons)) {
        std::fprintf(stderr, "modavel_art: cannot write the icons into %s\n", icons.c_str());
        status = 1;
    }
    // Text goes through fontconfig; release its caches so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
