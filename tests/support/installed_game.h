#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace testing_support {

// A path in single quotes for the shell.
std::string Quote(const std::filesystem::path& p);

// Width and height from a PNG's header; zeros when the file is no PNG.
std::pair<int, int> PngSize(const std::filesystem::path& file);

// Images in a dumped tree that show a sprite.
int ShownSprites(const nlohmann::json& node);

// Runs an installed `binary` headless from the folder `cwd` (made when missing) with its data in `data`: a
// script (written into `data`) dumps the menu to `data`/tree.json once it shows (the start-up advert closes
// itself). `more` goes on the end of the command line.
BinaryRun PlayInstalled(const std::filesystem::path& binary, const std::filesystem::path& cwd,
                        const std::filesystem::path& data, const std::string& more = "");

}  // namespace testing_support
