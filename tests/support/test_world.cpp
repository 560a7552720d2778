/*
 * Sets up and tears down an engine with its own temporary data folder, and advances it by fixed
 * frames so that game time doesn't depend on the clock.
 */
#include "support/test_world.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/files.h"

namespace testing_support {

std::filesystem::path MakeTempDir(const std::string& tag) {
    std::random_device rd;
    // Random numbers in the name keep test programs running side by side apart.
    auto dir = std::filesystem::temp_directory_path() /
               ("modavel-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

TestWorld::TestWorld(float frameTime) : dataDir_(MakeTempDir("test")), frameTime_(frameTime) {
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(dataDir_);
}

TestWorld::~TestWorld() {
    // The engine shuts down while its data folder still exists.
    engine_.Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step(frameTime_);
}

void TestWorld::StepSeconds(float seconds) {
    // Rounded, as a float quotient just under 30 would otherwise be cut to 29 frames.
    Step(static_cast<int>(std::lround(seconds / frameTime_)));
}

}  // namespace testing_support
