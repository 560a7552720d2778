/*
 * Saves a window's place, size and full-screen state, loads them back, then plants values that
 * make no sense and expects a width of 0, which stands for the default window. The steps share one
 * preferences store in a temporary folder, so each load depends on what was stored before it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/options.h"
#include "app/run.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "support/test_world.h"

namespace {

TEST(WindowPrefs, TheWindowComesBackAsItWasAndNonsenseIsForgotten) {
    testing_support::TestWorld world;
    engine::Files::SetPersistentDataPath(world.dataDir());
    EXPECT_EQ(app::LoadWindowPrefs().width, 0);  // nothing kept yet: the default window
    app::SaveWindowPrefs({120, 80, 700, 1200, true});
    const auto w = app::LoadWindowPrefs();
    EXPECT_EQ(w.x, 120);
    EXPECT_EQ(w.y, 80);
    EXPECT_EQ(w.width, 700);
    EXPECT_EQ(w.height, 1200);
    EXPECT_TRUE(w.fullscreen);
    // The stored height is still 1200, so one bad number is enough to bring back the default.
    engine::Prefs::SetInt("windowWidth", 5);
    EXPECT_EQ(app::LoadWindowPrefs().width, 0);
    // Numbers past an int are not wrapped: 2^32 + 600 is no width, 2^64 - 1 and 5 do not mean full screen.
    for (const char* text : {R"({"windowWidth": 4294967896, "windowHeight": 900, "fullscreen": 18446744073709551615})",
                             R"({"windowWidth": 700, "windowHeight": 900, "fullscreen": 5})"}) {
        SCOPED_TRACE(text);
        // The unnamed stream closes at the end of this statement, so the text is complete before
        // Reload reads it.
        std::ofstream(world.dataDir() / "prefs.json") << text;
        engine::Prefs::Reload();
        const auto odd = app::LoadWindowPrefs();
        // The second text keeps its 700: a bad full-screen value does not cost the window its
        // size.
        EXPECT_EQ(odd.width, std::string(text).find("4294967896") == std::string::npos ? 700 : 0);
        EXPECT_FALSE(odd.fullscreen);
        EXPECT_TRUE(world.log().Contains("using a window") || world.log().Contains("fullscreen is not a 32-bit"));
    }
    engine::Prefs::Reload();

    // --window wins over what was kept; --fullscreen is a flag.
    const auto parsed = app::ParseOptions({"--window", "300x500", "--fullscreen"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_TRUE(parsed.options.windowGiven);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_FALSE(app::ParseOptions({}).options.windowGiven);
    for (const char* key : {"F11", "F12", "Ctrl+Z", "Ctrl+Y", "Enter or Space", "Esc", "M "})
        EXPECT_NE(app::UsageText().find(key), std::string::npos) << key;
}

}  // namespace
