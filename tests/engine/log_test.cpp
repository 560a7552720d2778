/*
 * Writes sixty lines through a log with a 1000-byte limit and two old files kept, then checks the
 * names, sizes and newest content left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

TEST(LogFile, RotatesPastItsSizeKeepingAFewOldFiles) {
    const fs::path dir = testing_support::MakeTempDir("log");
    const fs::path file = dir / "modavel.log";
    // An earlier run left a file already over the limit.
    std::ofstream(file) << std::string(5000, 'x') << "\n";
    engine::Log::SetQuiet(true);
    engine::Log::ToFile(file, 1000, 2);
    for (int i = 0; i < 60; ++i) engine::Log::Info("line " + std::to_string(i) + std::string(40, '.'));
    engine::Log::CloseFile();
    engine::Log::Info("after closing");  // goes nowhere near the file

    for (const char* name : {"modavel.log", "modavel.1.log", "modavel.2.log"}) {
        ASSERT_TRUE(fs::exists(dir / name)) << name;
        EXPECT_LE(fs::file_size(dir / name), 1000u) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "modavel.3.log"));
    const std::string newest = engine::Files::ReadAll(file).value_or("");
    EXPECT_NE(newest.find("line 59"), std::string::npos) << newest;
    EXPECT_EQ(newest.find("after closing"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
