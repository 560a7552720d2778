/*
 * Opens the SDL platform headless with a good, a missing and a broken icon file, then checks the
 * window through the returned platform and the warnings through the captured log. The icon files
 * live in a temporary directory that SetUp makes and TearDown removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/picture.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/platform.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

class WindowLooks : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::MakeTempDir("window"); }
    // With an error_code, a failed removal is reported in ec instead of thrown, so leftovers don't
    // fail a test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A failed open is recorded without ending the test and null is returned, so callers assert on
    // the pointer before using it.
    std::unique_ptr<engine::sdl::Platform> Open(const fs::path& icon) {
        engine::sdl::PlatformOptions o;
        o.headless = true;
        o.icon = icon;
        std::string error;
        auto p = engine::sdl::Platform::Open(o, &error);
        EXPECT_TRUE(p) << error;
        return p;
    }
    fs::path dir_;
    engine::LogCapture log_;
};

TEST_F(WindowLooks, TheWindowIsTitledModavelAndWearsTheIconPicture) {
    const auto png = engine::EncodePng(engine::Picture(32, 32, {255, 92, 138, 255}));
    const fs::path icon = dir_ / "icon.png";
    // The unnamed stream closes at the end of this statement, so the whole PNG is written before
    // Open reads it.
    std::ofstream(icon, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    auto p = Open(icon);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Title(), "Modavel");
    EXPECT_TRUE(p->HasIcon());
    EXPECT_FALSE(log_.Contains("icon"));
}

TEST_F(WindowLooks, AMissingOrBrokenIconIsOneWarningAndTheWindowStillOpens) {
    std::ofstream(dir_ / "broken.png") << "not a picture";
    // missing.png is never created, while broken.png exists but holds 13 characters of plain text.
    for (const fs::path& icon : {dir_ / "missing.png", dir_ / "broken.png"}) {
        // Drops the previous round's messages, so the check below sees this icon's alone.
        log_.Clear();
        auto p = Open(icon);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->HasIcon());
        EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "cannot read the window icon " + icon.string()))
            << icon;
    }
}

}  // namespace
