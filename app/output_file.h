#pragma once

#include <filesystem>
#include <string_view>

#include "engine/files.h"

namespace app {

// Writes a script's output (a dump, a shot) as an ordinary file: a new file, or a regular file overwritten
// in place. Whatever else is at the path (a folder, a symbolic link, a device, a pipe, a socket) is refused
// and left as it was. Every failed write, flush or close is an error, and a half-written file is removed.
// Missing folders above the file are made.
engine::FileResult WriteOutputFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace app
