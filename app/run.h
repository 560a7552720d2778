#pragma once

#include <functional>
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

// Whether a start that fails before its window opens also says so in a message box, for a player who started
// the game from the desktop menu and sees no standard error: only when a window was wanted (not --headless, no
// --script) and there is a display, and never with SDL's invisible video drivers (dummy, offscreen: tests).
bool WantsMessageBox(const Options& options);
// Tests see the boxes through this instead of on screen; an empty function puts the real ones back.
using MessageBox = std::function<void(const std::string& title, const std::string& text)>;
void SetMessageBoxForTests(MessageBox show);

// The log's folder: the --data-dir folder when one was given (a run kept in one folder), else
// $XDG_STATE_HOME/modavel (~/.local/state/modavel).
std::filesystem::path LogFolder(const Options& options);

}  // namespace app
