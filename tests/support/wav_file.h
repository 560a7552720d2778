#pragma once

#include <filesystem>

namespace testing_support {

// Writes a mono 16-bit PCM WAV of `frames` samples of a quiet tone at `rate` samples a second.
void WriteWav(const std::filesystem::path& file, int rate, int frames);

}  // namespace testing_support
