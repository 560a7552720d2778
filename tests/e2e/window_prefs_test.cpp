#include <gtest/gtest.h>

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
    engine::Prefs::SetInt("windowWidth", 5);
    EXPECT_EQ(app::LoadWindowPrefs().width, 0);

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
