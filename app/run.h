#pragma once

#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// The whole app: command line, platform, scenes, the frame loop or a script, and a clean shutdown.
// Returns the process exit code (0 fine, 1 failed run, 2 bad command line).
int Main(const std::vector<std::string>& args);
int Run(const Options& options);

// The window as the game last closed it, kept in the preferences of the data folder (which must be set).
struct SavedWindow {
    int x = -1, y = -1, width = 0, height = 0;
    bool fullscreen = false;
};
SavedWindow LoadWindowPrefs();
void SaveWindowPrefs(const SavedWindow& w);

}  // namespace app
