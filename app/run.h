#pragma once

#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// The whole app: command line, platform, scenes, the frame loop or a script, and a clean shutdown.
// Returns the process exit code (0 fine, 1 failed run, 2 bad command line).
int Main(const std::vector<std::string>& args);
int Run(const Options& options);

}  // namespace app
