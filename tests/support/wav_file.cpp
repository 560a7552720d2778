/*
 * Writes a small WAV file for tests: the 44-byte header field by field, then a generated sine
 * tone. The sizes in the header are worked out from `frames` beforehand, so nothing is patched
 * afterwards.
 */
#include "support/wav_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace testing_support {

void WriteWav(const std::filesystem::path& file, int rate, int frames) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // Writes the number in the machine's own byte order; WAV needs little-endian.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(frames * 2);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 100 frames make 200 data bytes, so 236
    // here.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);  // format chunk size
    u16(1);   // PCM
    u16(1);   // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: 88200 at a rate of 44100.
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);   // bytes per frame
    u16(16);  // bits per sample
    out.write("data", 4);
    u32(bytes);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    // A step of 0.3 radians makes a cycle about 21 samples long, so the pitch rises with `rate`.
    // The peak is 800 of 32767.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(800 * std::sin(static_cast<double>(i) * 0.3));
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
}

}  // namespace testing_support
