#pragma once

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace testing_support {

// A fresh engine with a temporary data folder and a log capture, stepped with a fixed frame time.
class TestWorld {
public:
    explicit TestWorld(float frameTime = 1.0f / 60.0f);
    ~TestWorld();

    engine::Engine& engine() { return engine_; }
    engine::LogCapture& log() { return log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Steps until `done` holds, at most `maxFrames`; returns whether it held.
    template <class F>
    bool StepUntil(F done, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    float frameTime() const { return frameTime_; }

private:
    std::filesystem::path dataDir_;
    float frameTime_;
    engine::LogCapture log_;
    engine::Engine engine_;
};

std::filesystem::path MakeTempDir(const std::string& tag);

}  // namespace testing_support
